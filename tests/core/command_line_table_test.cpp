// The one table of commands without windows: which handler a command line
// reaches, with which words, and what "--help" prints. The handlers here only
// note what they were given; the real ones are tried in their subsystems'
// tests.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/core/command_line_table.h"
#include "tests/support/command_capture.h"

namespace sa::core {
namespace {

// What a handler saw. words holds the words after the command, or just "-" when fewer than the
// handler asks for were given.
struct Reached {
  QString command;
  QString user;  // "-" when no --user word was there
  QStringList words;
};

// The five commands of the program, each noting the words its real handler reads.
class CommandTable : public ::testing::Test {
 protected:
  // The table's prepare step marks the state and counts its calls. Every handler here calls
  // inv.prepare once, so prepared is 1 exactly when a handler ran.
  CommandTable() : table([this](AppState& s) { s.serverAddress = QStringLiteral("prepared"); ++prepared; }) {
    // Builds a handler that prepares a fresh state and records the --user value (or "-") and the
    // requested number of words after the command. It returns a status unique to the command, so
    // the status alone shows which handler ran.
    const auto note = [this](const QString& name, int count, int status) {
      return [this, name, count, status](const CommandInvocation& inv) {
        AppState state;
        inv.prepare(state);
        reached = Reached{name, inv.value(QStringLiteral("--user")).value_or(QStringLiteral("-")),
                          inv.values(name, count).value_or(QStringList{QStringLiteral("-")})};
        return status;
      };
    };
    // The order of these add calls is the order of precedence when a line holds several commands,
    // and the order of the help lines.
    table.add(QStringLiteral("--print-settings"), QStringLiteral("schooladmin --print-settings"),
              note(QStringLiteral("--print-settings"), 0, 10));
    table.add(QStringLiteral("--rank"), QStringLiteral("schooladmin --user 用户名 --rank \"登分表名称\""),
              note(QStringLiteral("--rank"), 1, 11));
    table.add(QStringLiteral("--analyse"), QStringLiteral("schooladmin --user 用户名 --analyse \"登分表名称\""),
              note(QStringLiteral("--analyse"), 1, 12));
    table.add(QStringLiteral("--backup"), QStringLiteral("schooladmin --user 用户名 --backup students"),
              note(QStringLiteral("--backup"), 1, 13));
    table.add(QStringLiteral("--restore"), QStringLiteral("schooladmin --user 用户名 --restore \"日期\" students"),
              note(QStringLiteral("--restore"), 2, 14));
  }

  // Clears reached first, so a run that reaches no handler leaves it empty. A nullopt status means
  // the table handled nothing and the windows should start.
  std::optional<int> dispatch(const QStringList& args) {
    reached.reset();
    const test::TableRun r = test::dispatchCommandLine(table, args);
    out = r.out;
    err = r.err;
    return r.status;
  }

  CommandLineTable table;
  std::optional<Reached> reached;
  int prepared = 0;
  QString out, err;
};

// With {"--user","a","--rank","S","--user","b"} the last --user wins, giving b. A trailing --user
// with no word falls back to a. --rank takes "--user" as its word, so the user becomes x. Options
// the table does not know, such as --excellent, are skipped.
TEST_F(CommandTable, EachCommandReachesItsHandlerWithItsWords) {
  // Quotes, a backslash, %1, GBK second bytes 0x5C and 0x60, a character GBK cannot hold.
  const QString hostile = QStringLiteral("期中'\"\\%1 乗乣 \U0001F600 ");
  const struct {
    const char* what;
    QStringList args;
    int status;
    const char* command;
    QString user;
    QStringList words;
  } cases[] = {
      {"settings", {"--print-settings"}, 10, "--print-settings", "-", {}},
      {"rank", {"--user", "周志强", "--rank", "2601期中考试"}, 11, "--rank", "周志强", {"2601期中考试"}},
      {"analyse, options after it", {"--analyse", "S", "--excellent", "85", "--user", "u"}, 12, "--analyse", "u", {"S"}},
      {"backup", {"--user", "u", "--backup", "students,wages"}, 13, "--backup", "u", {"students,wages"}},
      {"restore takes two words", {"--user", "u", "--restore", "2026年12月12日", "students"}, 14, "--restore", "u",
       {"2026年12月12日", "students"}},
      {"restore lacking its second word", {"--user", "u", "--restore", "2026年12月12日"}, 14, "--restore", "u", {"-"}},
      {"rank without its word", {"--user", "u", "--rank"}, 11, "--rank", "u", {"-"}},
      {"the last place of an option wins", {"--user", "a", "--rank", "S", "--user", "b"}, 11, "--rank", "b", {"S"}},
      {"an option at the end has no word", {"--user", "a", "--rank", "S", "--user"}, 11, "--rank", "a", {"S"}},
      {"a word is taken even when it looks like an option", {"--rank", "--user", "x"}, 11, "--rank", "x", {"--user"}},
      {"the word is kept exactly", {"--user", hostile, "--rank", hostile}, 11, "--rank", hostile, {hostile}},
      // Several commands: the one registered first runs; its handler decides.
      {"settings before all", {"--backup", "students", "--print-settings", "--rank", "S"}, 10, "--print-settings", "-", {}},
      {"rank before backup", {"--backup", "students", "--rank", "S"}, 11, "--rank", "-", {"S"}},
      {"rank and analyse reach the rank handler", {"--analyse", "A", "--rank", "R"}, 11, "--rank", "-", {"R"}},
      {"a command before --help", {"--help", "--backup", "students"}, 13, "--backup", "-", {"students"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepared = 0;
    EXPECT_EQ(dispatch(c.args), std::optional<int>(c.status));
    ASSERT_TRUE(reached.has_value());
    EXPECT_EQ(reached->command, QString::fromUtf8(c.command));
    EXPECT_EQ(reached->user, c.user);
    EXPECT_EQ(reached->words, c.words);
    // Every case must prepare exactly once and print nothing.
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(out.isEmpty() && err.isEmpty()) << (out + err).toStdString();
  }
}

// None of these lines holds a registered command spelled exactly. "--Rank", "-help" and "--help=1"
// do not count as --rank or --help.
TEST_F(CommandTable, WithoutACommandTheWindowsStart) {
  // Unknown options, Qt's own and the words of a command without the command
  // are left to the windows, untouched.
  for (const QStringList& args : {QStringList{}, QStringList{"--unknown"}, QStringList{"--user", "u"},
                                  QStringList{"-platform", "offscreen"}, QStringList{"--excellent", "85"},
                                  QStringList{"--Rank", "S"}, QStringList{"-help"}, QStringList{"--help=1"}}) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(dispatch(args), std::nullopt);
    EXPECT_FALSE(reached.has_value());
    EXPECT_EQ(prepared, 0);
    EXPECT_TRUE(out.isEmpty() && err.isEmpty());
  }
}

// Help prints every usage line in registration order, then its own, followed by text that mentions
// SCHOOLADMIN_PASSWORD. It returns 0 even when unknown options surround it, and it reaches no
// handler.
TEST_F(CommandTable, HelpListsEveryCommandWithItsUsageLine) {
  for (const QStringList& args : {QStringList{"--help"}, QStringList{"--unknown", "--help", "--user", "u"}}) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(dispatch(args), std::optional<int>(0));
    EXPECT_FALSE(reached.has_value());
    EXPECT_EQ(prepared, 0);
    EXPECT_TRUE(err.isEmpty());
    EXPECT_TRUE(out.startsWith(QStringLiteral("用法：schooladmin --print-settings\n"
                                              "      schooladmin --user 用户名 --rank \"登分表名称\"\n"
                                              "      schooladmin --user 用户名 --analyse \"登分表名称\"\n"
                                              "      schooladmin --user 用户名 --backup students\n"
                                              "      schooladmin --user 用户名 --restore \"日期\" students\n"
                                              "      schooladmin --help\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("SCHOOLADMIN_PASSWORD")));
    EXPECT_TRUE(out.endsWith(QLatin1Char('\n')));
  }
  // A command registered again keeps its place and takes the new line and handler.
  table.add(QStringLiteral("--rank"), QStringLiteral("schooladmin --rank X"), [](const CommandInvocation&) { return 7; });
  EXPECT_EQ(table.usageLines().at(1), QStringLiteral("schooladmin --rank X"));
  EXPECT_EQ(table.usageLines().size(), 6);
  EXPECT_EQ(dispatch({"--rank", "S"}), std::optional<int>(7));
}

// The first line gets the "用法：" prefix, and later lines are indented six spaces to sit under it.
// The text ends without a trailing newline.
TEST(UsageText, PutsTheLinesUnderOneAnother) {
  EXPECT_EQ(usageText({QStringLiteral("a b")}), QStringLiteral("用法：a b"));
  EXPECT_EQ(usageText({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("用法：a\n      b"));
}

}  // namespace
}  // namespace sa::core
