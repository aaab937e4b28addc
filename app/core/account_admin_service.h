#pragma once
// Administrator accounts (levels above 1100): the list of the administrator
// page, the add and modify form, deleting, and an administrator's own
// password. Accounts are bound to staff records, and an administrator's level
// is written to his staff row too, so that the account synchronisation keeps it.
#include <QList>
#include <QString>
#include <functional>

#include "app/core/app_state.h"
#include "app/core/levels.h"
#include "app/ui/prompt.h"

namespace sa::core {

struct AdminEntry {
  QString name;
  QString level;
};

// What the form should do with its boxes after a refused save.
enum class AdminFormFocus { None, SelectName, ClearPasswords };
enum class OwnPasswordFocus { None, ClearOldPassword, SelectNewPassword };

class AccountAdminService {
 public:
  enum class FormMode { Add, Modify };

  AccountAdminService(AppState& state, ui::Prompt& prompt) : state_(state), prompt_(prompt) {}

  // Reads the administrators, highest level first; "读取用户列表失败！" on failure.
  bool load();
  const QList<AdminEntry>& admins() const { return admins_; }
  // The entry of this name, or nullptr.
  const AdminEntry* find(const QString& name) const;

  // The form's OK button. `selectedName` is the list's selected row (the
  // account being modified). True when the account was saved.
  bool save(FormMode mode, const QString& selectedName, const QString& name, const QString& password,
            const QString& confirmation, LevelBoxes boxes);
  AdminFormFocus formFocus() const { return formFocus_; }

  // The delete button; `name` is the selected row or "" when none is.
  bool remove(const QString& name);

  // Page 1: an administrator's own password. True when changed (the window
  // then closes).
  bool changeOwnPassword(const QString& name, const QString& oldPassword, const QString& newPassword,
                         const QString& confirmation);
  OwnPasswordFocus ownFocus() const { return ownFocus_; }

  // Called after the logged-in account's name or level changed.
  std::function<void()> onLoggedInUserChanged;

 private:
  bool entryAllowed();
  bool addAccount(const QString& name, const QString& password, const QString& level, const QString& office);
  bool modifyAccount(const QString& oldName, const QString& name, const QString& level, const QString& office);
  void refuse();

  AppState& state_;
  ui::Prompt& prompt_;
  QList<AdminEntry> admins_;
  AdminFormFocus formFocus_ = AdminFormFocus::None;
  OwnPasswordFocus ownFocus_ = OwnPasswordFocus::None;
};

// "  目前<name>是系统唯一的超级管理员，不能降级！ ..." (also the refusal when the
// last super administrator would be demoted on the account list).
QString lastSuperDemotionMessage(const QString& name);
// "    <name>是系统的唯一超级管理员，不能删除！ ..."
QString lastSuperDeletionMessage(const QString& name);

}  // namespace sa::core
