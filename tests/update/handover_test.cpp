// The whole update on a real folder: the application's check finds a newer
// version on a local web server, logs out and starts the written updater; the
// updater (a real process, then its copy and the finisher) downloads, checks,
// replaces files and starts the new application. In each failure the old
// installation stays as it was and the old application is started again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "app/core/login_service.h"
#include "app/core/single_instance.h"
#include "app/ui/scripted_prompt.h"
#include "app/update/update_check.h"
#include "app/update/updater_image.h"
#include "common/gbk.h"
#include "local_http_server.h"
#include "test_archive.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"
#include "updater/application_lock.h"

namespace sa::update {
namespace {

using test::ArchiveEntry;

QByteArray slurp(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT only leaves this helper, so the calling test keeps running after a failed open.
// executable adds the owner execute bit.
void spit(const QString& path, const QByteArray& bytes, bool executable = false) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// A stand-in application: it only notes that it was started.
QByteArray application(const char* version) {
  // The script appends its version word to started.txt beside itself, so waitForStart can tell
  // which version was launched.
  return QByteArray("#!/bin/sh\necho ") + version + " >> \"$(dirname \"$0\")/started.txt\"\n";
}

// SetUp builds an installation with the old application, its config, Users.dat and a Data wage
// file. It then logs 王老师 in, so the log-out during the hand-over shows as Online changing from 1
// to 0.
class Handover : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Stops early if the database base class could not be set up.
    if (HasFatalFailure()) return;
    // These are set in this process before any updater starts, so the whole chain of updater
    // processes inherits them. The offscreen platform lets their windows open without a display.
    qputenv("SA_UPDATER_UNATTENDED", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    folder = dir.filePath(QStringLiteral("school"));
    spit(path("schooladmin"), application("old"), true);
    spit(path("config.ini"), "[OpenIcon]\r\nIcon=schooladmin\r\n");
    spit(path("Users.dat"), "[User]\r\nUser1=王老师\r\n");
    spit(path("Data/1.wdb"), "local wages");

    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.appDir = folder;
    state.updateUrl = server.url(QStringLiteral("/update.txt"));
    // The stored password is SHA1 of the upper-cased user, a colon and the upper-cased password,
    // which the login below must reproduce for Secret1.
    exec(QStringLiteral("insert into users (User, PassWord, Level, Office, GradeID, Class, ClassID, ClassTutor, Online) "
                        "values ('王老师', SHA1(CONCAT(UPPER('王老师'),':',UPPER('Secret1'))), '1100', '教务处', '', "
                        "'', '', '', '0')"));
    ASSERT_EQ(core::LoginService(state, prompt).login(QStringLiteral("王老师"), QStringLiteral("Secret1")),
              core::LoginOutcome::LoggedIn);
    ASSERT_EQ(online(), QStringLiteral("1"));
  }

  QString path(const char* name) const { return QDir(folder).filePath(QString::fromUtf8(name)); }
  QString online() { return scalar(QStringLiteral("select Online from users where User='王老师'")); }

  // The list is four CRLF-separated lines: new version, description, a number and the archive
  // address. It is encoded in GBK.
  void publish(const test::HttpAnswer& archive) {
    server.answer(QStringLiteral("/update.txt"),
                  {200, gbk::encode(QStringLiteral("0.6\r\n新版本\r\n2\r\n") + server.url(QStringLiteral("/update.zip")))});
    server.answer(QStringLiteral("/update.zip"), archive);
  }

  // The check as the application runs it, holding the application's lock
  // until a moment after it was told to end, as a slowly ending copy would.
  void checkAndHandOver() {
    // Claims the same lock that the updater waits on (see the UpdaterLock test), and holds it
    // until this function returns.
    core::SingleInstance instance(core::SingleInstance::identifier(folder));
    ASSERT_TRUE(instance.claim());
    CheckHooks hooks;
    bool ended = false;
    // The end request is only recorded: this process keeps running and keeps the lock.
    hooks.endApplication = [&] { ended = true; };
    UpdateCheck check(state, embeddedUpdaterImage(), hooks);
    QSignalSpy spy(&check, &UpdateCheck::checked);
    check.check();
    ASSERT_TRUE(spy.wait(10000));
    ASSERT_EQ(spy.at(0).at(0).value<CheckOutcome>(), CheckOutcome::HandedOver);
    ASSERT_TRUE(ended);
    // Events are pumped for 1.5 s so the local server can keep answering while the lock is still
    // held. The check below then shows that the updater has replaced nothing during that time.
    QDeadlineTimer release(1500);
    while (!release.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(slurp(path("schooladmin")), application("old")) << "nothing is replaced while the application runs";
  }  // the lock is released here

  // Serves the updater until the (old or new) application has been started.
  QByteArray waitForStart() {
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && !QFileInfo::exists(path("started.txt")))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Let the last process of the chain finish its own clean-up.
    QDeadlineTimer settle(1000);
    while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return slurp(path("started.txt")).trimmed();
  }

  // Members are built in declaration order, so the application object exists before the server.
  QApplication& app = test::qtApp();  // before the server, which needs its event loop
  QTemporaryDir dir;
  QString folder;
  test::LocalHttpServer server;
  core::AppState state;
  ui::ScriptedPrompt prompt;
};

// config.ini and Data/1.wdb in the archive are local data and must keep their old content. The
// GBK-named entry must land under its decoded name. The temporary files and folders must be gone
// afterwards, while the updater and update.ini stay.
TEST_F(Handover, AGoodUpdateReplacesFilesAndStartsTheNewVersion) {
  publish({200, test::makeArchive({{"schooladmin", application("new"), false, test::kRegular | 0755},
                                   {gbk::encode(QStringLiteral("帮助/说明.txt")), "GBK named"},
                                   {"config.ini", "[OpenIcon]\r\nIcon=other\r\n"},
                                   {"Data/1.wdb", "wages from the archive"}})});
  const QByteArray config = slurp(path("config.ini"));
  checkAndHandOver();
  EXPECT_EQ(online(), QStringLiteral("0")) << "the hand-over logs out first";
  EXPECT_EQ(waitForStart(), "new");
  EXPECT_EQ(slurp(path("schooladmin")), application("new"));
  EXPECT_TRUE(QFileInfo(path("schooladmin")).isExecutable());
  EXPECT_EQ(slurp(path("帮助/说明.txt")), "GBK named");
  EXPECT_EQ(slurp(path("config.ini")), config);
  EXPECT_EQ(slurp(path("Data/1.wdb")), "local wages");
  for (const char* gone : {"temp.temp", "temp.dat", ".update-staging", ".update-previous"})
    EXPECT_FALSE(QFileInfo::exists(path(gone))) << gone;
  EXPECT_TRUE(QFileInfo::exists(path("软件升级.exe")));
  EXPECT_TRUE(QFileInfo::exists(path("update.ini")));
}

// Every case runs a full hand-over in the same folder. Each one removes started.txt first, and
// afterwards checks that 王老师 can log in again, since the hand-over logged him out. The cut-off
// case sends half the body while Content-Length announces all of it.
TEST_F(Handover, AFailedUpdateReplacesNothingAndStartsTheOldVersion) {
  const QByteArray good = test::makeArchive({{"schooladmin", application("new"), false, test::kRegular | 0755},
                                             {"readme.txt", "PAYLOAD-OF-THE-NEW-VERSION", false, 0, true}});
  QByteArray badCrc = good;
  // readme.txt is stored uncompressed, so changing a byte of its payload breaks only the CRC.
  badCrc[badCrc.indexOf("PAYLOAD") + 2] = 'X';
  const struct {
    const char* what;
    test::HttpAnswer archive;
  } cases[] = {
      {"not found", {404, "<html>404 Not Found</html>"}},
      {"cut off", {200, good, good.size() / 2}},
      {"bad CRC", {200, badCrc}},
      {"entry outside the folder",
       {200, test::makeArchive({{"schooladmin", application("new"), false, test::kRegular | 0755},
                                {"../evil.txt", "outside"}})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(path("started.txt"));
    publish(c.archive);
    checkAndHandOver();
    EXPECT_EQ(waitForStart(), "old");
    EXPECT_EQ(slurp(path("schooladmin")), application("old"));
    EXPECT_FALSE(QFileInfo::exists(path("readme.txt")));
    // dir is the parent of the installation folder, where "../evil.txt" would land.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path("temp.temp")));
    EXPECT_FALSE(QFileInfo::exists(path(".update-staging")));
    EXPECT_EQ(slurp(path("Data/1.wdb")), "local wages");
    ASSERT_TRUE(core::LoginService(state, prompt).login(QStringLiteral("王老师"), QStringLiteral("Secret1")) ==
                core::LoginOutcome::LoggedIn);
  }
}

// Started with an unknown option, the updater must keep running for 1.5 s and create no file
// beside itself.
TEST(UpdaterProgram, AnUnknownArgumentOnlyShowsTheWindow) {
  QTemporaryDir dir;
  const QString updater = dir.filePath(QStringLiteral("软件升级.exe"));
  spit(updater, embeddedUpdaterImage(), true);
  QProcess p;
  p.setWorkingDirectory(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(updater, {QStringLiteral("-x")});
  ASSERT_TRUE(p.waitForStarted());
  EXPECT_FALSE(p.waitForFinished(1500)) << "the window stays open";
  p.kill();
  p.waitForFinished();
  // The listing covers files only, and must hold nothing but the updater itself.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("软件升级.exe")});
}

// The updater's lock path must be the application's single-instance identifier plus ".lock" in the
// temp folder. The folder only feeds the identifier and does not need to exist.
TEST(UpdaterLock, IsTheApplicationsSingleInstanceLock) {
  const QString folder = QStringLiteral("/srv/学校/app");
  EXPECT_EQ(updater::applicationLockPath(folder),
            QDir::temp().filePath(core::SingleInstance::identifier(folder) + QStringLiteral(".lock")));
}

}  // namespace
}  // namespace sa::update
