// Start-up as a whole: the controller against the real test server, offscreen.
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/core/app_controller.h"
#include "app/core/login_window.h"
#include "app/core/main_window.h"
#include "app/core/splash_window.h"
#include "app/ui/scripted_prompt.h"
#include "common/ini_file.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"

namespace sa::core {
namespace {

// Each test gets a QApplication, standard paths in Qt's test mode, and a temporary directory as
// the application directory, so files such as Banner.dat and the ini land there.
class Startup : public test::DatabaseTest {
 protected:
  void SetUp() override {
    test::qtApp();
    QStandardPaths::setTestModeEnabled(true);
    DatabaseTest::SetUp();
    state.appDir = dir.path();
    state.serverPort = test::serverParams().port;
  }
  // The settings name "localhost", which the controller is expected to report as 127.0.0.1. User
  // and password come from the test server.
  settings::Settings serverSettings() const {
    const db::ConnectionParams p = test::serverParams();
    return {QStringLiteral("localhost"), QStringLiteral("育才中学"), QStringLiteral("http://example.org/sm/update.txt"),
            p.user, p.password};
  }

  QTemporaryDir dir;
  AppState state;
  ui::ScriptedPrompt prompt;
};

// A good start shows no prompt, writes the school name into the config ini and builds the main
// window without showing it.
TEST_F(Startup, PreparesTheSharedStateFilesAndMainWindowThenHandsOverToTheLogin) {
  AppController controller(state, prompt);
  ASSERT_TRUE(controller.start(serverSettings()));
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(state.serverAddress, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(state.schoolName, QStringLiteral("育才中学"));
  EXPECT_TRUE(state.db.isOpen());
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Banner.dat"))));
  EXPECT_EQ(IniFile(state.configIniPath()).read(QStringLiteral("School"), QStringLiteral("Name")),
            QStringLiteral("育才中学"));

  MainWindow* main = controller.mainWindow();
  EXPECT_EQ(main->windowTitle(), QStringLiteral("育才中学校务管理系统"));
  EXPECT_EQ(main->statusText(2), QStringLiteral("    当前状态：请选择操作"));
  EXPECT_TRUE(main->statusText(3).startsWith(QStringLiteral("        欢迎使用育才中学校务管理系统！ 今天是")));
  EXPECT_FALSE(main->isVisible());

  // The splash hands over on its 14th tick at the earliest.
  SplashWindow* splash = controller.splash();
  ASSERT_TRUE(splash);
  while (splash->ticks() < 13) splash->tick();
  EXPECT_FALSE(controller.loginWindow());
  splash->tick();
  ASSERT_TRUE(controller.loginWindow());
  EXPECT_TRUE(controller.loginWindow()->isVisible());
  EXPECT_EQ(controller.loginWindow()->windowTitle(), QStringLiteral("用户登录"));
}

// start still returns true after a failed connection. It shows one error box, keeps the main
// window and leaves the connection object open, though queries fail.
TEST_F(Startup, AFailedConnectionIsToldAndTheApplicationStaysOpen) {
  settings::Settings s = serverSettings();
  s.password = QStringLiteral("not the password");
  AppController controller(state, prompt);
  ASSERT_TRUE(controller.start(s));
  ASSERT_EQ(prompt.messages(), QStringList{QStringLiteral("连接服务器失败！")});
  EXPECT_EQ(prompt.last().title, QStringLiteral("错误"));
  EXPECT_EQ(prompt.last().icon, ui::Icon::Error);
  // Not given up: each statement tries to connect again and fails as its own
  // Part says while the server refuses.
  EXPECT_TRUE(state.db.isOpen());
  EXPECT_FALSE(state.db.query(QStringLiteral("select 1")));
  EXPECT_EQ(controller.mainWindow()->windowTitle(), QStringLiteral("育才中学校务管理系统"));
}

// The second controller shares the first one's application directory. It must refuse to start,
// show one message and build no main window.
TEST_F(Startup, ASecondCopyOfTheSameInstallationEndsAtOnce) {
  AppController first(state, prompt);
  ASSERT_TRUE(first.start(serverSettings()));
  AppState secondState;
  secondState.appDir = dir.path();
  AppController second(secondState, prompt);
  prompt.clear();
  EXPECT_FALSE(second.start(serverSettings()));
  EXPECT_FALSE(second.mainWindow());
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("本程序已经在运行。")});
}

}  // namespace
}  // namespace sa::core
