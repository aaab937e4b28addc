#pragma once
// Page 6: self-registration from the login page (mode -1) and, relabelled,
// the user's own password change (mode 6).
#include <QWidget>
#include <functional>

#include "app/core/account_registration_service.h"

class QLabel;
class QLineEdit;

namespace sa::core {

class AccountRegistrationPage : public QWidget {
 public:
  AccountRegistrationPage(AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  // Shown for mode -1 or 6: labels, boxes and a new captcha.
  void prepare(int mode);
  AccountRegistrationService& service() { return service_; }
  QString captcha() const { return captcha_; }
  void drawCaptcha();
  void toggleMask();

  // Set by the window: back to the login page with a registered name, and
  // the end of the program.
  std::function<void(const QString& registeredName)> onReturn;
  std::function<void()> onEnd;

 private:
  void confirm();
  void leave();
  void setMasked(bool masked);

  AppState& state_;
  AccountRegistrationService service_;
  int mode_ = -1;
  bool masked_ = true;
  QString captcha_;
  QLabel* heading_;
  QLabel* nameLabel_;
  QLabel* passwordLabel_;
  QLabel* confirmationLabel_;
  QLabel* note_;
  QLabel* captchaLabel_;
  QLineEdit* name_;
  QLineEdit* password_;
  QLineEdit* confirmation_;
  QLineEdit* typedCaptcha_;
  QLabel* picture_;
  QLabel* mask_;
  QLabel* confirmHint_;
};

}  // namespace sa::core
