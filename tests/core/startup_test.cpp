// Start-up: config.ini, the settings fall-back and the server address.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/core/app_state.h"
#include "app/core/config_ini.h"
#include "app/core/startup_steps.h"
#include "common/gbk.h"
#include "common/ini_file.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"

namespace sa::core {
namespace {

// Reads the file as GBK and splits it only on CRLF, dropping empty parts, so the blank lines
// between sections vanish from the comparison; a file with bare LF endings would not be split at
// all.
QStringList keyLines(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList out;
  for (const QString& line : gbk::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    out << line;
  return out;
}

TEST(ConfigIni, CreatedWithTheDefaultsInOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("config.ini"));
  // With no file at the path, prepareConfigIni writes the whole default set, and the last
  // argument, 4242, becomes Window/hwnd.
  const StartupConfig c = prepareConfigIni(path, QStringLiteral("实验中学"), QStringLiteral("schooladmin"), 4242);
  EXPECT_EQ(c.subjectCount, 10);
  EXPECT_EQ(c.interfaceStyle, 0);
  EXPECT_FALSE(c.floatingWindowShown);
  // Order matters here: the sections and keys must appear exactly as written, the Edition key
  // last.
  const QStringList expected = {
      "[School]", "Name=实验中学", "[Interface]", "Style=0", "[Wages]", "工资表一=教员工资表",
      "工资表二=教员工资表", "工资表三=教员工资表", "工资表四=教员工资表", "工资表五=教员工资表",
      "[Subjects]", "Number=10", "[班级分类]", "分类1=理本", "分类2=理专", "分类3=文本", "分类4=文专",
      "分类5=艺术", "分类6=体育", "分类7=其他", "分类8=其他1", "[优秀分数]", "分数=85",
      "[Window]", "hwnd=4242", "[OpenIcon]", "Icon=schooladmin", "[Edition]", "Edition=0.514"};
  EXPECT_EQ(keyLines(path), expected);
}

// Seeds an existing file with old values to show which keys each start rewrites (hwnd, Icon,
// Edition) and which it leaves as found (School/Name).
TEST(ConfigIni, PerStartKeysRewrittenWhenTheFileExists) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("config.ini"));
  IniFile ini(path);
  ini.write(QStringLiteral("School"), QStringLiteral("Name"), QStringLiteral("旧校名"));
  ini.write(QStringLiteral("Window"), QStringLiteral("hwnd"), QStringLiteral("1"));
  ini.write(QStringLiteral("Edition"), QStringLiteral("Edition"), QStringLiteral("0.1"));
  ini.write(QStringLiteral("FloatingWindow"), QStringLiteral("Presentation"), QStringLiteral("1"));
  ini.write(QStringLiteral("Interface"), QStringLiteral("Style"), QStringLiteral("2"));

  const StartupConfig c = prepareConfigIni(path, QStringLiteral("新校名"), QStringLiteral("app2"), 77);
  EXPECT_EQ(ini.read(QStringLiteral("Window"), QStringLiteral("hwnd")), QStringLiteral("77"));
  EXPECT_EQ(ini.read(QStringLiteral("OpenIcon"), QStringLiteral("Icon")), QStringLiteral("app2"));
  EXPECT_EQ(ini.read(QStringLiteral("Edition"), QStringLiteral("Edition")), QStringLiteral("0.514"));
  // An existing file is not filled with defaults again.
  EXPECT_EQ(ini.read(QStringLiteral("School"), QStringLiteral("Name")), QStringLiteral("旧校名"));
  // Reading with the default "missing" returns that default, which proves prepareConfigIni added
  // no Subjects/Number key to the existing file.
  EXPECT_EQ(ini.read(QStringLiteral("Subjects"), QStringLiteral("Number"), QStringLiteral("missing")),
            QStringLiteral("missing"));
  // The returned config reflects the seeded FloatingWindow/Presentation=1 and Interface/Style=2.
  EXPECT_TRUE(c.floatingWindowShown);
  EXPECT_EQ(c.interfaceStyle, 2);
  EXPECT_EQ(c.subjectCount, 10);  // missing key reads with its default
}

TEST(ConfigIni, SubjectCountIsClampedToTenThroughThirteen) {
  const struct {
    const char* text;
    int count;
  } cases[] = {{"20", 13}, {"13", 13}, {"12", 12}, {"10", 10}, {"9", 10}, {"5", 10},
               {"abc", 10}, {"", 10}, {"-3", 10}, {"11abc", 11}, {" 12 ", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clampSubjectCount(QString::fromUtf8(c.text)), c.count);
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("config.ini"));
  IniFile(path).write(QStringLiteral("Subjects"), QStringLiteral("Number"), QStringLiteral("20"));
  // The same clamp applies when prepareConfigIni reads an existing file: the stored 20 comes back
  // as 13.
  EXPECT_EQ(prepareConfigIni(path, {}, {}, 0).subjectCount, 13);
}

TEST(StartupSettings, UnconfiguredBlockFallsBackToTheLocalServer) {
  // Two 500-byte blocks, each one repeated letter, which readSettings treats as not configured.
  // takeSettings then falls back to the local server, the user root and the fallback school name.
  std::string plain(500, 'A');
  std::string credentials(500, 'B');
  AppState state;
  takeSettings(state, settings::readSettings(plain.c_str(), credentials.c_str()));
  EXPECT_EQ(resolveToIPv4(state.serverAddress), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(state.mysqlUser, QStringLiteral("root"));
  EXPECT_EQ(state.schoolName, settings::fallbackSchoolName());
}

TEST(StartupSettings, ServerNamesResolveToDottedAddresses) {
  const struct {
    const char* host;
    const char* resolved;
  } cases[] = {{"localhost", "127.0.0.1"}, {"127.0.0.1", "127.0.0.1"}, {"10.1.2.3", "10.1.2.3"},
               {"no-such-host.invalid", "no-such-host.invalid"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(resolveToIPv4(QString::fromLatin1(c.host)), QString::fromLatin1(c.resolved));
  }
}

TEST(StartupFiles, BannerIsWrittenOnceAndFoldersCreated) {
  test::qtApp();  // the banner is drawn with fonts
  // Test mode keeps any standard locations the code uses apart from the user's real folders.
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  ASSERT_TRUE(writeBannerOnce(dir.path()));
  const QString banner = dir.filePath(QStringLiteral("Banner.dat"));
  ASSERT_TRUE(QFile::exists(banner));
  // A banner the school replaced is kept.
  QFile f(banner);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("own banner");
  f.close();
  // A second call still reports success but leaves the existing Banner.dat untouched, as the
  // read-back below shows.
  ASSERT_TRUE(writeBannerOnce(dir.path()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("own banner"));
  createFolders(dir.path());
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("skn"))).exists());
}

TEST(ConnectionSecurity, ReadFromConfigIni) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("config.ini"));
  const QString absoluteCa = dir.filePath(QStringLiteral("certs/ca.pem"));
  // tls nullptr leaves the TLS key out of the file, and a null ca leaves the CA key out. Only an
  // off word ("0", "off", "no", "false", in any case and with spaces trimmed) or an empty value
  // keeps TLS off; any other value switches it on. The CA counts only when TLS is on: a blank one
  // gives no file, a relative path is taken from config.ini's folder, and an absolute path is
  // kept.
  const struct {
    const char* tls;  // nullptr: no key
    QString ca;       // null: no key
    bool on;
    QString caFile;
  } cases[] = {
      {nullptr, {}, false, {}},
      {"", QStringLiteral("ca.pem"), false, {}},  // the CA alone does not switch TLS on
      {"0", {}, false, {}},
      {" Off ", {}, false, {}},
      {"no", {}, false, {}},
      {"FALSE", {}, false, {}},
      {"1", {}, true, {}},
      {"yes", QStringLiteral(" "), true, {}},
      {"ja", {}, true, {}},  // a misspelt "on" must not leave the line unencrypted
      {"1", QStringLiteral("ca.pem"), true, dir.filePath(QStringLiteral("ca.pem"))},
      {"1", QStringLiteral("certs/ca.pem"), true, absoluteCa},
      {"1", absoluteCa, true, absoluteCa},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tls ? c.tls : "(none)") + " / " + c.ca.toStdString());
    // Each case starts from a fresh file so that keys from the previous case do not carry over.
    QFile::remove(path);
    IniFile ini(path);
    ini.write(QStringLiteral("School"), QStringLiteral("Name"), QStringLiteral("实验中学"));
    if (c.tls) ini.write(QStringLiteral("Connection"), QStringLiteral("TLS"), QString::fromUtf8(c.tls));
    if (!c.ca.isNull()) ini.write(QStringLiteral("Connection"), QStringLiteral("CA"), c.ca);
    const ConnectionSecurity s = readConnectionSecurity(path);
    EXPECT_EQ(s.requireTls, c.on);
    EXPECT_EQ(s.caFile, c.caFile);
  }
  // With no config file, TLS stays off.
  EXPECT_FALSE(readConnectionSecurity(dir.filePath(QStringLiteral("missing.ini"))).requireTls);
}

// The test server has no TLS: with the switch on, start-up must not connect,
// and its message says why.
TEST(ConnectionSecurity, StartUpRefusesAServerWithoutTls) {
  QTemporaryDir dir;
  const db::ConnectionParams server = test::serverParams();
  AppState state;
  state.appDir = dir.path();
  state.serverAddress = server.host;
  state.serverPort = server.port;
  state.mysqlUser = server.user;
  state.mysqlPassword = server.password;
  // A first plain connection shows that the server is reachable, so the refusal below comes from
  // the TLS switch alone.
  ASSERT_TRUE(connectToServer(state)) << state.db.lastError().toStdString();
  EXPECT_TRUE(state.db.query(QStringLiteral("select 1")));
  state.db.close();

  // configIniPath lies under appDir, the temporary folder, so this key is what the next
  // connectToServer reads.
  IniFile(state.configIniPath()).write(QStringLiteral("Connection"), QStringLiteral("TLS"), QStringLiteral("1"));
  EXPECT_FALSE(connectToServer(state));
  const QString text = connectionFailureText(state.db);
  EXPECT_TRUE(text.startsWith(QStringLiteral("连接服务器失败！\r\n\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("服务器没有开启加密连接（TLS）"))) << text.toStdString();
  // Later statements try again, and are refused the same way.
  EXPECT_FALSE(state.db.query(QStringLiteral("select 1")));
  state.db.close();

  // Other failures keep the plain message.
  IniFile(state.configIniPath()).write(QStringLiteral("Connection"), QStringLiteral("TLS"), QStringLiteral("0"));
  // A wrong password gives a failure of another kind; its message gets no TLS explanation added.
  state.mysqlPassword += QStringLiteral("-wrong");
  EXPECT_FALSE(connectToServer(state));
  EXPECT_EQ(connectionFailureText(state.db), QStringLiteral("连接服务器失败！"));
  state.db.close();
}

}  // namespace
}  // namespace sa::core
