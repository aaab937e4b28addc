// Day backups and restores: a group is copied and recorded whole, a second
// backup of the day replaces the first only when it succeeds, and a restore
// that cannot finish (a missing copy, a failing insert, a killed connection)
// leaves the live tables as they were.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "app/maintenance/day_backup_service.h"
#include "app/staff/wage_file.h"
#include "common/date_text.h"
#include "tests/support/fault_injection.h"
#include "tests/support/file_access.h"
#include "tests/support/test_database.h"

namespace sa::maintenance {
namespace {

using test::FaultAction;
using test::FaultTrigger;
using test::Statement;

// Every copy made here is named with kDate in front of the table name, for example 2026年12月12日学籍表,
// and is recorded with kDate as its time.
const QDate kDay(2026, 12, 12);
const QString kDate = QStringLiteral("2026年12月12日");

// Fixture with rows in all three pupil tables, one staff row, one class and two users. The backup
// schema is dropped before and after each test, so copies left by other tests never count.
class DayBackup : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dir.isValid());
    open(state, 1111);
    exec("drop database if exists `backup`");
    exec("insert into 学籍表 (ID,name,class,PersonalCode) values (1,'甲','1年级1班','1'),(2,'乙','1年级1班','2')");
    exec("insert into 毕业表 (ID,name,class,LeavingDate,LeavingCause) values (7,'丙','6年级1班','2026年7月1日','毕业')");
    exec("insert into 转退表 (ID,name,class,LeavingDate,LeavingCause) values (9,'丁','2年级1班','2026年3月1日','转学')");
    exec("insert into 教员表 (ID,Name) values (3,'王老师')");
    exec("insert into 班级表 (Class,GradeID,ClassID) values ('1年级1班','1','1')");
    exec("insert into users (User,Level) values ('校长','1111'),('教务','1110')");
  }
  void TearDown() override { db.execute("drop database if exists `backup`"); }

  // Opens s on the live schema with the temporary directory as its application directory, so wage
  // files are written there. The level is set both as a number and as text.
  void open(core::AppState& s, double level) {
    ASSERT_TRUE(s.db.open(test::serverParams(QStringLiteral("didododederaz")))) << s.db.lastError().toStdString();
    s.appDir = dir.path();
    s.user.loggedIn = true;
    s.user.name = QStringLiteral("校长");
    s.user.level = level;
    s.user.levelText = QString::number(level);
  }

  // Clears log, then collects every progress line the service reports. The returned string joins
  // the failure texts and is empty when every chosen group succeeds.
  QString backup(const Selection& selection) {
    log.clear();
    return backupSelection(state, selection, kDay, [this](const QString& line) { log += line; });
  }
  // Runs as who when one is given, otherwise as the fixture's account, so the same choice can be
  // tried at two levels.
  RestoreOutcome restore(const RestoreChoice& choice, core::AppState* who = nullptr) {
    log.clear();
    return restoreChoice(who ? *who : state, choice, [this](const QString& line) { log += line; });
  }
  // Selects whole groups only, with no other tables and no wage files.
  static Selection only(bool students, bool staff, bool managers) { return {students, staff, managers, {}, {}}; }
  static QStringList pupilTables() { return groupTables(Group::Students); }

  QTemporaryDir dir;
  core::AppState state;
  QString log;
};

TEST_F(DayBackup, EveryGroupIsCopiedAndRecordedOnceADay) {
  // Every group plus the other tables. The second run on the same day shows that copies and
  // records are replaced, not added to.
  Selection all{true, true, true, otherTables(), {}};
  EXPECT_EQ(backup(all), QString());
  EXPECT_TRUE(log.contains(QStringLiteral("正在备份学生数据文件...\r\n√完成学生数据文件的备份\r\n")));
  EXPECT_TRUE(log.endsWith(QStringLiteral("备份系统数据完成！")));
  EXPECT_EQ(scalar("select count(*) from `backup`.`2026年12月12日学籍表`"), "2");
  EXPECT_EQ(scalar("select name from `backup`.`2026年12月12日转退表`"), QStringLiteral("丁"));
  EXPECT_EQ(scalar("select count(*) from `backup`.`2026年12月12日登分表记录`"), "0");

  exec("insert into 学籍表 (ID,name,class) values (3,'戊','1年级1班')");
  EXPECT_EQ(backup(all), QString());
  EXPECT_EQ(scalar("select count(*) from `backup`.`2026年12月12日学籍表`"), "3");
  // Three student records remain after two runs on the same day, so the second run replaced the
  // day's records instead of doubling them.
  EXPECT_EQ(scalar("select count(*) from backup where students is not null"), "3");
  EXPECT_EQ(scalar("select count(*) from backup where OtherTables is not null"), "5");
  // Twelve records carry the day, one for each of the twelve tables in the backup schema.
  EXPECT_EQ(scalar("select count(*) from backup where time='2026年12月12日'"), "12");
  // Nothing but the copies: no half-built or set-aside tables remain.
  EXPECT_EQ(scalar("select count(*) from information_schema.TABLES where TABLE_SCHEMA='backup'"), "12");
  // The day appears once as a student restore point. No wage files were chosen, so there is no
  // wage point.
  const RestorePoints points = readRestorePoints(db);
  EXPECT_TRUE(points.ok);
  EXPECT_EQ(points.students, QStringList{kDate});
  EXPECT_TRUE(points.wages.isEmpty());
}

TEST_F(DayBackup, AFailedGroupKeepsTheDaysEarlierCopiesAndIsNotRecorded) {
  EXPECT_EQ(backup(only(true, false, false)), QString());
  exec("delete from 学籍表 where ID=1");
  // Hiding 转退表 makes the student group fail part-way, after 学籍表 could already have been copied.
  exec("rename table 转退表 to 转退表_aside");
  EXPECT_EQ(backup(only(true, true, false)), QStringLiteral("备份学生数据文件失败！\r\n"));
  exec("rename table 转退表_aside to 转退表");
  EXPECT_TRUE(log.contains(QStringLiteral("\r\n★★★备份学生数据文件失败！★★★\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral("√完成教员数据文件的备份")));
  // The copy still has 2 rows while the live table now has 1, so the failed run kept the day's
  // earlier copy.
  EXPECT_EQ(scalar("select count(*) from `backup`.`2026年12月12日学籍表`"), "2");
  EXPECT_EQ(scalar("select count(*) from backup where students is not null"), "3");
  // Six tables: the three student copies from the first run plus the staff group's copies, with
  // nothing left over from the failed attempt.
  EXPECT_EQ(scalar("select count(*) from information_schema.TABLES where TABLE_SCHEMA='backup'"), "6");
}

TEST_F(DayBackup, ARestoreBringsBackTheGroupAndNewPupilsStillGetFreeIds) {
  ASSERT_EQ(backup(only(true, true, false)), QString());
  const test::TableState saved = test::tableState(db, pupilTables());
  exec("delete from 学籍表");
  // Inserting and then deleting ID 40 moves the table's automatic counter before the restore runs.
  exec("insert into 学籍表 (ID,name,class) values (40,'新','1年级1班')");
  exec("delete from 学籍表 where ID=40");
  exec("update 转退表 set name='改'");

  RestoreChoice choice;
  choice.students = kDate;
  const RestoreOutcome out = restore(choice);
  EXPECT_EQ(out.failures, QString());
  EXPECT_TRUE(log.contains(QStringLiteral("正在还原学生数据文件...\r\n还原学籍表、毕业表、转退表成功\r\n√完成学生数据文件的还原\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral("教工数据没有备份，不需还原...\r\n")));
  EXPECT_EQ(test::tableState(db, pupilTables()), saved);
  // The next pupil gets an ID no graduate or leaver holds.
  exec("insert into 学籍表 (name,class) values ('后来','1年级1班')");
  // 9 is the highest ID held by a graduate (7) or a leaver (9), so the new pupil's ID must be
  // above it.
  EXPECT_GT(scalar("select ID from 学籍表 where name='后来'").toInt(), 9);
}

TEST_F(DayBackup, ARestoreThatCannotFinishLeavesTheLiveTablesAsTheyWere) {
  ASSERT_EQ(backup(only(true, false, false)), QString());
  // The live data now differs from the copy because pupil 2 is gone, so a restore that stopped
  // part-way would show as a change from before.
  exec("delete from 学籍表 where ID=2");
  RestoreChoice choice;
  choice.students = kDate;
  const test::TableState before = test::tableState(db, pupilTables());

  {
    SCOPED_TRACE("a failing insert");
    // Inserts into 转退表 fail. That table comes last in the restore order logged in the test above,
    // so the other pupil tables have already been handled.
    const FaultTrigger fault(QStringLiteral("转退表"), Statement::Insert, FaultAction::Fail);
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    EXPECT_EQ(restore(choice).failures, QStringLiteral("还原学生数据文件失败！\r\n"));
    EXPECT_TRUE(log.contains(QStringLiteral("还原数据失败，请稍候再试.....\r\n\r\n★★★还原学生数据文件失败！★★★\r\n")));
    EXPECT_EQ(test::tableState(db, pupilTables()), before);
  }
  {
    SCOPED_TRACE("a killed connection");
    // The restore runs on its own connection in a thread and pauses at its insert into 转退表. The
    // test kills that connection by its thread id, then opens the gate so the paused statement
    // resumes on a dead connection.
    test::FaultGate gate;
    const FaultTrigger fault(QStringLiteral("转退表"), Statement::Insert, FaultAction::Pause);
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    core::AppState other;
    open(other, 1111);
    const unsigned long id = other.db.threadId();
    std::thread run([&] { restoreChoice(other, choice, [](const QString&) {}); });
    EXPECT_TRUE(test::waitUntilPaused(id));
    EXPECT_TRUE(test::killConnection(id));
    gate.open();
    run.join();
    EXPECT_EQ(test::tableState(db, pupilTables()), before);
  }
  {
    SCOPED_TRACE("a missing copy");
    // Without one copy of the group, the restore must fail before it touches any live table.
    exec("drop table `backup`.`2026年12月12日毕业表`");
    EXPECT_EQ(restore(choice).failures, QStringLiteral("还原学生数据文件失败！\r\n"));
    EXPECT_EQ(test::tableState(db, pupilTables()), before);
  }
}

TEST_F(DayBackup, AdministratorsComeBackOnlyForTheTopLevel) {
  ASSERT_EQ(backup(only(false, false, true)), QString());
  // users is emptied first, so a refused restore shows as zero rows.
  exec("delete from users");
  core::AppState admin;
  open(admin, 1110);
  RestoreChoice choice;
  choice.managers = kDate;
  // At level 1110 the refusal text comes back and nothing is written.
  EXPECT_EQ(restore(choice, &admin).failures, QStringLiteral("  抱歉！您没有当前的操作权限！  \r\n"));
  EXPECT_EQ(scalar("select count(*) from users"), "0");
  EXPECT_EQ(restore(choice).failures, QString());
  EXPECT_EQ(scalar("select count(*) from users"), scalar("select count(*) from `backup`.`2026年12月12日users`"));
}

TEST_F(DayBackup, WageFilesAreCopiedToTheMonthAndAMissingCopyReplacesNothing) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("Data"));
  // Two wage files with different contents.
  for (int n = 1; n <= 2; ++n) {
    QFile f(staff::wageFilePath(dir.path(), n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("table ") + QByteArray::number(n));
  }
  EXPECT_EQ(backup({false, false, false, {}, {1, 2}}), QString());
  EXPECT_TRUE(log.contains(QStringLiteral("√完成教员工资表2数据的备份\r\n")));
  EXPECT_EQ(readRestorePoints(db).wages, QStringList{QStringLiteral("2026_12")});
  // The month's copy is readable by its owner only.
  EXPECT_TRUE(test::ownerOnly(staff::backupWageFilePath(dir.path(), QStringLiteral("2026_12"), 1)));  // salaries

  // The month's copy of file 2 is removed and the live file 1 is changed. The restore must report
  // the missing path and leave file 1 as changed, so no file is replaced unless every chosen copy
  // exists.
  QFile::remove(staff::backupWageFilePath(dir.path(), QStringLiteral("2026_12"), 2));
  {
    QFile f(staff::wageFilePath(dir.path(), 1));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("changed");
  }
  RestoreChoice choice;
  choice.wages = QStringLiteral("2026_12");
  choice.wageFiles = {1, 2};
  const RestoreOutcome out = restore(choice);
  EXPECT_EQ(out.missingWageFile, staff::backupWageFilePath(dir.path(), QStringLiteral("2026_12"), 2));
  QFile f(staff::wageFilePath(dir.path(), 1));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("changed"));
}

}  // namespace
}  // namespace sa::maintenance
