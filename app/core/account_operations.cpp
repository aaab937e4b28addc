/*
 * Builds the account pages, hands them to the login window under their mode numbers, and registers
 * the main-window menu items that open those modes. The callback given with each page reloads or
 * prepares that page. The own, administrator and user pages share one callback that refreshes the
 * main window after the logged-in account changes. The registration page serves two modes, and its
 * return and end callbacks steer the login window. FTP and bulk-permission items check a level
 * themselves before acting.
 */
#include "app/core/account_operations.h"

#include "app/core/account_admin_page.h"
#include "app/core/account_ftp_page.h"
#include "app/core/account_office_page.h"
#include "app/core/account_registration_page.h"
#include "app/core/account_user_page.h"
#include "app/core/levels.h"
#include "app/core/login_window.h"
#include "app/core/main_window.h"
#include "app/core/side_libraries.h"

namespace sa::core {

namespace {
const LevelRequirement kFtpLevel{LevelRequirement::Kind::AtLeast, 1111};
const LevelRequirement kBulkLevel{LevelRequirement::Kind::AtLeast, 1110};
}  // namespace

void installAccountPages(LoginWindow& window, AppState& state, ui::Prompt& prompt) {
  LoginWindow* w = &window;
  // After an administrator changed the logged-in account, the main window
  // shows its name, level and menus again.
  auto userChanged = [w] {
    // The callback does something only while the login window's parent is a MainWindow. Otherwise
    // the change is not shown anywhere else.
    if (auto* main = qobject_cast<MainWindow*>(w->parentWidget())) {
      main->applyLogin();
      main->showWelcome(false);
    }
  };

  auto* own = new AccountOwnPage(state, prompt, w);
  own->service().onLoggedInUserChanged = userChanged;
  window.addPage(1, own, [own] { own->reload(); });

  auto* admins = new AccountAdminPage(state, prompt, w);
  admins->service().onLoggedInUserChanged = userChanged;
  window.addPage(3, admins, [admins] { admins->reload(); });

  auto* users = new AccountUserPage(state, prompt, w);
  users->service().onLoggedInUserChanged = userChanged;
  window.addPage(4, users, [users] { users->reload(); });

  auto* offices = new AccountOfficePage(state, prompt, w);
  window.addPage(5, offices, [offices] { offices->reload(); });

  auto* registration = new AccountRegistrationPage(state, prompt, w);
  // The same registration page is added under mode -1 (registration) and mode 6 (password change).
  // `prepare` relabels it for whichever mode is opened.
  window.addPage(-1, registration, [registration] { registration->prepare(-1); });
  window.addPage(6, registration, [registration] { registration->prepare(6); });
  // Every time the login window opens, the registration service is reset.
  QObject::connect(w, &LoginWindow::opened, registration, [registration] { registration->service().reset(); });
  registration->onReturn = [w](const QString& name) {
    w->showMode(0);
    if (!name.isEmpty()) w->offerLoginName(name);
  };
  registration->onEnd = [w] { w->endProgramFromPage(); };

  auto* ftp = new AccountFtpPage(state, prompt, w);
  window.addPage(7, ftp, [ftp] { ftp->reload(); });
}

void registerAccountOperations(MainWindow& window, AppState& state, ui::Prompt& prompt,
                               std::function<void(int mode)> openMode) {
  OperationRouter& r = window.operations();
  // The level tests of these items run in the dispatcher first.
  r.setHandler(QStringLiteral("高级管理员资料修改"), [openMode] { openMode(1); });
  r.setHandler(QStringLiteral("高级管理员设置"), [openMode] { openMode(3); });
  r.setHandler(QStringLiteral("普通管理员资料修改"), [openMode] { openMode(4); });
  r.setHandler(QStringLiteral("学校处室设置"), [openMode] { openMode(5); });
  r.setHandler(QStringLiteral("修改密码"), [openMode] { openMode(6); });
  // `state` and `prompt` are captured by reference, so they must outlive the router's handlers.
  // This item checks `kFtpLevel` itself before opening mode 7.
  r.setHandler(QStringLiteral("FTP服务器设置"), [&state, &prompt, openMode] {
    if (checkLevel(state.user, kFtpLevel, prompt)) openMode(7);
  });
  r.setHandler(QStringLiteral("教员权限批量设置"), [&state, &prompt] {
    if (!checkLevel(state.user, kBulkLevel, prompt)) return;
    // When no side function is found under this name, the item does nothing after the level check.
    if (const SideFunction* f = sideFunctionOf(QStringLiteral("教员权限批量设置")))
      callSideFunction(state, prompt, *f, {state.user.name});
  });
}

}  // namespace sa::core
