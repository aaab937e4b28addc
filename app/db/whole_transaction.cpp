/*
 * Runs a body inside a transaction and commits it. On a deadlock or lock-wait time-out it rolls
 * back and runs the body again after a random pause that grows with each attempt, up to the
 * allowed number of tries. A transaction that is already open is joined rather than nested: the
 * body runs once and the outer call does any rerun. The connection's error code and text are
 * copied into the outcome at each failure, so the outcome reports the last attempt.
 */
#include "app/db/whole_transaction.h"

#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

namespace sa::db {

namespace {

constexpr unsigned kDeadlock = 1213;         // ER_LOCK_DEADLOCK
constexpr unsigned kLockWaitTimeout = 1205;  // ER_LOCK_WAIT_TIMEOUT

}  // namespace

bool isLockConflict(unsigned errorCode) { return errorCode == kDeadlock || errorCode == kLockWaitTimeout; }

// Two thirds of the read time-out, at least one second: 30 s gives 20, and 1 s gives 1*2/3 = 0,
// raised to 1.
unsigned lockWaitSeconds(const Connection& db) { return std::max(1u, db.params().readTimeout * 2 / 3); }

WholeOutcome runWhole(Connection& db, const std::function<bool()>& body, const WholeOptions& options) {
  WholeOutcome out;
  if (db.inTransaction()) {
    out.attempts = 1;
    out.ok = body();
    if (!out.ok) {
      out.errorCode = db.lastErrno();
      out.error = db.lastError();
    }
    return out;
  }
  const int tries = std::max(1, options.tries);
  while (out.attempts < tries) {
    ++out.attempts;
    if (!db.begin()) {
      out.errorCode = db.lastErrno();
      out.error = db.lastError();
      return out;
    }
    bool ok = body();
    if (ok) {
      ok = db.commit();
      if (ok) {
        out.ok = true;
        out.errorCode = 0;
        out.error.clear();
        return out;
      }
    }
    // Taken before the rollback, which clears them.
    out.errorCode = db.lastErrno();
    out.error = db.lastError();
    if (db.inTransaction()) db.rollback();  // a failed commit has ended it already
    if (!isLockConflict(out.errorCode) || out.attempts >= tries) return out;
    const int low = std::max(0, options.minPauseMs) * out.attempts;
    // high is kept above low because bounded() excludes its upper end: with both pauses zero the
    // range is [0,1), giving 0. With the defaults the second pause falls in [40,300).
    const int high = std::max(low + 1, std::max(0, options.maxPauseMs) * out.attempts);
    QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(low, high)));
  }
  return out;
}

}  // namespace sa::db
