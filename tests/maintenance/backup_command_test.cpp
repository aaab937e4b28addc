// The day backup and restore from the command line: the window's login and
// level test, the texts on the right stream, and the exit status.
#include <QTemporaryDir>

#include "app/maintenance/backup_command.h"
#include "common/date_text.h"
#include "tests/support/command_capture.h"
#include "tests/support/test_database.h"

namespace sa::maintenance {
namespace {

class BackupCommand : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dir.isValid());
    // Starts each test without any earlier backup database.
    exec("drop database if exists `backup`");
    // The stored hash is SHA1 of the upper-cased user name, a colon and the upper-cased password;
    // the two accounts differ only in Level.
    exec("insert into users (User,PassWord,Level) values ('教务员',SHA1(CONCAT(UPPER('教务员'),':',UPPER('pw'))),'1110'),"
         "('访客',SHA1(CONCAT(UPPER('访客'),':',UPPER('pw'))),'0')");
    exec("insert into 学籍表 (ID,name,class) values (1,'甲','1年级1班')");
    // The command reads the password from this environment variable, and its value matches the
    // hashes stored above.
    qputenv("SCHOOLADMIN_PASSWORD", "pw");
  }
  void TearDown() override {
    qunsetenv("SCHOOLADMIN_PASSWORD");
    db.execute("drop database if exists `backup`");
  }

  int run(const BackupRequest& request) {
    // Each call builds a fresh state, so no login or setting carries over between runs.
    core::AppState state;
    test::prepareCommandTestState(state, dir.path());
    const test::CommandRun r =
        test::captureCommand([&](std::FILE* o, std::FILE* e) { return runBackupCommand(state, request, o, e); });
    out = r.out;
    err = r.err;
    return r.status;
  }

  QTemporaryDir dir;
  QString out, err;
};

TEST_F(BackupCommand, BacksUpAndRestoresWithTheWindowsRules) {
  const QString today = dateText(QDate::currentDate());
  EXPECT_EQ(run({false, QStringLiteral("教务员"), {}, {QStringLiteral("students"), QStringLiteral("others")}}), 0);
  EXPECT_TRUE(out.contains(QStringLiteral("√完成学生数据文件的备份"))) << out.toStdString();
  EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("备份系统数据完成！")));
  EXPECT_TRUE(err.isEmpty()) << err.toStdString();
  // The backup goes to a table in the backup database named by today's date text followed by the
  // source table's name.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `backup`.`%1学籍表`").arg(today)), "1");
  // The account is logged out again afterwards.
  EXPECT_EQ(scalar("select Online from users where User='教务员'"), "0");

  exec("delete from 学籍表");
  // Restoring uses today's date text to pick the backup made just before.
  EXPECT_EQ(run({true, QStringLiteral("教务员"), today, {QStringLiteral("students")}}), 0);
  EXPECT_EQ(scalar("select name from 学籍表"), QStringLiteral("甲"));

  struct Case {
    const char* what;
    BackupRequest request;
    int status;
  };
  // Status 2 is for input that isn't accepted, 5 for an account whose level is too low, and 1 for
  // a restore point with no backup.
  const Case cases[] = {
      {"unknown group", {false, QStringLiteral("教务员"), {}, {QStringLiteral("pupils")}}, 2},
      {"restore point that is no date", {true, QStringLiteral("教务员"), QStringLiteral("yesterday"), {QStringLiteral("students")}}, 2},
      {"level too low", {false, QStringLiteral("访客"), {}, {QStringLiteral("students")}}, 5},
      {"no backup of that day", {true, QStringLiteral("教务员"), QStringLiteral("2001年1月1日"), {QStringLiteral("students")}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.request), c.status);
    EXPECT_FALSE(err.isEmpty());
  }
  // None of the refused runs touched the restored table.
  EXPECT_EQ(scalar("select name from 学籍表"), QStringLiteral("甲"));
}

// The same commands reached through the program's command line: each gets
// its words, and a wrong command line shows the usage text it always did.
TEST_F(BackupCommand, TheCommandLineReachesBackupAndRestoreWithTheirWords) {
  const auto dispatch = [this](const QStringList& args) {
    // The table is built on each call, with the same test state preparation that run uses.
    core::CommandLineTable table([this](core::AppState& s) { test::prepareCommandTestState(s, dir.path()); });
    registerBackupCommands(table);
    const test::TableRun r = test::dispatchCommandLine(table, args);
    out = r.out;
    err = r.err;
    // -1 stands for a dispatch that returned no status, which fails every expectation below.
    return r.status.value_or(-1);
  };
  const QString today = dateText(QDate::currentDate());
  ASSERT_EQ(dispatch({"--backup", "students", "--user", "教务员"}), 0) << err.toStdString();
  EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("备份系统数据完成！"))) << out.toStdString();
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `backup`.`%1学籍表`").arg(today)), "1");
  exec("delete from 学籍表");
  // Options may come in any order; here --user comes before --restore.
  ASSERT_EQ(dispatch({"--user", "教务员", "--restore", today, "students"}), 0) << err.toStdString();
  EXPECT_EQ(scalar("select name from 学籍表"), QStringLiteral("甲"));

  const QString usage = QStringLiteral(
      "用法：schooladmin --user 用户名 --backup students,teachers,managers,others,wages\n"
      "      schooladmin --user 用户名 --restore \"2026年12月12日\" students,teachers,...\n");
  const struct {
    const char* what;
    QStringList args;
  } wrong[] = {
      {"backup alone", {"--backup"}},
      {"no user", {"--backup", "students"}},
      {"an unknown group", {"--user", "教务员", "--backup", "students,pupils"}},
      {"both", {"--user", "教务员", "--backup", "students", "--restore", today, "students"}},
      {"restore without its groups", {"--user", "教务员", "--restore", today}},
      {"restore point that is no date", {"--user", "教务员", "--restore", "%1'\\", "students"}},
  };
  // Emptying the table lets the count below show that no wrong command restored anything.
  exec("delete from 学籍表");
  for (const auto& c : wrong) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dispatch(c.args), 2);
    EXPECT_EQ(err, usage);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
  }
  EXPECT_EQ(scalar("select count(*) from 学籍表"), "0");

  EXPECT_EQ(dispatch({"--help"}), 0);
  // mid(3) drops the usage text's three-character label, so the help only needs to contain the
  // usage lines themselves.
  EXPECT_TRUE(out.contains(usage.mid(3))) << out.toStdString();
}

}  // namespace
}  // namespace sa::maintenance
