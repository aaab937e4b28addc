// The term results of a class in 学籍表: read in every order and term,
// corrected one cell at a time, set for the whole class and cleared, with the
// level rule and the pupils that changed on another workstation meanwhile.
#include "app/core/levels.h"
#include "app/exams/score_grid_service.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

const QString kClass = QStringLiteral("高中1年级1班");
const QString kOtherClass = QStringLiteral("高中1年级2班");

// Gives the tests four pupils in kClass and one in kOtherClass, and an admin user at level 1111.
class ScoreGridTest : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    // 张三 has a value in every term, and code 10 makes him last in code-ascending order.
    pupil(kClass, QStringLiteral("张三"), QStringLiteral("10"),
          {{QStringLiteral("MidTerm1"), QStringLiteral("90")},
           {QStringLiteral("MidTerm2"), QStringLiteral("100")},
           {QStringLiteral("TermEnd1"), QStringLiteral("70.0")},
           {QStringLiteral("Other1"), QStringLiteral("60")},
           {QStringLiteral("MidClassPlace"), QStringLiteral("2")},
           {QStringLiteral("MidGradePlace"), QStringLiteral("5")},
           {QStringLiteral("OtherGradePlace"), QStringLiteral("7")}});
    // The codes are 9, 2 and 0. 王五 has no maths score, which tests where missing scores sort.
    pupil(kClass, QStringLiteral("李四"), QStringLiteral("9"), {{QStringLiteral("MidTerm2"), QStringLiteral("90")}});
    pupil(kClass, QStringLiteral("王五"), QStringLiteral("2"), {});
    pupil(kClass, QStringLiteral("陈六"), QStringLiteral("0"), {{QStringLiteral("MidTerm2"), QStringLiteral("85.5")}});
    // 赵七 is in the other class and proves that reads, batch sets and clears stay inside kClass.
    pupil(kOtherClass, QStringLiteral("赵七"), QStringLiteral("11"), {{QStringLiteral("MidTerm2"), QStringLiteral("99")}});
    admin.level = 1111;
    admin.levelText = QStringLiteral("1111");
  }

  // This returns what addPupil returns; the duplicate-name test uses that value as the row ID.
  QString pupil(const QString& cls, const QString& name, const QString& code, const QHash<QString, QString>& more) {
    return school.addPupil(QStringLiteral("学籍表"), test::PupilRow(cls, name, QStringLiteral("男"), code, more));
  }
  // Builds a GridPupil from the ID, PersonalCode and name through separate queries, so the name
  // must be unique in the table.
  GridPupil who(const QString& name) {
    return {scalar(QStringLiteral("select ID from 学籍表 where name='%1'").arg(name)),
            scalar(QStringLiteral("select PersonalCode from 学籍表 where name='%1'").arg(name)), name};
  }
  // A column of one pupil; "NULL" for NULL.
  QString stored(const QString& name, const QString& column) {
    return scalar(QStringLiteral("select ifnull(%1,'NULL') from 学籍表 where name='%2'").arg(column, name));
  }
  QStringList names(const QVector<GridRow>& rows) {
    QStringList out;
    for (const GridRow& r : rows) out << r.name;
    return out;
  }
  // The numeric level comes from the level text through levelNumber, which keeps the two in step.
  static core::LoggedInUser user(const QString& level, const QString& tutor = {}) {
    core::LoggedInUser u;
    u.loggedIn = true;
    u.levelText = level;
    u.level = core::levelNumber(level);
    u.classTutor = tutor;
    return u;
  }

  core::LoggedInUser admin;
  // Slot N is written to column MidTermN, TermEndN or OtherN, as the maths edits reaching MidTerm2
  // and TermEnd2 show.
  const GridSubject chinese{1, QStringLiteral("语文")};
  const GridSubject maths{2, QStringLiteral("数学")};
};

TEST_F(ScoreGridTest, ClassSubjectsTutorAndTermCaptions) {
  // Slots 11 and 13 get names. With a subject count of 12, slot 11 is kept and slot 13 is dropped.
  exec(QStringLiteral("update 班级表 set ClassTutor='刘静',Subject11='信息',Subject13='通用' where Class='高中1年级1班'"));
  auto c = readGridClass(db, kClass, 12);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->tutor, QStringLiteral("刘静"));
  EXPECT_EQ(c->gradeId, QStringLiteral("1"));
  QStringList subjects;
  for (const GridSubject& s : c->subjects) subjects << QStringLiteral("%1:%2").arg(s.slot).arg(s.name);
  // Only the named slots up to the school's subject count.
  EXPECT_EQ(subjects, (QStringList{"1:语文", "2:数学", "3:英语", "11:信息"}));
  // An unknown class gives nullopt instead of an empty class.
  EXPECT_FALSE(readGridClass(db, QStringLiteral("没有的班"), 10).has_value());

  EXPECT_EQ(otherExamName(db, QStringLiteral("1")), QString());
  EXPECT_EQ(termCaptions({}), (QStringList{"期中考试成绩", "期末考试成绩", "其他考试成绩"}));
  exec(QStringLiteral("insert into 到学籍表 (GradeID,TestName) values ('1','2601第一次月考')"));
  EXPECT_EQ(otherExamName(db, QStringLiteral("1")), QStringLiteral("2601第一次月考"));
  // Once the grade has a named other exam, that name replaces the last generic caption.
  EXPECT_EQ(termCaptions(*otherExamName(db, QStringLiteral("1"))).last(), QStringLiteral("2601第一次月考"));

  EXPECT_EQ(gridClassNames(db), (QStringList{"初中1年级1班", "高中1年级1班", "高中1年级2班"}));
}

TEST_F(ScoreGridTest, RowsOfTheClassInEveryOrder) {
  const QVector<GridSubject> subjects{chinese, maths};
  struct Case {
    GridOrder order;
    QStringList names;
  };
  // Scores are text: 100 must come before 90, and a missing score last both ways.
  const Case cases[] = {
      {{SortKey::SubjectDesc, 2}, {"张三", "李四", "陈六", "王五"}},
      {{SortKey::SubjectAsc, 2}, {"陈六", "李四", "张三", "王五"}},
      {{SortKey::NameAsc, 0}, {"陈六", "李四", "王五", "张三"}},
      {{SortKey::NameDesc, 0}, {"张三", "王五", "李四", "陈六"}},
      {{SortKey::CodeAsc, 0}, {"陈六", "王五", "李四", "张三"}},
      {{SortKey::CodeDesc, 0}, {"张三", "李四", "王五", "陈六"}},
  };
  for (const Case& c : cases) {
    const auto rows = readGridRows(db, kClass, Term::Mid, subjects, c.order);
    // On a failed read the driver's last error is printed next to the failure.
    ASSERT_TRUE(rows.has_value()) << db.lastError().toStdString();
    // Printing the ORDER BY clause shows which order failed.
    EXPECT_EQ(names(*rows), c.names) << orderClause(Term::Mid, c.order).toStdString();
  }
  // One subject gives six choices, and the first is its descending order.
  EXPECT_EQ(orderChoices({maths}).first().caption, QStringLiteral("数学降序"));
  EXPECT_EQ(orderChoices({maths}).size(), 6);
}

TEST_F(ScoreGridTest, EachTermReadsItsOwnColumns) {
  struct Case {
    Term term;
    QString chinese, classPlace, gradePlace;
  };
  // Mid has both ranks, End has neither, and Other has only the grade rank 7. Code descending puts
  // 张三, code 10, first.
  const Case cases[] = {{Term::Mid, "90", "2", "5"}, {Term::End, "70.0", "", ""}, {Term::Other, "60", "", "7"}};
  for (const Case& c : cases) {
    const auto rows = readGridRows(db, kClass, c.term, {chinese}, {SortKey::CodeDesc, 0});
    ASSERT_TRUE(rows.has_value());
    const GridRow& first = rows->first();
    EXPECT_EQ(first.name, QStringLiteral("张三"));
    EXPECT_EQ(first.scores, QStringList{c.chinese});
    EXPECT_EQ(first.classPlace, c.classPlace);
    EXPECT_EQ(first.gradePlace, c.gradePlace);
  }
  // A trailing .0 is dropped for display, while 85.5 stays as it is.
  EXPECT_EQ(shownScore(QStringLiteral("70.0")), QStringLiteral("70"));
  EXPECT_EQ(shownScore(QStringLiteral("85.5")), QStringLiteral("85.5"));

  const auto rows = readGridRows(db, kClass, Term::Mid, {chinese}, {SortKey::NameAsc, 0});
  ASSERT_TRUE(rows.has_value());
  // Name order puts 陈六 first. With no report items set, the tip shows 良好 and zero counts.
  EXPECT_EQ(rowTip(rows->first()), QStringLiteral("陈六\r\n\r\n思品：良好,迟到：0,旷课：0\r\n事假：0,病假：0"));
}

TEST_F(ScoreGridTest, ScoreCellsTakeOnlyScoresThatFitTheColumn) {
  struct Case {
    QString typed;
    bool saved;
    QString stored;  // in 学籍表 afterwards
  };
  // Surrounding spaces are trimmed, so " 88 " is stored as 88. Non-numbers and 1000 are refused.
  // Text carrying a quote and a second assignment is refused, and MidTerm3 stays NULL.
  const Case cases[] = {
      {"92.5", true, "92.5"},
      {" 88 ", true, "88"},
      {"", true, "NULL"},  // an emptied cell removes the score
      {"abc", false, "100"},
      {"1000", false, "100"},
      {"0',MidTerm3='100", false, "100"},
  };
  for (const Case& c : cases) {
    // Each case starts from a maths score of 100 and an empty MidTerm3, so a refused edit must
    // leave exactly 100.
    exec(QStringLiteral("update 学籍表 set MidTerm2='100',MidTerm3=NULL where name='张三'"));
    const EditOutcome out = setGridScore(db, prompt, admin, kClass, who(QStringLiteral("张三")), Term::Mid, maths, c.typed);
    EXPECT_EQ(out.saved, c.saved) << c.typed.toStdString();
    EXPECT_EQ(stored(QStringLiteral("张三"), QStringLiteral("MidTerm2")), c.stored) << c.typed.toStdString();
    EXPECT_EQ(stored(QStringLiteral("张三"), QStringLiteral("MidTerm3")), QStringLiteral("NULL"));
    // A saved hint quotes the stored value, so 88 rather than " 88 ". A refused hint quotes the
    // text as typed.
    EXPECT_EQ(out.hint, c.saved ? QStringLiteral("  提示：学生【张三】的【数学】成绩已经修改为【%1】分。").arg(out.stored)
                                : QStringLiteral("  提示：学生【张三】的【数学】成绩不能修改为【%1】分。      修改失败！").arg(c.typed));
  }
  // The end-of-term column of the same subject, nobody else's.
  EXPECT_TRUE(setGridScore(db, prompt, admin, kClass, who(QStringLiteral("李四")), Term::End, maths, QStringLiteral("77")).saved);
  EXPECT_EQ(stored(QStringLiteral("李四"), QStringLiteral("TermEnd2")), QStringLiteral("77"));
  EXPECT_EQ(stored(QStringLiteral("李四"), QStringLiteral("MidTerm2")), QStringLiteral("90"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表 where TermEnd2 is not null")), QStringLiteral("1"));
  // None of these edits raises a prompt; results are reported only through the hint.
  EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ScoreGridTest, ReportCardItemsTakeTheirOwnValues) {
  struct Case {
    GridItem item;
    QString typed;
    bool saved;
    QString stored;  // in 学籍表 afterwards
    QString hintValue;
  };
  const QString quoteText = QStringLiteral("三好学生'); drop table 学籍表; --");
  // Morality takes a number from 1 to 4, a number--caption pair or a bare caption (合格 gives 3). A
  // pair whose parts disagree is refused. Counts are stored as numbers, so 007 becomes 7, and
  // negatives, overlong values and words are refused. A reward is kept verbatim, quotes included.
  const Case cases[] = {
      {GridItem::Morality, "1", true, "1", "优秀"},
      {GridItem::Morality, "4--不合格", true, "4", "不合格"},
      {GridItem::Morality, "合格", true, "3", "合格"},
      {GridItem::Morality, "5", false, "2", "5"},
      {GridItem::Morality, "2--合格", false, "2", "2--合格"},
      {GridItem::LateArrival, "3", true, "3", "3"},
      {GridItem::ClassCutting, "007", true, "7", "7"},
      {GridItem::PersonalLeave, "-1", false, "0", "-1"},
      {GridItem::SickLeave, "1234567", false, "0", "1234567"},
      {GridItem::SickLeave, "两天", false, "0", "两天"},
      {GridItem::Reward, quoteText, true, quoteText, quoteText},
  };
  for (const Case& c : cases) {
    // Every item is reset before each case, so a refused edit must leave the reset value.
    exec(QStringLiteral("update 学籍表 set Morality='2',LateArrival='0',ClassCutting='0',PersonalLeave='0',SickLeave='0',"
                        "Reward='无' where name='张三'"));
    const EditOutcome out = setGridItem(db, prompt, admin, kClass, who(QStringLiteral("张三")), c.item, c.typed);
    EXPECT_EQ(out.saved, c.saved) << c.typed.toStdString();
    EXPECT_EQ(stored(QStringLiteral("张三"), itemColumn(c.item)), c.stored) << c.typed.toStdString();
    const QString item = itemCaption(c.item);
    // For a saved Morality edit the hint shows the caption, and for a count it shows the
    // normalized number.
    EXPECT_EQ(out.hint, c.saved ? QStringLiteral("  提示：学生【张三】的【%1】已经修改为【%2】。").arg(item, c.hintValue)
                                : QStringLiteral("  提示：学生【张三】的【%1】不能修改为【%2】。").arg(item, c.hintValue));
  }
  EXPECT_TRUE(prompt.shown().empty());

  // A reward GBK cannot hold is refused before anything is written.
  exec(QStringLiteral("update 学籍表 set Reward='无' where name='张三'"));
  const EditOutcome emoji = setGridItem(db, prompt, admin, kClass, who(QStringLiteral("张三")), GridItem::Reward,
                                        QStringLiteral("优秀干部😀"));
  EXPECT_FALSE(emoji.saved);
  EXPECT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(stored(QStringLiteral("张三"), QStringLiteral("Reward")), QStringLiteral("无"));
}

TEST_F(ScoreGridTest, AnEditThatFindsNoSuchPupilFails) {
  // Two pupils without a code and with the same name: only the row shown changes.
  const QString first = pupil(kClass, QStringLiteral("同名"), QStringLiteral("0"), {});
  const QString second = pupil(kClass, QStringLiteral("同名"), QStringLiteral("0"), {});
  EXPECT_TRUE(setGridScore(db, prompt, admin, kClass, {second, QStringLiteral("0"), QStringLiteral("同名")}, Term::Mid,
                           chinese, QStringLiteral("66"))
                  .saved);
  EXPECT_EQ(scalar(QStringLiteral("select ifnull(MidTerm1,'NULL') from 学籍表 where ID=%1").arg(first)), QStringLiteral("NULL"));
  EXPECT_EQ(scalar(QStringLiteral("select MidTerm1 from 学籍表 where ID=%1").arg(second)), QStringLiteral("66"));

  // Meanwhile on another workstation: 李四 renamed, 王五 moved to another class,
  // 陈六 removed.
  const GridPupil li = who(QStringLiteral("李四"));
  const GridPupil wang = who(QStringLiteral("王五"));
  const GridPupil chen = who(QStringLiteral("陈六"));
  exec(QStringLiteral("update 学籍表 set name='李思' where name='李四'"));
  exec(QStringLiteral("update 学籍表 set class='高中1年级2班' where name='王五'"));
  exec(QStringLiteral("delete from 学籍表 where name='陈六'"));
  for (const GridPupil& p : {li, wang, chen}) {
    const EditOutcome score = setGridScore(db, prompt, admin, kClass, p, Term::Mid, maths, QStringLiteral("50"));
    EXPECT_FALSE(score.saved) << p.name.toStdString();
    // The hint uses the stale name carried in the GridPupil, not the current one.
    EXPECT_EQ(score.hint, QStringLiteral("  提示：学生【%1】的【数学】成绩不能修改为【50】分。      修改失败！").arg(p.name));
    const EditOutcome item = setGridItem(db, prompt, admin, kClass, p, GridItem::LateArrival, QStringLiteral("2"));
    EXPECT_FALSE(item.saved) << p.name.toStdString();
    EXPECT_EQ(item.hint, QStringLiteral("  提示：学生【%1】的【迟到】不能修改为【2】。").arg(p.name));
  }
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表 where MidTerm2='50' or LateArrival='2'")), QStringLiteral("0"));
}

TEST_F(ScoreGridTest, BelowSeniorLevelOnlyTheTutoredClassChanges) {
  struct Case {
    QString level, tutor;
    bool allowed;
  };
  // Levels 1111 and 1110 may edit any class. Levels 1100 and 1000 may edit only when their tutored
  // class is kClass; an empty or other class is refused.
  const Case cases[] = {
      {"1111", "", true},        {"1110", "", true},         {"1100", kClass, true},
      {"1100", kOtherClass, false}, {"1100", "", false},     {"1000", kClass, true},
  };
  for (const Case& c : cases) {
    const core::LoggedInUser u = user(c.level, c.tutor);
    EXPECT_EQ(mayEditClass(u, kClass), c.allowed) << c.level.toStdString() << " " << c.tutor.toStdString();
    prompt.clear();
    exec(QStringLiteral("update 学籍表 set MidTerm1='90',Morality='2' where name='张三'"));
    EXPECT_EQ(setGridScore(db, prompt, u, kClass, who(QStringLiteral("张三")), Term::Mid, chinese, QStringLiteral("95")).saved,
              c.allowed);
    EXPECT_EQ(setGridItem(db, prompt, u, kClass, who(QStringLiteral("张三")), GridItem::Morality, QStringLiteral("1")).saved,
              c.allowed);
    EXPECT_EQ(stored(QStringLiteral("张三"), QStringLiteral("MidTerm1")), c.allowed ? QStringLiteral("95") : QStringLiteral("90"));
    // Two yes answers are queued, one for the batch confirmation and one for the clear
    // confirmation.
    prompt.answer(true).answer(true);
    EXPECT_EQ(batchSetItems(db, prompt, u, kClass, QStringLiteral("迟到"), QStringLiteral("0")), c.allowed);
    EXPECT_EQ(clearGridSubject(db, prompt, u, kClass, Term::Mid, chinese), c.allowed);
    if (!c.allowed) {
      // Each of the four refused calls adds one refusal message, and the score stays at 90.
      EXPECT_EQ(prompt.messages(), QStringList(4, core::refusalMessage()));
      EXPECT_EQ(stored(QStringLiteral("张三"), QStringLiteral("MidTerm1")), QStringLiteral("90"));
    }
  }
}

TEST_F(ScoreGridTest, BatchSettingCoversTheClassOnly) {
  // No class filter here, so 赵七 in the other class gets the same values.
  exec(QStringLiteral("update 学籍表 set Morality='1',LateArrival='4',ClassCutting='1',PersonalLeave='2',SickLeave='3',Reward='三好学生'"));
  const QString all = QStringLiteral("Morality,LateArrival,ClassCutting,PersonalLeave,SickLeave,Reward");

  // Answering no leaves every item as it was.
  prompt.answer(false);
  EXPECT_FALSE(batchSetItems(db, prompt, admin, kClass, QStringLiteral("全部"), {}));
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确定要将当前成绩表中的非考分数据都设置成默认值吗？"));
  EXPECT_EQ(rows(QStringLiteral("学籍表"), all).first(), QStringLiteral("1|4|1|2|3|三好学生"));

  prompt.answer(true);
  // 全部 resets all six items to 2|0|0|0|0|无 for the four kClass pupils. 赵七's row keeps its values.
  EXPECT_TRUE(batchSetItems(db, prompt, admin, kClass, QStringLiteral("全部"), {}));
  EXPECT_EQ(rows(QStringLiteral("学籍表"), all),
            (QStringList{"2|0|0|0|0|无", "2|0|0|0|0|无", "2|0|0|0|0|无", "2|0|0|0|0|无", "1|4|1|2|3|三好学生"}));

  EXPECT_EQ(batchValues(QStringLiteral("思品")), moralityChoices());
  // The default index for 思品 points at 2--良好 in its value list.
  EXPECT_EQ(batchValues(QStringLiteral("思品")).value(batchDefaultValue(QStringLiteral("思品"))), QStringLiteral("2--良好"));
  EXPECT_EQ(batchValues(QStringLiteral("病假")), QStringList{"0"});
  EXPECT_EQ(batchValues(QStringLiteral("奖惩")), QStringList{"无"});
  EXPECT_TRUE(batchValues(QStringLiteral("全部")).isEmpty());

  prompt.clear();
  prompt.answer(true);
  EXPECT_TRUE(batchSetItems(db, prompt, admin, kClass, QStringLiteral("思品"), QStringLiteral("4--不合格")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确定要将当前成绩表中的思品都批量设置成4--不合格吗？"));
  EXPECT_EQ(rows(QStringLiteral("学籍表"), QStringLiteral("Morality")), (QStringList{"4", "4", "4", "4", "1"}));

  // Only what the value list offers.
  prompt.clear();
  // 9 is not in the late-arrival value list, which holds only 0, so the set fails and reports
  // 批量设置失败！ under the title 系统提示.
  EXPECT_FALSE(batchSetItems(db, prompt, admin, kClass, QStringLiteral("迟到"), QStringLiteral("9")));
  EXPECT_EQ(prompt.messages(), QStringList{"批量设置失败！"});
  EXPECT_EQ(prompt.last().title, QStringLiteral("系统提示"));

  // A statement the server refuses.
  exec(QStringLiteral("alter table 学籍表 drop column Reward"));
  prompt.clear();
  prompt.answer(true);
  EXPECT_FALSE(batchSetItems(db, prompt, admin, kClass, QStringLiteral("全部"), {}));
  EXPECT_EQ(prompt.messages(), QStringList{"批量设置失败！"});
}

TEST_F(ScoreGridTest, ClearingEmptiesOneTermSubjectOfTheClass) {
  exec(QStringLiteral("update 学籍表 set MidTerm2='80',TermEnd2='81',MidTerm1='82'"));
  // Answering no clears nothing, so no row has a NULL MidTerm2.
  prompt.answer(false);
  EXPECT_FALSE(clearGridSubject(db, prompt, admin, kClass, Term::Mid, maths));
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确定要将当前成绩表中的数学数据全部清空吗？清除的数据将不能恢复！"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表 where MidTerm2 is null")), QStringLiteral("0"));

  prompt.answer(true);
  // Only MidTerm2 of kClass is cleared. TermEnd2 and MidTerm1 stay, and 赵七 keeps 80.
  EXPECT_TRUE(clearGridSubject(db, prompt, admin, kClass, Term::Mid, maths));
  EXPECT_EQ(rows(QStringLiteral("学籍表"), QStringLiteral("ifnull(MidTerm2,'NULL'),TermEnd2,MidTerm1")),
            (QStringList{"NULL|81|82", "NULL|81|82", "NULL|81|82", "NULL|81|82", "80|81|82"}));
}

}  // namespace
}  // namespace sa::exams
