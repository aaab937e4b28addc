#include "app/update/update_operations.h"

#include <QAction>
#include <QThread>
#include <QTimer>

#include "app/core/main_window.h"
#include "app/core/splash_window.h"
#include "app/update/update_check.h"
#include "app/update/updater_image.h"

namespace sa::update {

UpdateCheck* registerUpdateOperations(core::MainWindow& window, core::AppState& state,
                                      std::function<core::SplashWindow*()> splash,
                                      std::function<void()> endApplication) {
  auto* timer = new QTimer(&window);
  timer->setObjectName(QStringLiteral("时钟_更新"));
  timer->setInterval(1000);

  CheckHooks hooks;
  hooks.splashHint = [splash](const QString& text) {
    if (core::SplashWindow* s = splash ? splash() : nullptr) s->setHint(text);
  };
  hooks.setMenuEnabled = [&window](bool enabled) {
    if (QAction* item = window.menuAction(QStringLiteral("软件升级"))) item->setEnabled(enabled);
  };
  hooks.stopTimer = [timer] { timer->stop(); };
  hooks.mainWindowTitle = [&window] { return window.windowTitle(); };
  hooks.busy = [&state] { return state.analysisRunning; };
  hooks.endApplication = std::move(endApplication);

  auto* check = new UpdateCheck(state, embeddedUpdaterImage(), std::move(hooks), &window);
  QObject::connect(timer, &QTimer::timeout, check, [check] {
    // Only from the main event loop: not while start-up is still running, nor
    // under a message box, where ending the application would not end it.
    if (QThread::currentThread()->loopLevel() != 1) return;
    check->check();
  });
  window.operations().setHandler(QStringLiteral("软件升级"), [check] { check->check(); });
  timer->start();
  return check;
}

}  // namespace sa::update
