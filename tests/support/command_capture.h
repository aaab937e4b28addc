#pragma once
// Running a command without windows in a test: the connection settings of
// the test server, and two files standing for standard output and error.
#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <optional>

#include "app/core/app_state.h"
#include "app/core/command_line_table.h"
#include "tests/support/test_database.h"

namespace sa::test {

struct CommandRun {
  int status = -1;
  QString out;
  QString err;
};

// Fills the settings a configured copy would read, for the test server.
inline void prepareCommandTestState(core::AppState& state, const QString& appDir) {
  const db::ConnectionParams p = serverParams();
  state.serverAddress = p.host;
  state.serverPort = p.port;
  state.mysqlUser = p.user;
  state.mysqlPassword = p.password;
  state.appDir = appDir;
}

inline CommandRun captureCommand(const std::function<int(std::FILE* out, std::FILE* err)>& body) {
  QTemporaryFile o, e;
  CommandRun run;
  if (!o.open() || !e.open()) return run;
  std::FILE* fo = std::fopen(QFile::encodeName(o.fileName()).constData(), "w");
  std::FILE* fe = std::fopen(QFile::encodeName(e.fileName()).constData(), "w");
  run.status = body(fo, fe);
  std::fclose(fo);
  std::fclose(fe);
  run.out = QString::fromUtf8(o.readAll());
  run.err = QString::fromUtf8(e.readAll());
  return run;
}

// The program's command line `args` (after the program's name) dispatched
// through `table`: the status is empty when no command was named.
struct TableRun {
  std::optional<int> status;
  QString out;
  QString err;
};

inline TableRun dispatchCommandLine(const core::CommandLineTable& table, const QStringList& args) {
  TableRun run;
  const CommandRun r = captureCommand([&](std::FILE* o, std::FILE* e) {
    run.status = table.dispatch(QStringList{QStringLiteral("schooladmin")} + args, o, e);
    return 0;
  });
  run.out = r.out;
  run.err = r.err;
  return run;
}

}  // namespace sa::test
