/*
 * Stores, reads and tests the FTP server settings, each behind the kFtpLevel check. Server, user
 * and password are GBK-encoded, passed through ftpCipher and written as hex literals into the
 * single ftpserver row with id 1. load reverses this through decipher. probeFtpServer connects
 * over TCP and goes through the greeting, USER/PASS and, in passive mode, PASV, waiting in a local
 * event loop. testConnection prompts only on success; a failed probe returns false without a
 * message.
 */
#include "app/core/account_ftp_service.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <nettle/arcfour.h>

#include "app/core/levels.h"
#include "app/ui/storable_text.h"
#include "common/gbk.h"

namespace sa::core {

using ui::Icon;

// ARC4 with a one-byte key picked by int(field) from the three characters. As a stream cipher, the
// same call both enciphers and deciphers, and the output has the same length as the input.
QByteArray ftpCipher(FtpField field, const QByteArray& bytes) {
  static const char keys[] = {'S', 'U', 'P'};
  const uint8_t key = uint8_t(keys[int(field)]);
  arcfour_ctx ctx;
  arcfour_set_key(&ctx, 1, &key);
  QByteArray out(bytes.size(), '\0');
  arcfour_crypt(&ctx, size_t(bytes.size()), reinterpret_cast<uint8_t*>(out.data()),
                reinterpret_cast<const uint8_t*>(bytes.constData()));
  return out;
}

namespace {

const LevelRequirement kFtpLevel{LevelRequirement::Kind::AtLeast, 1111};

// Reads the column as raw bytes, runs ftpCipher on them and decodes the result as GBK, reversing
// the encoding done in save.
QString decipher(const db::Result& r, const char* column, FtpField field) {
  return gbk::decode(ftpCipher(field, r.bytes(QString::fromLatin1(column))));
}

// A binary value as a hexadecimal literal: no escaping of raw bytes needed.
QString binaryLiteral(const QByteArray& bytes) {
  // Example: bytes 0x41 0x0A become X'410a'. An empty array becomes the empty string literal ''
  // instead.
  return bytes.isEmpty() ? QStringLiteral("''") : QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + '\'';
}

}  // namespace

bool AccountFtpService::load(FtpSettings* out) {
  if (!checkLevel(state_.user, kFtpLevel, prompt_)) return false;
  *out = FtpSettings{};
  db::Result r = state_.db.query(QStringLiteral("select * from ftpserver where id=1;"));
  if (!r) return false;
  if (r.rowCount() == 0) return true;
  out->server = decipher(r, "server", FtpField::Server);
  out->user = decipher(r, "user", FtpField::User);
  out->password = decipher(r, "password", FtpField::Password);
  out->port = r.value(QStringLiteral("port"));
  out->passive = r.value(QStringLiteral("passive")) != QLatin1String("0");
  return true;
}

bool AccountFtpService::save(const FtpSettings& s) {
  if (!checkLevel(state_.user, kFtpLevel, prompt_)) return false;
  // An empty field is as unusable as one with a space in it.
  auto blank = [](const QString& t) { return t.isEmpty() || t.contains(QLatin1Char(' ')) || t.contains(QChar(0x3000)); };
  if (blank(s.server)) {
    prompt_.message(QStringLiteral("FTP服务器地址不能留空"));
    return false;
  }
  if (blank(s.user)) {
    prompt_.message(QStringLiteral("FTP服务器用户不能留空"));
    return false;
  }
  if (blank(s.password)) {
    prompt_.message(QStringLiteral("FTP服务器密码不能留空"));
    return false;
  }
  bool portOk = false;
  // Example: "abc" fails the conversion and "70000" fails the range, and both get the port prompt.
  const int port = s.port.trimmed().toInt(&portOk);
  if (!portOk || port < 1 || port > 65535) {
    prompt_.message(QStringLiteral("请输入端口数值"));
    return false;
  }
  if (!s.server.left(3).toLower().startsWith(QLatin1String("ftp"))) {
    prompt_.message(QStringLiteral("FTP服务器地址不包含FTP字符。"));
    return false;
  }
  // Enciphered bytes of a garbled text would not decipher to what was typed.
  if (!ui::checkStorable(prompt_, {{QStringLiteral("FTP服务器地址"), s.server, 0},
                                   {QStringLiteral("FTP服务器用户"), s.user, 0},
                                   {QStringLiteral("FTP服务器密码"), s.password, 0}}))
    return false;
  db::Connection& db = state_.db;
  // Each column is updated by its own statement, which must report an affected row for the chain
  // to go on.
  auto write = [&db](const char* column, const QString& value) {
    return db.execute(QStringLiteral("update ftpserver set ") + QString::fromLatin1(column) + QLatin1Char('=') + value +
                      QStringLiteral(" where id=1;")) &&
           db.affectedRows() >= 1;
  };
  bool ok = false;
  {
    db::Transaction t(db);
    // Initialisation may have emptied the table: the row comes back first.
    ok = t.started() &&
         db.execute(QStringLiteral("insert ignore into ftpserver (id,server,user,password,port,passive) "
                                   "values (1,'','','','21','1');")) &&
         write("server", binaryLiteral(ftpCipher(FtpField::Server, gbk::encode(s.server)))) &&
         write("user", binaryLiteral(ftpCipher(FtpField::User, gbk::encode(s.user)))) &&
         write("password", binaryLiteral(ftpCipher(FtpField::Password, gbk::encode(s.password)))) &&
         write("port", db.quoted(QString::number(port))) &&
         write("passive", db.quoted(s.passive ? QStringLiteral("1") : QStringLiteral("0"))) && t.commit();
  }
  // Both outcomes are announced; a failure anywhere in the chain skips the commit.
  prompt_.message(ok ? QStringLiteral("FTP服务器设置成功。") : QStringLiteral("FTP服务器设置失败。"));
  return ok;
}

bool AccountFtpService::testConnection(const FtpSettings& s, int timeoutMs) {
  if (!checkLevel(state_.user, kFtpLevel, prompt_)) return false;
  if (!probeFtpServer(s, timeoutMs)) return false;
  prompt_.message(QStringLiteral("连接成功。"));
  return true;
}

bool probeFtpServer(const FtpSettings& s, int timeoutMs) {
  QString host = s.server.trimmed();
  if (host.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) host = host.mid(6);
  host = host.section(QLatin1Char('/'), 0, 0);
  bool portOk = false;
  const int port = s.port.trimmed().toInt(&portOk);
  if (host.isEmpty() || !portOk || port < 1 || port > 65535) return false;

  QTcpSocket socket;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  // The timer and every socket signal that can end a wait quit the same loop, so a wait returns on
  // whichever comes first.
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);

  // Waits with the window's events running; false on time-out or a closed line.
  auto wait = [&] {
    timer.start(timeoutMs);
    loop.exec();
    // A timer still running means a socket signal quit the loop before the time-out.
    return timer.isActive();
  };
  QByteArray pending;
  // The code of the next complete reply ("220-..." lines continue it).
  auto reply = [&]() -> int {
    for (;;) {
      pending += socket.readAll();
      qsizetype end;
      while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end).trimmed();
        pending.remove(0, end + 1);
        // A reply ends at a line with a space after the three-digit code, or at a bare three-digit
        // line. "220-" continuation lines are skipped. Example: "220-Hi\r\n220 Ready\r\n" returns
        // 220 at the second line.
        if (line.size() >= 4 && line.at(3) == ' ') {
          bool ok = false;
          const int code = line.left(3).toInt(&ok);
          if (ok) return code;
        } else if (line.size() == 3) {
          bool ok = false;
          const int code = line.toInt(&ok);
          if (ok) return code;
        }
      }
      // Returns -1 when the connection is no longer up, or when a wait times out before a complete
      // reply has arrived.
      if (socket.state() != QAbstractSocket::ConnectedState || !wait()) return -1;
    }
  };
  auto send = [&](const QByteArray& command) -> int {
    socket.write(command + "\r\n");
    return reply();
  };

  socket.connectToHost(host, quint16(port));
  // Waits through host lookup and connecting. An error drops the state back to Unconnected, which
  // returns false.
  while (socket.state() != QAbstractSocket::ConnectedState)
    if (socket.state() == QAbstractSocket::UnconnectedState || !wait()) return false;
  if (reply() != 220) return false;
  int code = send("USER " + gbk::encode(s.user));
  // PASS is sent only after a 331 or 332 reply. A 230 or 202 reply, after USER or after PASS,
  // counts as logged in.
  if (code == 331 || code == 332) code = send("PASS " + gbk::encode(s.password));
  if (code != 230 && code != 202) return false;
  // PASV is sent only in passive mode and must be answered with 227; no data connection is opened.
  if (s.passive && send("PASV") != 227) return false;
  // The reply to QUIT is not checked, because success was already decided by the login.
  send("QUIT");
  socket.disconnectFromHost();
  return true;
}

}  // namespace sa::core
