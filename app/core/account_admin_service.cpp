/*
 * Business rules behind the administrator pages, applied to a cached list of AdminEntry rows. load
 * fills the cache from the users table, and save, remove and the add/modify helpers update it
 * after each successful write. Each action that writes rechecks the caller's level, validates the
 * input, applies the rank rules through accounts::mayGrant and mayActOn, and only then writes. An
 * account must match a staff row, whose Office is copied into the account and whose Level is kept
 * in step. Refusals that need a field reset set formFocus_ or ownFocus_ for the pages to read.
 * Changes to the logged-in account are copied into state_.user and announced through
 * onLoggedInUserChanged.
 */
#include "app/core/account_admin_service.h"

#include <algorithm>

#include "app/core/account_rules.h"
#include "app/core/login_service.h"
#include "app/core/operation_log.h"
#include "common/spaces.h"

namespace sa::core {

using ui::Icon;

QString lastSuperDemotionMessage(const QString& name) {
  return QStringLiteral("  目前") + name +
         QStringLiteral("是系统唯一的超级管理员，不能降级！  \r\n\r\n  或者请先添加一个超级管理员，再降级该管理员！");
}

QString lastSuperDeletionMessage(const QString& name) {
  return QStringLiteral("    ") + name +
         QStringLiteral("是系统的唯一超级管理员，不能删除！\r\n\r\n否则，请先创建或升级一个其他的超级管理员");
}

// save, remove and changeOwnPassword all start here, so the level is checked again at each action,
// not only when the page opens.
bool AccountAdminService::entryAllowed() {
  return checkLevel(state_.user, {LevelRequirement::Kind::AtLeast, 1110}, prompt_);
}

void AccountAdminService::refuse() { prompt_.message(refusalMessage()); }

bool AccountAdminService::load() {
  admins_.clear();
  // Only rows with a Level above 1100 are read, highest level first.
  db::Result r = state_.db.query(QStringLiteral("select * from users where Level>1100 order by Level desc;"));
  if (!r) {
    prompt_.message(QStringLiteral("读取用户列表失败！"), QStringLiteral("错误"), Icon::Error);
    return false;
  }
  while (r.next()) admins_.append({r.value(QStringLiteral("User")), r.value(QStringLiteral("Level"))});
  return true;
}

// Compares without regard to case and returns the first match. The pointer points into admins_, so
// any later append or erase on the cache invalidates it.
const AdminEntry* AccountAdminService::find(const QString& name) const {
  for (const AdminEntry& e : admins_)
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

bool AccountAdminService::save(FormMode mode, const QString& selectedName, const QString& name,
                               const QString& password, const QString& confirmation, LevelBoxes boxes) {
  // Reset first, so the focus left by an earlier refusal never applies to this call.
  formFocus_ = AdminFormFocus::None;
  if (!entryAllowed()) return false;
  // The duplicate check is skipped when the name equals selectedName, so modifying an account
  // without renaming it does not collide with itself. It sees only cached administrators;
  // accountExists checks the database later when adding.
  if (name != selectedName && find(name)) {
    prompt_.message(QStringLiteral("输入的管理员用户名已经存在！请重新输入用户名！"));
    formFocus_ = AdminFormFocus::SelectName;
    return false;
  }
  // removeSpaces makes a field of nothing but spaces count as empty.
  if (removeSpaces(name).isEmpty() || removeSpaces(password).isEmpty() || removeSpaces(confirmation).isEmpty()) {
    prompt_.message(QStringLiteral("管理员的用户名或密码不能有空数据！"));
    return false;
  }
  // The boxes are cascaded again here, so the saved level does not depend on the page having
  // cascaded them.
  const QString level = levelTextOf(cascadeLevelBoxes(boxes));
  if (level == QLatin1String("0000")) {
    prompt_.message(QStringLiteral("    管理员最少要有一项操作权限！"));
    return false;
  }
  // Nobody grants more than he has, nor changes an account that ranks above him.
  const AdminEntry* target = mode == FormMode::Modify ? find(selectedName) : nullptr;
  // In modify mode the target must still be in the cache. An empty or unknown selectedName gets
  // the selection prompt.
  if (mode == FormMode::Modify && !target) {
    prompt_.message(QStringLiteral("请选择要修改的管理员用户名！"));
    return false;
  }
  // The new level must be one the logged-in user may grant. When modifying, the target's current
  // level must also be one he may act on. Either refusal shows refusalMessage.
  if (!accounts::mayGrant(state_.user, level) || (target && !accounts::mayActOn(state_.user, target->level))) {
    refuse();
    return false;
  }

  db::Connection& db = state_.db;
  // Real-name rule: the account name must match a staff row, whose first selected column, Office,
  // is stored with the account. Example: adding "x" with no staff row named "x" shows the notice
  // and writes nothing.
  db::Result staff = db.query(QStringLiteral("select Office from 教员表 where Name=") + db.quoted(name) +
                              QStringLiteral(";"));
  if (!staff) {
    prompt_.message(mode == FormMode::Add ? QStringLiteral("添加管理员数据失败！")
                                          : QStringLiteral("  管理员数据修改失败！  "));
    return false;
  }
  if (staff.rowCount() == 0) {
    prompt_.message(QStringLiteral("本系统为了管理方便，实行实名制。"), QStringLiteral("提示"), Icon::Information);
    return false;
  }
  const QString office = staff.value(0);

  // The password checks run only when adding. In modify mode the password arguments are ignored,
  // and modifyAccount never writes PassWord.
  if (mode == FormMode::Add) {
    if (password != confirmation) {
      prompt_.message(QStringLiteral("你的密码与确认密码不一致！"));
      formFocus_ = AdminFormFocus::ClearPasswords;
      return false;
    }
    if (!checkNewPassword(prompt_, password)) return false;
    // An empty cache means no administrator is listed yet, so the first one added must get
    // accounts::kSuperLevel.
    if (admins_.isEmpty() && level != accounts::kSuperLevel) {
      prompt_.message(QStringLiteral("首个管理员必须是超级管理员，拥有所有权限！    \r\n（请把 4个选择框里全部打勾）"),
                      QStringLiteral("提示"), Icon::Information);
      return false;
    }
    if (accounts::accountExists(db, name)) {
      prompt_.message(QStringLiteral("  该用户已经注册过，请修改信息吧"));
      return false;
    }
    return addAccount(name, password, level, office);
  }

  // The confirmation is asked last, after every other check has passed.
  if (!prompt_.askOkCancel(QStringLiteral("你确认要修改当前管理员的数据吗？"), QStringLiteral("询问"))) return false;
  return modifyAccount(selectedName, name, level, office);
}

bool AccountAdminService::addAccount(const QString& name, const QString& password, const QString& level,
                                     const QString& office) {
  db::Connection& db = state_.db;
  bool ok = false;
  {
    // The && chain stops at the first false result, so commit is reached only when the transaction
    // started and both statements succeeded.
    db::Transaction t(db);
    // The staff row carries the level too: the synchronisation copies it back.
    ok = t.started() &&
         db.execute(QStringLiteral("insert into users (User,PassWord,Level,Office) values (") + db.quoted(name) +
                    QStringLiteral(",") + passwordExpression(db, name, password) + QStringLiteral(",") +
                    db.quoted(level) + QStringLiteral(",") + db.quoted(office) + QStringLiteral(");")) &&
         db.execute(QStringLiteral("update 教员表 set Level=") + db.quoted(level) + QStringLiteral(" where Name=") +
                    db.quoted(name) + QStringLiteral(";")) &&
         t.commit();
  }
  if (!ok) {
    prompt_.message(QStringLiteral("添加管理员数据失败！"));
    return false;
  }
  // The cache is appended to, not reloaded, so the new entry appears last in the list and not in
  // level order.
  admins_.append({name, level});
  // Four level texts get their own notice; any other level is added without one.
  if (level == QLatin1String("1111"))
    prompt_.message(QStringLiteral("    你添加的是超级管理员，如果你忘记了全部超级\r\n\r\n管理员的密码或用户名，请看帮助文件。"));
  else if (level == QLatin1String("1110"))
    prompt_.message(QStringLiteral("你添加的是高级管理员"));
  else if (level == QLatin1String("1100"))
    prompt_.message(QStringLiteral("你添加的是中级管理员"));
  else if (level == QLatin1String("1000"))
    prompt_.message(QStringLiteral("你添加的是普通管理员"));
  writeOperationLog(state_, name + QStringLiteral("的资料被添加。"));
  return true;
}

bool AccountAdminService::modifyAccount(const QString& oldName, const QString& name, const QString& level,
                                        const QString& office) {
  db::Connection& db = state_.db;
  // The user update must also report at least one affected row; an update that matched no account
  // counts as a failure. NoSuperLeft gets the demotion message naming the old account, and any
  // other outcome except Done gets the generic failure.
  const accounts::GuardedChange outcome = accounts::changeKeepingASuper(db, [&] {
    return db.execute(QStringLiteral("update users set User=") + db.quoted(name) + QStringLiteral(",Level=") +
                      db.quoted(level) + QStringLiteral(",Office=") + db.quoted(office) +
                      QStringLiteral("  where User=") + db.quoted(oldName) + QStringLiteral(";")) &&
           db.affectedRows() >= 1 &&
           db.execute(QStringLiteral("update 教员表 set Level=") + db.quoted(level) + QStringLiteral(" where Name=") +
                      db.quoted(name) + QStringLiteral(";"));
  });
  const bool ok = outcome == accounts::GuardedChange::Done;
  if (outcome == accounts::GuardedChange::NoSuperLeft) {
    prompt_.message(lastSuperDemotionMessage(oldName));
    return false;
  }
  if (!ok) {
    prompt_.message(QStringLiteral("  管理员数据修改失败！  "));
    return false;
  }
  // When the modified account is the logged-in one, state_.user takes over the new name, level and
  // office. The stored password expression is cleared only when the name changed.
  if (accounts::isLoggedInAccount(state_, oldName)) {
    if (state_.user.name != name) {
      // The logout statement matches the account by name and password.
      state_.user.name = name;
      state_.user.passwordExpression.clear();
    }
    state_.user.levelText = level;
    state_.user.level = levelNumber(level);
    state_.user.office = office;
    if (onLoggedInUserChanged) onLoggedInUserChanged();
  }
  // The cached entry is renamed and given the new level in place. If isSeniorAdministrator rejects
  // the new level, the entry is then removed from the cache.
  for (AdminEntry& e : admins_)
    if (e.name == oldName) e = {name, level};
  if (!isSeniorAdministrator(level))
    admins_.erase(std::remove_if(admins_.begin(), admins_.end(), [&](const AdminEntry& e) { return e.name == name; }),
                  admins_.end());
  writeOperationLog(state_, name + QStringLiteral("的资料被修改。"));
  prompt_.message(QStringLiteral("   当前管理员数据已成功修改！  "));
  return true;
}

bool AccountAdminService::remove(const QString& name) {
  if (!entryAllowed()) return false;
  const AdminEntry* target = name.isEmpty() ? nullptr : find(name);
  if (!target) {
    prompt_.message(QStringLiteral("请选择要删除的管理员用户名！"));
    return false;
  }
  if (!accounts::mayActOn(state_.user, target->level)) {
    refuse();
    return false;
  }
  // The cache is counted first, so deleting the only listed entry at kSuperLevel is refused before
  // the question is asked. The guarded delete can still report NoSuperLeft afterwards.
  const int listedSupers = int(std::count_if(admins_.begin(), admins_.end(),
                                             [](const AdminEntry& e) { return e.level == accounts::kSuperLevel; }));
  if (target->level == accounts::kSuperLevel && listedSupers == 1) {
    prompt_.message(lastSuperDeletionMessage(name));
    return false;
  }
  if (!prompt_.askOkCancel(QStringLiteral("    您确定要删除管理员") + name + QStringLiteral("的数据吗？    "),
                           QStringLiteral("询问")))
    return false;

  db::Connection& db = state_.db;
  const accounts::GuardedChange outcome = accounts::changeKeepingASuper(db, [&] {
    return db.execute(QStringLiteral("delete from users where User=") + db.quoted(name) + QStringLiteral(";"));
  });
  const bool ok = outcome == accounts::GuardedChange::Done;
  if (outcome == accounts::GuardedChange::NoSuperLeft) {
    prompt_.message(lastSuperDeletionMessage(name));
    return false;
  }
  if (!ok) {
    // No text of its own was given for this; the list stays as it was.
    prompt_.message(QStringLiteral("删除管理员数据失败！"));
    return false;
  }
  // Removes only exact-name matches, while find compared without regard to case. The name here
  // comes from the list text, which is the stored spelling.
  admins_.erase(std::remove_if(admins_.begin(), admins_.end(), [&](const AdminEntry& e) { return e.name == name; }),
                admins_.end());
  writeOperationLog(state_, name + QStringLiteral("管理员数据被删除。"));
  return true;
}

bool AccountAdminService::changeOwnPassword(const QString& name, const QString& oldPassword,
                                            const QString& newPassword, const QString& confirmation) {
  ownFocus_ = OwnPasswordFocus::None;
  if (!entryAllowed()) return false;
  if (removeSpaces(name).isEmpty() || removeSpaces(oldPassword).isEmpty() || removeSpaces(newPassword).isEmpty() ||
      removeSpaces(confirmation).isEmpty()) {
    prompt_.message(QStringLiteral("管理员的用户名或密码不能留空！"));
    return false;
  }
  db::Connection& db = state_.db;
  // The old password is verified by matching the stored PassWord against passwordExpression built
  // from the name and the old password. Zero rows means the password is wrong or the name is
  // unknown.
  db::Result r = db.query(QStringLiteral("select PassWord,Level from users where PassWord=") +
                          passwordExpression(db, name, oldPassword) + QStringLiteral(" and User=") + db.quoted(name) +
                          QStringLiteral(";"));
  if (!r) {
    prompt_.message(QStringLiteral("修改失败！"), QStringLiteral("提示"), Icon::Error);
    return false;
  }
  if (r.rowCount() == 0) {
    prompt_.message(QStringLiteral("您输入的管理员原密码有错误！"), QStringLiteral("错误"), Icon::Error);
    ownFocus_ = OwnPasswordFocus::ClearOldPassword;
    return false;
  }
  // Another administrator's password only below one's own rank.
  if (!accounts::isLoggedInAccount(state_, name) && !accounts::mayActOn(state_.user, r.value(1))) {
    refuse();
    return false;
  }
  // The confirmation is compared only after the old password has been verified and the rank check
  // has passed.
  if (newPassword != confirmation) {
    prompt_.message(QStringLiteral("密码与确认密码不一致！"));
    ownFocus_ = OwnPasswordFocus::SelectNewPassword;
    return false;
  }
  if (!checkNewPassword(prompt_, newPassword)) return false;
  const QString expression = passwordExpression(db, name, newPassword);
  // The update counts as successful only when it reports at least one affected row.
  const bool ok = db.execute(QStringLiteral("update users set User=") + db.quoted(name) + QStringLiteral(",PassWord=") +
                             expression + QStringLiteral(" where User=") + db.quoted(name) + QStringLiteral(";")) &&
                  db.affectedRows() >= 1;
  if (!ok) {
    prompt_.message(QStringLiteral("修改当前管理员信息失败！"));
    return false;
  }
  if (accounts::isLoggedInAccount(state_, name)) {
    // Logout matches by the password expression: it must be the new one.
    state_.user.passwordExpression = expression;
    if (onLoggedInUserChanged) onLoggedInUserChanged();
  }
  writeOperationLog(state_, name + QStringLiteral("的用户密码被修改。"));
  prompt_.message(QStringLiteral("   当前管理员信息修改成功！  "));
  return true;
}

}  // namespace sa::core
