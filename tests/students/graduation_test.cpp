// The yearly graduation and promotion, standard and custom: who graduates,
// which class takes which name and number, and that a failure or a killed
// connection anywhere leaves every pupil and class where it was.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <thread>

#include "app/core/day_backup.h"
#include "app/core/maintenance_lock.h"
#include "app/students/change_dialog.h"
#include "app/students/class_rename_plan.h"
#include "app/students/custom_graduation_window.h"
#include "app/students/graduation_service.h"
#include "app/ui/scripted_prompt.h"
#include "common/date_text.h"
#include "common/ini_file.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/fault_injection.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"
#include "tests/support/widget_helpers.h"

namespace sa::students {
namespace {

using test::FaultAction;
using test::FaultTrigger;
using test::PupilRow;
using test::Statement;

// ---- Planning renames ---------------------------------------------------------------

TEST(ClassRenamePlan, RenamesRunOnlyAfterTheHolderOfTheNewNameMoved) {
  // Each case gives the existing class names, the renames asked for, the exact ordered steps
  // expected and the names expected to conflict; a case with conflicts expects no steps at all.
  struct Case {
    const char* what;
    QStringList existing;
    std::vector<ClassRename> wanted;
    std::vector<ClassRename> steps;
    QStringList conflicts;
  };
  // Builds a ClassRename from two UTF-8 literals, the current name first and the new name second.
  const auto r = [](const char* a, const char* b) { return ClassRename{QString::fromUtf8(a), QString::fromUtf8(b)}; };
  // In the chain case the steps run from the top of each chain down: 幼儿园中班 must become 幼儿园大班
  // before 幼儿园小班 can take 幼儿园中班. In the ring case 甲班 and 乙班 swap through a temporary name. An
  // empty or unchanged new name yields no step. The last two cases name a conflict: a new name
  // held by a class that is not renamed, or one name wanted by two classes.
  const Case cases[] = {
      {"a chain, listed lowest first",
       {"幼儿园小班", "幼儿园中班", "1年级1班", "2年级1班"},
       {r("幼儿园小班", "幼儿园中班"), r("幼儿园中班", "幼儿园大班"), r("1年级1班", "2年级1班"), r("2年级1班", "3年级1班")},
       {r("幼儿园中班", "幼儿园大班"), r("2年级1班", "3年级1班"), r("幼儿园小班", "幼儿园中班"), r("1年级1班", "2年级1班")},
       {}},
      {"a ring goes through a temporary name",
       {"甲班", "乙班"},
       {r("甲班", "乙班"), r("乙班", "甲班")},
       {r("甲班", "升级暂用名1"), r("乙班", "甲班"), r("升级暂用名1", "乙班")},
       {}},
      {"no rule and unchanged names are no renames", {"特长班", "甲班"}, {r("特长班", ""), r("甲班", "甲班")}, {}, {}},
      {"a new name kept by a class that stays", {"1年级1班", "2年级1班"}, {r("1年级1班", "2年级1班")}, {}, {"2年级1班"}},
      {"two classes taking one name", {"甲班", "乙班"}, {r("甲班", "丙班"), r("乙班", "丙班")}, {}, {"丙班"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The plan is checked on names alone, with no database, and both lists are compared in full,
    // order included.
    const RenamePlan plan = planClassRenames(c.existing, c.wanted);
    EXPECT_EQ(plan.steps, c.steps);
    EXPECT_EQ(plan.conflicts, c.conflicts);
  }
}

// ---- The database side --------------------------------------------------------------

// A day backup as the maintenance window makes it: a copy in `backup` under
// today's date. Tables named in `refused` fail.
QStringList refusedBackups;
// Installed in SetUp as the table backup hook. It creates the `backup` database if needed and then
// copies each table in list order. The first refused or failing table ends the call with false, so
// tables listed before it are already copied and later ones are not.
bool copyIntoBackup(core::AppState& state, const QStringList& tables) {
  db::Connection& db = state.db;
  if (!db.execute(QStringLiteral("create database if not exists `backup`"))) return false;
  for (const QString& t : tables) {
    if (refusedBackups.contains(t)) return false;
    const QString copy = QStringLiteral("`backup`.") + db::quoteName(core::dayBackupCopyName(t));
    // The earlier copy is dropped first, so a second backup on the same day replaces the copy
    // rather than failing on an existing table. `create table ... like` copies the structure and
    // the insert copies every row.
    if (!db.execute(QStringLiteral("drop table if exists ") + copy) ||
        !db.execute(QStringLiteral("create table ") + copy + QStringLiteral(" like ") + db::quoteName(t)) ||
        !db.execute(QStringLiteral("insert into ") + copy + QStringLiteral(" select * from ") + db::quoteName(t)))
      return false;
  }
  return true;
}

// Graduation date passed to every run. The expected LeavingDate and the 毕业时间表 row match this text.
const QString kDate = QStringLiteral("2026年7月10日");

class Graduation : public test::DatabaseTest {
 protected:
  // The Qt application must exist before widgets or Qt types are used. The history database for
  // the current year is created because a run without it stops (see the refusal test). `backup` is
  // dropped so each test counts only its own copies. The global refusal list is cleared because it
  // outlives each test.
  void SetUp() override {
    test::qtApp();
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dir.isValid());
    school = std::make_unique<test::SchoolFixture>(db);
    openAs(state);
    ASSERT_FALSE(HasFatalFailure());
    exec(QStringLiteral("create database if not exists ") + historyDb());
    exec("drop database if exists `backup`");
    refusedBackups.clear();
    core::installTableBackup(copyIntoBackup);
    seed();
  }
  // Removes the hook so later tests never reach copyIntoBackup, then drops both databases SetUp
  // made.
  void TearDown() override {
    core::installTableBackup({});
    db.execute(QStringLiteral("drop database if exists ") + historyDb());
    db.execute("drop database if exists `backup`");
  }

  // History database name built from the current year: year Y gives hYh.
  static QString historyDb() { return QStringLiteral("h%1h").arg(QDate::currentDate().year()); }

  // Opens a separate server connection for `s` and logs it in as a user with operation logging on.
  // The app directory is the test's temporary directory. Each AppState opened this way is its own
  // connection, which the lock and kill tests rely on.
  void openAs(core::AppState& s) {
    ASSERT_TRUE(s.db.open(test::serverParams(QStringLiteral("didododederaz")))) << s.db.lastError().toStdString();
    s.appDir = dir.path();
    s.user.loggedIn = true;
    s.user.name = QStringLiteral("教务主任");
    s.user.levelText = QStringLiteral("1110");
    s.user.level = 1110;
    s.operationLogOn = true;
  }

  // Kindergarten classes without grade numbers, a primary school, a junior
  // middle school whose grade and class numbers repeat the primary ones, a
  // standard class without a promotion rule and two custom classes.
  void seed() {
    // Ten standard classes with two pupils each and two custom classes with one pupil each give 22
    // pupils, the count the 学籍表 backup check expects. Kindergarten classes have empty grade and
    // class numbers.
    const struct {
      const char* name;
      const char* grade;
      const char* cls;
    } classes[] = {
        {"幼儿园小班", "", ""},        {"幼儿园中班", "", ""},          {"幼儿园大班", "", ""},
        {"1年级1班", "1", "1"},        {"5年级1班", "5", "1"},          {"6年级1班", "6", "1"},
        {"初中1年级1班", "1", "1"},    {"初中2年级1班", "2", "1"},      {"初中3年级1班", "3", "1"},
        {"英语特长班", "4", "9"},
    };
    for (const auto& c : classes) {
      school->addClass(QString::fromUtf8(c.name), QString::fromUtf8(c.grade), QString::fromUtf8(c.cls));
      pupil(QString::fromUtf8(c.name), QString::fromUtf8(c.name) + QStringLiteral("甲"));
      pupil(QString::fromUtf8(c.name), QString::fromUtf8(c.name) + QStringLiteral("乙"));
    }
    for (const char* custom : {"兴趣班", "书法班"}) {
      school->addClass(QString::fromUtf8(custom), QStringLiteral("0"), QStringLiteral("0"));
      // A class counts as custom only through ClassCategories='自设', set after the class row is
      // added with grade and class number 0.
      exec(QStringLiteral("update 班级表 set ClassCategories='自设' where Class='%1'").arg(QString::fromUtf8(custom)));
      pupil(QString::fromUtf8(custom), QString::fromUtf8(custom) + QStringLiteral("甲"));
    }
    // An earlier graduate of the same class name is not touched.
    school->addPupil(QStringLiteral("毕业表"),
                     PupilRow(QStringLiteral("6年级1班"), QStringLiteral("往届"), QStringLiteral("女"), QStringLiteral("3"),
                              {{QStringLiteral("ID"), QStringLiteral("900")},
                               {QStringLiteral("LeavingDate"), QStringLiteral("2025年7月1日")},
                               {QStringLiteral("LeavingCause"), QStringLiteral("毕业")}}));
  }

  void pupil(const QString& cls, const QString& name) { school->addPupil(QStringLiteral("学籍表"), PupilRow(cls, name)); }

  // "class|GradeID" of the pupil, with the table it is in.
  QString where(const QString& name) {
    // Searches the three pupil tables in this order and returns the first hit as
    // "table:class|GradeID|LeavingDate|LeavingCause", or an empty string when the name is in none.
    // Seeded names are unique, so the first hit is the only one.
    for (const QString& t : {QStringLiteral("学籍表"), QStringLiteral("毕业表"), QStringLiteral("转退表")}) {
      const QString v = scalar(QStringLiteral("select concat_ws('|',class,GradeID,LeavingDate,LeavingCause) from %1 "
                                              "where name='%2'")
                                   .arg(t, name));
      if (!v.isEmpty()) return t + QLatin1Char(':') + v;
    }
    return {};
  }

  // Sorted so the comparison does not depend on the order the server returns rows in.
  QStringList classRows() {
    QStringList rows;
    db::Result r = db.query("select concat_ws('|',Class,GradeID,ClassID) from 班级表");
    while (r.next()) rows << r.value(0);
    rows.sort();
    return rows;
  }

  // Tables snapshotted before and after a run to prove that a refused or failed run changed
  // nothing.
  static QStringList moveTables() { return test::pupilMoveTables() << QStringLiteral("毕业时间表"); }

  // The date comes first, then the pupil backup flag and the score sheet flag; both flags default
  // to off, so no backup prompts appear.
  StandardGraduation run(bool pupils = false, bool sheets = false) {
    return {parseDateText(kDate), pupils, sheets};
  }

  QTemporaryDir dir;
  core::AppState state;
  // Records every message shown and gives queued answers instead of opening real message boxes.
  ui::ScriptedPrompt prompt;
  std::unique_ptr<test::SchoolFixture> school;
};

// Without backups a successful run shows no prompt at all. The top classes 6年级1班, 初中3年级1班 and
// 幼儿园大班 move to 毕业表 with the run's date and 毕业 as cause. 5年级1班 then takes the freed name 6年级1班,
// and every other class gains one grade.
TEST_F(Graduation, TheTopGradesLeaveAndEveryOtherClassMovesUpOneGrade) {
  EXPECT_EQ(graduateStandardClasses(state, prompt, run()), GraduationOutcome::Done);
  EXPECT_TRUE(prompt.shown().empty()) << prompt.last().text.toStdString();

  const struct {
    const char* name;
    const char* expected;
  } pupils[] = {
      {"6年级1班甲", "毕业表:6年级1班|6|2026年7月10日|毕业"},
      {"初中3年级1班乙", "毕业表:初中3年级1班|3|2026年7月10日|毕业"},
      {"幼儿园大班甲", "毕业表:幼儿园大班||2026年7月10日|毕业"},
      {"5年级1班甲", "学籍表:6年级1班|6|-|-"},
      {"1年级1班乙", "学籍表:2年级1班|2|-|-"},
      {"初中2年级1班甲", "学籍表:初中3年级1班|3|-|-"},
      // Kindergarten classes had no grade number: the lenient raise gives 1.
      {"幼儿园中班甲", "学籍表:幼儿园大班|1|-|-"},
      {"幼儿园小班乙", "学籍表:幼儿园中班|1|-|-"},
      {"英语特长班甲", "学籍表:英语特长班|5|-|-"},
      {"兴趣班甲", "学籍表:兴趣班|1|-|-"},
      {"往届", "毕业表:6年级1班|6|2025年7月1日|毕业"},
  };
  for (const auto& p : pupils) EXPECT_EQ(where(QString::fromUtf8(p.name)), QString::fromUtf8(p.expected)) << p.name;

  // Twelve classes minus the three graduating ones leave nine. 英语特长班 keeps its name and class
  // number 9 while its grade goes from 4 to 5. The two custom classes are raised from 0 to 1 as
  // well.
  EXPECT_EQ(classRows(), QStringList({"2年级1班|2|1", "6年级1班|6|1", "书法班|1|0", "兴趣班|1|0", "初中2年级1班|2|1",
                                      "初中3年级1班|3|1", "幼儿园中班|1|", "幼儿园大班|1|", "英语特长班|5|9"}));
  // group_concat equal to the date alone shows that exactly one 毕业时间表 row was written.
  EXPECT_EQ(scalar("select group_concat(GraduationTime) from 毕业时间表"), kDate);
  // The key records the day of the run, not the graduation date; confirmGraduationAgain reads it
  // later.
  EXPECT_EQ(IniFile(state.configIniPath()).read("Graduate", "date1"), dateText(QDate::currentDate()));
  EXPECT_EQ(scalar("select Operating from operatinglist"), QStringLiteral("进行了毕业升级"));
  EXPECT_EQ(test::idsNotInExactlyOnePupilTable(db), QStringList());
}

// Both refusals return Stopped, and the final snapshot shows neither of them moved anything.
TEST_F(Graduation, RefusesWithoutTheHistoryCopyOrWhileAnotherRunHoldsTheLock) {
  const test::TableState before = test::tableState(db, moveTables());
  exec(QStringLiteral("drop database ") + historyDb());
  EXPECT_EQ(graduateStandardClasses(state, prompt, run()), GraduationOutcome::Stopped);
  EXPECT_EQ(prompt.last().text, QStringLiteral("请先把今年的资料备份成历史资料，方便以后查找。"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));

  exec(QStringLiteral("create database ") + historyDb());
  {
    core::AppState other;
    openAs(other);
    // The lock is taken on the second connection and released when `held` leaves the block, before
    // the history database check is repeated elsewhere.
    const core::MaintenanceLock held(other.db);
    ASSERT_TRUE(held.held());
    prompt.clear();
    EXPECT_EQ(graduateStandardClasses(state, prompt, run()), GraduationOutcome::Stopped);
    EXPECT_EQ(prompt.messages(), QStringList{core::maintenanceBusyText()});
  }
  EXPECT_EQ(test::tableState(db, moveTables()), before);
}

// With the pupil backup on and the 班级表 copy refused, the first prompt reports the pupil backup's
// success and the table failure, and the second asks whether to go on. With no answer queued, the
// run stops unchanged. The 学籍表 copy still holds all 22 seeded pupils.
TEST_F(Graduation, AFailedBackupAsksWhetherToGoOn) {
  refusedBackups = QStringList{QStringLiteral("班级表")};
  const test::TableState before = test::tableState(db, moveTables());
  EXPECT_EQ(graduateStandardClasses(state, prompt, run(true)), GraduationOutcome::Stopped);
  ASSERT_EQ(prompt.shown().size(), 2u);
  EXPECT_EQ(prompt.shown()[0].text, QStringLiteral("\r\n学生数据备份成功！\r\n\r\n班级表备份失败; "));
  EXPECT_EQ(prompt.shown()[1].text, QStringLiteral("班级表备份失败; ，是否继续执行学生毕业升级操作？"));
  EXPECT_EQ(test::tableState(db, moveTables()), before);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `backup`.`%1学籍表`").arg(dateText(QDate::currentDate()))),
            QStringLiteral("22"));

  prompt.clear();
  // The backup fails again in the second run; the queued yes answers the continue question, so the
  // run completes.
  prompt.answer(true);
  EXPECT_EQ(graduateStandardClasses(state, prompt, run(true)), GraduationOutcome::Done);
  EXPECT_EQ(where(QStringLiteral("6年级1班甲")).left(4), QStringLiteral("毕业表:"));
}

// 1年级1班 must become 2年级1班, but a class that is not renamed holds that name. The conflict is
// reported by name and the run fails before any pupil or class moves.
TEST_F(Graduation, ANewNameStillHeldByAnotherClassStopsTheRunBeforeAnyMove) {
  // A custom class took the name 2年级1班 must move to.
  exec("update 班级表 set Class='2年级1班',ClassCategories='自设' where Class='书法班'");
  const test::TableState before = test::tableState(db, moveTables());
  EXPECT_EQ(graduateStandardClasses(state, prompt, run()), GraduationOutcome::Failed);
  EXPECT_EQ(prompt.last().text, QStringLiteral("升级后的班级名称“2年级1班”仍被其他班级使用，请先修改班级名称再进行毕业升级操作！"));
  EXPECT_EQ(test::tableState(db, moveTables()), before);
}

TEST_F(Graduation, AFailingStatementAnywhereLeavesEveryTableAsItWas) {
  struct Case {
    const char* what;
    QString table;
    Statement statement;
    // Optional trigger condition on NEW and OLD. For example, NEW.Class<>OLD.Class fails only the
    // renames and lets the grade updates of the same table pass.
    QString when;
  };
  const Case cases[] = {
      {"copy to the graduates", QStringLiteral("毕业表"), Statement::Insert, {}},
      {"stamp the graduates", QStringLiteral("毕业表"), Statement::Update, {}},
      {"graduation date", QStringLiteral("毕业时间表"), Statement::Insert, {}},
      {"delete the graduates", QStringLiteral("学籍表"), Statement::Delete, {}},
      {"delete their classes", QStringLiteral("班级表"), Statement::Delete, {}},
      {"rename a class", QStringLiteral("班级表"), Statement::Update, QStringLiteral("NEW.Class<>OLD.Class")},
      {"move pupils to new names", QStringLiteral("学籍表"), Statement::Update, QStringLiteral("NEW.class<>OLD.class")},
      {"raise the class grades", QStringLiteral("班级表"), Statement::Update, QStringLiteral("NEW.GradeID<>OLD.GradeID")},
      {"raise the pupils' grades", QStringLiteral("学籍表"), Statement::Update,
       QStringLiteral("NEW.GradeID<>OLD.GradeID")},
  };
  // Each case fails a different step of the run. Every case must give the single generic failure
  // message, an unchanged snapshot, each ID in exactly one pupil table and no date1 key, because
  // the key is written only after success. The trigger is removed when `fault` goes out of scope
  // at the end of each iteration.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FaultTrigger fault(c.table, c.statement, FaultAction::Fail, c.when);
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    const test::TableState before = test::tableState(db, moveTables());
    prompt.clear();
    EXPECT_EQ(graduateStandardClasses(state, prompt, run()), GraduationOutcome::Failed);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("学生毕业升级操作失败！")});
    EXPECT_EQ(test::tableState(db, moveTables()), before);
    EXPECT_EQ(test::idsNotInExactlyOnePupilTable(db), QStringList());
    EXPECT_TRUE(IniFile(state.configIniPath()).read("Graduate", "date1").isEmpty());
  }
}

// A graduation stopped before its last delete: other workstations still see
// the school as it was; killed there nothing is lost, let go it completes.
TEST_F(Graduation, AGraduationStoppedHalfWayIsInvisibleAndKilledLeavesNothing) {
  // The run pauses on the class grade raise inside a second connection's thread. While it is
  // paused, this connection still sees the tables as they were. When the runner's connection is
  // killed the run fails and nothing has moved. When it is let go the run completes.
  for (const bool killIt : {true, false}) {
    SCOPED_TRACE(killIt ? "killed" : "let go");
    test::FaultGate gate;
    const FaultTrigger fault(QStringLiteral("班级表"), Statement::Update, FaultAction::Pause,
                             QStringLiteral("NEW.GradeID<>OLD.GradeID"));
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    const test::TableState before = test::tableState(db, moveTables());

    core::AppState runner;
    openAs(runner);
    ui::ScriptedPrompt runnerPrompt;
    // Server connection id of the runner, used both to wait for the pause and to kill it.
    const unsigned long runnerId = runner.db.threadId();
    // Written by the thread and read only after join.
    GraduationOutcome outcome = GraduationOutcome::Stopped;
    std::thread t([&] { outcome = graduateStandardClasses(runner, runnerPrompt, run()); });
    // If the pause is never seen, the snapshot check is skipped, but the gate is still opened and
    // the thread joined, so the loop cannot hang.
    const bool paused = test::waitUntilPaused(runnerId);
    EXPECT_TRUE(paused);
    if (paused) {
      EXPECT_EQ(test::tableState(db, moveTables()), before);
    }
    if (killIt) {
      EXPECT_TRUE(test::killConnection(runnerId));
    }
    // Opened in both branches so the paused statement continues or, on the killed connection,
    // returns an error and the thread ends.
    gate.open();
    t.join();
    EXPECT_EQ(test::idsNotInExactlyOnePupilTable(db), QStringList());
    if (killIt) {
      EXPECT_EQ(outcome, GraduationOutcome::Failed);
      EXPECT_EQ(test::tableState(db, moveTables()), before);
    } else {
      EXPECT_EQ(outcome, GraduationOutcome::Done);
      EXPECT_EQ(where(QStringLiteral("5年级1班甲")), QStringLiteral("学籍表:6年级1班|6|-|-"));
    }
  }
}

// Grade 6 has two score sheets and grade 5 has one, each with an analysis_ table. The s6b copy is
// refused. s6a is copied with both rows and then dropped together with analysis_s6a and its
// record. s6b stays for manual handling, and its record and s5's are each raised one grade.
TEST_F(Graduation, TheGraduatedGradesSheetsAreBackedUpAndRemovedOthersMoveUp) {
  // Sheets of grades 6 and 5; only a sheet whose copy holds its rows goes.
  for (const char* t : {"s6a", "s6b", "s5"}) {
    exec(QStringLiteral("create table %1 (id int primary key, name varchar(20))").arg(QString::fromUtf8(t)));
    exec(QStringLiteral("insert into %1 values (1,'甲'),(2,'乙')").arg(QString::fromUtf8(t)));
    exec(QStringLiteral("create table analysis_%1 (id int primary key)").arg(QString::fromUtf8(t)));
  }
  exec("insert into 登分表记录 (TableName,TableEnglishName,GradeID,Two) values ('六年级期末','s6a','6','0'),"
       "('六年级期中','s6b','6','0'),('五年级期末','s5','5','0')");
  refusedBackups = QStringList{QStringLiteral("s6b")};
  EXPECT_EQ(graduateStandardClasses(state, prompt, run(false, true)), GraduationOutcome::Done);
  EXPECT_EQ(prompt.last().text, QStringLiteral("\r\n总分统计法表备份成功！\r\n排序依据表表备份成功！\r\n最高分记录表备份成功！"
                                               "\r\n备份《六年级期中》失败！自己手动备份并删除。"));
  // s6a's record is gone. s5 went from grade 5 to 6, and s6b from 6 to 7 even though its sheet was
  // kept.
  EXPECT_EQ(scalar("select group_concat(concat(TableEnglishName,':',GradeID) order by TableEnglishName) from 登分表记录"),
            QStringLiteral("s5:6,s6b:7"));
  const QStringList tables = db.tables();
  EXPECT_FALSE(tables.contains("s6a"));
  EXPECT_FALSE(tables.contains("analysis_s6a"));
  EXPECT_TRUE(tables.contains("s6b"));
  EXPECT_TRUE(tables.contains("analysis_s5"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `backup`.`%1s6a`").arg(dateText(QDate::currentDate()))), "2");
}

// The call returns true when it asks nothing. A standard run reads date1 and a custom run reads
// Date2. A missing or unreadable date and a run exactly six months before today ask nothing.
// Recent runs show an exclamation question that names the earlier run's date and the kind of
// classes.
TEST_F(Graduation, TheSixMonthQuestionComesOnlyAfterARecentRun) {
  const QDate today(2026, 12, 12);
  struct Case {
    const char* what;
    GraduationKind kind;
    QString key, last;
    bool asked;
    QString text;
  };
  const Case cases[] = {
      {"never ran", GraduationKind::Standard, "date1", "", false, {}},
      {"unreadable date", GraduationKind::Standard, "date1", "去年", false, {}},
      {"six months ago", GraduationKind::Standard, "date1", "2026年6月12日", false, {}},
      {"two months ago", GraduationKind::Standard, "date1", "2026年10月12日", true,
       QStringLiteral("  在2026年10月12日已经进行了通用班级的毕业升级操作！现在还要进行毕业升级操作吗？   ")},
      {"custom, last week", GraduationKind::Custom, "Date2", "2026年12月5日", true,
       QStringLiteral("  在2026年12月5日已经进行了自设班级的毕业升级操作！现在还要进行毕业升级操作吗？   ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the file ensures each case sees only the key it writes.
    QFile::remove(state.configIniPath());
    if (!c.last.isEmpty()) {
      ASSERT_TRUE(IniFile(state.configIniPath()).write("Graduate", c.key, c.last));
    }
    prompt.clear();
    // No answer is queued, so when the question is shown the call returns false.
    EXPECT_EQ(confirmGraduationAgain(state, prompt, c.kind, today), !c.asked);
    if (c.asked) {
      EXPECT_EQ(prompt.last().text, c.text);
      EXPECT_EQ(prompt.last().icon, ui::Icon::Exclamation);
    } else {
      EXPECT_TRUE(prompt.shown().empty());
    }
  }
}

// ---- Custom classes -------------------------------------------------------------------

TEST_F(Graduation, CustomClassesGraduateOrTakeTheirNewNames) {
  // The fields are the graduating classes, then the renames, the date and a flag set to off.
  // Unlike the standard run, custom classes keep grade 0: 兴趣班 graduates with GradeID 0 and 书法班
  // becomes 书法二班 without a raise.
  CustomGraduation custom{{QStringLiteral("兴趣班")}, {{QStringLiteral("书法班"), QStringLiteral("书法二班")}},
                          parseDateText(kDate), false};
  EXPECT_EQ(graduateCustomClasses(state, prompt, custom), GraduationOutcome::Done);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("    完成自设班级的毕业升级操作！　　")});
  EXPECT_EQ(where(QStringLiteral("兴趣班甲")), QStringLiteral("毕业表:兴趣班|0|2026年7月10日|毕业"));
  EXPECT_EQ(where(QStringLiteral("书法班甲")), QStringLiteral("学籍表:书法二班|0|-|-"));
  EXPECT_TRUE(classRows().contains(QStringLiteral("书法二班|0|0")));
  EXPECT_FALSE(classRows().contains(QStringLiteral("兴趣班|0|0")));
  EXPECT_EQ(scalar("select count(*) from 毕业时间表"), "1");
  // Custom runs record their day under Date2, separate from the standard run's date1.
  EXPECT_EQ(IniFile(state.configIniPath()).read("Graduate", "Date2"), dateText(QDate::currentDate()));
  EXPECT_EQ(test::idsNotInExactlyOnePupilTable(db), QStringList());
}

// The snapshot taken first covers all three calls. An empty request stops with the nothing-to-do
// message. A rename onto a staying class's name fails as a conflict. Once 兴趣班 graduates, its name
// is free and the plan passes, so only the injected 学籍表 fault can fail the run, and its work is
// rolled back.
TEST_F(Graduation, CustomRunsRefuseNothingToDoANameInUseAndSurviveFailures) {
  const test::TableState before = test::tableState(db, moveTables());
  EXPECT_EQ(graduateCustomClasses(state, prompt, {{}, {}, parseDateText(kDate), false}), GraduationOutcome::Stopped);
  EXPECT_EQ(prompt.last().text, QStringLiteral("没有找到需要毕业升级的班级！"));

  // 兴趣班 stays, so 书法班 cannot take its name.
  prompt.clear();
  EXPECT_EQ(graduateCustomClasses(state, prompt,
                                  {{}, {{QStringLiteral("书法班"), QStringLiteral("兴趣班")}}, parseDateText(kDate), false}),
            GraduationOutcome::Failed);
  EXPECT_EQ(prompt.last().text, QStringLiteral("升级后的班级名称“兴趣班”仍被其他班级使用，请先修改班级名称再进行毕业升级操作！"));

  // A graduating class frees its name for another.
  const FaultTrigger fault(QStringLiteral("学籍表"), Statement::Update, FaultAction::Fail);
  prompt.clear();
  EXPECT_EQ(graduateCustomClasses(state, prompt,
                                  {{QStringLiteral("兴趣班")}, {{QStringLiteral("书法班"), QStringLiteral("兴趣班")}},
                                   parseDateText(kDate), false}),
            GraduationOutcome::Failed);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("学生毕业升级操作失败！")});
  EXPECT_EQ(test::tableState(db, moveTables()), before);
}

// ---- The windows ------------------------------------------------------------------------

TEST_F(Graduation, TheDialogPageListsEachClassWithItsNewNameAndRunsOnOk) {
  // The graduation page lists only classes that stay, each beside its new name. Graduating and
  // custom classes are absent, and 英语特长班 is shown with its own name. Both backup boxes are cleared
  // so pressing OK runs without backup prompts.
  ChangeDialog dialog(state, prompt, ChangeDialog::Page::Graduation);
  ASSERT_TRUE(dialog.prepare({}));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("学生升级毕业"));
  auto* before = test::findNamed<QListWidget>(dialog, "升前班级名列表框");
  auto* after = test::findNamed<QListWidget>(dialog, "升后班级名列表框");
  QStringList pairs;
  for (int i = 0; i < before->count(); ++i) pairs << before->item(i)->text() + QLatin1Char('>') + after->item(i)->text();
  EXPECT_EQ(pairs, QStringList({"幼儿园小班>幼儿园中班", "幼儿园中班>幼儿园大班", "1年级1班>2年级1班",
                                "初中1年级1班>初中2年级1班", "初中2年级1班>初中3年级1班", "英语特长班>英语特长班",
                                "5年级1班>6年级1班"}));
  test::findNamed<QCheckBox>(dialog, "备份选择框")->setChecked(false);
  test::findNamed<QCheckBox>(dialog, "备份选择框1")->setChecked(false);
  test::findNamed<QDateEdit>(dialog, "毕业日期框")->setDate(parseDateText(kDate));
  dialog.show();
  test::saveScreenshot(dialog, "graduation_page");
  test::findNamed<QPushButton>(dialog, "确定按钮")->click();
  EXPECT_TRUE(dialog.moved());
  EXPECT_EQ(where(QStringLiteral("6年级1班乙")), QStringLiteral("毕业表:6年级1班|6|2026年7月10日|毕业"));
}

// Step one chooses graduates, step two renames the remaining classes, and step three runs. The
// rename dialog is modal, so its input is scripted by a zero-delay timer that fires inside the
// dialog's own event loop.
TEST_F(Graduation, TheCustomWindowWalksThroughItsThreeSteps) {
  CustomGraduationWindow window(state, prompt);
  ASSERT_TRUE(window.load());
  auto* choice = test::findNamed<QListWidget>(window, "选择毕业班列表框");
  ASSERT_EQ(choice->count(), 2);
  choice->item(1)->setCheckState(Qt::Checked);  // 兴趣班 (ordered by name: 书法班 first)
  window.show();
  test::saveScreenshot(window, "custom_graduation_choice");
  test::findNamed<QPushButton>(window, "下一步按钮1")->click();

  auto* table = test::findNamed<QTableWidget>(window, "选择升级班列表框");
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("书法班"));
  // The rename window refuses an empty or unchanged name, then takes one.
  QTimer::singleShot(0, [this] {
    auto* rename = qobject_cast<ClassRenameDialog*>(QApplication::activeModalWidget());
    // A failing ASSERT here returns only from the lambda, not from the test.
    ASSERT_NE(rename, nullptr);
    auto* box = test::findNamed<QLineEdit>(*rename, "升级后班级名称编辑框");
    box->setText(QStringLiteral("  "));
    rename->accept();
    box->setText(QStringLiteral("书法班"));
    rename->accept();
    box->setText(QStringLiteral(" 书法二班 "));
    test::saveScreenshot(*rename, "custom_graduation_rename");
    rename->accept();
  });
  // Blocks in the rename dialog's event loop until an accept() is taken. The first two accept()
  // calls are refused with the two messages checked below.
  window.renameRow(0);
  EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("请输入升级后的班级名称！"),
                                            QStringLiteral("升级前和升级后的名称相同！如果该班不需要升级请按取消钮后重新选择班级。")}));
  // The accepted name is stored trimmed of its surrounding spaces.
  EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("书法二班"));
  test::saveScreenshot(window, "custom_graduation_renames");
  test::findNamed<QPushButton>(window, "下一步按钮2")->click();
  EXPECT_EQ(test::findNamed<QListWidget>(window, "升级班级列表")->count(), 1);
  test::findNamed<QCheckBox>(window, "备份选择框")->setChecked(false);
  test::saveScreenshot(window, "custom_graduation_run");
  prompt.clear();
  test::findNamed<QPushButton>(window, "开始执行按钮")->click();
  EXPECT_TRUE(window.ran());
  EXPECT_EQ(where(QStringLiteral("书法班甲")).section(QLatin1Char('|'), 0, 0), QStringLiteral("学籍表:书法二班"));
  EXPECT_EQ(where(QStringLiteral("兴趣班甲")).left(4), QStringLiteral("毕业表:"));
}

}  // namespace
}  // namespace sa::students
