/*
 * The FTP settings page: it owns its own AccountFtpService and rebuilds an FtpSettings from its
 * five fields on each button press.
 */
#pragma once
// Page 7: the FTP server settings.
#include <QWidget>

#include "app/core/account_ftp_service.h"

class QComboBox;
class QLineEdit;

namespace sa::core {

class AccountFtpPage : public QWidget {
 public:
  AccountFtpPage(AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  void reload();
  AccountFtpService& service() { return service_; }

 private:
  FtpSettings typed() const;

  AccountFtpService service_;
  QLineEdit* server_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLineEdit* port_;
  QComboBox* passive_;
};

}  // namespace sa::core
