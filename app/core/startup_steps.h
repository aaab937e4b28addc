#pragma once
// The steps of start-up that touch files, names and the network, kept apart
// from the windows so each can be tested on its own.
#include <QString>

#include "app/core/app_state.h"
#include "settings/settings_block.h"

namespace sa::core {

// Copies the settings block's values into the shared state.
void takeSettings(AppState& state, const settings::Settings& s);

// The first IPv4 address of the host, in dotted form. A dotted address comes
// back as it is; a name that does not resolve comes back unchanged, so the
// connection fails with the usual message.
QString resolveToIPv4(const QString& host);

// The folder "skn" beside the executable and "校务管理软件" in the menu folder.
void createFolders(const QString& appDir);

// Writes Banner.dat from the built-in banner unless it exists. False when the
// file could not be written.
bool writeBannerOnce(const QString& appDir);

// Shortcuts named after the main window title on the desktop and in the menu
// folder "校务管理软件", pointing at the executable.
void createShortcuts(const QString& title, const QString& appDir, const QString& exeName);

// Section Connection of config.ini: TLS (off when missing, "", "0", "no",
// "false" or "off"; anything else is on) and CA, the CA certificate that the
// server's certificate must be signed by (a path relative to config.ini's
// folder, or absolute; only read with TLS on).
struct ConnectionSecurity {
  bool requireTls = false;
  QString caFile;  // absolute; empty: encrypted without checking the server
};
ConnectionSecurity readConnectionSecurity(const QString& configIniPath);

// Opens the connection with the shared state's parameters and config.ini's
// connection security; false on failure.
bool connectToServer(AppState& state);

// "连接服务器失败！", followed by the reason when the failure was about TLS
// (the bare message would leave the installer guessing).
QString connectionFailureText(const db::Connection& db);

}  // namespace sa::core
