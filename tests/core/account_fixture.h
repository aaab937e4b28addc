#pragma once
// A small school for the account tests: staff members with accounts at every
// level, two super administrators, and a helper that logs one of them in.
#include <QTemporaryDir>

#include "app/core/app_state.h"
#include "app/core/levels.h"
#include "app/core/login_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"

namespace sa::core {

class AccountTest : public test::DatabaseTest {
 public:
  void SetUp() override {
    test::qtApp();
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.appDir = dir.path();
    state.schoolName = QStringLiteral("示范学校");
    seed();
  }

  // The school's staff and accounts as every test starts with them (again).
  void seed() {
    exec(QStringLiteral("delete from users"));
    exec(QStringLiteral("delete from 教员表"));
    account(QStringLiteral("张校长"), QStringLiteral("1111"), QStringLiteral("校长室"));
    account(QStringLiteral("陈校长"), QStringLiteral("1111"), QStringLiteral("校长室"));
    account(QStringLiteral("李主任"), QStringLiteral("1110"), QStringLiteral("教务处"));
    account(QStringLiteral("孙主任"), QStringLiteral("1110"), QStringLiteral("政教处"));
    account(QStringLiteral("王老师"), QStringLiteral("1100"), QStringLiteral("语文组"));
    account(QStringLiteral("周老师"), QStringLiteral("1100"), QStringLiteral("数学组"));
    account(QStringLiteral("赵干事"), QStringLiteral("1000"), QStringLiteral("总务处"));
  }

  // A staff row and an account of the same level, password "pass" + name.
  void account(const QString& name, const QString& level, const QString& office) {
    staff(name, level, office);
    exec(QStringLiteral("insert into users (User,PassWord,Level,Office) values ('%1',%2,'%3','%4')")
             .arg(db.esc(name), passwordExpression(db, name, QStringLiteral("pass123")), level, office));
  }
  void staff(const QString& name, const QString& level = QStringLiteral("100"), const QString& office = QStringLiteral("-")) {
    exec(QStringLiteral("insert into 教员表 (Name,Level,Office) values ('%1','%2','%3')").arg(db.esc(name), db.esc(level), db.esc(office)));
  }

  // The account logged in, as a successful login leaves the shared state.
  void logIn(const QString& name) {
    LoginService login(state, prompt);
    ASSERT_EQ(login.login(name, QStringLiteral("pass123")), LoginOutcome::LoggedIn) << name.toStdString();
    prompt.clear();
  }

  QString level(const QString& name) {
    return scalar(QStringLiteral("select Level from users where User='%1'").arg(db.esc(name)));
  }
  QString staffLevel(const QString& name) {
    return scalar(QStringLiteral("select Level from 教员表 where Name='%1'").arg(db.esc(name)));
  }
  bool exists(const QString& name) {
    return scalar(QStringLiteral("select count(*) from users where User='%1'").arg(db.esc(name))) == QLatin1String("1");
  }
  bool passwordIs(const QString& name, const QString& password) {
    return scalar(QStringLiteral("select count(*) from users where User='%1' and PassWord=%2")
                      .arg(db.esc(name), passwordExpression(db, name, password))) == QLatin1String("1");
  }
  // Everything the account pages may write.
  QString snapshot() {
    return scalar(QStringLiteral("select concat((select group_concat(concat_ws('|',User,PassWord,Level,Office,ClassTutor,"
                                 "GradeID,Class,ClassID) order by User) from users),'#',"
                                 "(select group_concat(concat_ws('|',Name,Level,Office) order by ID) from 教员表))"));
  }

  QTemporaryDir dir;
  AppState state;
  ui::ScriptedPrompt prompt;
};

}  // namespace sa::core
