#pragma once
// A server-wide named lock (GET_LOCK) held by this connection until the object
// goes away. Workstations meet only in the database, so work that must not
// overlap between them (handing out codes, maintenance runs) is serialised here.
#include <QString>

#include "app/db/connection.h"

namespace sa::db {

class NamedLock {
 public:
  // Waits up to `waitSeconds` for the lock; zero only tries.
  NamedLock(Connection& db, const QString& name, int waitSeconds);
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  bool held() const { return held_; }

 private:
  Connection& db_;
  QString name_;
  bool held_ = false;
};

}  // namespace sa::db
