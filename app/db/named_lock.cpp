#include "app/db/named_lock.h"

namespace sa::db {

NamedLock::NamedLock(Connection& db, const QString& name, int waitSeconds) : db_(db), name_(name) {
  Result r = db_.query(QStringLiteral("select get_lock('%1',%2)").arg(db_.esc(name_)).arg(waitSeconds));
  held_ = r && r.atRow() && r.value(0) == QLatin1String("1");
}

NamedLock::~NamedLock() {
  // A lost connection has released the lock on the server already.
  if (held_) db_.execute(QStringLiteral("do release_lock('%1')").arg(db_.esc(name_)));
}

}  // namespace sa::db
