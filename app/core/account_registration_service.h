#pragma once
// Staff members registering themselves from the login page, and a user
// changing his own password (page 6).
#include <QString>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {

// Nine characters, each a digit or a letter of either case with equal chance.
QString newCaptcha();
// The typed text equals the captcha as drawn, all lower case or all upper case.
bool captchaMatches(const QString& typed, const QString& captcha);

// The most a registration grants: higher levels need an administrator.
inline const QString kHighestRegisteredLevel = QStringLiteral("1100");
// The refusal for a staff member whose staff row carries a higher level.
inline const QString kRegistrationNeedsAdministrator =
    QStringLiteral("您的教员资料带有管理员权限，不能自行注册。\r\n请联系系统管理员为您开设账号。");

class AccountRegistrationService {
 public:
  enum class Outcome {
    Refused,     // a box was wrong; the message was shown
    NewCaptcha,  // the captcha was wrong: draw a new one
    Ended,       // the third stranger: the connection is closed, the program must end
    Registered,  // the account exists now (perhaps without teaching lists)
  };

  AccountRegistrationService(AppState& state, ui::Prompt& prompt) : state_(state), prompt_(prompt) {}

  // The login window opened: the count of failed registrations starts again.
  void reset() { failures_ = 0; }
  int failures() const { return failures_; }

  Outcome registerUser(const QString& name, const QString& password, const QString& confirmation,
                       const QString& typedCaptcha, const QString& captcha, bool masked);

  // The menu "修改密码": the logged-in user's own password. True when changed.
  bool changePassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation);

 private:
  AppState& state_;
  ui::Prompt& prompt_;
  int failures_ = 0;
};

// The registration's password rule: 6 to 8 GBK bytes.
bool passwordLengthAllowed(const QString& password);

}  // namespace sa::core
