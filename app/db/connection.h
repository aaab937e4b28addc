#pragma once
// The one door to the MySQL server. Statements are built as text by the
// callers; every value pasted into them goes through esc() and every name that
// comes from data through quoteName(). Texts cross this boundary as QString and
// travel as GBK.
//
// The session is strict (too long or malformed values fail instead of being
// clipped) and counts matched rows as affected. A connection lost to a server
// restart or an idle time-out is reopened before the next statement; a
// statement that failed is never sent again, and inside a transaction nothing
// is sent until the caller has rolled back.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "app/db/result.h"

struct st_mysql;

namespace sa::db {

// Seconds. Connecting and sending give up quickly so a stopped server never
// freezes a window; reading allows for a long set-based statement.
inline constexpr unsigned kConnectTimeout = 5;
inline constexpr unsigned kWriteTimeout = 10;
inline constexpr unsigned kReadTimeout = 30;

struct ConnectionParams {
  QString host;
  QString user;
  QString password;
  QString database;
  unsigned port = 3306;
  // Seconds to wait for an answer; only a tool that runs statements known to
  // take long asks for more.
  unsigned readTimeout = kReadTimeout;
  // Encrypt the connection with TLS and refuse a server that cannot.
  bool requireTls = false;
};

// The session's SQL mode, whatever the server's default is.
inline constexpr const char* kSessionSqlMode = "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION";

// A name that comes from data (a table, a column) quoted for a statement:
// backquotes around it, inner backquotes doubled.
QString quoteName(const QString& name);
// "`schema`.`table`", each part quoted as above.
QString quoteName(const QString& schema, const QString& table);

// A statement that relies on lenient text-to-number conversion ('' + 1 is 1),
// run without the session's strict mode.
QString lenient(const QString& sql);

// A text to find inside a column with LIKE: its own \, % and _ match
// themselves. The result still goes through esc() like any value.
QString likeLiteral(const QString& text);

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens a connection with the gbk character set and the strict session. An
  // empty database connects without selecting one. False on failure;
  // lastError() tells why. With RetryLater a failed open is tried again before
  // each statement, so a workstation started before its server works once the
  // server is up.
  enum class OnFailure { GiveUp, RetryLater };
  bool open(const ConnectionParams& params, OnFailure onFailure = OnFailure::GiveUp);
  // True from a successful open() until close(), also while the connection is
  // lost and waits to be reopened by the next statement.
  bool isOpen() const { return mysql_ != nullptr || wanted_; }
  // Closes for good: no statement reconnects afterwards.
  void close();

  // After this much idle time the server is asked whether the connection is
  // still there before the next statement (it may have timed the session out
  // or restarted meanwhile). Zero checks before every statement.
  void setIdleCheckSeconds(int seconds) { idleCheckMs_ = qint64(seconds) * 1000; }
  // The server's id of this session (it changes when the connection is reopened).
  unsigned long threadId() const;
  bool inTransaction() const { return inTransaction_; }
  // False after a statement found the connection gone or a reconnect failed:
  // the next statements would fail the same way until the server is back.
  bool reachable() const { return mysql_ != nullptr && !lost_; }

  // A statement that returns no rows. False on failure.
  bool execute(const QString& sql);
  // A statement that returns rows. A failed statement gives a Result that
  // tests false; a statement without a result set gives an empty valid Result.
  Result query(const QString& sql);
  // Several statements separated by ';' (the installed schema, for one).
  bool executeScript(const QString& sql);

  // Runs a statement with one '?' standing for a binary value (a photo).
  bool executeWithBlob(const QString& sqlWithPlaceholder, const QByteArray& data);

  // The value escaped for pasting between single quotes in a statement.
  QString esc(const QString& value) const;
  // The same, with the single quotes around it.
  QString quoted(const QString& value) const { return QLatin1Char('\'') + esc(value) + QLatin1Char('\''); }
  // "('a','b',...)" for an IN condition; callers make sure the list is not empty.
  QString quotedList(const QStringList& values) const;

  QStringList tables();
  bool selectDatabase(const QString& name);

  // Transactions, for moves between tables that must happen whole or not at all.
  // A connection lost inside one has lost the transaction with it: every
  // statement fails until rollback() (which then succeeds) or commit() (which
  // fails).
  bool begin();
  bool commit();
  bool rollback();

  unsigned long long affectedRows() const;
  unsigned long long lastInsertId() const;
  QString lastError() const { return lastError_; }
  unsigned lastErrno() const { return lastErrno_; }
  const ConnectionParams& params() const { return params_; }

 private:
  bool run(const QByteArray& sql);
  // Makes sure a live connection is there before a statement is sent.
  bool ready();
  bool connect();
  void takeError();
  void takeStatementError(unsigned code, const QString& text);
  void setError(const QString& text, unsigned code);

  st_mysql* mysql_ = nullptr;
  ConnectionParams params_;
  bool wanted_ = false;         // open() succeeded once and close() was not called
  bool lost_ = false;           // the last statement found the connection gone
  bool inTransaction_ = false;
  // Rows matched by the last statement when it was a prepared one (a blob
  // write): the connection's own count does not cover those.
  long long statementRows_ = -1;
  QElapsedTimer sinceLastUse_;
  qint64 idleCheckMs_ = 5000;
  QString lastError_;
  unsigned lastErrno_ = 0;
};

// Rolls back unless committed: keeps a multi-statement move whole.
class Transaction {
 public:
  explicit Transaction(Connection& db) : db_(db), active_(db.begin()) {}
  ~Transaction() {
    if (active_) db_.rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool started() const { return active_; }
  bool commit() {
    if (!active_) return false;
    active_ = false;
    return db_.commit();
  }

 private:
  Connection& db_;
  bool active_;
};

}  // namespace sa::db
