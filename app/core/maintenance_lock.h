#pragma once
// Maintenance runs that must not overlap across workstations (graduation,
// history backup and restore, day restore, initialisation, the division
// insert) hold this server-wide lock while they run. It is only tried, never
// waited for: the second workstation is told and can try again later.
#include <QString>

#include "app/db/named_lock.h"

namespace sa::core {

inline constexpr const char* kMaintenanceLockName = "didododederaz.maintenance";

class MaintenanceLock {
 public:
  explicit MaintenanceLock(db::Connection& db) : lock_(db, QString::fromLatin1(kMaintenanceLockName), 0) {}
  bool held() const { return lock_.held(); }

 private:
  db::NamedLock lock_;
};

// Shown when another workstation holds the lock.
inline QString maintenanceBusyText() {
  return QStringLiteral("其他工作站正在进行系统维护操作，请稍后再试！");
}

}  // namespace sa::core
