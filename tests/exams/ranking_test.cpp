// Totals and ranking of a sheet: every tie-break, independent groups per
// grade and category, classes by their own group's basis, groups without a
// basis, totals that do not fit, rules that are not sums, incomplete
// candidates, a combined sheet, two workstations at once (on two sheets, and
// from the command line on one) and the command line.
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

#include "app/exams/rank_command.h"
#include "app/exams/ranking_service.h"
#include "app/ui/quiet_prompt.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/command_capture.h"

namespace sa::exams {
namespace {

// The fixture uses one sheet with two classes of grade 1. Class 1 is category 理本, ranked by
// Total1. Class 2 is 文本, ranked by the Subject2 column. Both classes share the rule Total1 =
// Subject1+Subject2+Subject3, and both bases cover the whole grade.
class Ranking : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    // If the base setup failed fatally, this stops before any data is written through a connection
    // that may not be open.
    if (HasFatalFailure()) return;
    sheet = make(QStringLiteral("期中"));
    // 理本 (class 1): D first on the total; A, B tie on the total and on
    // slots 1-3 and 1-2, A wins on slot 1; C equals B everywhere (B came
    // first); E absent.
    add(QStringLiteral("高中1年级1班"), QStringLiteral("A"), {90, 80, 70});
    add(QStringLiteral("高中1年级1班"), QStringLiteral("B"), {80, 90, 70});
    add(QStringLiteral("高中1年级1班"), QStringLiteral("C"), {80, 90, 70});
    add(QStringLiteral("高中1年级1班"), QStringLiteral("D"), {100, 100, 50});
    add(QStringLiteral("高中1年级1班"), QStringLiteral("E"), {0, 0, 0});
    // 文本 (class 2), ranked by 数学: F and G tie, F has more over slots 1-3.
    add(QStringLiteral("高中1年级2班"), QStringLiteral("F"), {50, 60, 70});
    add(QStringLiteral("高中1年级2班"), QStringLiteral("G"), {90, 60, 10});
    add(QStringLiteral("高中1年级2班"), QStringLiteral("H"), {10, 95, 0});
    for (const char* cls : {"高中1年级1班", "高中1年级2班"})
      rule(QString::fromUtf8(cls), QStringLiteral("Total1"), QStringLiteral("+Subject1+Subject2+Subject3"));
    basis(QStringLiteral("理本"), QStringLiteral("总分"), QStringLiteral("Total1"));
    basis(QStringLiteral("文本"), QStringLiteral("数学"), QStringLiteral("Subject2"));
  }
  // n numbers every candidate across all tables, and 1000+n supplies a second distinct field. The
  // update then copies GradeID, ClassID and TypeOfClass from 班级表 by class name, which puts each
  // candidate into a group. Because the update matches on name, names must be unique within a
  // table.
  void add(const QString& cls, const QString& name, const QList<double>& scores, const QString& table = {}) {
    ++n;
    candidate(table.isEmpty() ? sheet.table : table, QString::number(n), name, cls, QString::number(1000 + n), scores);
    exec(QStringLiteral("update %1 t join 班级表 c on c.Class=%2 set t.GradeID=c.GradeID,t.ClassID=c.ClassID,t.TypeOfClass=c.TypeOfClass "
                        "where t.name=%3")
             .arg(db::quoteName(table.isEmpty() ? sheet.table : table), db.quoted(cls), db.quoted(name)));
  }
  // The "on duplicate key update" clause makes a second call for the same class and field replace
  // the method. The description is the name followed by "=...", and the failure report quotes that
  // name.
  void rule(const QString& cls, const QString& field, const QString& method, const QString& name = QStringLiteral("总分")) {
    exec(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Description,Class) values (%1,%2,%3,%4) "
                        "on duplicate key update ComputingMethod=values(ComputingMethod)")
             .arg(db.quoted(field), db.quoted(method), db.quoted(name + QStringLiteral("=...")), db.quoted(cls)));
  }
  // Bases from this helper are always for grade 1 and leave ClassID unset, so they apply to every
  // class of that category.
  void basis(const QString& category, const QString& name, const QString& column) {
    exec(QStringLiteral("insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID) values (%1,%2,%3,'1')")
             .arg(db.quoted(category), db.quoted(name), db.quoted(column)));
  }
  // "name:GradePlace/ClassPlace" in name order.
  QStringList places(const QString& table = {}) {
    // ifnull turns unset places into 0, so an unranked candidate reads "name:0/0".
    return rows(table.isEmpty() ? sheet.table : table, QStringLiteral("concat(name,':',ifnull(GradePlace,0),'/',ifnull(ClassPlace,0))"),
                QStringLiteral("name"));
  }
  // The first scripted answer replies to the conversion question. The sheet row is reread so its
  // flags match the database, falling back to the fixture's copy if the row is not found.
  RankOutcome rank(bool convertFirst = false) {
    prompt.answer(convertFirst);
    return rankSheet(db, prompt, readSheet(db, sheet.table).value_or(sheet));
  }

  SheetRow sheet;
  // A single counter gives candidate numbers across all tables a test touches.
  int n = 0;
};

// Class 1 traced: D has 250 and comes first. A, B and C all have 240, and A beats B on slot 1 (90
// against 80). C equals B everywhere, and B was added first, so B is third and C fourth. E, with
// 0, is fifth. In class 2, ranked by Subject2, H (95) comes first. F and G tie at 60, and F's
// total of 180 beats G's 160.
TEST_F(Ranking, EveryTieIsBrokenAsListedAndEachGroupCountsFromOne) {
  const RankOutcome r = rank();
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(places(), (QStringList{"A:2/2", "B:3/3", "C:4/4", "D:1/1", "E:5/5", "F:2/2", "G:3/3", "H:1/1"}));
  EXPECT_EQ(rows(sheet.table, QStringLiteral("Total1"), QStringLiteral("name")),
            (QStringList{"240.0", "240.0", "240.0", "250.0", "0.0", "180.0", "160.0", "105.0"}));
  // The report lists groups before classes, with 文本 ahead of 理本, and ends with the completion
  // line.
  EXPECT_EQ(r.lines, (QStringList{"文本排序成功！", "理本排序成功！", "高中1年级1班排序成功！", "高中1年级2班排序成功！", "所有排序任务顺利完成。"}));
  EXPECT_EQ(scalar(QStringLiteral("select Sequenced from 登分表记录 where TableEnglishName='%1'").arg(sheet.table)), QStringLiteral("1"));
  // The first prompt is always the conversion question, before anything is computed.
  EXPECT_EQ(prompt.shown().front().text,
            QStringLiteral("你确定已经做好学科折算或者不进行学科折算？\r\n如果这次不需要学科折算或者已经折算过，那就按<否>继续吧。"));
}

TEST_F(Ranking, ConvertingFirstStopsBeforeAnythingIsWritten) {
  // Answering yes to converting first returns with Conversion open. Not even the totals are
  // written: Total1 stays 0.0 and GradePlace stays unset.
  const RankOutcome r = rank(true);
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.open, RankOutcome::Open::Conversion);
  EXPECT_EQ(rows(sheet.table, QStringLiteral("concat(Total1,'/',ifnull(GradePlace,0))"), QStringLiteral("name")).first(), QStringLiteral("0.0/0"));
}

TEST_F(Ranking, AGroupWithoutABasisIsAskedAboutAndLeftAsItWas) {
  exec(QStringLiteral("delete from 排序依据表 where TypeOfClass='文本'"));
  prompt.answer(false).answer(true).answer(false);  // convert first? no; set a basis now? yes (group), no (class)
  const RankOutcome r = rankSheet(db, prompt, sheet);
  EXPECT_EQ(r.open, RankOutcome::Open::Basis);
  // Declining to set a class basis leaves both the group and its class in unranked, with
  // candidatesLeftOut set. F, G and H keep 0/0, while class 1 is ranked as usual.
  EXPECT_EQ(r.unranked, (QStringList{"1年级文本", "高中1年级2班"}));
  EXPECT_TRUE(r.candidatesLeftOut);
  EXPECT_EQ(prompt.shown()[1].text, QStringLiteral("你没有设置排序依据，现在就去设置吗？"));
  EXPECT_EQ(places(), (QStringList{"A:2/2", "B:3/3", "C:4/4", "D:1/1", "E:5/5", "F:0/0", "G:0/0", "H:0/0"}));
  EXPECT_EQ(r.lines, (QStringList{"理本排序成功！", "高中1年级1班排序成功！", "所有排序任务顺利完成。"}));
}

TEST_F(Ranking, ATotalThatDoesNotFitFailsForItsClassOnlyAndARuleThatIsNotASumNeverRuns) {
  // I's scores sum to 1100, which the test expects Total1 to be unable to hold. That failure takes
  // all of class 1's totals with it, not just I's.
  add(QStringLiteral("高中1年级1班"), QStringLiteral("I"), {400, 400, 300});
  // Class 2 gets a second rule, Total2, whose method has a statement after a semicolon. It is not
  // a plain sum, so it must be refused before it runs.
  rule(QStringLiteral("高中1年级2班"), QStringLiteral("Total2"), QStringLiteral("+Subject1;drop table 学籍表"), QStringLiteral("坏规则"));
  const RankOutcome r = rank();
  EXPECT_TRUE(r.ran);
  ASSERT_GE(prompt.shown().size(), 2u);
  // Failures are gathered into one report, with class 2's bad rule listed ahead of class 1's
  // total, each line ending in CRLF.
  EXPECT_EQ(prompt.shown()[1].text, QStringLiteral("高中1年级2班的坏规则 统计失败。\r\n高中1年级1班的总分 统计失败。\r\n"));
  EXPECT_EQ(prompt.shown()[1].title, QStringLiteral("总分统计汇报"));
  // Class 1 keeps its old totals, class 2 is computed.
  EXPECT_EQ(rows(sheet.table, QStringLiteral("concat(name,':',Total1)"), QStringLiteral("name")),
            (QStringList{"A:0.0", "B:0.0", "C:0.0", "D:0.0", "E:0.0", "F:180.0", "G:160.0", "H:105.0", "I:0.0"}));
  // 学籍表 still exists, which shows that the text after the semicolon in the bad rule was never
  // executed.
  EXPECT_TRUE(tableExists(QStringLiteral("didododederaz"), QStringLiteral("学籍表")));
}

TEST_F(Ranking, IncompleteCandidatesAreReportedAndGetNoGroupPlace) {
  add(QStringLiteral("高中1年级1班"), QStringLiteral("J"), {99, 99, 99});
  // GradeID 0 leaves J outside every grade group while keeping its class.
  exec(QStringLiteral("update %1 set GradeID=0 where name='J'").arg(db::quoteName(sheet.table)));
  // No to converting and yes to checking the sheet first, so ranking stops before writing
  // anything. The question counts one such candidate.
  prompt.answer(false).answer(true);  // check the sheet first: stops
  EXPECT_FALSE(rankSheet(db, prompt, sheet).ran);
  EXPECT_EQ(prompt.last().text, QStringLiteral("  2601期中有1位学生缺少年级号或班级分类,影响分析。\r\n  是否请先校对登分表？"));
  prompt.answer(false).answer(false);
  EXPECT_TRUE(rankSheet(db, prompt, sheet).ran);
  // J has no group place but is first of its class.
  EXPECT_EQ(places().mid(0, 5), (QStringList{"A:2/3", "B:3/4", "C:4/5", "D:1/2", "E:5/6"}));
  EXPECT_EQ(places().last(), QStringLiteral("J:0/1"));
}

TEST_F(Ranking, ACombinedSheetIsMergedFirst) {
  // The combined sheet's parts are the tables with the _a and _b suffixes.
  const SheetRow combined = make(QStringLiteral("期末"), true);
  for (const QString& part : {combined.table + QStringLiteral("_a"), combined.table + QStringLiteral("_b")}) {
    add(QStringLiteral("高中1年级1班"), QStringLiteral("甲"), {40, 40, 40}, part);
    // Undoing the increment gives 甲 the same number in both parts and in the combined table added
    // next.
    n -= 1;  // the same candidate in both parts
  }
  add(QStringLiteral("高中1年级1班"), QStringLiteral("甲"), {}, combined.table);
  prompt.answer(false);
  const RankOutcome r = rankSheet(db, prompt, readSheet(db, combined.table).value());
  EXPECT_TRUE(r.ran);
  // The parts are merged before totals: Subject1 is 40+40=80, Total1 is 3×80=240, and 甲, alone in
  // the grade, is first.
  EXPECT_EQ(rows(combined.table, QStringLiteral("concat(Subject1,'/',Total1,'/',GradePlace)")), QStringList{"80.0/240.0/1"});
}

TEST_F(Ranking, TwoWorkstationsRankingTwoSheetsAtOnceGetWhatTheyGetOneAfterTheOther) {
  const SheetRow other = make(QStringLiteral("月考"));
  // There are 300 candidates per sheet with fixed scores. i%2 and i%3 split them between the
  // classes differently on each sheet, so the two results differ.
  for (int i = 0; i < 300; ++i) {
    const QList<double> scores{double(i * 7 % 101), double(i * 13 % 97), double(i % 5 * 20)};
    add(i % 2 ? QStringLiteral("高中1年级1班") : QStringLiteral("高中1年级2班"), QStringLiteral("s%1").arg(i), scores);
    add(i % 3 ? QStringLiteral("高中1年级1班") : QStringLiteral("高中1年级2班"), QStringLiteral("o%1").arg(i), scores, other.table);
  }
  // Each call opens its own connection and uses a QuietPrompt that shows nothing, as a separate
  // workstation would. A connection that fails counts as a ranking that did not complete.
  auto rankAlone = [](const SheetRow& s) {
    db::Connection c;
    if (!c.open(test::serverParams(QStringLiteral("didododederaz")))) return false;
    ui::QuietPrompt quiet;
    return rankSheet(c, quiet, s, true).allRanked;
  };
  ASSERT_TRUE(rankAlone(sheet));
  ASSERT_TRUE(rankAlone(other));
  const QStringList first = places(), second = places(other.table);
  // Each sheet is ranked alone first to record reference places. Totals and places are then reset
  // so the concurrent run must rebuild them from nothing.
  for (const QString& t : {sheet.table, other.table}) exec(QStringLiteral("update %1 set GradePlace=0,ClassPlace=0,Total1=0").arg(db::quoteName(t)));
  bool ok1 = false, ok2 = false;
  std::thread a([&] { ok1 = rankAlone(sheet); });
  std::thread b([&] { ok2 = rankAlone(other); });
  a.join();
  b.join();
  EXPECT_TRUE(ok1 && ok2);
  EXPECT_EQ(places(), first);
  EXPECT_EQ(places(other.table), second);
}

// Both users have passwords stored as SHA1 of the upper-cased user and password joined by a colon.
// 教务员 has level 1110 and 访客 has level 0. The command reads the password from SCHOOLADMIN_PASSWORD.
class RankCommand : public Ranking {
 protected:
  void SetUp() override {
    Ranking::SetUp();
    if (HasFatalFailure()) return;
    exec(QStringLiteral("insert into users (User,PassWord,Level) values ('教务员',SHA1(CONCAT(UPPER('教务员'),':',UPPER('pw'))),'1110'),"
                        "('访客',SHA1(CONCAT(UPPER('访客'),':',UPPER('pw'))),'0')"));
    qputenv("SCHOOLADMIN_PASSWORD", "pw");
  }
  // The variable is removed so later tests do not run with a password already set.
  void TearDown() override { qunsetenv("SCHOOLADMIN_PASSWORD"); }
  // Runs the command; its standard output and error as text.
  int run(const char* user, const QString& display, QString* out, QString* err) {
    // A fresh state, prepared as the command-line client prepares it, keeps the fixture's own
    // state out of the command. captureCommand hands the command two streams and returns its
    // status and what it wrote to each.
    core::AppState fresh;
    test::prepareCommandTestState(fresh, dir.path());
    const test::CommandRun r = test::captureCommand(
        [&](std::FILE* o, std::FILE* e) { return runRankCommand(fresh, QString::fromUtf8(user), display, o, e); });
    *out = r.out;
    *err = r.err;
    return r.status;
  }
  QTemporaryDir dir;
};

TEST_F(RankCommand, RanksWithoutWindowsAndSaysWhatItDid) {
  QString out, err;
  EXPECT_EQ(run("教务员", QStringLiteral("2601期中"), &out, &err), 0) << err.toStdString();
  // The output is the title line followed by the same lines rankSheet reports.
  EXPECT_EQ(out, QStringLiteral("2601期中成绩排序\n文本排序成功！\n理本排序成功！\n高中1年级1班排序成功！\n高中1年级2班排序成功！\n所有排序任务顺利完成。\n"));
  EXPECT_EQ(places().first(), QStringLiteral("A:2/2"));
  // After the command finishes, the user's Online flag reads 0 again.
  EXPECT_EQ(scalar(QStringLiteral("select Online from users where User='教务员'")), QStringLiteral("0"));
  const struct {
    const char* user;
    const char* sheet;
    const char* password;
    int status;
    const char* says;
  } refused[] = {
      {"教务员", "2601期中", "wrong", 4, "用户名或密码错误，请重新登录！"},
      {"访客", "2601期中", "pw", 5, "抱歉！您没有当前的操作权限！"},
      {"教务员", "没有这张表", "pw", 6, "找不到登分表《没有这张表》。"},
  };
  // Each refusal has its own exit status: 4 for a wrong password, 5 for a level without
  // permission, 6 for an unknown sheet. The message is looked for in both streams together.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.user);
    qputenv("SCHOOLADMIN_PASSWORD", c.password);
    EXPECT_EQ(run(c.user, QString::fromUtf8(c.sheet), &out, &err), c.status);
    EXPECT_TRUE((out + err).contains(QString::fromUtf8(c.says))) << (out + err).toStdString();
  }
}

// Two workstations rank the same sheet from their command lines at the same
// moment, ten times: the second waits for the first, and both end with what
// one ranking alone gives.
TEST_F(RankCommand, TwoRankingsOfOneSheetAtOnceBothSucceedWithTheSamePositions) {
  // Zero-padded names such as s007 make name order match creation order in places().
  for (int i = 0; i < 600; ++i)
    add(i % 2 ? QStringLiteral("高中1年级1班") : QStringLiteral("高中1年级2班"), QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0')),
        {double(i * 7 % 101), double(i * 13 % 97), double(i % 5 * 20)});
  // A second user lets each process log in under its own name.
  exec(QStringLiteral("insert into users (User,PassWord,Level) values ('教务员2',SHA1(CONCAT(UPPER('教务员2'),':',UPPER('pw'))),'1110')"));
  QString alone, err;
  // One run alone gives the reference output and positions that both concurrent runs must
  // reproduce.
  ASSERT_EQ(run("教务员", sheet.display, &alone, &err), 0) << err.toStdString();
  const QStringList positions = places();
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    // Totals, places and the ranked flag are reset each round, so every round ranks from scratch.
    exec(QStringLiteral("update %1 set GradePlace=0,ClassPlace=0,Total1=0").arg(db::quoteName(sheet.table)));
    exec(QStringLiteral("update 登分表记录 set Sequenced=0 where TableEnglishName=%1").arg(db.quoted(sheet.table)));
    QProcess first, second;
    first.start(QStringLiteral(SA_RANK_CLIENT), {dir.path(), QStringLiteral("--user"), QStringLiteral("教务员"), QStringLiteral("--rank"), sheet.display});
    second.start(QStringLiteral(SA_RANK_CLIENT), {dir.path(), QStringLiteral("--user"), QStringLiteral("教务员2"), QStringLiteral("--rank"), sheet.display});
    for (QProcess* p : {&first, &second}) {
      // Each process gets up to 120000 ms. A process still running after that fails the round
      // instead of hanging the test.
      ASSERT_TRUE(p->waitForFinished(120000));
      const QString out = QString::fromUtf8(p->readAllStandardOutput());
      EXPECT_EQ(p->exitCode(), 0) << out.toStdString() << p->readAllStandardError().toStdString();
      // Both outputs must equal the lone run's, so neither may report a partial or failed ranking
      // while it waits.
      EXPECT_EQ(out, alone);
    }
    EXPECT_EQ(places(), positions);
    EXPECT_EQ(scalar(QStringLiteral("select Sequenced from 登分表记录 where TableEnglishName=%1").arg(db.quoted(sheet.table))), QStringLiteral("1"));
  }
}

}  // namespace
}  // namespace sa::exams
