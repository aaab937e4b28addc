#include "app/exams/rank_command.h"

#include <QTextStream>

#include "app/core/levels.h"
#include "app/core/login_service.h"
#include "app/core/startup_steps.h"
#include "app/exams/ranking_service.h"
#include "app/ui/quiet_prompt.h"

namespace sa::exams {

namespace {

void print(std::FILE* to, const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::fprintf(to, "%s\n", t.trimmed().toUtf8().constData());
  std::fflush(to);
}

QString readPassword() {
  if (qEnvironmentVariableIsSet("SCHOOLADMIN_PASSWORD")) return qEnvironmentVariable("SCHOOLADMIN_PASSWORD");
  QTextStream in(stdin);
  return in.readLine();
}

}  // namespace

int runRankCommand(core::AppState& state, const QString& user, const QString& sheetDisplay, std::FILE* out, std::FILE* err) {
  // Boxes become lines: errors on standard error, the rest on standard output.
  ui::QuietPrompt prompt([out, err](const QString& text, ui::Icon icon) {
    print(icon == ui::Icon::Error || icon == ui::Icon::Exclamation ? err : out, text);
  });
  if (user.isEmpty() || sheetDisplay.isEmpty()) {
    print(err, QStringLiteral("用法：schooladmin --user 用户名 --rank \"登分表名称\""));
    return 2;
  }
  const QString password = readPassword();
  if (!core::connectToServer(state)) {
    print(err, QStringLiteral("连接服务器失败！"));
    return 3;
  }
  db::Connection& db = state.db;
  // The account may be logged in at a window meanwhile: it stays marked so.
  db::Result online = db.query(QStringLiteral("select Online from users where User=%1;").arg(db.quoted(user)));
  const bool wasOnline = online && online.atRow() && online.value(0) == QLatin1String("1");
  core::LoginService login(state, prompt);
  if (login.login(user, password) != core::LoginOutcome::LoggedIn) return 4;
  auto done = [&](int status) {
    if (!wasOnline) core::logout(state);
    return status;
  };
  if (!core::checkOperationLevel(state.user, QStringLiteral("分析报表统计"), prompt)) return done(5);
  const auto sheets = readSheetsWhere(db, QStringLiteral(" where TableName=%1 and Two<>'1'").arg(db.quoted(sheetDisplay)));
  if (!sheets) {
    print(err, QStringLiteral("读取登分表记录失败！"));
    return done(3);
  }
  if (sheets->isEmpty()) {
    print(err, QStringLiteral("找不到登分表《%1》。").arg(sheetDisplay));
    return done(6);
  }
  const RankOutcome outcome = rankSheet(db, prompt, sheets->front(), true);
  print(out, sheetDisplay + QStringLiteral("成绩排序"));
  if (outcome.candidatesLeftOut)
    for (const QString& group : outcome.unranked) print(err, QStringLiteral("%1：你没有设置排序依据").arg(group));
  for (const QString& line : outcome.lines) print(out, line);
  return done(outcome.ran && outcome.allRanked && !outcome.candidatesLeftOut ? 0 : 1);
}

}  // namespace sa::exams
