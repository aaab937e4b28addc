// The analysis without windows (--analyse): an unranked sheet is ranked and
// analysed, settings given on the command line are kept, and what cannot go
// on (bad arguments, no full marks, a wrong password, too low a level) ends
// with its own status and text.
#include <QTemporaryDir>

#include "app/exams/analyse_command.h"
#include "app/exams/analysis_service.h"
#include "app/exams/analysis_settings.h"
#include "app/exams/command_line.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/command_capture.h"

namespace sa::exams {
namespace {

class AnalyseCommand : public test::ExamTest {
 protected:
  // Stops when the base fixture failed fatally, since every later step writes to its database.
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    sheet = make(QStringLiteral("期中"));
    int n = 0;
    // The third candidate has nothing but zeros, so it is left out of the counts. Only the first
    // two sit the paper, which is why subject 1 shows two candidates below.
    for (const QList<double>& s : {QList<double>{90, 80, 70}, QList<double>{60, 50, 0}, QList<double>{0, 0, 0}}) {
      ++n;
      candidate(sheet.table, QString::number(n), QStringLiteral("学生%1").arg(n), QStringLiteral("高中1年级1班"),
                QString::number(1000 + n), s);
    }
    // Every row goes into grade 1, class 1, category 理本. This is what the ranking basis and the
    // full-marks row below are keyed on.
    exec(QStringLiteral("update %1 set GradeID=1,ClassID=1,TypeOfClass='理本'").arg(db::quoteName(sheet.table)));
    // Total1 is named 总分 for every class. The next statement gives its rule, the sum of the three
    // subjects, for this one class.
    exec(QStringLiteral("update 班级表 set Total1='总分'"));
    exec(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Description,Class) values "
                        "('Total1','+Subject1+Subject2+Subject3','总分=...','高中1年级1班')"));
    exec(QStringLiteral("insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID) values ('理本','总分','Total1','1')"));
    // Full marks are found by category and by the sheet's table name as TestName. Deleting them
    // makes the command end with status 7.
    exec(QStringLiteral("insert into 最高分记录 (TypeOfClass,TestName,Subject1,Subject2,Subject3,Total1) values "
                        "('理本','%1','100','100','100','300')").arg(sheet.table));
    // Passwords are stored as SHA1 of the upper-cased user, a colon and the upper-cased password.
    // 教务员 has level 1110 and passes; 访客 has level 0 and is refused with status 5.
    exec(QStringLiteral("insert into users (User,PassWord,Level) values ('教务员',SHA1(CONCAT(UPPER('教务员'),':',UPPER('pw'))),'1110'),"
                        "('访客',SHA1(CONCAT(UPPER('访客'),':',UPPER('pw'))),'0')"));
    // The command reads the password from this variable when it runs, so a case can change it just
    // before calling run.
    qputenv("SCHOOLADMIN_PASSWORD", "pw");
  }
  // Clears the variable so that it does not leak into the next test.
  void TearDown() override { qunsetenv("SCHOOLADMIN_PASSWORD"); }
  // Builds a fresh AppState in the temporary directory on each call, so config.ini is written
  // there. The command's output and error streams are captured as text, and its exit status is
  // returned.
  int run(AnalyseRequest request, QString* out, QString* err) {
    core::AppState state;
    test::prepareCommandTestState(state, dir.path());
    const test::CommandRun r =
        test::captureCommand([&](std::FILE* o, std::FILE* e) { return runAnalyseCommand(state, request, o, e); });
    *out = r.out;
    *err = r.err;
    return r.status;
  }
  // Only the user and the sheet's display name are set. Excellence and bands stay unset unless a
  // test fills them in.
  AnalyseRequest request(const char* user = "教务员") const {
    AnalyseRequest r;
    r.user = QString::fromUtf8(user);
    r.sheet = sheet.display;
    return r;
  }

  QTemporaryDir dir;
  exams::SheetRow sheet;
};

TEST_F(AnalyseCommand, RanksThenAnalysesAndKeepsTheSettingsGiven) {
  QString out, err;
  AnalyseRequest r = request();
  r.excellent = QStringLiteral("75");
  r.bands = QStringLiteral("1,2,3,4,5,6,7");
  ASSERT_EQ(run(r, &out, &err), 0) << err.toStdString() << out.toStdString();
  // The ranking line comes first: the sheet was unranked, so it is ranked before it is analysed.
  EXPECT_TRUE(out.startsWith(QStringLiteral("2601期中成绩排序\n"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("正在计算高中1年级1班的优秀人数，请稍候......\n")));
  EXPECT_TRUE(out.endsWith(QStringLiteral("2601期中成绩分析完成。\n")));
  EXPECT_TRUE(analysisIsCurrent(db, sheet));
  // 75 % of 100: only the 90 is excellent, out of the two who sat the paper.
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws(' ',ExcellenceRate1,SNumber1,TotalNinety1,TotalEighty1) from %1 where ID=1")
                       .arg(db::quoteName(analysisTableName(sheet.table)))),
            QStringLiteral("50 2 1 2"));
  // The excellence and bands given on the command line are written to config.ini. bands[6] is the
  // seventh K.
  const AnalysisSettings kept = readAnalysisSettings(dir.filePath(QStringLiteral("config.ini")));
  EXPECT_EQ(kept.excellence, QStringLiteral("75"));
  EXPECT_EQ(kept.bands[6], 7);
  // After the command, the user is no longer marked as online.
  EXPECT_EQ(scalar(QStringLiteral("select Online from users where User='教务员'")), QStringLiteral("0"));

  // Current: a second run leaves the table as it is and succeeds.
  exec(QStringLiteral("update %1 set Avg1=1 where ID=1").arg(db::quoteName(analysisTableName(sheet.table))));
  // This request gives no settings. The analysis is current, so the edited Avg1 survives and the
  // table is not built again.
  EXPECT_EQ(run(request(), &out, &err), 0);
  EXPECT_EQ(scalar(QStringLiteral("select Avg1 from %1 where ID=1").arg(db::quoteName(analysisTableName(sheet.table)))),
            QStringLiteral("1"));
}

TEST_F(AnalyseCommand, EndsWithItsOwnStatusWhenItCannotGoOn) {
  // Each case has the change it makes, the password it puts in the environment, the expected
  // status, and a text that must appear in either out or err.
  const struct {
    const char* what;
    std::function<void(AnalyseRequest&)> change;
    const char* password;
    int status;
    const char* says;
  } cases[] = {
      {"bands", [](AnalyseRequest& r) { r.bands = QStringLiteral("1,2,3"); }, "pw", 2, "分数段必须是七个"},
      {"percent", [](AnalyseRequest& r) { r.excellent = QStringLiteral("abc"); }, "pw", 2, "优秀分数必须是"},
      {"password", [](AnalyseRequest&) {}, "wrong", 4, "用户名或密码错误，请重新登录！"},
      {"level", [](AnalyseRequest& r) { r.user = QStringLiteral("访客"); }, "pw", 5, "抱歉！您没有当前的操作权限！"},
      {"sheet", [](AnalyseRequest& r) { r.sheet = QStringLiteral("没有这张表"); }, "pw", 6, "找不到登分表《没有这张表》。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before run because the password is read at run time. The last case leaves it at pw, and
    // it is set again below anyway.
    qputenv("SCHOOLADMIN_PASSWORD", c.password);
    AnalyseRequest r = request();
    c.change(r);
    QString out, err;
    EXPECT_EQ(run(r, &out, &err), c.status);
    EXPECT_TRUE((out + err).contains(QString::fromUtf8(c.says))) << (out + err).toStdString();
  }
  // Without full marks for a category there is nothing to analyse against.
  qputenv("SCHOOLADMIN_PASSWORD", "pw");
  // With no full marks at all, the command stops with 7. It names the subject full-marks setting
  // and creates no analysis table in the test database.
  exec(QStringLiteral("delete from 最高分记录"));
  QString out, err;
  EXPECT_EQ(run(request(), &out, &err), 7);
  EXPECT_TRUE(err.contains(QStringLiteral("科目总分设置"))) << err.toStdString();
  EXPECT_FALSE(tableExists(QStringLiteral("didododederaz"), analysisTableName(sheet.table)));
}

// The same commands reached through the program's command line: each gets
// its words, and a wrong command line shows the usage text it always did.
class ExamCommandLine : public AnalyseCommand {
 protected:
  // Each dispatch registers the exam commands on a new table, whose callback prepares the state in
  // the temporary directory. A missing status means no command was taken and the windows would
  // start, which is reported as -1.
  int dispatch(const QStringList& args) {
    core::CommandLineTable table([this](core::AppState& s) { test::prepareCommandTestState(s, dir.path()); });
    registerExamCommands(table);
    const test::TableRun r = test::dispatchCommandLine(table, args);
    out = r.out;
    err = r.err;
    return r.status.value_or(-1);
  }
  QString out, err;
};

TEST_F(ExamCommandLine, RankAndAnalyseRunWithTheirWords) {
  // Ranking alone sets Sequenced to 1 in the sheet register.
  ASSERT_EQ(dispatch({"--user", "教务员", "--rank", sheet.display}), 0) << err.toStdString();
  EXPECT_TRUE(out.startsWith(QStringLiteral("2601期中成绩排序\n"))) << out.toStdString();
  EXPECT_EQ(scalar(QStringLiteral("select Sequenced from 登分表记录 where TableEnglishName='%1'").arg(sheet.table)),
            QStringLiteral("1"));

  // The words may come in any order: the sheet right after --analyse, then the options, with
  // --user last.
  ASSERT_EQ(dispatch({"--analyse", sheet.display, "--bands", "1,2,3,4,5,6,7", "--user", "教务员", "--excellent", "75"}), 0)
      << err.toStdString();
  EXPECT_TRUE(out.endsWith(QStringLiteral("2601期中成绩分析完成。\n"))) << out.toStdString();
  EXPECT_TRUE(analysisIsCurrent(db, sheet));
  const AnalysisSettings kept = readAnalysisSettings(dir.filePath(QStringLiteral("config.ini")));
  EXPECT_EQ(kept.excellence, QStringLiteral("75"));
  EXPECT_EQ(kept.bands[0], 1);
  EXPECT_EQ(kept.bands[6], 7);
}

TEST_F(ExamCommandLine, AWrongCommandLineEndsWithStatusTwoAndItsText) {
  const QString rankUsage = QStringLiteral("用法：schooladmin --user 用户名 --rank \"登分表名称\"\n");
  const QString analyseUsage = QStringLiteral(
      "用法：schooladmin --user 用户名 --analyse \"登分表名称\" [--excellent 优秀百分比] [--bands K1,K2,K3,K4,K5,K6,K7]\n");
  const struct {
    const char* what;
    QStringList args;
    QString err;
  } cases[] = {
      {"rank alone", {"--rank"}, rankUsage},
      {"rank without a user", {"--rank", "2601期中"}, rankUsage},
      {"rank with the user's word missing", {"--rank", "2601期中", "--user"}, rankUsage},
      {"analyse without a sheet", {"--user", "教务员", "--analyse"}, analyseUsage},
      {"both", {"--user", "教务员", "--rank", "2601期中", "--analyse", "2601期中"},
       QStringLiteral("--rank 与 --analyse 不能同时使用。\n")},
      {"a percent out of range", {"--user", "教务员", "--analyse", "2601期中", "--excellent", "100.5"},
       QStringLiteral("优秀分数必须是大于0、不超过100的数：100.5\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every bad command line gives status 2, exactly its text on err, and nothing on out.
    EXPECT_EQ(dispatch(c.args), 2);
    EXPECT_EQ(err, c.err);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
  }
  // None of the refused --rank lines ranked the sheet.
  EXPECT_NE(scalar(QStringLiteral("select Sequenced from 登分表记录 where TableEnglishName='%1'").arg(sheet.table)),
            QStringLiteral("1"));

  // --help shows both lines; nothing else on the line, and the windows start.
  EXPECT_EQ(dispatch({"--help"}), 0);
  // mid(3) drops the three characters of "用法：", so help shows each usage line, with or without
  // that prefix.
  EXPECT_TRUE(out.contains(rankUsage.mid(3))) << out.toStdString();
  EXPECT_TRUE(out.contains(analyseUsage.mid(3)));
  // --user and --excellent without --rank or --analyse are not a command, so no status comes back.
  EXPECT_EQ(dispatch({"--user", "教务员", "--excellent", "75"}), -1);
}

}  // namespace
}  // namespace sa::exams
