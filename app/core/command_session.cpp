/*
 * Commands without windows share one session. Texts go out as trimmed lines, and the password
 * comes from the environment or standard input. login() connects, logs in and tests the
 * operation's level, writing refusals to standard error. The destructor logs out only an account
 * that this session logged in and that was not online before.
 */
#include "app/core/command_session.h"

#include <QCoreApplication>
#include <QTextStream>

#include "app/core/levels.h"
#include "app/core/login_service.h"
#include "app/core/startup_steps.h"

namespace sa::core {

namespace {

void print(std::FILE* to, const QString& text) {
  QString t = text;
  // Windows line ends become single newlines, and each text is flushed at once.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::fprintf(to, "%s\n", t.trimmed().toUtf8().constData());
  std::fflush(to);
}

QString readPassword() {
  // The variable wins whenever it is set, even to an empty value.
  if (qEnvironmentVariableIsSet("SCHOOLADMIN_PASSWORD")) return qEnvironmentVariable("SCHOOLADMIN_PASSWORD");
  QTextStream in(stdin);
  return in.readLine();
}

}  // namespace

CommandSession::CommandSession(AppState& state, std::FILE* out, std::FILE* err, bool answerYes)
    : state_(state),
      out_(out),
      err_(err),
      prompt_([out, err](const QString& text, ui::Icon icon) {
        print(icon == ui::Icon::Error || icon == ui::Icon::Exclamation ? err : out, text);
      },
              answerYes) {}

CommandSession::~CommandSession() {
  if (loggedIn_ && !wasOnline_) logout(state_);
}

void CommandSession::say(const QString& text) const { print(out_, text); }
void CommandSession::fail(const QString& text) const { print(err_, text); }

int CommandSession::login(const QString& user, const QString& operation) {
  const QString password = readPassword();
  if (!connectToServer(state_)) {
    fail(connectionFailureText(state_.db));
    return 3;
  }
  db::Connection& db = state_.db;
  db::Result online = db.query(QStringLiteral("select Online from users where User=%1;").arg(db.quoted(user)));
  // A failed query or a missing row counts as not online.
  wasOnline_ = online && online.atRow() && online.value(0) == QLatin1String("1");
  // A refused login or level is a failure: its text goes to standard error.
  std::FILE* err = err_;
  // Questions asked during login are answered no.
  ui::QuietPrompt refusals([err](const QString& text, ui::Icon) { print(err, text); }, false);
  LoginService service(state_, refusals);
  if (service.login(user, password) != LoginOutcome::LoggedIn) return 4;
  // Set only after a successful login, so a level refusal (status 5) is still logged out by the
  // destructor, while a refused login is not.
  loggedIn_ = true;
  if (!checkOperationLevel(state_.user, operation, refusals)) return 5;
  return 0;
}

void prepareCommandState(AppState& state, const settings::Settings& settings) {
  state.appDir = QCoreApplication::applicationDirPath();
  takeSettings(state, settings);
  state.serverAddress = resolveToIPv4(state.serverAddress);
}

}  // namespace sa::core
