/*
 * Checks a self-registration and inserts the new account, and changes the logged-in user's
 * password. Both show each outcome through `prompt_`. `registerUser` checks the filled fields, the
 * password length, the confirmation and the captcha, then looks the name up in `教员表` and `users`.
 * It copies the staff row's level and office, and the class the person tutors, into a new `users`
 * row. Its Outcome tells the page whether to keep going, draw a new captcha or end the program.
 * `failures_` counts unknown names across calls.
 */
#include "app/core/account_registration_service.h"

#include <QRandomGenerator>

#include "app/core/account_user_service.h"
#include "app/core/levels.h"
#include "app/core/login_service.h"
#include "common/gbk.h"
#include "common/spaces.h"

namespace sa::core {

using ui::Icon;

QString newCaptcha() {
  static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  QRandomGenerator* random = QRandomGenerator::global();
  QString out;
  for (int i = 0; i < 9; ++i) {
    // Each of the nine characters is, with equal chance, a digit or one of the 52 letters. A
    // captcha such as "a7K2mQ9xB" can mix both.
    if (random->bounded(2) == 0)
      out += QChar(u'0' + random->bounded(10));
    else
      out += letters.at(random->bounded(letters.size()));
  }
  return out;
}

bool captchaMatches(const QString& typed, const QString& captcha) {
  // Case is accepted only as a whole. For "a7K", the inputs "a7K", "a7k" and "A7K" match, but
  // "A7k" does not. An empty captcha never matches.
  return !captcha.isEmpty() && (typed == captcha || typed == captcha.toLower() || typed == captcha.toUpper());
}

bool passwordLengthAllowed(const QString& password) {
  // The length is counted in GBK bytes, where a Chinese character takes two. For example, "abcdef"
  // gives 6 bytes and is allowed, "abc中" gives 5 and is refused, and four Chinese characters give
  // 8 and are allowed.
  const qsizetype bytes = gbk::encode(password).size();
  return bytes >= 6 && bytes <= 8;
}

AccountRegistrationService::Outcome AccountRegistrationService::registerUser(
    const QString& name, const QString& password, const QString& confirmation, const QString& typedCaptcha,
    const QString& captcha, bool masked) {
  if (removeSpaces(name).isEmpty()) {
    prompt_.message(QStringLiteral("  请填写用户名。"));
    return Outcome::Refused;
  }
  if (removeSpaces(password).isEmpty()) {
    prompt_.message(QStringLiteral("  请填写用户密码。"));
    return Outcome::Refused;
  }
  if (removeSpaces(typedCaptcha).isEmpty()) {
    prompt_.message(QStringLiteral("  请填写用户验证码。"));
    return Outcome::Refused;
  }
  if (!passwordLengthAllowed(password)) {
    prompt_.message(QStringLiteral("  密码最少6位，最多8位，可以是数字或字母。"));
    return Outcome::Refused;
  }
  if (masked && password != confirmation) {
    prompt_.message(QStringLiteral("  您输入的密码不一致。"));
    return Outcome::Refused;
  }
  // The captcha is tested only after the field, length and confirmation checks pass. Only this
  // failure asks the page for a new captcha.
  if (!captchaMatches(typedCaptcha, captcha)) {
    prompt_.message(QStringLiteral("验证码错误。"), QStringLiteral("错误提示"), Icon::Error);
    return Outcome::NewCaptcha;
  }
  if (!checkNewPassword(prompt_, password)) return Outcome::Refused;

  db::Connection& db = state_.db;
  db::Result staff =
      db.query(QStringLiteral("select Name,Level,Office from 教员表 where Name=") + db.quoted(name) + QStringLiteral(";"));
  if (!staff) {
    prompt_.message(QStringLiteral("连接数据库错误"), QStringLiteral("错误！"), Icon::Error);
    return Outcome::Refused;
  }
  if (staff.rowCount() == 0) {
    prompt_.message(QStringLiteral("你不是") + state_.schoolName + QStringLiteral("的教员，不允许注册。"),
                    QStringLiteral("错误"), Icon::Error);
    // Only names missing from `教员表` are counted. On the third one, the connection is closed and
    // the program is asked to end. A successful registration sets the count back to 0.
    if (++failures_ >= 3) {
      prompt_.message(QStringLiteral("抱歉！你注册太频繁！"), QStringLiteral("错误！"), Icon::Error);
      db.close();
      return Outcome::Ended;
    }
    return Outcome::Refused;
  }
  // Anyone at the login page can register under a staff name, so a name
  // whose staff row carries an administrator's level is never registered
  // here: its account comes from an administrator.
  const QString level = staff.value(1);
  if (levelNumber(level) - levelNumber(kHighestRegisteredLevel) > kLevelEpsilon) {
    prompt_.message(kRegistrationNeedsAdministrator, QStringLiteral("不能注册"), Icon::Exclamation);
    return Outcome::Refused;
  }
  QString office = staff.value(2);
  // A staff office of "-" is stored as an empty office.
  if (office == QLatin1String("-")) office.clear();

  db::Result existing = db.query(QStringLiteral("select * from users where User=") + db.quoted(name) + QStringLiteral(";"));
  if (!existing) {
    prompt_.message(QStringLiteral(" 验证用户是否注册失败。"), QStringLiteral("错误"), Icon::Error);
    return Outcome::Refused;
  }
  if (existing.rowCount() > 0) {
    prompt_.message(QStringLiteral("您已经注册过，请联系管理员发给您新的密码"));
    return Outcome::Refused;
  }
  db::Result tutor =
      db.query(QStringLiteral("select Class from 班级表 where ClassTutor=") + db.quoted(name) + QStringLiteral(";"));
  if (!tutor) {
    prompt_.message(QStringLiteral("不能获得用户是否班主任信息，注册失败。"), QStringLiteral("错误"), Icon::Error);
    return Outcome::Refused;
  }
  // When the person tutors several classes, only the first row's class is stored.
  const QString tutorClass = tutor.rowCount() > 0 ? tutor.value(0) : QString();
  if (!db.execute(QStringLiteral("insert into users (User,PassWord,Office,Level,ClassTutor) values (") +
                  db.quoted(name) + QStringLiteral(",") + passwordExpression(db, name, password) +
                  QStringLiteral(",") + db.quoted(office) + QStringLiteral(",") + db.quoted(level) +
                  QStringLiteral(",") + db.quoted(tutorClass) + QStringLiteral(");"))) {
    prompt_.message(QStringLiteral("注册失败。"), QStringLiteral("错误"), Icon::Error);
    return Outcome::Refused;
  }
  // The registration stands either way. An empty result from `rebuildTeachingLists` gives the
  // success message, and anything else gives an error message.
  if (rebuildTeachingLists(db, {name}).isEmpty())
    prompt_.message(QStringLiteral("注册成功，系统可能已分配给您一定的权限。"), QStringLiteral("注册成功"),
                    Icon::Information);
  else
    prompt_.message(QStringLiteral("不能获得用户任课信息，可能不影响您使用。"), QStringLiteral("错误"), Icon::Error);
  failures_ = 0;
  return Outcome::Registered;
}

bool AccountRegistrationService::changePassword(const QString& oldPassword, const QString& newPassword,
                                                const QString& confirmation) {
  // Without a logged-in user, the method returns false and shows no message.
  if (!state_.user.loggedIn) return false;
  if (oldPassword.isEmpty()) {
    prompt_.message(QStringLiteral("  请输入原来密码。"));
    return false;
  }
  if (newPassword != confirmation) {
    prompt_.message(QStringLiteral("  您输入的新密码和确认新密码不一致。"));
    return false;
  }
  // The registration's rule holds for a changed password too: never empty.
  if (removeSpaces(newPassword).isEmpty() || !passwordLengthAllowed(newPassword)) {
    prompt_.message(QStringLiteral("  密码最少6位，最多8位，可以是数字或字母。"));
    return false;
  }
  if (!checkNewPassword(prompt_, newPassword)) return false;
  db::Connection& db = state_.db;
  const QString name = state_.user.name;
  // The old password is checked by building its expression for this user and matching the stored
  // value. A missing row means the old password was wrong.
  db::Result r = db.query(QStringLiteral("select PassWord from users where User=") + db.quoted(name) +
                          QStringLiteral(" and PassWord=") + passwordExpression(db, name, oldPassword) +
                          QStringLiteral(";"));
  if (!r) {
    prompt_.message(QStringLiteral("  旧密码验证失败，不能注册。"));
    return false;
  }
  if (r.rowCount() == 0) {
    prompt_.message(QStringLiteral("  您输入的旧密码是错误的。"));
    return false;
  }
  const QString expression = passwordExpression(db, name, newPassword);
  // Zero affected rows is treated as a failure, just as a failed statement is.
  if (!db.execute(QStringLiteral("update users set PassWord=") + expression + QStringLiteral("  where User=") +
                  db.quoted(name) + QStringLiteral(";")) ||
      db.affectedRows() < 1) {
    prompt_.message(QStringLiteral("  密码修改失败。"));
    return false;
  }
  // Logout finds the account by this expression.
  state_.user.passwordExpression = expression;
  prompt_.message(QStringLiteral("  密码修改成功。"));
  return true;
}

}  // namespace sa::core
