#include "app/exams/command_session.h"

#include <QTextStream>

#include "app/core/levels.h"
#include "app/core/login_service.h"
#include "app/core/startup_steps.h"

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

CommandSession::CommandSession(core::AppState& state, std::FILE* out, std::FILE* err, bool answerYes)
    : state_(state),
      out_(out),
      err_(err),
      prompt_([out, err](const QString& text, ui::Icon icon) {
        print(icon == ui::Icon::Error || icon == ui::Icon::Exclamation ? err : out, text);
      },
              answerYes) {}

CommandSession::~CommandSession() {
  if (loggedIn_ && !wasOnline_) core::logout(state_);
}

void CommandSession::say(const QString& text) const { print(out_, text); }
void CommandSession::fail(const QString& text) const { print(err_, text); }

int CommandSession::begin(const QString& user, const QString& sheetDisplay) {
  const QString password = readPassword();
  if (!core::connectToServer(state_)) {
    fail(QStringLiteral("连接服务器失败！"));
    return 3;
  }
  db::Connection& db = state_.db;
  db::Result online = db.query(QStringLiteral("select Online from users where User=%1;").arg(db.quoted(user)));
  wasOnline_ = online && online.atRow() && online.value(0) == QLatin1String("1");
  core::LoginService login(state_, prompt_);
  if (login.login(user, password) != core::LoginOutcome::LoggedIn) return 4;
  loggedIn_ = true;
  if (!core::checkOperationLevel(state_.user, QStringLiteral("分析报表统计"), prompt_)) return 5;
  const auto sheets = readSheetsWhere(db, QStringLiteral(" where TableName=%1 and Two<>'1'").arg(db.quoted(sheetDisplay)));
  if (!sheets) {
    fail(QStringLiteral("读取登分表记录失败！"));
    return 3;
  }
  if (sheets->isEmpty()) {
    fail(QStringLiteral("找不到登分表《%1》。").arg(sheetDisplay));
    return 6;
  }
  sheet_ = sheets->front();
  return 0;
}

bool CommandSession::report(const RankOutcome& outcome) {
  say(sheet_.display + QStringLiteral("成绩排序"));
  if (outcome.candidatesLeftOut)
    for (const QString& group : outcome.unranked) fail(QStringLiteral("%1：你没有设置排序依据").arg(group));
  for (const QString& line : outcome.lines) say(line);
  return outcome.ran && outcome.allRanked && !outcome.candidatesLeftOut;
}

}  // namespace sa::exams
