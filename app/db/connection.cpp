#include "app/db/connection.h"

#include <errmsg.h>
#include <mysql.h>

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include "app/db/tls.h"
#include "common/gbk.h"

namespace sa::db {

namespace {

// Errors after which the connection is gone and must be opened again.
bool connectionLost(unsigned code) {
  switch (code) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case 1053:  // server shutdown in progress
    case 1927:  // connection killed (MariaDB)
    case 4031:  // disconnected for inactivity (MySQL 8)
      return true;
    default:
      return false;
  }
}

QMutex tlsMutex;
QString tlsCa;

// What the library says when the server offers no TLS at all; the same error
// code also covers a refused certificate, which is told apart by its text.
bool serverWithoutTls(const QString& libraryText) {
  return libraryText.contains(QLatin1String("not support"), Qt::CaseInsensitive) ||
         libraryText.contains(QLatin1String("SSL is required"), Qt::CaseInsensitive);
}

}  // namespace

void setTlsCaFile(const QString& path) {
  QMutexLocker lock(&tlsMutex);
  tlsCa = path;
}

QString tlsCaFile() {
  QMutexLocker lock(&tlsMutex);
  return tlsCa;
}

bool isTlsFailure(unsigned errorCode) { return errorCode == CR_SSL_CONNECTION_ERROR; }

QString quoteName(const QString& name) {
  QString out = name;
  out.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QLatin1Char('`') + out + QLatin1Char('`');
}

QString quoteName(const QString& schema, const QString& table) {
  return quoteName(schema) + QLatin1Char('.') + quoteName(table);
}

QString lenient(const QString& sql) { return QStringLiteral("SET STATEMENT sql_mode='NO_ENGINE_SUBSTITUTION' FOR ") + sql; }

QString likeLiteral(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
  t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
  return t;
}

Connection::Connection() = default;

Connection::~Connection() { close(); }

bool Connection::open(const ConnectionParams& params, OnFailure onFailure) {
  close();
  params_ = params;
  const bool ok = connect();
  wanted_ = ok || onFailure == OnFailure::RetryLater;
  return ok;
}

bool Connection::connect() {
  if (mysql_) mysql_close(mysql_);
  mysql_ = nullptr;
  lost_ = false;
  MYSQL* m = mysql_init(nullptr);
  if (!m) {
    setError(QStringLiteral("out of memory"), CR_OUT_OF_MEMORY);
    return false;
  }
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "gbk");
  const unsigned connectTimeout = kConnectTimeout, readTimeout = params_.readTimeout, writeTimeout = kWriteTimeout;
  mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
  mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
  // Reconnecting is ours to do: the library's own would drop the session settings.
  const my_bool noReconnect = 0;
  mysql_options(m, MYSQL_OPT_RECONNECT, &noReconnect);
  const QByteArray sessionMode = QByteArray("SET SESSION sql_mode='") + kSessionSqlMode + '\'';
  mysql_options(m, MYSQL_INIT_COMMAND, sessionMode.constData());
  const QString caFile = params_.requireTls ? tlsCaFile() : QString();
  if (params_.requireTls) {
    // The library itself refuses a server without TLS only when it checks
    // the certificate; otherwise the cipher check after connecting does,
    // before any statement of ours is sent.
    const my_bool enforce = 1;
    mysql_options(m, MYSQL_OPT_SSL_ENFORCE, &enforce);
    if (!caFile.isEmpty()) {
      // A CA that was asked for but cannot be read must not quietly turn
      // into an unchecked connection.
      QFile ca(caFile);
      if (!ca.open(QIODevice::ReadOnly)) {
        setError(QStringLiteral("加密连接（TLS）的CA证书文件不能读取：%1").arg(QFileInfo(caFile).absoluteFilePath()),
                 CR_SSL_CONNECTION_ERROR);
        mysql_close(m);
        return false;
      }
      const QByteArray caPath = QFile::encodeName(caFile);
      mysql_options(m, MYSQL_OPT_SSL_CA, caPath.constData());
      const my_bool verify = 1;
      mysql_options(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    }
  }
  const QByteArray host = gbk::encode(params_.host);
  const QByteArray user = gbk::encode(params_.user);
  const QByteArray password = gbk::encode(params_.password);
  const QByteArray database = gbk::encode(params_.database);
  // Found rows: an update reports the rows it matched, so "saved" can be told
  // from "the row was not there".
  if (!mysql_real_connect(m, host.constData(), user.constData(), password.constData(),
                          database.isEmpty() ? nullptr : database.constData(), params_.port, nullptr,
                          CLIENT_FOUND_ROWS)) {
    const unsigned code = mysql_errno(m);
    const QString text = gbk::decode(QByteArray(mysql_error(m)));
    if (params_.requireTls && code == CR_SSL_CONNECTION_ERROR)
      setError(serverWithoutTls(text)
                   ? QStringLiteral("服务器没有开启加密连接（TLS），而本机要求加密连接，所以没有连接。（%1）").arg(text)
                   : QStringLiteral("加密连接（TLS）失败：%1").arg(text),
               code);
    else
      setError(text, code);
    mysql_close(m);
    return false;
  }
  if (params_.requireTls && !mysql_get_ssl_cipher(m)) {
    // The server offers no TLS and no CA was given, so the library went on
    // in the clear: close before any statement of ours (only the scrambled
    // login and the session mode have crossed).
    setError(QStringLiteral("服务器没有开启加密连接（TLS），而本机要求加密连接，所以没有连接。"), CR_SSL_CONNECTION_ERROR);
    mysql_close(m);
    return false;
  }
  mysql_ = m;
  sinceLastUse_.start();
  setError({}, 0);
  return true;
}

void Connection::close() {
  if (mysql_) mysql_close(mysql_);
  mysql_ = nullptr;
  wanted_ = false;
  lost_ = false;
  inTransaction_ = false;
}

unsigned long Connection::threadId() const { return mysql_ ? mysql_thread_id(mysql_) : 0; }

void Connection::setError(const QString& text, unsigned code) {
  lastError_ = text;
  lastErrno_ = code;
}

void Connection::takeError() { takeStatementError(mysql_errno(mysql_), gbk::decode(QByteArray(mysql_error(mysql_)))); }

void Connection::takeStatementError(unsigned code, const QString& text) {
  setError(text, code);
  if (connectionLost(code)) lost_ = true;
}

bool Connection::ready() {
  if (!wanted_) {
    setError(QStringLiteral("not connected to the server"), CR_CONNECTION_ERROR);
    return false;
  }
  if (inTransaction_) {
    if (lost_ || !mysql_) {
      // The server has rolled the transaction back; whatever follows must not
      // run on its own in a new session.
      setError(QStringLiteral("the connection was lost during a transaction"), CR_SERVER_LOST);
      return false;
    }
    return true;
  }
  if (lost_ || !mysql_) return connect();
  if (sinceLastUse_.elapsed() >= idleCheckMs_ && mysql_ping(mysql_) != 0) return connect();
  return true;
}

bool Connection::run(const QByteArray& sql) {
  statementRows_ = -1;
  if (!ready()) return false;
  if (mysql_real_query(mysql_, sql.constData(), sql.size()) != 0) {
    takeError();
    return false;
  }
  sinceLastUse_.restart();
  setError({}, 0);
  return true;
}

bool Connection::execute(const QString& sql) {
  if (!run(gbk::encode(sql))) return false;
  // A statement that unexpectedly returns rows must not leave them pending.
  if (MYSQL_RES* res = mysql_store_result(mysql_)) mysql_free_result(res);
  return true;
}

Result Connection::query(const QString& sql) {
  if (!run(gbk::encode(sql))) return Result();
  MYSQL_RES* res = mysql_store_result(mysql_);
  if (!res) {
    if (mysql_field_count(mysql_) != 0) {
      takeError();
      return Result();
    }
    return Result::emptyOk();
  }
  return Result(res);
}

bool Connection::executeScript(const QString& sql) {
  if (!ready()) return false;
  mysql_set_server_option(mysql_, MYSQL_OPTION_MULTI_STATEMENTS_ON);
  bool ok = run(gbk::encode(sql));
  if (ok) {
    // Drain every result; the first failing statement stops the script.
    for (;;) {
      if (MYSQL_RES* res = mysql_store_result(mysql_)) mysql_free_result(res);
      const int status = mysql_next_result(mysql_);
      if (status == -1) break;
      if (status > 0) {
        takeError();
        ok = false;
        break;
      }
    }
  }
  mysql_set_server_option(mysql_, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
  return ok;
}

bool Connection::executeWithBlob(const QString& sqlWithPlaceholder, const QByteArray& data) {
  statementRows_ = -1;
  if (!ready()) return false;
  MYSQL_STMT* stmt = mysql_stmt_init(mysql_);
  if (!stmt) {
    takeError();
    return false;
  }
  const QByteArray sql = gbk::encode(sqlWithPlaceholder);
  bool ok = mysql_stmt_prepare(stmt, sql.constData(), sql.size()) == 0;
  if (ok) {
    MYSQL_BIND bind{};
    unsigned long length = static_cast<unsigned long>(data.size());
    bind.buffer_type = MYSQL_TYPE_LONG_BLOB;
    bind.buffer = const_cast<char*>(data.constData());
    bind.buffer_length = length;
    bind.length = &length;
    ok = mysql_stmt_bind_param(stmt, &bind) == 0 && mysql_stmt_execute(stmt) == 0;
  }
  if (ok) {
    statementRows_ = static_cast<long long>(mysql_stmt_affected_rows(stmt));
    sinceLastUse_.restart();
    setError({}, 0);
  } else {
    takeStatementError(mysql_stmt_errno(stmt), gbk::decode(QByteArray(mysql_stmt_error(stmt))));
  }
  mysql_stmt_close(stmt);
  return ok;
}

QString Connection::esc(const QString& value) const {
  const QByteArray raw = gbk::encode(value);
  QByteArray out(raw.size() * 2 + 1, '\0');
  unsigned long n;
  if (mysql_) {
    n = mysql_real_escape_string(mysql_, out.data(), raw.constData(), raw.size());
  } else {
    // Without a connection the statement may still run after a reconnect, so
    // escape as the server reads gbk: a two-byte character passes whole, or its
    // trail byte 0x5C would be doubled and swallow the closing quote.
    n = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      const auto lead = static_cast<unsigned char>(c);
      if (lead >= 0x81 && lead <= 0xFE && i + 1 < raw.size()) {
        out[n++] = c;
        out[n++] = raw[++i];
        continue;
      }
      switch (c) {
        case '\0': out[n++] = '\\'; out[n++] = '0'; break;
        case '\n': out[n++] = '\\'; out[n++] = 'n'; break;
        case '\r': out[n++] = '\\'; out[n++] = 'r'; break;
        case '\x1a': out[n++] = '\\'; out[n++] = 'Z'; break;
        case '\'': case '"': case '\\': out[n++] = '\\'; out[n++] = c; break;
        default: out[n++] = c;
      }
    }
  }
  out.truncate(int(n));
  return gbk::decode(out);
}

QStringList Connection::tables() {
  QStringList out;
  Result r = query(QStringLiteral("show tables"));
  while (r.next()) out << r.value(0);
  return out;
}

bool Connection::selectDatabase(const QString& name) {
  if (!ready()) return false;
  const QByteArray db = gbk::encode(name);
  if (mysql_select_db(mysql_, db.constData()) != 0) {
    takeError();
    return false;
  }
  params_.database = name;
  return true;
}

bool Connection::begin() {
  if (inTransaction_) {
    setError(QStringLiteral("a transaction is already running"), CR_COMMANDS_OUT_OF_SYNC);
    return false;
  }
  inTransaction_ = execute(QStringLiteral("start transaction"));
  return inTransaction_;
}

bool Connection::commit() {
  const bool ok = execute(QStringLiteral("commit"));
  inTransaction_ = false;
  return ok;
}

bool Connection::rollback() {
  if (inTransaction_ && (lost_ || !mysql_)) {
    // Nothing to undo here: the server discarded the transaction with the session.
    inTransaction_ = false;
    return true;
  }
  const bool ok = execute(QStringLiteral("rollback"));
  inTransaction_ = false;
  return ok;
}

unsigned long long Connection::affectedRows() const {
  if (statementRows_ >= 0) return static_cast<unsigned long long>(statementRows_);
  return mysql_ ? mysql_affected_rows(mysql_) : 0;
}
unsigned long long Connection::lastInsertId() const { return mysql_ ? mysql_insert_id(mysql_) : 0; }

QString Connection::quotedList(const QStringList& values) const {
  QStringList quoted;
  for (const QString& v : values) quoted << this->quoted(v);
  return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace sa::db
