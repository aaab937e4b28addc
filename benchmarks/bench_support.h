#pragma once
// What every benchmark shares: the private server it loads its school into
// and a prompt that prints instead of showing boxes.
#include <QString>
#include <cstdio>

#include "app/db/connection.h"
#include "app/ui/prompt.h"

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

// Prints messages to standard error (only error messages when `onlyErrors`)
// and answers every question with No.
class PrintingPrompt : public ui::Prompt {
 public:
  explicit PrintingPrompt(bool onlyErrors = false) : onlyErrors_(onlyErrors) {}
  void message(const QString& text, const QString&, ui::Icon icon) override {
    if (!onlyErrors_ || icon == ui::Icon::Error) std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
  }
  bool askYesNo(const QString&, const QString&, ui::Icon) override { return false; }
  bool askOkCancel(const QString&, const QString&, ui::Icon) override { return false; }
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString chooseFolder(const QString&, const QString&) override { return {}; }

 private:
  bool onlyErrors_;
};

}  // namespace sa::bench
