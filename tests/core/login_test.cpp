// Logging in and out against the real server, the recent-user list, and the
// login window driven through its widgets.
#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/app_state.h"
#include "app/core/login_service.h"
#include "app/core/login_window.h"
#include "app/ui/scripted_prompt.h"
#include "common/ini_file.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/server_control.h"
#include "tests/support/test_database.h"

namespace sa::core {
namespace {

using test::DatabaseTest;
using ui::Icon;
using ui::ScriptedPrompt;

// Opens the test database and adds three accounts that differ in level, grade string and tutored
// class. LoginService shares the fixture's AppState and ScriptedPrompt, so tests read results from
// the state and from the prompt's record.
class Login : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // When the base fixture has already failed fatally, this setup stops before using the
    // database.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    // The application directory is a temporary directory that is removed along with the fixture.
    state.appDir = dir.path();
    addUser(QStringLiteral("王老师"), QStringLiteral("Secret1"), QStringLiteral("1100"), QStringLiteral("<3<,<4<"),
            QStringLiteral("初中3年级2班"));
    addUser(QStringLiteral("李主任"), QStringLiteral("123456"), QStringLiteral("1110"), QString(),
            QStringLiteral("高中2年级5班"));
    addUser(QStringLiteral("赵干事"), QStringLiteral("it's\\ok"), QStringLiteral("1000"), QString(), QString());
  }
  // The server stores SHA1 of the upper-cased name, a colon and the upper-cased password, so login
  // must hash the same way. Only the name and the password go through db.esc, because one test
  // password holds a quote and a backslash. Office, Class and ClassID are the same for every
  // account.
  void addUser(const QString& name, const QString& password, const QString& level, const QString& grades,
               const QString& tutor) {
    exec(QStringLiteral("insert into users (User, PassWord, Level, Office, GradeID, Class, ClassID, ClassTutor, Online) "
                        "values ('%1', SHA1(CONCAT(UPPER('%1'),':',UPPER('%2'))), '%3', '教务处', '%4', "
                        "'<初中3年级2班<', '<2<', '%5', '0')")
             .arg(db.esc(name), db.esc(password), level, grades, tutor));
  }
  // Returns the Online column as text; the tests compare it with "1" and "0".
  QString online(const QString& name) {
    return scalar(QStringLiteral("select Online from users where User='%1'").arg(name));
  }

  // Declaration order matters: service is built from state and prompt, so both must be declared,
  // and therefore constructed, before it.
  QTemporaryDir dir;
  AppState state;
  ScriptedPrompt prompt;
  LoginService service{state, prompt};
};

// A successful login fills state.user from the account's row, shows no prompt, sets Online to 1
// and records LastIP. logout sets Online back to 0.
TEST_F(Login, SuccessFillsTheSharedStateAndMarksTheAccountOnline) {
  ASSERT_EQ(service.login(QStringLiteral("王老师"), QStringLiteral("Secret1")), LoginOutcome::LoggedIn);
  EXPECT_TRUE(prompt.shown().empty());
  const LoggedInUser& u = state.user;
  EXPECT_TRUE(u.loggedIn);
  EXPECT_EQ(u.name, QStringLiteral("王老师"));
  EXPECT_EQ(u.levelText, QStringLiteral("1100"));
  EXPECT_DOUBLE_EQ(u.level, 1100);
  EXPECT_EQ(u.office, QStringLiteral("教务处"));
  // The grade field "<3<,<4<" becomes "'3','4'". The Class "<初中3年级2班<" and ClassID "<2<" each
  // become one quoted entry in the same way.
  EXPECT_EQ(u.gradeList, QStringLiteral("'3','4'"));
  EXPECT_EQ(u.classList, QStringLiteral("'初中3年级2班'"));
  EXPECT_EQ(u.classIdList, QStringLiteral("'2'"));
  EXPECT_EQ(u.classTutor, QStringLiteral("初中3年级2班"));
  // The stored digest as a literal: logout compares with it, and the typed
  // password is nowhere in it.
  EXPECT_EQ(u.passwordExpression,
            QLatin1Char('\'') + scalar(QStringLiteral("select PassWord from users where User='王老师'")) + QLatin1Char('\''));
  EXPECT_EQ(online(QStringLiteral("王老师")), QStringLiteral("1"));
  // LastIP holds exactly localIps, which is either empty or ends with a space.
  EXPECT_EQ(scalar(QStringLiteral("select LastIP from users where User='王老师'")), u.localIps);
  EXPECT_TRUE(u.localIps.isEmpty() || u.localIps.endsWith(QLatin1Char(' ')));

  EXPECT_TRUE(logout(state));
  EXPECT_EQ(online(QStringLiteral("王老师")), QStringLiteral("0"));
}

// The second account has no grades, and the expected list "'2'" matches the grade number in its
// tutored class "高中2年级5班". The third account has neither, so the list is "''". Each login replaces
// state.user without a logout in between.
TEST_F(Login, GradeListFallsBackToTheTutoredClassThenToEmptyQuotes) {
  ASSERT_EQ(service.login(QStringLiteral("李主任"), QStringLiteral("123456")), LoginOutcome::LoggedIn);
  EXPECT_EQ(state.user.gradeList, QStringLiteral("'2'"));
  ASSERT_EQ(service.login(QStringLiteral("赵干事"), QStringLiteral("it's\\ok")), LoginOutcome::LoggedIn);
  EXPECT_EQ(state.user.gradeList, QStringLiteral("''"));
  EXPECT_DOUBLE_EQ(state.user.level, 1000);
}

// The stored digest upper-cases both the name and the password, so "ADMIN" with "password" hashes
// the same as "Admin" with "PassWord".
TEST_F(Login, NamesAndPasswordsInOtherLetterCasesOpenTheSameAccount) {
  exec(QStringLiteral("insert into users (User, PassWord, Level) values ('Admin', SHA1(CONCAT(UPPER('Admin'),':',"
                      "UPPER('PassWord'))), '1111')"));
  ASSERT_EQ(service.login(QStringLiteral("ADMIN"), QStringLiteral("password")), LoginOutcome::LoggedIn);
  EXPECT_EQ(state.user.levelText, QStringLiteral("1111"));
  ASSERT_EQ(service.login(QStringLiteral("王老师"), QStringLiteral("SECRET1")), LoginOutcome::LoggedIn);
}

// Both a quoted "or" condition and a trailing "-- " comment must come back as WrongPassword and
// leave no one logged in.
TEST_F(Login, TypedTextCannotChangeTheStatement) {
  EXPECT_EQ(service.login(QStringLiteral("x' or '1'='1"), QStringLiteral("x' or '1'='1")),
            LoginOutcome::WrongPassword);
  EXPECT_EQ(service.login(QStringLiteral("王老师' -- "), QStringLiteral("any")), LoginOutcome::WrongPassword);
  EXPECT_FALSE(state.user.loggedIn);
  // A password with a quote and a backslash works for the account that has it.
  EXPECT_EQ(service.login(QStringLiteral("赵干事"), QStringLiteral("it's\\ok")), LoginOutcome::LoggedIn);
  EXPECT_TRUE(logout(state));
  EXPECT_EQ(online(QStringLiteral("赵干事")), QStringLiteral("0"));
}

// Each of the first three wrong passwords shows an error prompt, asks for the password box to be
// cleared and puts the focus back in it. The fourth ends the program with Ended and closes the
// database, after four prompts in total.
TEST_F(Login, ThreeWrongPasswordsAreToldAndTheFourthEndsTheProgram) {
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(service.login(QStringLiteral("王老师"), QStringLiteral("wrong")), LoginOutcome::WrongPassword);
    EXPECT_EQ(prompt.last().text, QStringLiteral("用户名或密码错误，请重新登录！  "));
    EXPECT_EQ(prompt.last().title, QStringLiteral("错误！"));
    EXPECT_EQ(prompt.last().icon, Icon::Error);
    EXPECT_TRUE(service.clearPassword());
    EXPECT_EQ(service.focusAfter(), LoginFocus::PasswordBox);
  }
  EXPECT_EQ(service.login(QStringLiteral("王老师"), QStringLiteral("wrong")), LoginOutcome::Ended);
  EXPECT_EQ(prompt.last().text, QStringLiteral("抱歉！你无权使用本系统！"));
  EXPECT_EQ(prompt.messages().size(), 4);
  EXPECT_FALSE(state.db.isOpen());
}

// Missing input focuses the box that is empty. Neither missing input nor a server failure adds to
// the wrong-password count.
TEST_F(Login, EmptyBoxesAndServerFailuresAreToldWithoutCounting) {
  EXPECT_EQ(service.login(QString(), QStringLiteral("x")), LoginOutcome::MissingInput);
  EXPECT_EQ(prompt.last().text, QStringLiteral("请输入你的用户名！  "));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
  EXPECT_EQ(service.focusAfter(), LoginFocus::NameBox);
  EXPECT_EQ(service.login(QStringLiteral("王老师"), QString()), LoginOutcome::MissingInput);
  EXPECT_EQ(prompt.last().text, QStringLiteral("请输入你的用户密码！  "));

  // With the users table renamed, the login statement fails on the server, which must give
  // ServerError rather than WrongPassword.
  exec(QStringLiteral("rename table users to users_away"));
  EXPECT_EQ(service.login(QStringLiteral("王老师"), QStringLiteral("Secret1")), LoginOutcome::ServerError);
  EXPECT_EQ(prompt.last().text, QStringLiteral("联系服务器失败！"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("连接失败"));
  EXPECT_EQ(service.failures(), 0);
}

// An Online flag already at 1 does not stop the login; it adds exactly one information prompt.
TEST_F(Login, AStaleOnlineFlagOnlyWarns) {
  exec(QStringLiteral("update users set Online='1' where User='王老师'"));
  ASSERT_EQ(service.login(QStringLiteral("王老师"), QStringLiteral("Secret1")), LoginOutcome::LoggedIn);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.last().text, QStringLiteral("该用户已经在别处登录\r\n或上次非正常退出。"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示："));
  EXPECT_EQ(prompt.last().icon, Icon::Information);
}

// After logins in the order A, B, A, the list reads B, A and three empty slots. The repeated name
// moves to the end instead of appearing twice, and a failed login adds nothing.
TEST_F(Login, SuccessfulLoginsUpdateTheRecentUserList) {
  ASSERT_EQ(service.login(QStringLiteral("王老师"), QStringLiteral("Secret1")), LoginOutcome::LoggedIn);
  ASSERT_EQ(service.login(QStringLiteral("李主任"), QStringLiteral("123456")), LoginOutcome::LoggedIn);
  ASSERT_EQ(service.login(QStringLiteral("王老师"), QStringLiteral("Secret1")), LoginOutcome::LoggedIn);
  service.login(QStringLiteral("陌生人"), QStringLiteral("x"));  // failures are not remembered
  EXPECT_EQ(readRecentUsers(state.usersDatPath()),
            (QStringList{QStringLiteral("李主任"), QStringLiteral("王老师"), {}, {}, {}}));
}

// The list always has five slots. A new name fills the first empty slot, or drops slot one when
// the list is full. A name already in the list is taken out, the names after it move up, and it
// goes in last. A name already last stays where it is.
TEST(RecentUsers, UpdateRules) {
  const QString a = "甲", b = "乙", c = "丙", d = "丁", e = "戊", f = "己";
  const struct {
    const char* name;
    QStringList before;
    QString login;
    QStringList after;
  } cases[] = {
      {"empty list", {{}, {}, {}, {}, {}}, a, {a, {}, {}, {}, {}}},
      {"partial, new name", {a, b, {}, {}, {}}, c, {a, b, c, {}, {}}},
      {"partial, last name again", {a, b, {}, {}, {}}, b, {a, b, {}, {}, {}}},
      {"partial, first name again", {a, b, c, {}, {}}, a, {b, c, a, {}, {}}},
      {"full, new name drops User1", {a, b, c, d, e}, f, {b, c, d, e, f}},
      {"full, User2 again closes the gap", {a, b, c, d, e}, b, {a, c, d, e, b}},
      {"full, User5 again", {a, b, c, d, e}, e, {a, b, c, d, e}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(updatedRecentUsers(t.before, t.login), t.after);
  }
  // Choices stop at the first empty slot, so d after the gap is not offered.
  EXPECT_EQ(recentUserChoices({a, b, {}, d, {}}), (QStringList{a, b}));
}

// Makes sure the shared test QApplication exists before the login fixture and the windows in these
// tests are built.
class LoginWindowTest : public Login {
 protected:
  void SetUp() override {
    test::qtApp();
    Login::SetUp();
  }
};

// Writes two recent names under the "User" section. The box lists both and shows User1's name, and
// because a name is already there the focus starts in the password box.
TEST_F(LoginWindowTest, OpensInModeZeroWithFocusInThePasswordBox) {
  IniFile(state.usersDatPath()).write(QStringLiteral("User"), QStringLiteral("User1"), QStringLiteral("王老师"));
  IniFile(state.usersDatPath()).write(QStringLiteral("User"), QStringLiteral("User2"), QStringLiteral("李主任"));
  LoginWindow w(state, prompt);
  // Every window test sets loginMode after constructing the window and before openPage.
  state.loginMode = 0;
  w.openPage(false);
  w.show();
  // Offscreen, the window must be made active and waited for before focusWidget reports anything.
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("用户登录"));
  auto* names = w.findChild<QComboBox*>(QStringLiteral("登录名组合框"));
  auto* password = w.findChild<QLineEdit*>(QStringLiteral("登陆密码编辑框"));
  ASSERT_TRUE(names && password);
  EXPECT_EQ(names->count(), 2);
  EXPECT_EQ(names->currentText(), QStringLiteral("王老师"));
  EXPECT_EQ(QApplication::focusWidget(), password);
}

// With no recent users the name box starts empty. A failed click on the login button clears the
// password and prompts. Return in the password box then logs in: loggedIn is emitted, the window
// hides, and the name goes first in the recent list.
TEST_F(LoginWindowTest, LoggingInThroughTheWidgets) {
  LoginWindow w(state, prompt);
  bool loggedIn = false;
  QObject::connect(&w, &LoginWindow::loggedIn, [&] { loggedIn = true; });
  state.loginMode = 0;
  w.openPage(false);
  w.show();
  auto* names = w.findChild<QComboBox*>(QStringLiteral("登录名组合框"));
  auto* password = w.findChild<QLineEdit*>(QStringLiteral("登陆密码编辑框"));
  EXPECT_EQ(names->count(), 0);
  names->setEditText(QStringLiteral("李主任"));
  QTest::keyClicks(password, QStringLiteral("bad"));
  QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("登录钮")), Qt::LeftButton);
  EXPECT_FALSE(loggedIn);
  EXPECT_EQ(password->text(), QString());
  EXPECT_EQ(prompt.last().text, QStringLiteral("用户名或密码错误，请重新登录！  "));

  // Enter in the password box logs in.
  QTest::keyClicks(password, QStringLiteral("123456"));
  QTest::keyClick(password, Qt::Key_Return);
  EXPECT_TRUE(loggedIn);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(state.user.name, QStringLiteral("李主任"));
  EXPECT_EQ(readRecentUsers(state.usersDatPath()).first(), QStringLiteral("李主任"));
}

// The first close is answered with no, which keeps the window and emits nothing. The second is
// answered with yes, which emits endProgram and closes the database.
TEST_F(LoginWindowTest, ClosingTheLoginPageAsksFirst) {
  LoginWindow w(state, prompt);
  bool ended = false;
  QObject::connect(&w, &LoginWindow::endProgram, [&] { ended = true; });
  state.loginMode = 0;
  w.openPage(false);
  w.show();
  // answer queues the reply for the next question, so it has to be set before close asks.
  prompt.answer(false);
  w.close();
  EXPECT_EQ(prompt.last().text, QStringLiteral("您真的要退出系统吗？"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("询问"));
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(ended);
  prompt.answer(true);
  w.close();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(state.db.isOpen());
}

// openPage(true) opens the page for a new login inside a running program. Its exit button only
// hides the window: no question, no endProgram, and the database stays open.
TEST_F(LoginWindowTest, LeavingAReloginOnlyClosesTheWindow) {
  LoginWindow w(state, prompt);
  bool ended = false;
  QObject::connect(&w, &LoginWindow::endProgram, [&] { ended = true; });
  state.loginMode = 0;
  w.openPage(true);
  w.show();
  QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("退出登陆钮")), Qt::LeftButton);
  EXPECT_FALSE(ended);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(state.db.isOpen());
  EXPECT_TRUE(prompt.shown().empty());
}

// The private test server is stopped and started again under the running
// program: during the outage a login fails at once with the server message,
// and the first login after the restart works on a new connection.
TEST_F(Login, AServerRestartIsSurvivedWithoutRestartingTheProgram) {
  if (test::testServerDir().isEmpty()) GTEST_SKIP() << "needs the server of scripts/test.sh (SA_TEST_DB_DIR)";
  auto server = [](const char* command) { return test::controlTestServer(command); };
  db.setIdleCheckSeconds(0);  // the fixture's own connection checks before each statement
  ASSERT_EQ(service.login(QStringLiteral("王老师"), QStringLiteral("Secret1")), LoginOutcome::LoggedIn);
  // Clears earlier prompts, so the checks below see only prompts from the outage and the restart.
  prompt.clear();

  ASSERT_TRUE(server("stop"));
  // A workstation started during the outage.
  db::Connection late;
  // This connection fails to open while the server is down, but with RetryLater it is used again
  // after the restart in the last query.
  EXPECT_FALSE(late.open(test::serverParams(QStringLiteral("didododederaz")), db::Connection::OnFailure::RetryLater));
  // The elapsed time bounds how long the failing login may take, at under 10000 ms.
  QElapsedTimer outage;
  outage.start();
  EXPECT_EQ(service.login(QStringLiteral("李主任"), QStringLiteral("123456")), LoginOutcome::ServerError);
  EXPECT_LT(outage.elapsed(), 10000) << "a stopped server must not freeze the window";
  EXPECT_EQ(prompt.last().text, QStringLiteral("联系服务器失败！"));
  ASSERT_TRUE(server("start"));

  prompt.clear();
  // After the restart, the same service logs in without any prompt.
  EXPECT_EQ(service.login(QStringLiteral("李主任"), QStringLiteral("123456")), LoginOutcome::LoggedIn);
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(online(QStringLiteral("李主任")), QStringLiteral("1"));
  // Expects two accounts online: the one logged in before the stop and the one logged in after the
  // restart. The late connection can query once the server is back.
  EXPECT_EQ(late.query(QStringLiteral("select User from users where Online='1' order by User")).rowCount(), 2);
}

}  // namespace
}  // namespace sa::core
