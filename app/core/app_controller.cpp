/*
 * Drives the process from start-up to exit. start() runs its steps in a fixed order: claim the
 * single-instance lock, build and wire the main window, show the splash, then settings,
 * config.ini, the connection and the title. The splash hands over to openLogin(false) once the
 * main window's title equals expectedTitle(). The login window is made on first use and reused
 * after that. The ways out reach exitNow(), which ending_ lets run only once; restart() also lets
 * go of the lock first.
 */
#include "app/core/app_controller.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include "app/core/account_operations.h"
#include "app/core/config_ini.h"
#include "app/core/interface_style.h"
#include "app/core/login_service.h"
#include "app/core/login_window.h"
#include "app/core/main_window.h"
#include "app/core/single_instance.h"
#include "app/core/splash_window.h"
#include "app/core/startup_steps.h"

namespace sa::core {

namespace {
const QString kTitleSuffix = QStringLiteral("校务管理系统");
}

AppController::AppController(AppState& state, ui::Prompt& prompt, QObject* parent)
    : QObject(parent), state_(state), prompt_(prompt) {}

// Login and splash go first, while the main window, the login window's parent, still exists; a
// cleared QPointer yields null, and deleting null does nothing.
AppController::~AppController() {
  delete login_.data();
  delete splash_.data();
}

SplashWindow* AppController::splash() const { return splash_; }
LoginWindow* AppController::loginWindow() const { return login_; }

// Empty before the main window exists; otherwise the school label text followed by the suffix, so
// a label "X" gives "X校务管理系统".
QString AppController::expectedTitle() const {
  return main_ ? main_->schoolLabelText() + kTitleSuffix : QString();
}

bool AppController::start(const settings::Settings& settings) {
  // A folder already set is kept; only an empty one is taken from the executable's location.
  if (state_.appDir.isEmpty()) state_.appDir = QCoreApplication::applicationDirPath();

  // 1. One copy per installation.
  instance_ = std::make_unique<SingleInstance>(SingleInstance::identifier(state_.appDir));
  // When another process holds the lock, the message is shown and start-up stops before any window
  // is built.
  if (!instance_->claim()) {
    // The first copy comes to the front; this one says why it ends.
    prompt_.message(QStringLiteral("本程序已经在运行。"), QStringLiteral("提示"));
    return false;
  }
  connect(instance_.get(), &SingleInstance::activationRequested, this, &AppController::raiseMainWindow);

  main_ = std::make_unique<MainWindow>(state_, prompt_);
  // Account operations open the login window modally at the page of the mode they pass.
  registerAccountOperations(*main_, state_, prompt_, [this](int mode) { openLoginMode(mode); });
  // Emitted before the remaining steps, so listeners can register on the window while it is still
  // hidden.
  emit mainWindowCreated(main_.get());
  connect(main_.get(), &MainWindow::reloginRequested, this, &AppController::relogin);
  connect(main_.get(), &MainWindow::exitRequested, this, &AppController::askAndExit);
  connect(main_.get(), &MainWindow::restartRequested, this, &AppController::restart);
  connect(main_.get(), &MainWindow::exitConfirmed, this, [this] {
    logout(state_);
    exitNow();
  });

  // 2. The splash, which hands over to the login once the title is set.
  splash_ = new SplashWindow([this] { return main_ && main_->windowTitle() == expectedTitle(); });
  connect(splash_, &SplashWindow::handOver, this, [this] { openLogin(false); });
  splash_->show();
  // Lets the splash paint before the slower steps that follow.
  QCoreApplication::processEvents();

  // 3..7. Folders, settings, executable name, server address, banner.
  createFolders(state_.appDir);
  takeSettings(state_, settings);
  state_.exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  state_.serverAddress = resolveToIPv4(state_.serverAddress);
  writeBannerOnce(state_.appDir);

  // 8. The main window covers the screen (it stays hidden until a login).
  if (QScreen* screen = QGuiApplication::primaryScreen()) main_->setGeometry(screen->geometry());

  // 9..11. config.ini.
  const StartupConfig config =
      prepareConfigIni(state_.configIniPath(), state_.schoolName, state_.exeName, qulonglong(main_->winId()));
  state_.interfaceStyle = config.interfaceStyle;
  state_.subjectCount = config.subjectCount;
  applyInterfaceStyle(state_.interfaceStyle);
  main_->setFloatingMenuState(config.floatingWindowShown);
  QCoreApplication::processEvents();

  // 13. The connection; start-up goes on without one.
  if (!connectToServer(state_))
    prompt_.message(connectionFailureText(state_.db), QStringLiteral("错误"), ui::Icon::Error);

  // 14..16. Labels, status bar, title.
  main_->setSchoolName(state_.schoolName);
  main_->setStatusText(2, QStringLiteral("    当前状态：请选择操作"));
  main_->showWelcome(true);

  // 17..18. Shortcuts; files dropped on the main window.
  createShortcuts(main_->windowTitle(), state_.appDir, state_.exeName);
  main_->setAcceptDrops(true);
  return true;
}

// Made once and parented to the main window; later calls reuse it and its connections.
void AppController::ensureLoginWindow() {
  if (login_) return;
  login_ = new LoginWindow(state_, prompt_, main_.get());
  connect(login_, &LoginWindow::loggedIn, this, &AppController::onLoggedIn);
  connect(login_, &LoginWindow::endProgram, this, &AppController::exitNow);
}

// loginMode tells the window which page to show; exec() blocks until the dialog closes.
void AppController::openLoginMode(int mode) {
  ensureLoginWindow();
  state_.loginMode = mode;
  login_->openPage(true);
  login_->exec();
}

// loginMode goes back to the login page, and the splash is deleted on a later event-loop pass,
// which clears splash_. A first login is shown non-modal and returns at once; a re-login blocks in
// exec().
void AppController::openLogin(bool forRelogin) {
  state_.loginMode = 0;
  ensureLoginWindow();
  if (splash_) splash_->deleteLater();
  login_->openPage(forRelogin);
  if (forRelogin) {
    login_->exec();
  } else {
    login_->setModal(false);
    login_->show();
    login_->raise();
    login_->activateWindow();
  }
}

// The saved skin is applied before the main window takes the user's rights and is shown maximized.
void AppController::onLoggedIn() {
  applySavedSkin(state_);
  main_->applyLogin();
  main_->restoreFloatingWindow();
  main_->showMaximized();
  main_->raise();
}

void AppController::relogin() {
  logout(state_);
  openLogin(true);
}

// The connection is closed here only when logout succeeds; exitNow closes it in any case.
void AppController::askAndExit() {
  if (!prompt_.askYesNo(QStringLiteral("确定要退出校务管理系统吗？"), QStringLiteral("询问"), ui::Icon::Question))
    return;
  if (logout(state_)) state_.db.close();
  exitNow();
}

// Several paths lead here (confirmed exit, the login window's end, restart); ending_ makes every
// call after the first do nothing, so finished is emitted once.
void AppController::exitNow() {
  if (ending_) return;
  ending_ = true;
  state_.db.close();
  if (login_) login_->hide();
  if (main_) main_->hide();
  emit finished();
}

// The lock is released before the new process starts, so that its claim succeeds instead of
// raising this copy.
void AppController::restart() {
  if (ending_) return;
  logout(state_);
  instance_.reset();
  QProcess::startDetached(state_.localPath(state_.exeName), {});
  exitNow();
}

// The visible main window is preferred, then the visible login window, then the splash, which is
// null once deleted.
void AppController::raiseMainWindow() {
  QWidget* w = (main_ && main_->isVisible()) ? static_cast<QWidget*>(main_.get())
               : login_ && login_->isVisible() ? static_cast<QWidget*>(login_.data())
                                               : static_cast<QWidget*>(splash_.data());
  if (!w) return;
  if (w->isMinimized()) w->showNormal();
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace sa::core
