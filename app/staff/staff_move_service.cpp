/*
 * Moves staff rows between the in-service table 教员表 and the retired or transferred tables, and
 * deletes them, each within one db::Transaction. Every statement goes through oneRow, which
 * accepts it only when it touched exactly one row, so a missing id stops the chain and the
 * transaction is never committed. moveOutOfService and restoreToService report success or failure
 * through prompt. deleteStaff returns its result and prompts only on a refusal.
 */
#include "app/staff/staff_move_service.h"

#include "app/core/levels.h"
#include "common/date_text.h"

namespace sa::staff {

namespace {

// For example, a delete by an id that matches no row succeeds as SQL but affects 0 rows, so it
// counts as a failure.
bool oneRow(db::Connection& db, const QString& sql) { return db.execute(sql) && db.affectedRows() == 1; }

QString byId(db::Connection& db, const QString& id) {
  // The id is quoted through the connection, and the clause ends the statement.
  return QStringLiteral(" where ID=") + db.quoted(id) + QLatin1Char(';');
}

// Whether deleting the member would take away an account the logged-in user
// may not remove: one above the user's level, or the last super administrator.
// Read inside the caller's transaction, with the account rows locked.
std::optional<bool> accountProtected(core::AppState& state, const QString& name) {
  db::Connection& db = state.db;
  db::Result mine = db.query(QStringLiteral("select Level from users where User=") + db.quoted(name) +
                             QStringLiteral(" for update;"));
  // nullopt means the query failed. An empty result means there is no account of that name, so
  // nothing is protected.
  if (!mine) return std::nullopt;
  if (mine.rowCount() == 0) return false;
  const QString level = mine.value(0);
  // Protected when the account's level exceeds the logged-in user's own level by more than
  // kLevelEpsilon.
  if (core::levelNumber(level) - state.user.level > core::kLevelEpsilon) return true;
  if (!core::levelEquals(level, 1111)) return false;
  db::Result all = db.query(QStringLiteral("select Level from users for update;"));
  if (!all) return std::nullopt;
  int supers = 0;
  while (all.next())
    if (core::levelEquals(all.value(0), 1111)) ++supers;
  // The count includes this account, so 1 means it is the only account at level 1111.
  return supers <= 1;
}

}  // namespace

bool moveOutOfService(core::AppState& state, ui::Prompt& prompt, StaffTable to, const QString& id,
                      const QDate& date, const QString& reason) {
  db::Connection& db = state.db;
  const bool retire = to == StaffTable::Retired;
  const QString target = staffTableName(to);
  const QString dateTextValue = dateText(date);
  const auto moved = [&] {
    // An empty date text counts as a failure, as does moving into the in-service table.
    if (to == StaffTable::InService || id.isEmpty() || dateTextValue.isEmpty()) return false;
    db::Transaction tx(db);
    if (!tx.started()) return false;
    // Copies the row, stamps the leaving date and cause on the copy, then deletes the original.
    // select * needs the target's columns to match 教员表 in order. && stops at the first step that
    // fails, before commit.
    return oneRow(db, QStringLiteral("insert into ") + target + QStringLiteral(" select * from 教员表") +
                          byId(db, id)) &&
           oneRow(db, QStringLiteral("update ") + target + QStringLiteral(" set LeavingTime=") +
                          db.quoted(dateTextValue) + QStringLiteral(",LeavingCause=") + db.quoted(reason) +
                          byId(db, id)) &&
           oneRow(db, QStringLiteral("delete  from 教员表") + byId(db, id)) && tx.commit();
  };
  if (!moved()) {
    prompt.message(retire ? QStringLiteral("教员退休操作失败！") : QStringLiteral("教员调离操作失败！"));
    return false;
  }
  prompt.message(retire ? QStringLiteral("完成教员退休操作！") : QStringLiteral("完成教员调离操作！"));
  return true;
}

bool restoreToService(core::AppState& state, ui::Prompt& prompt, StaffTable from, const QString& id) {
  db::Connection& db = state.db;
  const bool retired = from == StaffTable::Retired;
  const QString source = staffTableName(from);
  const auto moved = [&] {
    if (from == StaffTable::InService || id.isEmpty()) return false;
    db::Transaction tx(db);
    if (!tx.started()) return false;
    // The reverse copy keeps whatever LeavingTime and LeavingCause the row carries.
    return oneRow(db, QStringLiteral("insert into 教员表 select * from ") + source + byId(db, id)) &&
           oneRow(db, QStringLiteral("delete  from ") + source + byId(db, id)) && tx.commit();
  };
  if (!moved()) {
    prompt.message(retired ? QStringLiteral("恢复退休教员档案操作失败！") : QStringLiteral("恢复调离教员档案操作失败！"));
    return false;
  }
  prompt.message(retired ? QStringLiteral("恢复退休教员档案操作完成！") : QStringLiteral("恢复调离教员档案操作完成！"));
  return true;
}

StaffDeleteResult deleteStaff(core::AppState& state, ui::Prompt& prompt, StaffTable table, const QString& id,
                              const QString& name, bool withAccount) {
  db::Connection& db = state.db;
  if (id.isEmpty()) return StaffDeleteResult::Failed;
  db::Transaction tx(db);
  if (!tx.started()) return StaffDeleteResult::Failed;
  // Only in-service deletions check the account. The check runs inside the transaction, before any
  // row is deleted.
  if (table == StaffTable::InService) {
    const std::optional<bool> guarded = accountProtected(state, name);
    if (!guarded) return StaffDeleteResult::Failed;
    if (*guarded) {
      prompt.message(core::refusalMessage());
      return StaffDeleteResult::Refused;
    }
  }
  if (!oneRow(db, QStringLiteral("delete  from ") + staffTableName(table) + byId(db, id)))
    return StaffDeleteResult::Failed;
  // execute, not oneRow: a member with no account deletes 0 rows, and that still counts as
  // success.
  if (withAccount &&
      !db.execute(QStringLiteral("delete from users where User=") + db.quoted(name) + QLatin1Char(';')))
    return StaffDeleteResult::Failed;
  return tx.commit() ? StaffDeleteResult::Deleted : StaffDeleteResult::Failed;
}

}  // namespace sa::staff
