// Report-card settings against a real server: the tutor's class text and its
// audit, cancelling audits, print subjects, grade position, the moral-data
// reset, the [Report] names and the checks printing makes first.
#include <QTemporaryDir>
#include <thread>

#include "app/exams/report_card_service.h"
#include "common/ini_file.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

// The default user is tutor of the junior class. The senior class is someone else's and serves for
// audits.
const QString kJunior = QStringLiteral("初中1年级1班");
const QString kSenior = QStringLiteral("高中1年级1班");

// The fixture gives the service its own state with its own connection, and a temporary directory
// as appDir so each test writes a fresh config.ini. subjectCount 10 bounds how many print subjects
// may be chosen.
class ReportCard : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    ASSERT_TRUE(dir.isValid());
    state.appDir = dir.path();
    state.schoolName = QStringLiteral("实验中学");
    state.subjectCount = 10;
    as(QStringLiteral("1100"), 1100, kJunior);
  }
  // The whole user is replaced, so leaving the tutor empty means the user has no class of their
  // own.
  void as(const QString& levelText, double level, const QString& tutor = {}) {
    state.user = core::LoggedInUser{};
    state.user.loggedIn = true;
    state.user.levelText = levelText;
    state.user.level = level;
    state.user.classTutor = tutor;
  }
  // The result joins otherinfo, print and type. A row whose type is empty still keeps the trailing
  // separator, as in "第二稿|no|". A class with no row gives an empty string.
  QString row(const QString& cls) {
    return scalar(QStringLiteral("select concat_ws('|',otherinfo,print,type) from 成绩单信息 where class='%1'").arg(cls));
  }
  // Reads a key from the [Report] section of this state's config.ini.
  QString ini(const QString& key) { return IniFile(state.configIniPath()).read(QStringLiteral("Report"), key); }

  QTemporaryDir dir;
  core::AppState state;
  // The service holds the state and prompt it is built from. Both must therefore be constructed
  // first: state through its declaration order and prompt through the base class.
  ReportCardService service{state, prompt};
  // The three names are stored under 校长, 教务主任 and 政教主任 in that order, as the first test checks.
  const ReportNames names{QStringLiteral("王校长"), QStringLiteral("李主任"), QStringLiteral("赵主任")};
};

TEST_F(ReportCard, TutorWritesOwnClassUntilItIsAudited) {
  bool close = false;
  // A tutor's save returns the audit hint, asks for the window to close, and leaves print at "no"
  // until the class is audited. It also writes the three names into config.ini.
  EXPECT_EQ(service.saveAsTutor(names, kJunior, QStringLiteral("班级第一稿"), &close), savedForAuditHint());
  EXPECT_TRUE(close);
  EXPECT_EQ(row(kJunior), QStringLiteral("班级第一稿|no|"));  // not audited yet
  EXPECT_EQ(ini(QStringLiteral("校长")), QStringLiteral("王校长"));
  EXPECT_EQ(ini(QStringLiteral("教务主任")), QStringLiteral("李主任"));
  EXPECT_EQ(ini(QStringLiteral("政教主任")), QStringLiteral("赵主任"));
  const QString firstTime = scalar(QStringLiteral("select time from 成绩单信息 where class='%1'").arg(kJunior));
  EXPECT_FALSE(firstTime.isEmpty());

  // A second save changes the text, not the time of the first save.
  exec(QStringLiteral("update 成绩单信息 set time='2020年1月1日 08:00:00' where class='%1'").arg(kJunior));
  // Saving again replaces the text but keeps the time set on the first save.
  EXPECT_EQ(service.saveAsTutor(names, kJunior, QStringLiteral("第二稿"), &close), savedForAuditHint());
  EXPECT_EQ(row(kJunior), QStringLiteral("第二稿|no|"));
  EXPECT_EQ(scalar(QStringLiteral("select time from 成绩单信息 where class='%1'").arg(kJunior)),
            QStringLiteral("2020年1月1日 08:00:00"));

  // Audited: refused, the stored text stays, the window stays open.
  exec(QStringLiteral("update 成绩单信息 set print='yes',type='横向' where class='%1'").arg(kJunior));
  prompt.clear();
  // Once print is "yes", the save returns empty, keeps the window open and shows a notice. The row
  // keeps its text, its audit state and its layout.
  EXPECT_EQ(service.saveAsTutor(names, kJunior, QStringLiteral("第三稿"), &close), QString());
  EXPECT_FALSE(close);
  EXPECT_EQ(prompt.last().text, QStringLiteral("已通过审核，不能修改其他附加信息"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
  EXPECT_EQ(row(kJunior), QStringLiteral("第二稿|yes|横向"));
}

TEST_F(ReportCard, TutorSaveRefusals) {
  bool close = true;
  // Another class than the tutor's own.
  EXPECT_EQ(service.saveAsTutor(names, kSenior, QStringLiteral("x"), &close), QStringLiteral("你不能对别的班级进行设置。"));
  EXPECT_FALSE(close);
  // Without a class of one's own: the names are still kept.
  as(QStringLiteral("1100"), 1100);
  // Without a class of its own the save is refused, yet the names still reach config.ini. The
  // count stays at 1, the row with id 1 that holds the school text.
  EXPECT_EQ(service.saveAsTutor(names, QString(), QStringLiteral("x"), &close), QString());
  EXPECT_EQ(prompt.last().text, QStringLiteral(" 非班主任，无权设置"));
  EXPECT_EQ(ini(QStringLiteral("校长")), QStringLiteral("王校长"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 成绩单信息")), QStringLiteral("1"));
  // Text GBK cannot hold, or too long for the column: refused before writing.
  as(QStringLiteral("1100"), 1100, kJunior);
  // One input holds a character GBK cannot encode, and the other has 256 characters. Each is
  // refused with a notice naming the field, and neither leaves a row.
  for (const QString& bad : {QStringLiteral("笑脸😀"), QString(256, QLatin1Char('a'))}) {
    prompt.clear();
    EXPECT_EQ(service.saveAsTutor(names, kJunior, bad, &close), QString());
    EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
    EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("其他附加信息"))) << prompt.last().text.toStdString();
  }
  EXPECT_EQ(row(kJunior), QString());
}

TEST_F(ReportCard, TwoWorkstationsSavingAtOnceKeepOneRowPerClass) {
  // Each workstation with its own connection and config.ini, both saving the
  // same new class at the same moment, several times over.
  for (int round = 0; round < 5; ++round) {
    // Only the row with id 1 survives, so both threads save a class that has no row yet.
    exec(QStringLiteral("delete from 成绩单信息 where id<>1"));
    // Each workstation gets its own directory, so their config.ini writes do not collide.
    QTemporaryDir dirs[2];
    core::AppState states[2];
    ui::ScriptedPrompt prompts[2];
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(states[i].db.open(test::serverParams(QStringLiteral("didododederaz"))));
      states[i].appDir = dirs[i].path();
      // Both threads act as the same tutor of the junior class.
      states[i].user = state.user;
    }
    bool ok[2] = {false, false};
    auto work = [&](int i) {
      ReportCardService s(states[i], prompts[i]);
      bool close = false;
      ok[i] = s.saveAsTutor(names, kJunior, QStringLiteral("工作站%1").arg(i), &close) == savedForAuditHint();
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_TRUE(ok[0] && ok[1]);
    // Exactly one row for the class must result, even though both threads saw no row when they
    // started.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 成绩单信息 where class='%1'").arg(kJunior)), QStringLiteral("1"));
    // Two audits at once as well.
    exec(QStringLiteral("delete from 成绩单信息 where id<>1"));
    auto audit = [&](int i) {
      ReportCardService s(states[i], prompts[i]);
      bool done = false;
      // Passing false as the first argument leaves the school text alone, as the audit test shows,
      // so the threads contend only over the class row.
      s.audit(false, {}, kSenior, QStringLiteral("纵向"), true, QStringLiteral("审核%1").arg(i), &done);
      ok[i] = done;
    };
    std::thread c(audit, 0), d(audit, 1);
    c.join();
    d.join();
    EXPECT_TRUE(ok[0] && ok[1]);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 成绩单信息 where class='%1'").arg(kSenior)), QStringLiteral("1"));
  }
}

TEST_F(ReportCard, AuditStoresSchoolTextClassTextStateAndLayout) {
  as(QStringLiteral("1110"), 1110);
  bool done = false;
  // A new row, passed.
  EXPECT_EQ(service.audit(true, QStringLiteral(" 本校 附加　信息 "), kSenior, QStringLiteral("纵向"), true,
                          QStringLiteral("学校改写的班级信息"), &done),
            QStringLiteral("审核成功"));
  EXPECT_TRUE(done);
  EXPECT_EQ(scalar(QStringLiteral("select info from 成绩单信息 where id=1")), QStringLiteral("本校附加信息"));
  EXPECT_EQ(row(kSenior), QStringLiteral("学校改写的班级信息|yes|纵向"));
  // An existing row, not passed; the school text is left alone when read-only.
  EXPECT_EQ(service.audit(false, QStringLiteral("不写"), kSenior, QStringLiteral("横向"), false, QStringLiteral("再改"), &done),
            QStringLiteral("审核成功"));
  // For an existing row, an audit sets the state to "no" and changes the layout and class text.
  // With false as the first argument, the school text is not written.
  EXPECT_EQ(row(kSenior), QStringLiteral("再改|no|横向"));
  EXPECT_EQ(scalar(QStringLiteral("select info from 成绩单信息 where id=1")), QStringLiteral("本校附加信息"));

  struct Case {
    QString cls, layout, message;
  } cases[] = {{QString(), QStringLiteral("横向"), QStringLiteral("请选择班级")},
               {kJunior, QString(), QStringLiteral("请选择成绩单类型")}};
  // A missing class or layout is refused with a notice, done stays false, and nothing is written
  // for either class.
  for (const Case& c : cases) {
    prompt.clear();
    EXPECT_EQ(service.audit(false, {}, c.cls, c.layout, true, QStringLiteral("t"), &done), QString());
    EXPECT_FALSE(done);
    EXPECT_EQ(prompt.last().text, c.message);
    EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
  }
  EXPECT_EQ(row(kJunior), QString());
}

TEST_F(ReportCard, CancellingAuditsResetsEveryRowAfterTheQuestion) {
  exec(QStringLiteral("insert into 成绩单信息 (class,otherinfo,print,type) values ('%1','a','yes','横向'),('%2','b','','')")
           .arg(kJunior, kSenior));
  // Declining the question returns empty and leaves every row as it was.
  prompt.answer(false);
  EXPECT_EQ(service.cancelAllAudits(), QString());
  EXPECT_EQ(row(kJunior), QStringLiteral("a|yes|横向"));
  prompt.answer(true);
  // Confirming sets print to "no" in every row, including the senior class whose state was empty.
  EXPECT_EQ(service.cancelAllAudits(), QStringLiteral("执行成功,您成功把各班级信息设置成未审核状态。"));
  EXPECT_EQ(prompt.last().text, QStringLiteral("你确实需要把各班的信息的审核情况设置成未审核状态吗？"));
  EXPECT_EQ(prompt.last().kind, ui::ScriptedPrompt::Kind::OkCancel);
  EXPECT_EQ(row(kJunior), QStringLiteral("a|no|横向"));
  EXPECT_EQ(row(kSenior), QStringLiteral("b|no|"));  // never audited
}

TEST_F(ReportCard, LengthWarningFromTwoHundredFiftyFourBytes) {
  // Each U+4E2D character counts two bytes. 200 bytes plus 53 makes 253 and passes, while plus 54
  // makes 254, the first length that warns.
  const QString schoolText(100, QChar(0x4E2D));  // 200 bytes
  EXPECT_FALSE(service.warnIfTooLong(schoolText, QString(53, QLatin1Char('a'))));
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_TRUE(service.warnIfTooLong(schoolText, QString(54, QLatin1Char('a'))));
  EXPECT_EQ(prompt.last().text, QStringLiteral("文字太长，请删除一些"));
}

TEST_F(ReportCard, PrintSubjectsAreCheckedListedOnceAndStoredInEveryRow) {
  // Besides the id-1 row there is now a class row, so the count of 2 below shows the subjects are
  // written to every row.
  exec(QStringLiteral("insert into 成绩单信息 (class) values ('%1')").arg(kJunior));
  PrintSubjectChoice choice;
  // With no subject given, a notice is shown and the choice is not changed.
  EXPECT_EQ(service.addPrintSubject(choice, std::nullopt), QString());
  EXPECT_EQ(prompt.last().text, QStringLiteral("  请您选择需要打印的学科。"));
  EXPECT_EQ(service.addPrintSubject(choice, PrintSubject{QStringLiteral("语文"), QStringLiteral("Subject1")}),
            QStringLiteral("您准备打印的科目为：语文"));
  EXPECT_EQ(service.addPrintSubject(choice, PrintSubject{QStringLiteral("语文"), QStringLiteral("Subject1")}),
            QStringLiteral("您准备打印的科目为：语文"));  // once only
  service.addPrintSubject(choice, PrintSubject{QStringLiteral("数学"), QStringLiteral("Subject2")});
  // Two chosen subjects may not be saved, and savePrintSubjects then returns empty. The third
  // subject makes saving allowed.
  EXPECT_FALSE(ReportCardService::maySavePrintSubjects(choice));  // two subjects
  EXPECT_EQ(service.savePrintSubjects(choice), QString());
  EXPECT_EQ(service.addPrintSubject(choice, PrintSubject{QStringLiteral("英语"), QStringLiteral("Subject3")}),
            QStringLiteral("您准备打印的科目为：语文 数学 英语"));
  EXPECT_TRUE(ReportCardService::maySavePrintSubjects(choice));
  EXPECT_EQ(service.savePrintSubjects(choice), QStringLiteral("您已把成绩单打印的科目设置成：语文 数学 英语"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 成绩单信息 where subjects='Subject1|Subject2|Subject3' and "
                                  "Csubjects='语文 数学 英语'")),
            QStringLiteral("2"));
  // Subjects come back in the order chosen, each with its slot and caption.
  const auto settings = service.printSettings();
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->subjects.size(), 3);
  EXPECT_EQ(settings->subjects[2].slot, QStringLiteral("Subject3"));
  EXPECT_EQ(settings->subjects[2].caption, QStringLiteral("英语"));

  // With ten school subjects the eleventh is refused naming ten.
  for (int i = 4; i <= 10; ++i)
    service.addPrintSubject(choice, PrintSubject{QStringLiteral("科目%1").arg(i), QStringLiteral("Subject%1").arg(i)});
  ASSERT_EQ(choice.chosen.size(), 10);
  prompt.clear();
  EXPECT_EQ(service.addPrintSubject(choice, PrintSubject{QStringLiteral("科目11"), QStringLiteral("Subject11")}), QString());
  EXPECT_EQ(prompt.last().text, QStringLiteral(" 打印学科不能超过10门，请重新选择。"));
  EXPECT_EQ(choice.chosen.size(), 10);
}

TEST_F(ReportCard, GradePositionAndMoralDataReset) {
  // "是" and "否" are stored as the gradePlace flag that printSettings reads back.
  EXPECT_EQ(service.setGradePlace(QStringLiteral("是")), QStringLiteral("您已把成绩单是否打印段序设置成：是"));
  EXPECT_TRUE(service.printSettings()->gradePlace);
  EXPECT_TRUE(service.printSettings()->subjects.isEmpty());  // none chosen: all subjects print
  EXPECT_EQ(service.setGradePlace(QStringLiteral("否")), QStringLiteral("您已把成绩单是否打印段序设置成：否"));
  EXPECT_FALSE(service.printSettings()->gradePlace);

  school.addPupil(QStringLiteral("学籍表"), test::PupilRow(kJunior, QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("1"),
                                                        {{QStringLiteral("Morality"), QStringLiteral("4")},
                                                         {QStringLiteral("LateArrival"), QStringLiteral("3")},
                                                         {QStringLiteral("SickLeave"), QStringLiteral("2")},
                                                         {QStringLiteral("Reward"), QStringLiteral("三好学生")}}));
  EXPECT_EQ(service.initialiseMoralData(), QStringLiteral("初始化成绩单德育数据成功。"));
  // After the reset Morality reads 2, not 0, and Reward reads 无, while the four attendance counts
  // read 0. This includes the two that were never set on the pupil.
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',Morality,LateArrival,ClassCutting,PersonalLeave,SickLeave,Reward) "
                                  "from 学籍表")),
            QStringLiteral("2|0|0|0|0|无"));
}

// Checks run in a fixed order: the principal's name, then the audit state, then the other two
// names. Those two are required only for layout 纵向, so the 横向 case without them passes. A row with
// print "no", or no row at all, is refused as not audited before any missing name is reported.
TEST_F(ReportCard, PrintingRefusesWithTheFirstMissingPiece) {
  IniFile file(state.configIniPath());
  struct Case {
    QString principal, studies, moral, print, type, refusal;
  } cases[] = {
      {QString(), QStringLiteral("李"), QStringLiteral("赵"), QStringLiteral("yes"), QStringLiteral("纵向"), QStringLiteral("请设置校长姓名")},
      {QStringLiteral("王"), QString(), QString(), QStringLiteral("no"), QStringLiteral("横向"), QStringLiteral("成绩单信息内容没有审核，不能打印")},
      {QStringLiteral("王"), QString(), QString(), QString(), QString(), QStringLiteral("成绩单信息内容没有审核，不能打印")},  // no row
      {QStringLiteral("王"), QString(), QStringLiteral("赵"), QStringLiteral("yes"), QStringLiteral("纵向"), QStringLiteral("请设置教务主任姓名")},
      {QStringLiteral("王"), QStringLiteral("李"), QString(), QStringLiteral("yes"), QStringLiteral("纵向"), QStringLiteral("请设置政教主任姓名")},
      {QStringLiteral("王"), QString(), QString(), QStringLiteral("yes"), QStringLiteral("横向"), QString()},
      {QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("赵"), QStringLiteral("yes"), QStringLiteral("纵向"), QString()},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(file.write(QStringLiteral("Report"), QStringLiteral("校长"), c.principal));
    ASSERT_TRUE(file.write(QStringLiteral("Report"), QStringLiteral("教务主任"), c.studies));
    ASSERT_TRUE(file.write(QStringLiteral("Report"), QStringLiteral("政教主任"), c.moral));
    // Each case starts with only the id-1 row, so a case's row never carries over to the next.
    exec(QStringLiteral("delete from 成绩单信息 where id<>1"));
    if (!c.print.isEmpty())
      exec(QStringLiteral("insert into 成绩单信息 (class,print,type) values ('%1','%2','%3')").arg(kJunior, c.print, c.type));
    EXPECT_EQ(service.printRefusal(kJunior), c.refusal) << c.refusal.toStdString();
  }
}

TEST_F(ReportCard, ImportGroupListsSheetsCoursesAndClassNumbers) {
  const SheetRow older = make(QStringLiteral("月考"));
  const SheetRow newer = make(QStringLiteral("期中"));
  candidate(newer.table, QStringLiteral("1"), QStringLiteral("甲"), kSenior, QStringLiteral("101"));
  // 甲 is set to class 2. The next update then moves only rows still outside class 2, which is 乙,
  // into class 1.
  exec(QStringLiteral("update %1 set ClassID='2'").arg(db::quoteName(newer.table)));
  candidate(newer.table, QStringLiteral("2"), QStringLiteral("乙"), kSenior, QStringLiteral("102"));
  exec(QStringLiteral("update %1 set ClassID='1' where ClassID<>'2'").arg(db::quoteName(newer.table)));
  EXPECT_EQ(service.gradeIds(), QStringList{QStringLiteral("1")});
  const NamePairs sheets = service.sheetsOfGrade(QStringLiteral("1"));
  // Both lists come newest first and line up index by index, table names in hidden and display
  // names in shown.
  EXPECT_EQ(sheets.hidden, (QStringList{newer.table, older.table}));  // newest first
  EXPECT_EQ(sheets.shown, (QStringList{newer.display, older.display}));
  const auto courses = service.coursesOfGrade(QStringLiteral("1"));
  ASSERT_TRUE(courses);
  ASSERT_EQ(courses->size(), 3);
  EXPECT_EQ((*courses)[1].caption, QStringLiteral("数学"));
  EXPECT_EQ((*courses)[1].slot, QStringLiteral("Subject2"));
  // The class numbers of the sheet are listed once each, in ascending order.
  EXPECT_EQ(service.classNumbersOfSheet(newer.table), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

}  // namespace
}  // namespace sa::exams
