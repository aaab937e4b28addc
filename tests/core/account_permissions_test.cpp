// Who may change whom: every actor level against every target level on the
// administrator page, the account list and the own-password page, and the
// last super administrator, who can be neither deleted nor demoted anywhere.
#include "app/core/account_admin_service.h"
#include "app/core/account_user_service.h"
#include "tests/core/account_fixture.h"

namespace sa::core {
namespace {

using Mode = AccountAdminService::FormMode;

// The four level boxes in order: 1000, 1110 and 1111 set the first one, three or all four.
const LevelBoxes k1000{true, false, false, false};
const LevelBoxes k1110{true, true, true, false};
const LevelBoxes k1111{true, true, true, true};

// UserPassword, UserLevel and UserDelete act through the account list. AdminDelete and AdminModify
// act through the administrator page, and OwnPassword through the own-password page.
enum class Op { UserPassword, UserLevel, UserDelete, AdminDelete, AdminModify, OwnPassword };

struct Case {
  const char* actor;
  const char* target;
  bool allowed;
};

// 1111 acts on everyone; 1110 on 1110 and below; 1100 on nobody (the pages
// need 1110).
const Case kCases[] = {
    {"张校长", "陈校长", true},  {"张校长", "孙主任", true},  {"张校长", "周老师", true},
    {"李主任", "陈校长", false}, {"李主任", "孙主任", true},  {"李主任", "周老师", true},
    {"王老师", "陈校长", false}, {"王老师", "孙主任", false}, {"王老师", "周老师", false},
};

class AccountPermissions : public AccountTest {
 protected:
  // Runs the operation with every question answered yes; true when it changed
  // the target.
  void check(Op op) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.actor) + " -> " + c.target);
      // The administrator page lists only levels above 1100.
      const bool adminPage = op == Op::AdminDelete || op == Op::AdminModify;
      if (adminPage && QString::fromUtf8(c.target) == QStringLiteral("周老师")) continue;
      // Allowed cases change the data, so each case starts from freshly seeded accounts.
      seed();
      const QString actor = QString::fromUtf8(c.actor);
      const QString target = QString::fromUtf8(c.target);
      logIn(actor);
      const QString before = snapshot();
      // Two yes answers are queued so that no confirmation question can stop an allowed change.
      prompt.answer(true).answer(true);
      bool done = false;
      switch (op) {
        case Op::UserPassword: done = AccountUserService(state, prompt).setPassword(target, QStringLiteral("neu123")); break;
        case Op::UserLevel: done = AccountUserService(state, prompt).setLevelCode(target, QStringLiteral("1")); break;
        case Op::UserDelete: done = AccountUserService(state, prompt).remove(target); break;
        case Op::AdminDelete: {
          AccountAdminService a(state, prompt);
          done = a.load() && a.remove(target);
          break;
        }
        case Op::AdminModify: {
          AccountAdminService a(state, prompt);
          // The placeholder keeps the password, and k1000 demotes the target, which counts as a
          // change.
          done = a.load() && a.save(Mode::Modify, target, target, QStringLiteral("******"), QStringLiteral("******"), k1000);
          break;
        }
        case Op::OwnPassword:
          // Every seeded account has the same password, so the old password is right and only
          // permission decides the outcome.
          done = AccountAdminService(state, prompt)
                     .changeOwnPassword(target, QStringLiteral("pass123"), QStringLiteral("neu123"), QStringLiteral("neu123"));
          break;
      }
      EXPECT_EQ(done, c.allowed);
      if (c.allowed) {
        EXPECT_NE(snapshot(), before);
      } else {
        // A refusal must leave the snapshot unchanged, and its last message must be the common
        // refusal text.
        EXPECT_EQ(snapshot(), before);
        ASSERT_FALSE(prompt.messages().isEmpty());
        EXPECT_EQ(prompt.messages().last(), refusalMessage());
      }
      prompt.clear();
    }
  }
};

TEST_F(AccountPermissions, AccountListPassword) { check(Op::UserPassword); }
TEST_F(AccountPermissions, AccountListLevel) { check(Op::UserLevel); }
TEST_F(AccountPermissions, AccountListDelete) { check(Op::UserDelete); }
TEST_F(AccountPermissions, AdministratorDelete) { check(Op::AdminDelete); }
TEST_F(AccountPermissions, AdministratorModify) { check(Op::AdminModify); }
TEST_F(AccountPermissions, OwnPasswordPageOnAnotherAccount) { check(Op::OwnPassword); }

// Granting: nobody gives more than he has, himself included.
TEST_F(AccountPermissions, NoOneBelow1111GrantsOrTakesLevel1111) {
  struct Grant {
    const char* actor;
    const char* what;
    std::function<bool(AccountPermissions&)> run;
    bool allowed;
  };
  auto addSuper = [](AccountPermissions& f) {
    AccountAdminService a(f.state, f.prompt);
    return a.load() && a.save(Mode::Add, QString(), QStringLiteral("新老师"), QStringLiteral("abc123"),
                              QStringLiteral("abc123"), k1111);
  };
  auto raiseSelf = [](AccountPermissions& f) {
    // The modify path asks a confirmation, which is answered yes so that only the level rule can
    // refuse.
    f.prompt.answer(true);
    AccountAdminService a(f.state, f.prompt);
    return a.load() && a.save(Mode::Modify, f.state.user.name, f.state.user.name, QStringLiteral("******"),
                              QStringLiteral("******"), k1111);
  };
  auto raiseSelfOnList = [](AccountPermissions& f) {
    // Code 4 is 1111.
    return AccountUserService(f.state, f.prompt).setLevelCode(f.state.user.name, QStringLiteral("4"));
  };
  auto raiseOther = [](AccountPermissions& f) {
    return AccountUserService(f.state, f.prompt).setLevelCode(QStringLiteral("周老师"), QStringLiteral("4"));
  };
  auto add1110 = [](AccountPermissions& f) {
    AccountAdminService a(f.state, f.prompt);
    return a.load() && a.save(Mode::Add, QString(), QStringLiteral("新老师"), QStringLiteral("abc123"),
                              QStringLiteral("abc123"), k1110);
  };
  // A 1110 account may add a 1110 but may not add, raise itself to, or raise anyone to 1111. A
  // 1111 account may do both.
  const Grant grants[] = {
      {"李主任", "add a 1111", addSuper, false},      {"张校长", "add a 1111", addSuper, true},
      {"李主任", "raise himself", raiseSelf, false},  {"李主任", "raise himself on the list", raiseSelfOnList, false},
      {"李主任", "raise another", raiseOther, false}, {"张校长", "raise another", raiseOther, true},
      {"李主任", "add a 1110", add1110, true},
  };
  // Each pass reseeds and adds the staff row again, so only the last grant, the 1110 addition,
  // remains for the checks after the loop.
  for (const Grant& g : grants) {
    SCOPED_TRACE(std::string(g.actor) + ": " + g.what);
    seed();
    staff(QStringLiteral("新老师"));
    logIn(QString::fromUtf8(g.actor));
    const QString before = snapshot();
    EXPECT_EQ(g.run(*this), g.allowed);
    if (!g.allowed) {
      EXPECT_EQ(snapshot(), before);
      EXPECT_TRUE(prompt.messages().contains(refusalMessage()));
    }
    prompt.clear();
  }
  // Added or raised administrators carry their level in their staff row, so
  // the synchronisation keeps it.
  EXPECT_EQ(level(QStringLiteral("新老师")), QStringLiteral("1110"));
  EXPECT_EQ(staffLevel(QStringLiteral("新老师")), QStringLiteral("1110"));
}

TEST_F(AccountPermissions, TheLastSuperAdministratorCanBeNeitherDeletedNorDemoted) {
  // With one of the two 1111 accounts deleted, the logged-in one is the last.
  exec(QStringLiteral("delete from users where User='陈校长'"));
  logIn(QStringLiteral("张校长"));
  const QString me = QStringLiteral("张校长");
  const QString before = snapshot();
  {
    AccountAdminService a(state, prompt);
    ASSERT_TRUE(a.load());
    EXPECT_FALSE(a.remove(me));
    EXPECT_EQ(prompt.last().text, lastSuperDeletionMessage(me));
    // The confirmation is answered yes, so the refusal must come from the last-super rule and not
    // from a declined question.
    prompt.answer(true);
    EXPECT_FALSE(a.save(Mode::Modify, me, me, QStringLiteral("******"), QStringLiteral("******"), k1110));
    EXPECT_EQ(prompt.last().text, lastSuperDemotionMessage(me));
  }
  {
    AccountUserService u(state, prompt);
    EXPECT_FALSE(u.setLevelCode(me, QStringLiteral("3")));
    EXPECT_EQ(prompt.last().text, lastSuperDemotionMessage(me));
    prompt.answer(true);
    EXPECT_FALSE(u.remove(me));
    EXPECT_EQ(prompt.last().text, lastSuperDeletionMessage(me));
  }
  // None of the four attempts changed anything, and the logged-in level is still 1111.
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(state.user.levelText, QStringLiteral("1111"));

  // With a second one, either may go.
  exec(QStringLiteral("insert into users (User,Level) values ('陈校长','1111')"));
  prompt.answer(true);
  AccountAdminService a(state, prompt);
  ASSERT_TRUE(a.load());
  EXPECT_TRUE(a.save(Mode::Modify, me, me, QStringLiteral("******"), QStringLiteral("******"), k1110));
  EXPECT_EQ(level(me), QStringLiteral("1110"));
  EXPECT_EQ(staffLevel(me), QStringLiteral("1110"));
  EXPECT_EQ(state.user.levelText, QStringLiteral("1110"));  // the logged-in level follows
}

TEST_F(AccountPermissions, QuotesAndBackslashesPassThroughEveryBox) {
  // A name and a password with quotes, backslashes, a semicolon and a comment marker, sent through
  // every service call.
  const QString name = QStringLiteral("O'Brien\\老师");
  const QString password = QStringLiteral("p'w\\d;--");
  staff(name, QStringLiteral("100"), QStringLiteral("教'务处"));
  // A class row names the teacher in Subject3T. The synchronisation below is expected to write
  // that class into the account as "<初一'1班<".
  exec(QStringLiteral("insert into 班级表 (Class,GradeID,ClassID,Subject3T) values ('初一''1班','1','1','%1')").arg(db.esc(name)));
  logIn(QStringLiteral("张校长"));
  AccountAdminService admins(state, prompt);
  ASSERT_TRUE(admins.load());
  ASSERT_TRUE(admins.save(Mode::Add, QString(), name, password, password, k1110));
  EXPECT_TRUE(passwordIs(name, password));
  // The new account takes its office, quote included, from its staff row.
  EXPECT_EQ(scalar(QStringLiteral("select Office from users where User='%1'").arg(db.esc(name))), QStringLiteral("教'务处"));
  ASSERT_TRUE(admins.changeOwnPassword(name, password, QStringLiteral("x'y"), QStringLiteral("x'y")));
  EXPECT_TRUE(passwordIs(name, QStringLiteral("x'y")));

  AccountUserService users(state, prompt);
  ASSERT_TRUE(users.showName(name));
  ASSERT_EQ(users.rows().size(), 1);
  // The 1110 account shows code 3 on the list.
  EXPECT_EQ(users.rows().first().levelCode, QStringLiteral("3"));
  ASSERT_TRUE(users.setLevelCode(name, QStringLiteral("2")));
  // SQL-like text must be stored as a literal password.
  ASSERT_TRUE(users.setPassword(name, QStringLiteral("'); drop table users; --")));
  EXPECT_TRUE(passwordIs(name, QStringLiteral("'); drop table users; --")));
  prompt.answer(true);
  ASSERT_TRUE(users.synchronise());
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',Level,Class) from users where User='%1'").arg(db.esc(name))),
            QStringLiteral("1100|<初一'1班<"));
  prompt.answer(true);
  ASSERT_TRUE(users.remove(name));
  // The removal is confirmed with yes, and the account is gone.
  EXPECT_FALSE(exists(name));
}

}  // namespace
}  // namespace sa::core
