// The application's update check against a local web server: what it writes,
// which address it reads, and that it stays silent and bounded.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "app/core/main_window.h"
#include "app/ui/scripted_prompt.h"
#include "app/update/update_check.h"
#include "app/update/update_operations.h"
#include "app/update/updater_image.h"
#include "common/gbk.h"
#include "common/ini_file.h"
#include "local_http_server.h"
#include "tests/support/qt_test_app.h"

namespace sa::update {
namespace {

// The hooks record each effect the check requests instead of touching a window or starting a
// process. menu holds -1 if untouched, 0 if disabled and 1 if enabled. busy and startSucceeds
// steer the hooks' answers.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test mode redirects the standard locations, so the shortcut checked later is written to a
    // test folder.
    QStandardPaths::setTestModeEnabled(true);  // the menu shortcut goes to a test folder
    state.appDir = dir.path();
    state.updateUrl = server.url(QStringLiteral("/list.txt"));
    hooks.splashHint = [this](const QString& t) { hints << t; };
    hooks.setMenuEnabled = [this](bool on) { menu = on ? 1 : 0; };
    hooks.stopTimer = [this] { ++timerStops; };
    hooks.mainWindowTitle = [] { return QStringLiteral("测试学校校务管理系统"); };
    hooks.busy = [this] { return busy; };
    hooks.startProgram = [this](const QString& program, const QString& folder) {
      started << program + QLatin1Char('|') + folder;
      return startSucceeds;
    };
    hooks.endApplication = [this] { ++ended; };
  }

  void publish(const QByteArray& list) { server.answer(QStringLiteral("/list.txt"), {200, list}); }

  // Each run uses a fresh check with a 2 s fetch timeout. The spy may already hold the signal if
  // check() finished synchronously; if nothing arrives within 10 s, the result is
  // CheckOutcome(-1).
  CheckOutcome run() {
    UpdateCheck check(state, embeddedUpdaterImage(), hooks);
    check.setFetchTimeout(2000);
    QSignalSpy spy(&check, &UpdateCheck::checked);
    check.check();
    if (spy.isEmpty() && !spy.wait(10000)) return CheckOutcome(-1);
    return spy.at(0).at(0).value<CheckOutcome>();
  }

  QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

  QApplication& app = test::qtApp();  // before the server, which needs its event loop
  QTemporaryDir dir;
  test::LocalHttpServer server;
  core::AppState state;
  CheckHooks hooks;
  QStringList hints, started;
  int menu = -1;  // untouched
  int timerStops = 0, ended = 0;
  bool busy = false, startSucceeds = true;
};

TEST_F(UpdateCheckTest, NewerVersionWritesTheUpdaterAndHandsOver) {
  const QString zip = server.url(QStringLiteral("/新版.zip"));
  publish(gbk::encode(QStringLiteral("0.6\r\n修正了成绩排名\r\n7\r\n") + zip + QStringLiteral("\r\n")));
  EXPECT_EQ(run(), CheckOutcome::HandedOver);

  const IniFile ini(file(QStringLiteral("update.ini")));
  EXPECT_EQ(ini.keys(QStringLiteral("update")),
            (QStringList{"Version", "NewVersion", "NumberToUpdate", "Description"}));
  EXPECT_EQ(ini.read(QStringLiteral("update"), QStringLiteral("Version")), QStringLiteral("0.514"));
  EXPECT_EQ(ini.read(QStringLiteral("update"), QStringLiteral("NewVersion")), QStringLiteral("0.6"));
  EXPECT_EQ(ini.read(QStringLiteral("update"), QStringLiteral("NumberToUpdate")), QStringLiteral("7"));
  EXPECT_EQ(ini.read(QStringLiteral("update"), QStringLiteral("Description")), QStringLiteral("修正了成绩排名"));

  QFile updater(file(QStringLiteral("软件升级.exe")));
  ASSERT_TRUE(updater.open(QIODevice::ReadOnly));
  const QByteArray written = updater.readAll();
  // The written updater is the embedded image with the same size. The archive address is read back
  // as a NUL-terminated GBK string at the offset where the image holds 500 'C' bytes.
  EXPECT_EQ(written.size(), embeddedUpdaterImage().size());
  const qsizetype at = embeddedUpdaterImage().indexOf(QByteArray(500, 'C'));
  EXPECT_EQ(gbk::decodeCString(written.constData() + at), zip);
  EXPECT_TRUE(QFileInfo(updater).isExecutable());

  // The updater is started with the application folder as its working folder, and the menu
  // shortcut now points to it.
  EXPECT_EQ(started, QStringList{file(QStringLiteral("软件升级.exe")) + QLatin1Char('|') + dir.path()});
  QFile shortcut(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                 QStringLiteral("/校务管理软件/测试学校校务管理系统.desktop"));
  ASSERT_TRUE(shortcut.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(shortcut.readAll()).contains(QStringLiteral("Exec=\"") + file(QStringLiteral("软件升级.exe"))));
  EXPECT_EQ(ended, 1);
  // The two hints must appear in this order, and the timer is stopped exactly once.
  EXPECT_EQ(hints, (QStringList{QStringLiteral("正在检测新版本，请稍候...."), QStringLiteral("正在连接服务器，请稍侯...")}));
  EXPECT_EQ(timerStops, 1);
}

// In no case may the updater be written, started, or the application ended. The menu column shows
// the effect on the menu: disabled when up to date, untouched when no valid list arrives, and
// enabled again after a write failure. In the stalled case 3 bytes arrive and then nothing, which
// the 2 s fetch timeout must end. The last case has a 509-byte archive address.
TEST_F(UpdateCheckTest, NothingIsWrittenUnlessANewerListArrives) {
  const struct {
    const char* what;
    test::HttpAnswer answer;
    CheckOutcome outcome;
    int menu;
  } cases[] = {
      {"same version", {200, "0.514\r\nx\r\n1\r\nhttp://h/u.zip"}, CheckOutcome::UpToDate, 0},
      {"older version", {200, "0.21\r\nx\r\n1\r\nhttp://h/u.zip"}, CheckOutcome::UpToDate, 0},
      {"not found", {404, "0.6\r\nx\r\n1\r\nhttp://h/u.zip"}, CheckOutcome::NoValidList, -1},
      {"html page", {200, "<html><body>0.6</body></html>"}, CheckOutcome::NoValidList, -1},
      {"five pieces", {200, "0.6\r\n\r\nx\r\n1\r\nhttp://h/u.zip"}, CheckOutcome::NoValidList, -1},
      {"too large", {200, QByteArray(200 * 1024, 'x')}, CheckOutcome::NoValidList, -1},
      {"stalled", {200, "0.6\r\nx\r\n1\r\nhttp://h/u.zip", 3, true}, CheckOutcome::NoValidList, -1},
      {"address too long", {200, "0.6\r\nx\r\n1\r\nhttp://h/" + QByteArray(500, 'a')}, CheckOutcome::WriteFailed, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // menu is reset so each case is judged on its own effect.
    menu = -1;
    server.answer(QStringLiteral("/list.txt"), c.answer);
    EXPECT_EQ(run(), c.outcome);
    EXPECT_EQ(menu, c.menu);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("软件升级.exe"))));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(ended, 0);
  }
}

// A busy application stops the check before the updater is written. An updater that cannot be
// started yields WriteFailed, with the menu enabled again and no end.
TEST_F(UpdateCheckTest, NoHandOverDuringALongOperationOrWhenTheUpdaterCannotStart) {
  publish("0.6\r\nx\r\n1\r\nhttp://h/u.zip");
  busy = true;
  EXPECT_EQ(run(), CheckOutcome::Busy);
  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("软件升级.exe"))));
  EXPECT_EQ(ended, 0);

  busy = false;
  startSucceeds = false;
  EXPECT_EQ(run(), CheckOutcome::WriteFailed);
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(ended, 0);
}

// With nobody logged in, the configured /list.txt is used, which the server does not answer. After
// login, both level texts make the check read Mup.txt from serverAddress, and the request log
// shows /list.txt fetched only once.
TEST_F(UpdateCheckTest, SuperAdministratorSwitchesToTheBuiltInListForTheRestOfTheRun) {
  state.serverAddress = QStringLiteral("127.0.0.1:%1").arg(server.port());
  server.answer(QStringLiteral("/didododederaz/Mup.txt"), {200, "0.514\r\nx\r\n1\r\nhttp://h/u.zip"});
  EXPECT_EQ(run(), CheckOutcome::NoValidList);  // nobody logged in: the configured list (absent)

  state.user.loggedIn = true;
  state.user.levelText = QStringLiteral("1111");
  EXPECT_EQ(run(), CheckOutcome::UpToDate);
  state.user.levelText = QStringLiteral("1000");
  EXPECT_EQ(run(), CheckOutcome::UpToDate);
  EXPECT_EQ(server.requested(),
            (QStringList{"/list.txt", "/didododederaz/Mup.txt", "/didododederaz/Mup.txt"}));
}

// Registration adds a 1 s timer named 时钟_更新 and enables the menu item. While the nested loop runs,
// the timer stays active and nothing is requested; the check runs once after the outer loop
// returns.
TEST_F(UpdateCheckTest, TheMainWindowChecksOnceAfterStartAndFromTheHelpMenu) {
  ui::ScriptedPrompt prompt;
  core::MainWindow window(state, prompt);
  int ends = 0;
  publish("0.514\r\nx\r\n1\r\nhttp://h/u.zip");
  UpdateCheck* check = registerUpdateOperations(window, state, prompt, nullptr, [&] { ++ends; });
  auto* timer = window.findChild<QTimer*>(QStringLiteral("时钟_更新"));
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 1000);
  QAction* item = window.menuAction(QStringLiteral("软件升级"));
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->isEnabled());

  QSignalSpy spy(check, &UpdateCheck::checked);
  // Under a message box (a loop inside the main loop) the start-up check waits.
  QEventLoop main;
  QTimer::singleShot(0, &main, [&] {
    QEventLoop box;
    QTimer::singleShot(1500, &box, &QEventLoop::quit);
    box.exec();
    main.quit();
  });
  main.exec();
  EXPECT_TRUE(server.requested().isEmpty());
  EXPECT_TRUE(timer->isActive());

  ASSERT_TRUE(spy.wait(5000));
  EXPECT_FALSE(timer->isActive()) << "the start-up check runs once";
  // The up-to-date outcome disables the menu item.
  EXPECT_FALSE(item->isEnabled()) << "up to date";

  publish("0.6\r\nx\r\n1\r\nhttp://h/u.zip");
  // The menu run still fetches the list, giving two requests in total, but reports Busy, ends
  // nothing and shows no prompt.
  state.analysisRunning = true;  // a long operation: no hand-over
  EXPECT_TRUE(window.runOperation(QStringLiteral("软件升级")));
  ASSERT_TRUE(spy.wait(5000));
  // This is the second emission of the spy, from the menu run.
  EXPECT_EQ(spy.at(1).at(0).value<CheckOutcome>(), CheckOutcome::Busy);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(prompt.shown().empty()) << "the check is silent";
  EXPECT_EQ(server.requested().size(), 2);
}

// The start-up check stays silent, but a user who asked through the menu is
// told why no list could be had.
TEST_F(UpdateCheckTest, TheMenuSaysWhyTheListCouldNotBeHad) {
  ui::ScriptedPrompt prompt;
  core::MainWindow window(state, prompt);
  UpdateCheck* check = registerUpdateOperations(window, state, prompt, nullptr, [] {});
  // The start-up timer is stopped so that only the menu runs below emit checked and show prompts.
  window.findChild<QTimer*>(QStringLiteral("时钟_更新"))->stop();
  QSignalSpy spy(check, &UpdateCheck::checked);
  const struct {
    QString url;
    const char* reason;  // the start of the reason after the fixed text
  } cases[] = {
      {QStringLiteral("http://127.0.0.1:1/list.txt"), "服务器拒绝连接"},
      {server.url(QStringLiteral("/missing.txt")), "服务器回答 HTTP 404"},
      {QStringLiteral("ftp://example/list.txt"), "升级列表地址无效（ftp://example/list.txt）"},
  };
  server.answer(QStringLiteral("/missing.txt"), {404, "no"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    prompt.clear();
    spy.clear();
    state.updateUrl = c.url;
    EXPECT_TRUE(window.runOperation(QStringLiteral("软件升级")));
    // The signal may already have arrived during runOperation, so the test waits only when the spy
    // is still empty.
    if (spy.isEmpty()) {
      ASSERT_TRUE(spy.wait(10000));
    }
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("无法连接升级服务器：") + QString::fromUtf8(c.reason)))
        << prompt.last().text.toStdString();
    // The message must go on past the fixed text, so that a reason is actually given.
    EXPECT_GT(prompt.last().text.size(), QStringLiteral("无法连接升级服务器：").size());
  }
}

}  // namespace
}  // namespace sa::update
