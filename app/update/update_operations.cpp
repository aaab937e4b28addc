#include "app/update/update_operations.h"

#include <QAction>
#include <QThread>
#include <QTimer>
#include <memory>
#include <utility>

#include "app/core/main_window.h"
#include "app/core/splash_window.h"
#include "app/update/update_check.h"
#include "app/update/updater_image.h"

namespace sa::update {

UpdateCheck* registerUpdateOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt,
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
  // Only the user's own request is answered with a message; a request made
  // while a check runs joins that check.
  auto asked = std::make_shared<bool>(false);
  window.operations().setHandler(QStringLiteral("软件升级"), [check, asked] {
    *asked = true;
    check->check();
  });
  QObject::connect(check, &UpdateCheck::checked, check, [check, asked, &prompt](CheckOutcome outcome) {
    if (!std::exchange(*asked, false)) return;
    if (outcome == CheckOutcome::NoValidList)
      prompt.message(QStringLiteral("无法连接升级服务器：") + check->failure(), QStringLiteral("提示"));
  });
  timer->start();
  return check;
}

}  // namespace sa::update
