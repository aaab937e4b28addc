#pragma once
// Moving staff members between the three staff tables: retirement
// and transfer out of service, restoring to service, and deleting. Each move
// is one transaction addressed by the staff number; every statement must
// reach exactly the member's row, anything else rolls the move back whole, so
// a member is never left in two tables or stamped half-way.
#include <QDate>
#include <QString>

#include "app/core/app_state.h"
#include "app/staff/staff_record_service.h"
#include "app/ui/prompt.h"

namespace sa::staff {

// Retirement (`to` = Retired) or transfer (`to` = Transferred) of the
// in-service member `id`: copy, stamp LeavingTime and LeavingCause, delete
// from 教员表. Shows "完成教员退休操作！" / "完成教员调离操作！" or
// "教员退休操作失败！" / "教员调离操作失败！". True when the member left.
bool moveOutOfService(core::AppState& state, ui::Prompt& prompt, StaffTable to, const QString& id,
                      const QDate& date, const QString& reason);

// Back to 教员表 from `from` (Retired or Transferred); staff number, leaving
// date and reason are kept. Shows "恢复退休教员档案操作完成！" /
// "恢复调离教员档案操作完成！" or the "…操作失败！" texts. True when restored.
bool restoreToService(core::AppState& state, ui::Prompt& prompt, StaffTable from, const QString& id);

enum class StaffDeleteResult { Deleted, Refused, Failed };

// Deletes the member `id` of `table`; with `withAccount` the `users` row of
// `name` goes in the same transaction. An in-service member whose account
// is the last super administrator, or stands above the logged-in user's
// level, is refused with "  抱歉！您没有当前的操作权限！  " (the account
// would be lost, now or at the next account synchronisation). Shows nothing
// else; the caller reports a failure.
StaffDeleteResult deleteStaff(core::AppState& state, ui::Prompt& prompt, StaffTable table, const QString& id,
                              const QString& name, bool withAccount);

}  // namespace sa::staff
