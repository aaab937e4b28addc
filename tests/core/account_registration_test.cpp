// Self-registration from the login page and a user's own password change.
#include "app/core/account_registration_service.h"
#include "tests/core/account_fixture.h"

namespace sa::core {
namespace {

using Outcome = AccountRegistrationService::Outcome;

class AccountRegistration : public AccountTest {
 protected:
  // The expected captcha is always "aB3dE5gH9" and the typed one defaults to the same text, so a
  // test that is not about the captcha passes that check. Confirmation and masking default to off,
  // and the table test below only fills in a confirmation when masked is true.
  Outcome registerAs(const QString& name, const QString& password, const QString& confirmation = {},
                     bool masked = false, const QString& typed = QStringLiteral("aB3dE5gH9")) {
    return service.registerUser(name, password, confirmation, typed, QStringLiteral("aB3dE5gH9"), masked);
  }
  // Built from the state and prompt of AccountTest, which is constructed before this member, so
  // the service sees the same database and records into the same prompt that the assertions read.
  AccountRegistrationService service{state, prompt};
};

// Each level is tried on a staff member whose account is gone. Even " 1111", with a leading space,
// must be refused, so the level test cannot depend on an exact string match for "1111".
TEST_F(AccountRegistration, AStaffRowAbove1100SendsThePersonToAnAdministrator) {
  // A super administrator whose account was deleted, and other spellings of
  // levels above 1100: nobody at the login page may take them.
  for (const char* staffLevel : {"1111", "1110", "9999", " 1111"}) {
    SCOPED_TRACE(staffLevel);
    // Every round starts again from seed(), so the level written in one round does not carry into
    // the next.
    seed();
    exec(QStringLiteral("delete from users where User='张校长'"));
    exec(QStringLiteral("update 教员表 set Level='%1' where Name='张校长'").arg(QString::fromLatin1(staffLevel)));
    prompt.clear();
    EXPECT_EQ(registerAs(QStringLiteral("张校长"), QStringLiteral("abc123")), Outcome::Refused);
    EXPECT_EQ(prompt.messages(), QStringList{kRegistrationNeedsAdministrator});
    EXPECT_FALSE(exists(QStringLiteral("张校长")));
    EXPECT_EQ(service.failures(), 0);  // a staff member, not a stranger
  }
}

// The class row names 钱老师 both as tutor and as the Subject2 teacher of 初三2班, so the new account is
// expected to get both the tutor field and the teaching lists.
TEST_F(AccountRegistration, AStaffRowAt1100RegistersWithOfficeTutorClassAndTeachingLists) {
  staff(QStringLiteral("钱老师"), QStringLiteral("1100"), QStringLiteral("-"));
  exec(QStringLiteral("insert into 班级表 (Class,GradeID,ClassID,ClassTutor,Subject2T) values ('初三2班','3','2','钱老师','钱老师')"));
  ASSERT_EQ(registerAs(QStringLiteral("钱老师"), QStringLiteral("abc123")), Outcome::Registered);
  EXPECT_EQ(prompt.last().text, QStringLiteral("注册成功，系统可能已分配给您一定的权限。"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("注册成功"));
  // With '|' as separator, the expected "1100||初三2班|<3<|<初三2班<|<2<" reads as Level 1100, an empty
  // Office (the staff row gave "-"), tutor of 初三2班, then the grade, class and class id lists, each
  // item wrapped in '<'.
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',Level,Office,ClassTutor,GradeID,Class,ClassID) from users "
                                  "where User='钱老师'")),
            QStringLiteral("1100||初三2班|<3<|<初三2班<|<2<"));
  // The password typed as "abc123" is expected to be stored in its upper-case form.
  EXPECT_TRUE(passwordIs(QStringLiteral("钱老师"), QStringLiteral("ABC123")));
}

// Each case is valid in every box before the one it breaks, so the message shows which check comes
// first. The order is name, password, captcha presence, password length and characters,
// confirmation, captcha value, and finally an existing account.
TEST_F(AccountRegistration, BoxesAreCheckedInOrder) {
  staff(QStringLiteral("钱老师"), QStringLiteral("1000"));
  struct Case {
    const char* name;
    const char* password;
    const char* confirmation;
    bool masked;
    const char* typed;
    Outcome outcome;
    const char* message;
  };
  // The full-width space in the first name still counts as blank. "abc12" and "abc123456" fall
  // outside 6 to 8 characters, and "密码密码1" is refused for its characters. "Ab3dE5gH9" differs from
  // the expected captcha in case only, yet it fails, while the all-lower form registers. The last
  // row then meets the account just made.
  const Case cases[] = {
      {"　 ", "abc123", "", false, "aB3dE5gH9", Outcome::Refused, "  请填写用户名。"},
      {"钱老师", "  ", "", false, "aB3dE5gH9", Outcome::Refused, "  请填写用户密码。"},
      {"钱老师", "abc123", "", false, " ", Outcome::Refused, "  请填写用户验证码。"},
      {"钱老师", "abc12", "", false, "aB3dE5gH9", Outcome::Refused, "  密码最少6位，最多8位，可以是数字或字母。"},
      {"钱老师", "abc123456", "", false, "aB3dE5gH9", Outcome::Refused, "  密码最少6位，最多8位，可以是数字或字母。"},
      {"钱老师", "密码密码1", "", false, "aB3dE5gH9", Outcome::Refused, "  密码最少6位，最多8位，可以是数字或字母。"},
      {"钱老师", "abc123", "abc124", true, "aB3dE5gH9", Outcome::Refused, "  您输入的密码不一致。"},
      {"钱老师", "abc123", "", false, "Ab3dE5gH9", Outcome::NewCaptcha, "验证码错误。"},
      {"钱老师", "abc123", "", false, "ab3de5gh9", Outcome::Registered, nullptr},
      {"钱老师", "abc12345", "", false, "AB3DE5GH9", Outcome::Refused, "您已经注册过，请联系管理员发给您新的密码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "registered");
    prompt.clear();
    EXPECT_EQ(registerAs(QString::fromUtf8(c.name), QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation),
                         c.masked, QString::fromUtf8(c.typed)),
              c.outcome);
    // A null message marks the registering case, whose success text is checked in the 1100 test
    // instead.
    if (c.message) {
      EXPECT_EQ(prompt.messages().first(), QString::fromUtf8(c.message));
    }
  }
  // The account keeps level 1000 from the staff row, so none of the refused attempts changed it.
  EXPECT_EQ(level(QStringLiteral("钱老师")), QStringLiteral("1000"));
}

// A name missing from the staff table counts as a failure. The first two refusals return Refused,
// and the third returns Ended, adds a closing message after the refusal and closes the database.
TEST_F(AccountRegistration, TheThirdStrangerEndsTheProgram) {
  for (int i = 1; i <= 3; ++i) {
    prompt.clear();
    const Outcome o = registerAs(QStringLiteral("路人"), QStringLiteral("abc123"));
    EXPECT_EQ(prompt.messages().first(), QStringLiteral("你不是示范学校的教员，不允许注册。"));
    EXPECT_EQ(o, i < 3 ? Outcome::Refused : Outcome::Ended);
  }
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("抱歉！你注册太频繁！"));
  EXPECT_FALSE(state.db.isOpen());
}

// The apostrophe, backslash and semicolon have to survive the insert and come back unchanged when
// the password is compared.
TEST_F(AccountRegistration, QuotesInNamesAndPasswordsAreStoredAsTyped) {
  const QString name = QStringLiteral("O'Neil\\老师");
  staff(name, QStringLiteral("1000"));
  ASSERT_EQ(registerAs(name, QStringLiteral("a'b\\c;")), Outcome::Registered);
  EXPECT_TRUE(passwordIs(name, QStringLiteral("a'b\\c;")));
  // The total of 8 users is checked so that the one registration adds exactly one row.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from users")), QStringLiteral("8"));
}

// The captcha is nine ASCII letters or digits. It matches when typed exactly, all upper case or
// all lower case. An empty input never matches, even against an empty captcha.
TEST_F(AccountRegistration, CaptchaHasNineLettersOrDigitsAndMatchesInThreeForms) {
  const QString c = newCaptcha();
  ASSERT_EQ(c.size(), 9);
  for (QChar ch : c) EXPECT_TRUE(ch.isDigit() || (ch.unicode() < 128 && ch.isLetter()));
  EXPECT_TRUE(captchaMatches(c, c));
  EXPECT_TRUE(captchaMatches(c.toUpper(), c));
  EXPECT_TRUE(captchaMatches(c.toLower(), c));
  EXPECT_FALSE(captchaMatches(QString(), QString()));
}

// Each refused change must show exactly one message and leave the old password in place. Blank and
// all-space new passwords both fail the length rule. The accepted change, which includes a quote,
// must still let logout find the row and turn Online from 1 to 0.
TEST_F(AccountRegistration, OwnPasswordChangeKeepsLogoutWorking) {
  logIn(QStringLiteral("王老师"));
  struct Case {
    const char* old;
    const char* fresh;
    const char* confirmation;
    const char* message;
  };
  const Case refused[] = {
      {"", "neu123", "neu123", "  请输入原来密码。"},
      {"pass123", "neu123", "neu124", "  您输入的新密码和确认新密码不一致。"},
      {"pass123", "   ", "   ", "  密码最少6位，最多8位，可以是数字或字母。"},
      {"pass123", "", "", "  密码最少6位，最多8位，可以是数字或字母。"},
      {"wrong", "neu123", "neu123", "  您输入的旧密码是错误的。"},
  };
  for (const Case& c : refused) {
    prompt.clear();
    EXPECT_FALSE(service.changePassword(QString::fromUtf8(c.old), QString::fromUtf8(c.fresh),
                                        QString::fromUtf8(c.confirmation)));
    EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(c.message)});
  }
  EXPECT_TRUE(passwordIs(QStringLiteral("王老师"), QStringLiteral("pass123")));
  prompt.clear();
  ASSERT_TRUE(service.changePassword(QStringLiteral("pass123"), QStringLiteral("neu'123"), QStringLiteral("neu'123")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  密码修改成功。")});
  EXPECT_TRUE(passwordIs(QStringLiteral("王老师"), QStringLiteral("neu'123")));
  EXPECT_EQ(scalar(QStringLiteral("select Online from users where User='王老师'")), QStringLiteral("1"));
  EXPECT_TRUE(logout(state));
  EXPECT_EQ(scalar(QStringLiteral("select Online from users where User='王老师'")), QStringLiteral("0"));
}

}  // namespace
}  // namespace sa::core
