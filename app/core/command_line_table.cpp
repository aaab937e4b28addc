/*
 * Holds the commands that run without windows and picks the one to run. run() looks for a command
 * name in the raw argv bytes before any Qt application object exists. It makes a QCoreApplication
 * only when a name is found and passes Qt's decoded arguments to dispatch(). dispatch() runs the
 * first registered command whose name appears, or prints the help text for "--help" when no other
 * command is named.
 */
#include "app/core/command_line_table.h"

#include <QCoreApplication>
#include <cstring>

namespace sa::core {

namespace {

const QString kHelp = QStringLiteral("--help");
const QString kHelpLine = QStringLiteral("schooladmin --help");

}  // namespace

QString usageText(const QStringList& lines) {
  // Lines after the first are indented under it: {"a", "b"} gives "用法：a", then "      b" on the
  // next line.
  return QStringLiteral("用法：") + lines.join(QStringLiteral("\n      "));
}

// Index 0, the program name, is skipped.
bool CommandInvocation::names(const QString& option) const {
  for (int k = 1; k < arguments_.size(); ++k)
    if (arguments_[k] == option) return true;
  return false;
}

std::optional<QString> CommandInvocation::value(const QString& option) const {
  const auto v = values(option, 1);
  return v ? std::optional<QString>(v->constFirst()) : std::nullopt;
}

// The loop starts where `count` words still follow. For [prog, --x, a, --x] and count 1 it starts
// at index 2, never reaches the final --x that has no word, and returns {"a"} from index 1.
std::optional<QStringList> CommandInvocation::values(const QString& option, int count) const {
  // Every place of the option counts, a word after another option too: the
  // last place followed by enough words wins.
  for (int k = int(arguments_.size()) - 1 - count; k >= 1; --k)
    if (arguments_[k] == option) return arguments_.mid(k + 1, count);
  return std::nullopt;
}

void CommandLineTable::add(const QString& name, const QString& usageLine, Handler handler) {
  for (Command& c : commands_)
    if (c.name == name) {
      c.usageLine = usageLine;
      c.handler = std::move(handler);
      return;
    }
  commands_.append({name, usageLine, std::move(handler)});
}

bool CommandLineTable::has(const QString& name) const {
  for (const Command& c : commands_)
    if (c.name == name) return true;
  // --help counts as known even when it is not registered.
  return name == kHelp;
}

QStringList CommandLineTable::usageLines() const {
  QStringList lines;
  bool help = false;
  for (const Command& c : commands_) {
    lines << c.usageLine;
    help = help || c.name == kHelp;
  }
  // A registered --help supplies its own line; otherwise the built-in line goes last.
  if (!help) lines << kHelpLine;
  return lines;
}

QString CommandLineTable::helpText() const {
  return usageText(usageLines()) +
         QStringLiteral("\n\n需要登录的命令从环境变量 SCHOOLADMIN_PASSWORD 读取密码，未设置时读取标准输入的第一行。"
                        "\n不带命令时打开窗口。");
}

const CommandLineTable::Command* CommandLineTable::named(const std::function<bool(const QString&)>& given) const {
  for (const Command& c : commands_)
    if (given(c.name)) return &c;
  return nullptr;
}

std::optional<int> CommandLineTable::dispatch(const QStringList& arguments, std::FILE* out, std::FILE* err) const {
  const CommandInvocation invocation(arguments, out, err, prepare_);
  if (const Command* c = named([&](const QString& name) { return invocation.names(name); }))
    return c->handler(invocation);
  if (!invocation.names(kHelp)) return std::nullopt;
  std::fprintf(out, "%s\n", helpText().toUtf8().constData());
  // Status 1 when the help text cannot be flushed.
  return std::fflush(out) == 0 ? 0 : 1;
}

std::optional<int> CommandLineTable::run(int argc, char** argv) const {
  // Looked for in the bytes first: without a command, no application object
  // may exist before the windows make theirs.
  const auto given = [argc, argv](const QString& name) {
    // Names are compared byte for byte with argv in Latin-1, since Qt has not decoded the
    // arguments yet.
    const QByteArray bytes = name.toLatin1();
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], bytes.constData()) == 0) return true;
    return false;
  };
  if (!named(given) && !given(kHelp)) return std::nullopt;
  QCoreApplication app(argc, argv);
  return dispatch(QCoreApplication::arguments(), stdout, stderr);
}

}  // namespace sa::core
