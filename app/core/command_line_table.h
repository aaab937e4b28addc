#pragma once
// The program's work without windows, for scheduled and scripted use: every
// command the program understands, with its usage line and its handler, in
// one table. Subsystems register their commands here as they register their
// menu operations on the main window; main() asks the table first and opens
// the windows only when no command is named.
//
// A command runs when its name is one of the arguments. When several are
// named, the one registered first runs (its handler decides what the others
// mean to it). Anything else, an unknown option included, is left to Qt and
// the windows, as it always was. "--help" is the table's own and runs only
// when no other command is named.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <optional>

#include "app/core/app_state.h"

namespace sa::core {

// "用法：" and the usage lines, one under the other.
QString usageText(const QStringList& lines);

// One run of a command: the program's arguments as Qt decoded them (the
// program name first), where its texts go, and the state it works with.
class CommandInvocation {
 public:
  CommandInvocation(QStringList arguments, std::FILE* out, std::FILE* err, std::function<void(AppState&)> prepare)
      : arguments_(std::move(arguments)), out_(out), err_(err), prepare_(std::move(prepare)) {}

  const QStringList& arguments() const { return arguments_; }
  // The option is one of the arguments.
  bool names(const QString& option) const;
  // The word after the option, for its last place that has one; nullopt
  // when none has. The word is taken as it is, even when it starts with "--".
  std::optional<QString> value(const QString& option) const;
  // The same with `count` words after the option.
  std::optional<QStringList> values(const QString& option, int count) const;

  std::FILE* out() const { return out_; }
  std::FILE* err() const { return err_; }
  // Fills the settings a command connects with (server, account, school)
  // and the program's folder.
  void prepare(AppState& state) const { prepare_(state); }

 private:
  QStringList arguments_;
  std::FILE* out_;
  std::FILE* err_;
  std::function<void(AppState&)> prepare_;
};

class CommandLineTable {
 public:
  using Handler = std::function<int(const CommandInvocation&)>;  // the exit status

  // `prepare` fills a command's state; the program reads its own settings
  // block there, only when a command runs.
  explicit CommandLineTable(std::function<void(AppState&)> prepare) : prepare_(std::move(prepare)) {}

  // Registers (or replaces, keeping its place) a command: "--name", the line
  // "--help" shows for it, and its handler.
  void add(const QString& name, const QString& usageLine, Handler handler);
  bool has(const QString& name) const;

  // Every usage line, in the order of registration, "--help" last.
  QStringList usageLines() const;
  // What "--help" prints.
  QString helpText() const;

  // The exit status of the command named in `arguments` (the program name
  // first), nullopt when none is named and the windows are to start.
  std::optional<int> dispatch(const QStringList& arguments, std::FILE* out, std::FILE* err) const;
  // The same for main(): when a command is named, a QCoreApplication is made
  // for it (the windows make their own otherwise) and the texts go to
  // standard output and error.
  std::optional<int> run(int argc, char** argv) const;

 private:
  struct Command {
    QString name;
    QString usageLine;
    Handler handler;
  };
  const Command* named(const std::function<bool(const QString&)>& given) const;

  QList<Command> commands_;
  std::function<void(AppState&)> prepare_;
};

}  // namespace sa::core
