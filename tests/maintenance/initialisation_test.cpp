// System initialisation: everything is backed up first, only the registered
// sheets and divisions are dropped, every table is emptied in one go with
// the seed rows and the running administrator put back, and a failure
// anywhere leaves the data as they were, without the success text.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/maintenance/initialisation_service.h"
#include "app/maintenance/installed_tables.h"
#include "app/staff/wage_file.h"
#include "app/ui/scripted_prompt.h"
#include "common/date_text.h"
#include "tests/support/fault_injection.h"
#include "tests/support/file_access.h"
#include "tests/support/test_database.h"

namespace sa::maintenance {
namespace {

// The success text must never appear after a failure.
const QString kDone = QStringLiteral("系统数据初始化完成，即将重新启动本系统！");

// Fixture with two users, the first one online, and staff rows for both. It also sets a
// staff-number counter, changes the ftpserver and formula rows, creates registered sheet tables
// with their side tables and a division table, and records an older backup.
class Initialisation : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.appDir = dir.path();
    state.user.name = QStringLiteral("校长");
    state.user.level = 1111;
    state.user.levelText = QStringLiteral("1111");
    exec("drop database if exists `backup`");
    // The checksums are taken before ftpserver and formula are changed, so the test can confirm
    // these five tables go back to their seed rows.
    for (const char* t : {"record", "db_version", "ftpserver", "formula", "成绩单信息"})
      seeds[QString::fromUtf8(t)] = checksum(QString::fromUtf8(t));

    exec("insert into users (User,Level,Online) values ('校长','1111','1'),('教务','1110','0')");
    exec("insert into 教员表 (ID,Name) values (5,'校长'),(6,'教务')");
    exec("update 教员记号表 set TeacherNO='6'");
    exec("update ftpserver set server='ftp.school'");
    exec("update formula set FormulaRule='|8|=|5|'");
    exec("insert into 学籍表 (ID,name,class) values (1,'甲','1年级1班')");
    exec("insert into 班级表 (Class,GradeID,ClassID) values ('1年级1班','1','1')");
    for (const char* t : {"s1", "analysis_s1", "ab", "ab_a", "ab_b", "analysis_ab", "分班2026"})
      exec(QStringLiteral("create table `%1` (id int primary key)").arg(QString::fromUtf8(t)));
    exec("insert into s1 values (1),(2)");
    // A row naming a table of the schema, and one naming a table long gone.
    exec("insert into 登分表记录 (TableName,TableEnglishName,Two) values ('期中','s1','0'),('期末','ab','2'),"
         "('错','学籍表','0'),('旧','gone','0')");
    exec("insert into 分班表记录 (name) values ('分班2026')");
    exec("insert into backup (students,time) values ('2026年1月1日学籍表','2026年1月1日')");
  }
  void TearDown() override { db.execute("drop database if exists `backup`"); }

  // Returns the second column of CHECKSUM TABLE, which is the checksum value, or empty when the
  // query gives no row.
  QString checksum(const QString& table) {
    db::Result r = db.query(QStringLiteral("checksum table ") + db::quoteName(table));
    return r && r.atRow() ? r.value(1) : QString();
  }

  QTemporaryDir dir;
  core::AppState state;
  ui::ScriptedPrompt prompt;
  QMap<QString, QString> seeds;
};

TEST_F(Initialisation, EveryTableIsEmptiedAfterAFullBackupAndTheSchoolCanStartAgain) {
  prompt.answer(true);
  ASSERT_TRUE(initialiseSystem(state, prompt));
  EXPECT_EQ(prompt.messages(), QStringList{kDone});

  const QStringList tables = db.tables();
  for (const char* gone : {"s1", "analysis_s1", "ab", "ab_a", "ab_b", "analysis_ab", "分班2026"})
    EXPECT_FALSE(tables.contains(QString::fromUtf8(gone))) << gone;
  for (const QString& t : installedTables()) EXPECT_TRUE(tables.contains(t)) << t.toStdString();
  for (const char* t : {"学籍表", "班级表", "登分表记录", "分班表记录", "operatinglist"})
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(t))), "0") << t;
  for (auto it = seeds.cbegin(); it != seeds.cend(); ++it) EXPECT_EQ(checksum(it.key()), it.value()) << it.key().toStdString();
  // The administrator can log in again and add staff after his own number.
  EXPECT_EQ(scalar("select group_concat(concat(User,Online)) from users"), QStringLiteral("校长0"));
  EXPECT_EQ(scalar("select group_concat(Name) from 教员表"), QStringLiteral("校长"));
  // The staff-number counter is set to his own ID 5 rather than the 6 it held.
  EXPECT_EQ(scalar("select TeacherNO from 教员记号表 where ID=1"), "5");
  // Backups are kept, and what was removed is among them.
  EXPECT_EQ(scalar("select count(*) from backup where students='2026年1月1日学籍表'"), "1");
  const QString today = dateText(QDate::currentDate());
  // Today's backup holds the dropped sheet s1 with its 2 rows.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `backup`.`%1s1`").arg(today)), "2");
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `backup`.`%1学籍表`").arg(today)), "1");
  // All five wage files are rewritten with the initial bytes and are readable by their owner only.
  for (int n = 1; n <= 5; ++n) {
    QFile f(staff::wageFilePath(dir.path(), n));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n;
    EXPECT_EQ(f.readAll(), staff::initialWageFileBytes());
    EXPECT_TRUE(test::ownerOnly(f.fileName())) << n;  // salaries
  }
}

TEST_F(Initialisation, CancelAFailedBackupOrAFailingWipeChangesNothing) {
  const QStringList all = installedTables();
  QStringList watched = all;
  watched.removeAll(QStringLiteral("backup"));
  const test::TableState before = test::tableState(db, watched);

  // An unscripted prompt declines, so nothing is backed up or removed.
  EXPECT_FALSE(initialiseSystem(state, prompt));  // unscripted: Cancel
  EXPECT_EQ(test::tableState(db, watched), before);

  {
    SCOPED_TRACE("the backup fails");
    // With the backup record table renamed, the backup taken before the wipe fails. Data and sheet
    // s1 must be untouched.
    exec("rename table backup to backup_aside");
    prompt.clear();
    prompt.answer(true);
    EXPECT_FALSE(initialiseSystem(state, prompt));
    exec("rename table backup_aside to backup");
    ASSERT_FALSE(prompt.messages().isEmpty());
    EXPECT_TRUE(prompt.messages().last().startsWith(QStringLiteral("初始化前备份当前数据没有成功")));
    EXPECT_EQ(test::tableState(db, watched), before);
    EXPECT_TRUE(db.tables().contains("s1"));
  }
  {
    SCOPED_TRACE("the wipe fails half-way");
    // Inserts into formula fail during the wipe, after the registered sheets are dropped. The
    // emptying is undone, so pupils and users keep their rows.
    const test::FaultTrigger fault(QStringLiteral("formula"), test::Statement::Insert, test::FaultAction::Fail);
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    prompt.clear();
    prompt.answer(true);
    EXPECT_FALSE(initialiseSystem(state, prompt));
    EXPECT_EQ(prompt.messages().last(), QStringLiteral("系统数据初始化失败！"));
    EXPECT_FALSE(prompt.messages().contains(kDone));
    // The registered sheets are gone (they are in `backup`); every row stays.
    EXPECT_EQ(scalar("select count(*) from 学籍表"), "1");
    EXPECT_EQ(scalar("select count(*) from users"), "2");
  }
}

// Every CREATE TABLE name in schema.sql must be in installedTables, and the reverse. Sorting both
// lists means their order does not matter.
TEST(InstalledTables, AreTheTablesTheSchemaCreates) {
  QFile f(QStringLiteral(SA_SQL_DIR "/schema.sql"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString schema = QString::fromUtf8(f.readAll());
  QStringList created;
  QRegularExpression re(QStringLiteral("CREATE TABLE `([^`]+)`"));
  for (auto it = re.globalMatch(schema); it.hasNext();) created << it.next().captured(1);
  QStringList listed = installedTables();
  created.sort();
  listed.sort();
  EXPECT_EQ(listed, created);
}

}  // namespace
}  // namespace sa::maintenance
