/*
 * Start-up helpers: copy settings into the shared state, turn a host into an IPv4 address, create
 * folders, the banner file and shortcuts, and open the database connection. connectToServer reads
 * config.ini through readConnectionSecurity, sets the process-wide CA file, then opens the shared
 * connection with RetryLater. connectionFailureText adds the connection's last error only when its
 * code marks a TLS failure. The folder and shortcut helpers skip locations the platform reports as
 * empty.
 */
#include "app/core/startup_steps.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHostAddress>
#include <QHostInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>

#include "app/db/tls.h"
#include "common/ini_file.h"
#include "common/whole_file.h"

namespace sa::core {

namespace {
const QString kMenuFolder = QStringLiteral("校务管理软件");

// The built-in banner shown on the login page: drawn once, stored as PNG.
QByteArray builtInBanner() {
  // The banner is 480 by 120 pixels; the gradient runs corner to corner, from dark blue to light
  // blue.
  QImage img(480, 120, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  QLinearGradient g(0, 0, img.width(), img.height());
  g.setColorAt(0, QColor(18, 78, 140));
  g.setColorAt(1, QColor(64, 160, 200));
  p.fillRect(img.rect(), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(255, 255, 255, 60));
  // Six faint rings (pen alpha 60) step left and grow. For example, i=0 gives centre x 420 and
  // radius 30, and i=5 gives centre x 330 and radius 90.
  for (int i = 0; i < 6; ++i) p.drawEllipse(QPoint(420 - i * 18, 60), 30 + i * 12, 30 + i * 12);
  p.setPen(Qt::white);
  QFont f;
  f.setPixelSize(34);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(24, 18, 440, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("校务管理系统"));
  f.setPixelSize(15);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRect(26, 70, 440, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("学籍 · 考试 · 分班 · 教员 · 工资"));
  // The painter is ended before the image is saved, so all drawing is finished in the PNG.
  p.end();
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return out;
}

QString desktopEntry(const QString& title, const QString& target, const QString& workDir) {
  // %1 fills both Name and Comment; Exec quotes the target so a path with spaces stays one
  // argument.
  return QStringLiteral(
             "[Desktop Entry]\nType=Application\nName=%1\nComment=%1\nExec=\"%2\"\nPath=%3\nTerminal=false\n")
      .arg(title, target, workDir);
}

void writeShortcut(const QString& path, const QString& entry) {
  // Desktops start only entries marked executable.
  if (writeWholeFile(path, entry.toUtf8())) QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}
}  // namespace

void takeSettings(AppState& state, const settings::Settings& s) {
  state.serverAddress = s.server;
  state.schoolName = s.school;
  state.updateUrl = s.updateUrl;
  state.mysqlUser = s.user;
  state.mysqlPassword = s.password;
}

QString resolveToIPv4(const QString& host) {
  QHostAddress direct;
  // setAddress also accepts IPv6 literals, so the protocol check sends those on to the name
  // lookup.
  if (direct.setAddress(host) && direct.protocol() == QAbstractSocket::IPv4Protocol) return direct.toString();
  // QHostInfo::fromName blocks until the lookup finishes.
  const QHostInfo info = QHostInfo::fromName(host);
  for (const QHostAddress& a : info.addresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
  // No IPv4 address among the results, or a failed lookup, leaves the host as given.
  return host;
}

void createFolders(const QString& appDir) {
  QDir(appDir).mkpath(QStringLiteral("skn"));
  const QString menus = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  if (!menus.isEmpty()) QDir(menus).mkpath(kMenuFolder);
}

bool writeBannerOnce(const QString& appDir) {
  const QString path = appDir + QStringLiteral("/Banner.dat");
  // An existing Banner.dat is left untouched and counts as success.
  if (QFileInfo::exists(path)) return true;
  return writeWholeFile(path, builtInBanner());
}

void createShortcuts(const QString& title, const QString& appDir, const QString& exeName) {
  const QString target = appDir + QLatin1Char('/') + exeName;
  // The shortcut's working folder is the process's current directory, not appDir.
  const QString entry = desktopEntry(title, target, QDir::currentPath());
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!desktop.isEmpty() && QDir(desktop).exists()) writeShortcut(desktop + QLatin1Char('/') + title + ".desktop", entry);
  const QString menus = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  // mkpath also succeeds when the folder already exists, so the menu shortcut is written again on
  // every call.
  if (!menus.isEmpty() && QDir(menus).mkpath(kMenuFolder))
    writeShortcut(menus + QLatin1Char('/') + kMenuFolder + QLatin1Char('/') + title + ".desktop", entry);
}

ConnectionSecurity readConnectionSecurity(const QString& configIniPath) {
  const IniFile ini(configIniPath);
  ConnectionSecurity c;
  // Off only when plainly said so: a misspelt "on" must not quietly leave the
  // connection unencrypted (it fails with a TLS message instead).
  const QString tls = ini.read(QStringLiteral("Connection"), QStringLiteral("TLS")).trimmed().toLower();
  static const QStringList kOff = {QString(), QStringLiteral("0"), QStringLiteral("no"), QStringLiteral("false"),
                                   QStringLiteral("off")};
  c.requireTls = !kOff.contains(tls);
  const QString ca = ini.read(QStringLiteral("Connection"), QStringLiteral("CA")).trimmed();
  if (c.requireTls && !ca.isEmpty())
    c.caFile = QDir::isAbsolutePath(ca) ? ca : QFileInfo(configIniPath).dir().filePath(ca);
  return c;
}

QString connectionFailureText(const db::Connection& db) {
  QString text = QStringLiteral("连接服务器失败！");
  // Failures not about TLS show only the bare text.
  if (db::isTlsFailure(db.lastErrno())) text += QStringLiteral("\r\n\r\n") + db.lastError();
  return text;
}

bool connectToServer(AppState& state) {
  const ConnectionSecurity security = readConnectionSecurity(state.configIniPath());
  // Connection::connect reads this process-wide CA on every connect, reconnects included, so it
  // must be set before open.
  db::setTlsCaFile(security.caFile);
  db::ConnectionParams p;
  p.requireTls = security.requireTls;
  p.host = state.serverAddress;
  p.user = state.mysqlUser;
  p.password = state.mysqlPassword;
  p.database = QStringLiteral("didododederaz");
  p.port = state.serverPort;
  // A workstation may start before the server: statements try again later.
  return state.db.open(p, db::Connection::OnFailure::RetryLater);
}

}  // namespace sa::core
