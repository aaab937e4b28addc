#pragma once
// What every benchmark shares: the private server it loads its school into
// and a prompt that prints instead of showing boxes.
#include <QFile>
#include <QString>
#include <cstdio>

#include "app/db/connection.h"
#include "app/ui/quiet_prompt.h"

namespace sa::bench {

// SA_BENCH_DB_HOST, _PORT, _USER and _PASSWORD; defaults 127.0.0.1, 3306,
// root, schooladmin-root (the private server of scripts/db.sh).
inline db::ConnectionParams serverParams(const QString& database) {
  auto env = [](const char* name, const char* fallback) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
  };
  db::ConnectionParams p;
  p.host = env("SA_BENCH_DB_HOST", "127.0.0.1");
  p.port = env("SA_BENCH_DB_PORT", "3306").toUInt();
  p.user = env("SA_BENCH_DB_USER", "root");
  p.password = env("SA_BENCH_DB_PASSWORD", "schooladmin-root");
  p.database = database;
  return p;
}

// Connects `admin` to a freshly made database `name` holding the installed
// schema (sql/schema.sql); false, after saying why, when that fails.
inline bool freshDatabase(db::Connection& admin, const QString& name) {
  if (!admin.open(serverParams({}))) {
    std::fprintf(stderr, "cannot reach the server: %s\n", admin.lastError().toUtf8().constData());
    return false;
  }
  QFile schema(QStringLiteral(SA_SQL_DIR "/schema.sql"));
  if (!admin.execute(QStringLiteral("drop database if exists ") + name) ||
      !admin.execute(QStringLiteral("create database ") + name + QStringLiteral(" default character set gbk")) ||
      !admin.selectDatabase(name) || !schema.open(QIODevice::ReadOnly) ||
      !admin.executeScript(QString::fromUtf8(schema.readAll()))) {
    std::fprintf(stderr, "cannot make the database %s: %s\n", qPrintable(name), admin.lastError().toUtf8().constData());
    return false;
  }
  return true;
}

// Drops a benchmark's own database at the end of a run (or after a failed
// set-up); nothing is said when the server cannot be reached.
inline void dropDatabase(const QString& name) {
  db::Connection admin;
  if (admin.open(serverParams({}))) admin.execute(QStringLiteral("drop database if exists ") + name);
}

// Statements this session has sent so far, as the server counts them; -1
// when it cannot tell.
inline long long statementsSent(db::Connection& db) {
  db::Result r = db.query(QStringLiteral("show session status like 'Questions';"));
  return r && r.atRow() ? r.value(1).toLongLong() : -1;
}

// Prints messages to standard error (only error messages when `onlyErrors`)
// and answers every question with No.
inline ui::QuietPrompt printingPrompt(bool onlyErrors = false) {
  return ui::QuietPrompt([onlyErrors](const QString& text, ui::Icon icon) {
    if (!onlyErrors || icon == ui::Icon::Error) std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
  });
}

}  // namespace sa::bench
