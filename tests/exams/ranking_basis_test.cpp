// Ranking bases against the real server: one row per grade and category,
// overwritten only after the question, the grade's sheets no longer marked as
// ranked, and only sheet columns stored. Also the shape checks that guard
// every rule text pasted into a statement.
#include "app/exams/ranking_basis_service.h"
#include "app/exams/total_shapes.h"

#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

// Each case gives a text and whether isTotalMethod, isTotalColumn and isBasisColumn should accept
// it. Together the cases mark the edges of what passes: a method is one or more "+SubjectN" terms,
// where Subject13 passes and Subject14 fails. A total column runs from Total1 to Total10. A basis
// column is such a total or Subject1 to Subject20. A leading zero, lower case, a missing leading
// plus, a trailing newline, or any text after the name is refused.
TEST(TotalShapes, OnlyTheStoredShapesPass) {
  const struct {
    const char* text;
    bool method, total, basis;
  } cases[] = {
      {"+Subject1+Subject2+Subject13", true, false, false},
      {"+Subject1", true, false, false},
      {"+Subject14", false, false, false},
      {"Subject1+Subject2", false, false, false},
      {"+Subject1+(select 1)", false, false, false},
      {"+Subject1\n", false, false, false},
      {"", false, false, false},
      {"Total1", false, true, true},
      {"Total10", false, true, true},
      {"Total11", false, false, false},
      {"Total0", false, false, false},
      {"total1", false, false, false},
      {"Subject20", false, false, true},
      {"Subject21", false, false, false},
      {"Subject01", false, false, false},
      {"Subject1 desc,ID", false, false, false},
      {"Total1\n", false, false, false},
  };
  // Streaming c.text into each expectation names the input that failed, because one test body
  // covers every case.
  for (const auto& c : cases) {
    const QString t = QString::fromUtf8(c.text);
    EXPECT_EQ(isTotalMethod(t), c.method) << c.text;
    EXPECT_EQ(isTotalColumn(t), c.total) << c.text;
    EXPECT_EQ(isBasisColumn(t), c.basis) << c.text;
  }
}

// The fixture builds basis inputs and reads back the basis rows and each sheet's ranked and
// analysed flags. With these, each test can see both what a save stores and which grade it resets.
class RankingBasis : public test::ExamTest {
 protected:
  // A column is given only together with a fixed display name. An empty subject or total therefore
  // leaves both the column and its name empty, and saveBasis reads that as no basis chosen.
  static BasisInput basis(const QString& grade, const QString& category, const QString& subject, const QString& total,
                          const QString& remark = {}) {
    BasisInput in;
    in.gradeId = grade;
    in.category = category;
    if (!subject.isEmpty()) {
      in.subjectName = QStringLiteral("语文");
      in.subjectColumn = subject;
    }
    if (!total.isEmpty()) {
      in.totalName = QStringLiteral("总分");
      in.totalColumn = total;
    }
    in.remark = remark;
    return in;
  }
  // Each row comes back as pipe-joined fields in the order listed, so "1|理本|总分|Total1|0|按总分" reads
  // as grade, category, basis name, column, class and remark.
  QStringList bases() {
    return rows(QStringLiteral("排序依据表"), QStringLiteral("GradeID,TypeOfClass,AccordingToA,AccordingToB,ClassID,OtherInfo"));
  }
  // Sheets of grades 1 and 2, ranked and analysed.
  void rankedSheets() {
    make(QStringLiteral("一年级考试"), false, QStringLiteral("1"));
    make(QStringLiteral("二年级考试"), false, QStringLiteral("2"));
    // Every sheet starts ranked and analysed, so a later save shows which grade's flags it clears.
    exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed=1"));
  }
  // concat joins the two flags into one field. For example, "1|00" means grade 1 was reset and
  // "2|11" means grade 2 was left alone.
  QStringList marks() { return rows(QStringLiteral("登分表记录"), QStringLiteral("GradeID,concat(Sequenced,Analyzed)")); }
};

// Every invalid input must fail with exactly one message. A missing category, basis or grade gives
// an information notice. A column outside the accepted shapes gives an error, and afterwards no
// row exists. That includes text after a valid column, Subject21, Total11, or a total passed as
// the subject.
TEST_F(RankingBasis, SavingChecksItsInputAndStoresOnlySheetColumns) {
  const struct {
    BasisInput input;
    QString message;
    QString title;
  } cases[] = {
      {basis(QStringLiteral("1"), {}, QStringLiteral("Subject1"), {}), QStringLiteral("没有选中分类名称"), QStringLiteral("信息：")},
      {basis(QStringLiteral("1"), QStringLiteral("理本"), {}, {}), QStringLiteral("没有选中排序依据"), QStringLiteral("信息：")},
      {basis({}, QStringLiteral("理本"), QStringLiteral("Subject1"), {}), QStringLiteral("没有选中排序级段"), QStringLiteral("信息：")},
      {basis(QStringLiteral("1"), QStringLiteral("理本"), QStringLiteral("Subject1 desc,(select 1)"), {}),
       QStringLiteral("设置排序依据失败！"), QStringLiteral("错误")},
      {basis(QStringLiteral("1"), QStringLiteral("理本"), QStringLiteral("Subject21"), {}), QStringLiteral("设置排序依据失败！"),
       QStringLiteral("错误")},
      {basis(QStringLiteral("1"), QStringLiteral("理本"), {}, QStringLiteral("Total11")), QStringLiteral("设置排序依据失败！"),
       QStringLiteral("错误")},
      // A total chosen as a subject is not a subject.
      {basis(QStringLiteral("1"), QStringLiteral("理本"), QStringLiteral("Total1"), {}), QStringLiteral("设置排序依据失败！"),
       QStringLiteral("错误")},
  };
  for (const auto& c : cases) {
    prompt.clear();
    EXPECT_FALSE(saveBasis(db, prompt, c.input));
    // Exactly one message per case shows that the check stops at the first problem, before any
    // question or success notice.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.last().text, c.message);
    EXPECT_EQ(prompt.last().title, c.title);
  }
  EXPECT_TRUE(bases().isEmpty());
}

TEST_F(RankingBasis, OneRowPerGradeAndCategoryOverwrittenAfterTheQuestion) {
  rankedSheets();
  // The total wins over the subject.
  ASSERT_TRUE(saveBasis(db, prompt, basis(QStringLiteral("1"), QStringLiteral("理本"), QStringLiteral("Subject1"),
                                          QStringLiteral("Total1"), QStringLiteral("按总分"))));
  // No row existed for grade 1 and 理本, so the save is confirmed without asking first.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("保存成功！")});
  // The class field reads 0 because the input names no class, so the basis covers the whole grade.
  EXPECT_EQ(bases(), QStringList{QStringLiteral("1|理本|总分|Total1|0|按总分")});
  // Only grade 1's sheets lose both flags, and grade 2 keeps "11".
  EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|00"), QStringLiteral("2|11")}));

  // The flags are marked again so that the refused save below can be seen to leave them untouched.
  exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed=1"));
  prompt.clear();
  // A row already exists with a different basis, so saveBasis asks first. The scripted prompt was
  // cleared and not told to answer yes, so the save returns false and changes neither the row nor
  // the flags.
  EXPECT_FALSE(saveBasis(db, prompt, basis(QStringLiteral("1"), QStringLiteral("理本"), QStringLiteral("Subject1"), {})));
  EXPECT_EQ(prompt.last().text, QStringLiteral("级段 1 的理本排序依据是总分\r\n是否重新修改为语文？"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("询问"));
  EXPECT_EQ(bases(), QStringList{QStringLiteral("1|理本|总分|Total1|0|按总分")});
  EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|11"), QStringLiteral("2|11")}));

  prompt.clear();
  // Answering yes overwrites the same row in place and clears grade 1's flags again. The table
  // still holds one row for the grade and category.
  prompt.answer(true);
  ASSERT_TRUE(saveBasis(db, prompt, basis(QStringLiteral("1"), QStringLiteral("理本"), QStringLiteral("Subject1"), {})));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("保存成功！")});
  // A remark left empty keeps the old one.
  EXPECT_EQ(bases(), QStringList{QStringLiteral("1|理本|语文|Subject1|0|按总分")});
  EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|00"), QStringLiteral("2|11")}));

  // A different category for the same grade adds a second row instead of overwriting, so the count
  // becomes 2.
  ASSERT_TRUE(saveBasis(db, prompt, basis(QStringLiteral("1"), QStringLiteral("文本"), {}, QStringLiteral("Total2"))));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 排序依据表")), QStringLiteral("2"));
}

TEST_F(RankingBasis, ListShowsTheScopeAndDeletingAsksAndResetsTheGrade) {
  rankedSheets();
  ASSERT_TRUE(saveBasis(db, prompt, basis(QStringLiteral("2"), QStringLiteral("理本"), {}, QStringLiteral("Total1"))));
  // This row is inserted directly with ClassID 2, so the list holds a class-scoped basis next to
  // the grade-wide one.
  exec(QStringLiteral("insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo) values "
                      "('文本','语文','Subject1','1','2','特殊班')"));
  exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed=1"));
  const auto list = readBases(db);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2);
  // With a class set, the scope text shows the grade and the class. With class 0, as in the
  // grade-2 row, it shows the grade alone.
  EXPECT_EQ(basisScopeText(list->at(0)), QStringLiteral("1年级(2)班"));
  EXPECT_EQ(list->at(0).remark, QStringLiteral("特殊班"));
  EXPECT_EQ(basisScopeText(list->at(1)), QStringLiteral("2年级"));

  prompt.clear();
  // When nothing is selected, deleteBasis shows a notice and never asks.
  EXPECT_FALSE(deleteBasis(db, prompt, std::nullopt));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你还没有选择要删除的项目")});

  prompt.clear();
  EXPECT_FALSE(deleteBasis(db, prompt, list->at(1)));  // answered No
  // The question joins the category, basis name and scope text inside angle brackets.
  EXPECT_EQ(prompt.last().text, QStringLiteral("你确定要删除<理本|总分|2年级>吗？"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 排序依据表")), QStringLiteral("2"));

  prompt.answer(true);
  // Deleting the grade-2 basis clears the flags of grade 2's sheets only. The class-scoped grade-1
  // row and grade 1's flags stay as they were.
  ASSERT_TRUE(deleteBasis(db, prompt, list->at(1)));
  EXPECT_EQ(bases(), QStringList{QStringLiteral("1|文本|语文|Subject1|2|特殊班")});
  EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|11"), QStringLiteral("2|00")}));
}

}  // namespace
}  // namespace sa::exams
