#pragma once
// The school's FTP server settings (page 7): server, user and password stored
// enciphered in `ftpserver` row 1, and a connection test over a plain FTP
// control connection.
#include <QByteArray>
#include <QString>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {

struct FtpSettings {
  QString server;
  QString user;
  QString password;
  QString port = QStringLiteral("21");
  bool passive = true;
};

// RC4 under a one-character key per field; the same call deciphers.
enum class FtpField { Server, User, Password };
QByteArray ftpCipher(FtpField field, const QByteArray& bytes);

class AccountFtpService {
 public:
  AccountFtpService(AppState& state, ui::Prompt& prompt) : state_(state), prompt_(prompt) {}

  // Reads row 1; an absent row gives the defaults. False when refused or failed.
  bool load(FtpSettings* out);
  // "按钮_确定ftp". True when all fields were written.
  bool save(const FtpSettings& settings);
  // "按钮_连接测试": "连接成功。" on success; a failure shows nothing.
  bool testConnection(const FtpSettings& settings, int timeoutMs = 5000);

 private:
  AppState& state_;
  ui::Prompt& prompt_;
};

// Logs in to an FTP server (greeting, USER, PASS, PASV when passive, QUIT)
// without blocking the window's events. True when the server accepted the login.
bool probeFtpServer(const FtpSettings& settings, int timeoutMs);

}  // namespace sa::core
