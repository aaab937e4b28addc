#pragma once
// The account list of ordinary users (page 4): password and level edited in
// place, deleting, and the synchronisation of the accounts with the staff
// table ("更新管理员").
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {

struct AccountRow {
  QString name;
  QString office;
  QString levelCode;  // "4" .. "0", "-1"
  QString lastIp;
};

class AccountUserService {
 public:
  AccountUserService(AppState& state, ui::Prompt& prompt) : state_(state), prompt_(prompt) {}

  // "按钮_全部显示": every account of level 1100 or below, in GBK name order.
  bool showAll();
  // A name chosen in the search box: that account, whatever its level.
  bool showName(const QString& name);
  const QList<AccountRow>& rows() const { return rows_; }
  // The staff names the search box offers.
  QStringList staffNames();

  // Enter in the in-place editor. True when stored.
  bool setPassword(const QString& name, const QString& typed);
  bool setLevelCode(const QString& name, const QString& typedCode);
  // "删除该管理员": asks first.
  bool remove(const QString& name);
  // "更新管理员": asks first; everything in one transaction.
  bool synchronise();

  std::function<void()> onLoggedInUserChanged;

 private:
  bool fill(const QString& filter);
  bool allowed();
  // The account's stored level, or nullopt after telling the user it failed.
  bool targetLevel(const QString& name, QString* level);

  AppState& state_;
  ui::Prompt& prompt_;
  QList<AccountRow> rows_;
};

// Rebuilds the teaching lists (GradeID, Class, ClassID) of these accounts from
// the subject-teacher columns of 班级表. Returns the names whose update failed;
// inside a transaction it stops at the first failure.
QStringList rebuildTeachingLists(db::Connection& db, const QStringList& names);

}  // namespace sa::core
