// The built program's command line: "--help" lists every command, and a
// wrong command line ends with status 2 and its usage text before anything
// connects, whichever subsystem the command belongs to.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace sa {
namespace {

struct Finished {
  int code = -1;
  QString out;
  QString err;
};

// Runs the built program with the given arguments and gathers its exit code, standard output and
// standard error, each decoded as UTF-8. A run that does not end within 60 seconds is killed, and
// the result is a default Finished with code -1 and empty texts, so every check on the code fails.
Finished runProgram(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The variable is added only to the child's environment, on top of everything inherited from the
  // test process.
  env.insert(QStringLiteral("SCHOOLADMIN_PASSWORD"), QStringLiteral("pw"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(SA_APPLICATION_PATH), args);
  // Closing the child's input at once gives it end of input, so a program that reads standard
  // input cannot hang the test.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) {
    p.kill();
    // Waits again after the kill, so the killed process is reaped before the QProcess object is
    // destroyed.
    p.waitForFinished();
    return {};
  }
  // A crash reports -1 rather than an exit code that means nothing, so a crashing program never
  // passes the test's check for status 0 or 2.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// The backup and restore commands print this same two-line usage, so every case for either command
// compares against this one text.
const QString kBackupUsage = QStringLiteral(
    "用法：schooladmin --user 用户名 --backup students,teachers,managers,others,wages\n"
    "      schooladmin --user 用户名 --restore \"2026年12月12日\" students,teachers,...\n");

TEST(ProgramCommandLine, HelpListsEveryCommandWithItsUsageLine) {
  const Finished f = runProgram({QStringLiteral("--help")});
  EXPECT_EQ(f.code, 0);
  EXPECT_TRUE(f.err.isEmpty()) << f.err.toStdString();
  EXPECT_TRUE(f.out.startsWith(QStringLiteral(
      "用法：schooladmin --print-settings\n"
      "      schooladmin --user 用户名 --rank \"登分表名称\"\n"
      "      schooladmin --user 用户名 --analyse \"登分表名称\" [--excellent 优秀百分比] [--bands K1,K2,K3,K4,K5,K6,K7]\n"
      "      schooladmin --user 用户名 --backup students,teachers,managers,others,wages\n"
      "      schooladmin --user 用户名 --restore \"2026年12月12日\" students,teachers,...\n"
      "      schooladmin --help\n")))
      << f.out.toStdString();
}

TEST(ProgramCommandLine, AWrongCommandLineShowsItsUsageText) {
  const struct {
    QStringList args;
    QString err;
  } cases[] = {
      {{"--rank"}, QStringLiteral("用法：schooladmin --user 用户名 --rank \"登分表名称\"\n")},
      {{"--analyse", "2601期中"},
       QStringLiteral("用法：schooladmin --user 用户名 --analyse \"登分表名称\" [--excellent 优秀百分比] "
                      "[--bands K1,K2,K3,K4,K5,K6,K7]\n")},
      {{"--user", "u", "--rank", "S", "--analyse", "S"}, QStringLiteral("--rank 与 --analyse 不能同时使用。\n")},
      {{"--backup"}, kBackupUsage},
      {{"--user", "u", "--restore", "2026年12月12日"}, kBackupUsage},
      {{"--user", "u", "--backup", "students", "--restore", "2026年12月12日", "students"}, kBackupUsage},
      // A command before --help runs, as it always did.
      {{"--help", "--rank"}, QStringLiteral("用法：schooladmin --user 用户名 --rank \"登分表名称\"\n")},
  };
  for (const auto& c : cases) {
    // The arguments joined with spaces name the failing case in the test output.
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const Finished f = runProgram(c.args);
    EXPECT_EQ(f.code, 2);
    EXPECT_EQ(f.err, c.err);
    // Usage and error texts go only to standard error, and a wrong command line must write nothing
    // to standard output.
    EXPECT_TRUE(f.out.isEmpty()) << f.out.toStdString();
  }
  // --print-settings goes before every other command.
  const Finished f = runProgram({QStringLiteral("--rank"), QStringLiteral("--print-settings")});
  EXPECT_EQ(f.code, 0);
  // Exactly five newline-terminated lines, with code 0 and an empty standard error, show that the
  // bare --rank was never checked, because --print-settings ran first.
  EXPECT_EQ(f.out.count(QLatin1Char('\n')), 5) << f.out.toStdString();
  EXPECT_TRUE(f.err.isEmpty());
}

}  // namespace
}  // namespace sa
