/*
 * Carries out page 4's changes on the users table and keeps the rows last read in rows_ for the
 * page to draw. Each change first checks that the actor is at least level 1110, then that the
 * target's stored level does not rank above the actor, and only then writes. Level changes and
 * deletions go through changeKeepingASuper, so such a write never commits without a super
 * administrator left. synchronise makes the users table follow the staff table in one transaction.
 * Changes to the logged-in account are copied back into AppState and reported through
 * onLoggedInUserChanged.
 */
#include "app/core/account_user_service.h"

#include <algorithm>

#include "app/core/account_admin_service.h"
#include "app/core/account_rules.h"
#include "app/core/levels.h"
#include "app/core/login_service.h"
#include "app/core/operation_log.h"
#include "common/spaces.h"
#include "common/teaching_list.h"

namespace sa::core {

using ui::Icon;

namespace {
const QString kFailed = QStringLiteral("  修改失败");
}

bool AccountUserService::allowed() {
  return checkLevel(state_.user, {LevelRequirement::Kind::AtLeast, 1110}, prompt_);
}

bool AccountUserService::fill(const QString& filter) {
  // Cleared first, so a failed query leaves an empty list rather than stale rows.
  rows_.clear();
  db::Result r = state_.db.query(QStringLiteral("select User,Level,Office,LastIP from users ") + filter +
                                 QStringLiteral(";"));
  if (!r) {
    prompt_.message(QStringLiteral("填写普通管理员表失败。"), QStringLiteral("提示"), Icon::Error);
    return false;
  }
  // Columns come back as User, Level, Office, LastIP; the level is kept as its page-4 code, so
  // "1110" becomes "3".
  while (r.next())
    rows_.append({r.value(0), r.value(2), accounts::levelCodeOf(r.value(1)), r.value(3)});
  return true;
}

bool AccountUserService::showAll() {
  // Accounts above 1100 are left out of the full list; names sort by GBK Chinese collation.
  return fill(QStringLiteral(" where Level<=1100 order by convert (User  USING gbk)  COLLATE  gbk_chinese_ci"));
}

bool AccountUserService::showName(const QString& name) {
  // Exact name, with no level filter and no ordering.
  return fill(QStringLiteral(" where User=") + state_.db.quoted(name) + QStringLiteral("  "));
}

QStringList AccountUserService::staffNames() {
  QStringList out;
  // A failed query gives an empty list.
  db::Result r = state_.db.query(
      QStringLiteral("select distinct Name from 教员表 order by convert (Name  USING gbk)  COLLATE  gbk_chinese_ci;"));
  while (r && r.next()) out << r.value(0);
  return out;
}

// Writes the target's stored level into level; returns false with a message when the account is
// missing or ranks above the actor.
bool AccountUserService::targetLevel(const QString& name, QString* level) {
  db::Result r = state_.db.query(QStringLiteral("select Level from users where User=") + state_.db.quoted(name) +
                                 QStringLiteral(";"));
  if (!r || r.rowCount() == 0) {
    prompt_.message(kFailed);
    return false;
  }
  *level = r.value(0);
  if (!accounts::mayActOn(state_.user, *level)) {
    prompt_.message(refusalMessage());
    return false;
  }
  return true;
}

bool AccountUserService::setPassword(const QString& name, const QString& typed) {
  if (!allowed()) return false;
  // A blank or all-space entry is refused before checkNewPassword sees it.
  if (removeSpaces(typed).isEmpty()) {
    prompt_.message(QStringLiteral("  密码不能为空。"));
    return false;
  }
  if (!checkNewPassword(prompt_, typed)) return false;
  QString level;
  if (!targetLevel(name, &level)) return false;
  db::Connection& db = state_.db;
  // The same SQL text is written into PassWord and kept for the logged-in account, so the two stay
  // in step.
  const QString expression = passwordExpression(db, name, typed);
  // No changed row counts as failure, for instance when the account vanished after targetLevel
  // read it.
  if (!db.execute(QStringLiteral("update users set PassWord=") + expression + QStringLiteral(" where User=") +
                  db.quoted(name) + QStringLiteral(";")) ||
      db.affectedRows() < 1) {
    prompt_.message(kFailed);
    return false;
  }
  if (accounts::isLoggedInAccount(state_, name)) state_.user.passwordExpression = expression;
  return true;
}

bool AccountUserService::setLevelCode(const QString& name, const QString& typedCode) {
  if (!allowed()) return false;
  bool isNumber = false;
  // Trimmed first: " 2" gives 2, while "abc", "5" or "-2" are refused.
  const int code = typedCode.trimmed().toInt(&isNumber);
  if (!isNumber || code > 4 || code < -1) {
    prompt_.message(QStringLiteral("  权限设置不符合标准"));
    return false;
  }
  // Code -1 maps to "0" here.
  const QString level = accounts::levelOfCode(code);
  QString oldLevel;
  // Two tests must pass: targetLevel refuses an account ranking above the actor, and mayGrant
  // refuses a new level above him.
  if (!targetLevel(name, &oldLevel)) return false;
  if (!accounts::mayGrant(state_.user, level)) {
    prompt_.message(refusalMessage());
    return false;
  }
  db::Connection& db = state_.db;
  const accounts::GuardedChange outcome = accounts::changeKeepingASuper(db, [&] {
    // The users row must change, but the staff-table update may match none, for an account without
    // a staff row.
    return db.execute(QStringLiteral("update users set Level=") + db.quoted(level) + QStringLiteral(" where User=") +
                      db.quoted(name) + QStringLiteral(";")) &&
           db.affectedRows() >= 1 &&
           db.execute(QStringLiteral("update 教员表 set Level=") + db.quoted(level) + QStringLiteral(" where Name=") +
                      db.quoted(name) + QStringLiteral(";"));
  });
  const bool ok = outcome == accounts::GuardedChange::Done;
  // Demoting the last super administrator is not committed; the message names the account.
  if (outcome == accounts::GuardedChange::NoSuperLeft) {
    prompt_.message(lastSuperDemotionMessage(name));
    return false;
  }
  if (!ok) {
    prompt_.message(kFailed);
    return false;
  }
  // Keeps the cached list in step without reading it again.
  for (AccountRow& row : rows_)
    if (row.name == name) row.levelCode = accounts::levelCodeOf(level);
  // Only the actor's own account is read again, and the callback runs only when its level or
  // office really changed.
  if (accounts::isLoggedInAccount(state_, name) && accounts::refreshLoggedInUser(state_) && onLoggedInUserChanged)
    onLoggedInUserChanged();
  writeOperationLog(state_, name + QStringLiteral("的资料被修改"));
  return true;
}

bool AccountUserService::remove(const QString& name) {
  if (!allowed()) return false;
  QString level;
  if (!targetLevel(name, &level)) return false;
  if (!prompt_.askYesNo(QStringLiteral("您确实要删除普通管理员") + name + QStringLiteral("吗？"), QString(),
                        Icon::Question))
    return false;
  db::Connection& db = state_.db;
  const accounts::GuardedChange outcome = accounts::changeKeepingASuper(db, [&] {
    // Only the users row is deleted; the staff table is left as it is.
    return db.execute(QStringLiteral("delete from users  where User=") + db.quoted(name) + QStringLiteral(";"));
  });
  const bool ok = outcome == accounts::GuardedChange::Done;
  if (outcome == accounts::GuardedChange::NoSuperLeft) {
    prompt_.message(lastSuperDeletionMessage(name));
    return false;
  }
  if (!ok) {
    prompt_.message(QStringLiteral("  删除失败"));
    return false;
  }
  writeOperationLog(state_, name + QStringLiteral("的资料被删除。"));
  // Every cached row with that name is removed.
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [&](const AccountRow& r) { return r.name == name; }),
              rows_.end());
  return true;
}

// For each name, collects the classes whose subject1t to subject20t columns hold that name and
// writes their grades, classes and class IDs into the user's row. The condition for name X reads
// subject1t=X or … or subject20t=X, with X quoted. Returns the names whose rebuild failed.
QStringList rebuildTeachingLists(db::Connection& db, const QStringList& names) {
  QStringList failed;
  for (const QString& name : names) {
    QString where;
    for (int i = 1; i <= 20; ++i)
      where += (i > 1 ? QStringLiteral(" or ") : QString()) + QStringLiteral("subject%1t=").arg(i) + db.quoted(name);
    // GradeID+0 and ClassID+0 sort as numbers, so grade 10 follows grade 9.
    db::Result r = db.query(QStringLiteral("select GradeID,Class,ClassID from 班级表 where ") + where +
                            QStringLiteral(" order by GradeID+0,ClassID+0,Class;"));
    bool ok = bool(r);
    QStringList grades, classes, ids;
    while (ok && r.next()) {
      grades << r.value(0);
      classes << r.value(1);
      ids << r.value(2);
    }
    // A user who teaches no class gets lists built from empty item lists.
    ok = ok && db.execute(QStringLiteral("update users set GradeID=") + db.quoted(teaching::storedFromItems(grades)) +
                          QStringLiteral(",Class=") + db.quoted(teaching::storedFromItems(classes)) +
                          QStringLiteral(",ClassID=") + db.quoted(teaching::storedFromItems(ids)) +
                          QStringLiteral(" where User=") + db.quoted(name) + QStringLiteral(";"));
    if (!ok) {
      failed << name;
      // Inside a transaction the loop stops at the first failure, so the list names only that
      // user; outside one, it goes on and names every failure.
      if (db.inTransaction()) break;
    }
  }
  return failed;
}

bool AccountUserService::synchronise() {
  if (!allowed()) return false;
  if (!prompt_.askYesNo(QStringLiteral("此操作将：\r\n更新管理员指的是删除教员表里不存在的用户；\r\n同时更新任教班级和担任班主任的班级。\r\n是否同步？"),
                        QStringLiteral("请选择"), Icon::Question))
    return false;

  db::Connection& db = state_.db;
  // Below 1111 the synchronisation leaves super administrators as they are
  // and makes nobody one: only a super administrator grants or removes 1111.
  const bool actorIsSuper = levelAtLeast(state_.user.levelText, 1111);
  // The delete below removes accounts missing from the staff table; for an actor below 1111 it
  // spares accounts at 1111.
  const QString keepSupers = actorIsSuper ? QString() : QStringLiteral(" and users.Level<>'1111'");
  // Levels are copied only between the ordinary values then, so no spelling
  // of a staff row's level ('9999', ' 1111') can pass for a super administrator.
  const QString ordinary = QStringLiteral("('1110','1100','1000','100','0')");
  const QString ordinaryOnly =
      QStringLiteral(" and users.Level in ") + ordinary + QStringLiteral(" and 教员表.Level in ") + ordinary;
  // Nothing marks an account as self-registered, and a staff row's level is
  // not set on the account pages, so the synchronisation raises no account
  // above 1100: otherwise a name registered at the login page would inherit
  // a staff row's 1111. Administrator levels are given on the account pages;
  // lowering, the levels up to 1100 and the office still follow the staff
  // table. Levels compare as numbers, as the level tests read them.
  const QString raisesToAdministrator =
      QStringLiteral("trim(教员表.Level)+0>1100 and trim(教员表.Level)+0>trim(users.Level)+0");

  QString failure;  // the failed step's text, without its leading line break
  QString reason;
  QStringList failedNames;
  {
    db::Transaction t(db);
    // Records the first failed step and returns false, so every later ok && step is skipped and
    // the transaction ends without commit.
    auto fail = [&](const QString& text, const QString& why = {}) {
      failure = text;
      reason = why;
      return false;
    };
    auto stillThere = [&]() {
      // When nobody is logged in, this check passes.
      return !state_.user.loggedIn || accounts::accountExists(db, state_.user.name);
    };
    bool ok = t.started() || fail(QStringLiteral("用户表表和教员表同步失败！"));
    ok = ok && (db.execute(QStringLiteral("delete from users where User not in (select Name from 教员表)") +
                           keepSupers + QStringLiteral(";")) ||
                fail(QStringLiteral("用户表表和教员表同步失败！")));
    // Runs after the delete, so it sees whether the actor's own account survived it.
    ok = ok && (stillThere() || fail(QStringLiteral("用户表表和教员表同步失败！"),
                                     QStringLiteral("您自己的账号不在教员表中，同步会删除它。")));
    // Checked after the delete and again after the level copy, because either step can remove the
    // last 1111.
    ok = ok && (accounts::superAdministratorCount(db) > 0 ||
                fail(QStringLiteral("用户表表和教员表同步失败！"),
                     QStringLiteral("教员表中没有任何超级管理员，同步会删除所有超级管理员。")));
    // An account at 1000 whose staff row says 1110 passes both tests (1110>1100, 1110>1000) and
    // keeps 1000. An account at 1110 whose staff row says 1000 fails them and drops to 1000.
    ok = ok && (db.execute(db::lenient(QStringLiteral("update users,教员表 set users.Level=if(") + raisesToAdministrator +
                                       QStringLiteral(",users.Level,教员表.Level),users.Office=教员表.Office "
                                                      "where users.User=教员表.Name") +
                                       (actorIsSuper ? QString() : ordinaryOnly) + QStringLiteral(";"))) ||
                fail(QStringLiteral("更新管理员权限失败！")));
    ok = ok && (accounts::superAdministratorCount(db) > 0 ||
                fail(QStringLiteral("更新管理员权限失败！"),
                     QStringLiteral("教员表中没有任何超级管理员，同步会使系统没有超级管理员。")));
    // Former tutors lose their class before the present tutors get theirs.
    ok = ok && ((db.execute(QStringLiteral("update users set ClassTutor='';")) &&
                 db.execute(QStringLiteral("update users,班级表 set users.ClassTutor=班级表.Class "
                                           "where users.User=班级表.ClassTutor;"))) ||
                fail(QStringLiteral("更新用户表班主任信息失败！")));
    if (ok) {
      QStringList names;
      db::Result r = db.query(QStringLiteral("select User from users;"));
      ok = bool(r) || fail(QStringLiteral("更新用户表用户任课信息失败！"));
      while (ok && r.next()) names << r.value(0);
      if (ok) {
        // Runs inside the open transaction, so the first failing user stops the loop.
        failedNames = rebuildTeachingLists(db, names);
        ok = failedNames.isEmpty() || fail(QStringLiteral("更新用户") + failedNames.join(QStringLiteral("、")) +
                                           QStringLiteral("班级任课情况失败！"));
      }
    }
    // Leaving the block without commit discards every step above.
    ok = ok && (t.commit() || fail(QStringLiteral("用户表表和教员表同步失败！")));
  }

  // A recorded failure means nothing was committed, which the message says.
  if (!failure.isEmpty()) {
    QString text = failure;
    if (!reason.isEmpty()) text += QStringLiteral("\r\n") + reason;
    text += QStringLiteral("\r\n没有做任何更改。");
    prompt_.message(text);
    return false;
  }
  // Say whose staff row asks for more than the account got, so the
  // administrator can grant it on purpose.
  QStringList notRaised;
  // Read after the commit; one name can match several staff rows, hence the duplicate check below.
  db::Result below = db.query(QStringLiteral("select users.User from users,教员表 where users.User=教员表.Name and ") +
                              raisesToAdministrator + QStringLiteral(" order by convert(users.User using gbk);"));
  while (below.next())
    if (!notRaised.contains(below.value(0))) notRaised << below.value(0);
  prompt_.message(QStringLiteral("成功更新管理员权限！\r\n成功更新用户表班主任信息！\r\n成功更新用户表用户任课信息"
                                 "\r\n更新所有用户班级任课情况成功！") +
                  (notRaised.isEmpty() ? QString()
                                       : QStringLiteral("\r\n教员表中权限更高的用户未被提升为管理员：") +
                                             notRaised.join(QStringLiteral("、")) +
                                             QStringLiteral("\r\n如需提升，请在“普通管理员资料修改”中设置。")));
  // The actor's own level or office may have been copied from the staff table.
  if (accounts::refreshLoggedInUser(state_) && onLoggedInUserChanged) onLoggedInUserChanged();
  return true;
}

}  // namespace sa::core
