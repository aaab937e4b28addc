// The password digest computed in the program: it must equal what the server's
// SHA1(CONCAT(UPPER(..),':',UPPER(..))) stored for every account so far, and
// no statement may carry a typed password any more.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "app/core/account_admin_service.h"
#include "app/core/account_registration_service.h"
#include "app/core/account_user_service.h"
#include "app/core/password_digest.h"
#include "common/gbk.h"
#include "tests/core/account_fixture.h"

namespace sa::core {
namespace {

using Digest = test::DatabaseTest;

// What the accounts of a school may hold: letter cases, Chinese, quotes and
// backslashes, GBK characters whose second byte is '\' (淺 運) or '`' (乣),
// full-width letters, Greek, Cyrillic, Roman numerals, pinyin with tone marks,
// "%1", and characters GBK cannot hold (sent as "?", as they always were).
TEST_F(Digest, MatchesTheServersDigestOfTheSameTexts) {
  const char* cases[][2] = {
      {"Admin", "PassWord"},
      {"admin", "password"},
      {"王老师", "Secret1"},
      {"赵干事", "it's\\ok"},
      {"O'Brien\\", "'\\''"},
      {"淺運誠", "淺\\運"},
      {"乣俙", "`乣`"},
      {"乤媧", "a乤z媧"},
      {"ａｂｚＡ", "ｐａｓｓ"},
      {"αβωΑ", "ёяЁЯ"},
      {"ⅰⅹⅠ", "ⅱⅲ"},
      {"吕ǘ", "áàüê"},
      {"%1", "%2%1"},
      {"😀老师", "€😀·"},
      {"x", ""},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromUtf8(c[0]), password = QString::fromUtf8(c[1]);
    SCOPED_TRACE(c[0] + std::string(" / ") + c[1]);
    const QString server = scalar(QStringLiteral("select SHA1(CONCAT(UPPER('%1'),':',UPPER('%2')))")
                                      .arg(db.esc(name), db.esc(password)));
    ASSERT_EQ(server.size(), 40);
    EXPECT_EQ(passwordDigest(name, password), server);
  }
}

// Every character GBK holds, upper-cased here and by the server: the two must
// agree byte for byte, or some stored digest would stop matching.
TEST_F(Digest, UpperCasingAgreesWithTheServerOnEveryGbkCharacter) {
  QByteArray all;
  for (int c = 0x20; c < 0x7F; ++c) all += char(c);
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const QByteArray one{char(lead), char(trail)};
      // Only codes that stand for a character both ways.
      if (gbk::encode(gbk::decode(one)) == one && gbk::decode(one) != QStringLiteral("?")) all += one;
    }
  const QString server = scalar(
      QStringLiteral("select HEX(UPPER(CONVERT(X'%1' USING gbk)))").arg(QString::fromLatin1(all.toHex())));
  const QByteArray ours = gbkUpper(all).toHex().toUpper();
  ASSERT_EQ(server.size(), ours.size());
  for (qsizetype i = 0; i < ours.size(); i += 4)
    if (server.mid(i, 4).toLatin1() != ours.mid(i, 4)) {
      ADD_FAILURE() << "differs near byte " << i / 2 << ": server " << server.mid(i, 8).toStdString() << ", ours "
                    << ours.mid(i, 8).toStdString();
      break;
    }
}

// A trail byte that looks like an ASCII letter belongs to its character: upper-
// casing it would change the character (and the digest).
TEST(DigestBytes, TrailBytesAreNeverUpperCasedOnTheirOwn) {
  // 乤 is 81 61 and 媧 8B 7A: their second bytes are "a" and "z".
  const QByteArray text = gbk::encode(QStringLiteral("乤媧淺乣abcａ"));
  const QByteArray upper = gbkUpper(text);
  EXPECT_EQ(gbk::decode(upper), QStringLiteral("乤媧淺乣ABCＡ"));
  // SHA-1 of the bytes "A:B", lower-case hex as the server gives it.
  EXPECT_EQ(passwordDigest(QStringLiteral("a"), QStringLiteral("b")),
            QStringLiteral("7a4241949bb74c97d4f72cff28fba19d4548aa5d"));
}

class PasswordTravel : public AccountTest {
 protected:
  // Every statement the server receives meanwhile lands in its general log,
  // a file here: the log table would store the GBK bytes as UTF-8 and
  // garble them.
  void startLog() {
    previousFile_ = scalar(QStringLiteral("select @@global.general_log_file"));
    exec(QStringLiteral("set global general_log=0"));
    exec(QStringLiteral("set global log_output='FILE'"));
    exec(QStringLiteral("set global general_log_file=%1").arg(db.quoted(logFile())));
    exec(QStringLiteral("set global general_log=1"));
  }
  QStringList stopLog() {
    exec(QStringLiteral("set global general_log=0"));
    exec(QStringLiteral("set global general_log_file=%1").arg(db.quoted(previousFile_)));
    QFile f(logFile());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << logFile().toStdString();
    return gbk::decode(f.readAll()).split(QLatin1Char('\n'));
  }
  QString logFile() const { return logDir_.filePath(QStringLiteral("general.log")); }

  QTemporaryDir logDir_;
  QString previousFile_;
};

TEST_F(PasswordTravel, NoStatementHoldsATypedPassword) {
  staff(QStringLiteral("钱老师"));
  staff(QStringLiteral("吴老师"));
  const QStringList secrets = {QStringLiteral("Rg7q'x"), QStringLiteral("淺密碼"), QStringLiteral("Kp2zv9"),
                               QStringLiteral("Wm4\\tn"), QStringLiteral("Hb8yuq"), QStringLiteral("Tj5cse")};
  startLog();
  {
    AccountRegistrationService registration(state, prompt);
    ASSERT_EQ(registration.registerUser(QStringLiteral("钱老师"), secrets[0], secrets[0], QStringLiteral("aB3dE5gH9"),
                                        QStringLiteral("aB3dE5gH9"), true),
              AccountRegistrationService::Outcome::Registered);
    LoginService login(state, prompt);
    ASSERT_EQ(login.login(QStringLiteral("钱老师"), secrets[0]), LoginOutcome::LoggedIn);
    ASSERT_TRUE(registration.changePassword(secrets[0], secrets[1], secrets[1]));
    ASSERT_TRUE(logout(state));
    ASSERT_EQ(login.login(QStringLiteral("钱老师"), secrets[1]), LoginOutcome::LoggedIn);
  }
  logIn(QStringLiteral("张校长"));
  {
    AccountAdminService admins(state, prompt);
    admins.load();
    ASSERT_TRUE(admins.save(AccountAdminService::FormMode::Add, {}, QStringLiteral("吴老师"), secrets[2], secrets[2],
                            {true, false, false, false}));
    ASSERT_TRUE(admins.changeOwnPassword(QStringLiteral("吴老师"), secrets[2], secrets[3], secrets[3]));
    AccountUserService users(state, prompt);
    ASSERT_TRUE(users.setPassword(QStringLiteral("钱老师"), secrets[4]));
    ASSERT_TRUE(admins.changeOwnPassword(QStringLiteral("张校长"), QStringLiteral("pass123"), secrets[5], secrets[5]));
  }
  ASSERT_TRUE(logout(state));
  const QStringList log = stopLog();

  // The log did see the work (the accounts' names travel as before)...
  EXPECT_TRUE(log.filter(QStringLiteral("钱老师")).size() >= 4);
  EXPECT_TRUE(log.filter(QStringLiteral("吴老师")).size() >= 2);
  // ...but no password, in any letter case, and the digests match what is stored.
  for (const QString& s : secrets) EXPECT_TRUE(log.filter(s, Qt::CaseInsensitive).isEmpty()) << s.toStdString();
  EXPECT_TRUE(log.filter(QStringLiteral("pass123"), Qt::CaseInsensitive).isEmpty());
  EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral("SHA1|UPPER"), QRegularExpression::CaseInsensitiveOption))
                  .isEmpty());
  EXPECT_TRUE(passwordIs(QStringLiteral("钱老师"), secrets[4]));
  EXPECT_TRUE(passwordIs(QStringLiteral("吴老师"), secrets[3]));
  EXPECT_TRUE(passwordIs(QStringLiteral("张校长"), secrets[5]));
  EXPECT_EQ(scalar(QStringLiteral("select PassWord=SHA1(CONCAT(UPPER('张校长'),':',UPPER('%1'))) from users "
                                  "where User='张校长'")
                       .arg(db.esc(secrets[5]))),
            QStringLiteral("1"));
}

// GBK cannot hold some characters; stored, each would count as "?" and "?"
// would open the account. Every way to set a password refuses them.
TEST_F(PasswordTravel, PasswordsGbkCannotHoldAreRefusedEverywhere) {
  const QString bad = QStringLiteral("ab😀cdef");
  staff(QStringLiteral("钱老师"));
  staff(QStringLiteral("吴老师"));
  logIn(QStringLiteral("张校长"));
  const QString before = snapshot();
  AccountAdminService admins(state, prompt);
  admins.load();
  AccountUserService users(state, prompt);
  AccountRegistrationService registration(state, prompt);
  const std::pair<const char*, std::function<bool()>> attempts[] = {
      {"add administrator",
       [&] {
         return admins.save(AccountAdminService::FormMode::Add, {}, QStringLiteral("吴老师"), bad, bad,
                            {true, false, false, false});
       }},
      {"own password", [&] { return admins.changeOwnPassword(QStringLiteral("张校长"), QStringLiteral("pass123"), bad, bad); }},
      {"set password", [&] { return users.setPassword(QStringLiteral("王老师"), bad); }},
      {"change password", [&] { return registration.changePassword(QStringLiteral("pass123"), bad, bad); }},
      {"register",
       [&] {
         return registration.registerUser(QStringLiteral("钱老师"), bad, bad, QStringLiteral("aB3dE5gH9"),
                                          QStringLiteral("aB3dE5gH9"), true) ==
                AccountRegistrationService::Outcome::Registered;
       }},
  };
  for (const auto& [what, attempt] : attempts) {
    SCOPED_TRACE(what);
    prompt.clear();
    EXPECT_FALSE(attempt());
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("“密码”中有不能保存的字符"))) << prompt.last().text.toStdString();
    EXPECT_EQ(snapshot(), before);
  }
}

}  // namespace
}  // namespace sa::core
