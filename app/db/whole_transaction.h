#pragma once
// A transaction that is run again whole when the server gives up on it for a
// lock conflict with another workstation.
//
// Two workstations working on the same rows (two rankings of one sheet, a
// ranking and an analysis) can meet in a deadlock (1213), where the server
// rolls one of them back, or in a lock wait that times out (1205). On a
// cluster the same conflict between two nodes shows up as 1213 at the commit.
// Neither means the work was wrong: done again a moment later, it succeeds.
// runWhole() begins a transaction, runs the body, commits, and on such a
// conflict (in the body or at the commit) rolls back and runs the body again
// from its start, a few times with a short random pause; any other failure
// ends it at once.
//
// What the body must keep to:
//  - Return false as soon as a statement fails. After a deadlock the server has
//    already rolled the transaction back: statements sent after it would run
//    on their own, outside any transaction.
//  - Read what it works on inside the body and start its own results afresh:
//    a rerun sees what the other workstation committed meanwhile.
//  - Never ask or tell the user anything. Messages, logging and changes to the
//    windows come after runWhole() returned, once, from its outcome.
//
// Inside a transaction that is already open (one runWhole() calling a service
// that uses runWhole() itself) the body just runs once as part of it; the
// outer runWhole() reruns the whole.
#include <QString>
#include <functional>

#include "app/db/connection.h"

namespace sa::db {

// Deadlock (1213) or lock-wait time-out (1205): worth running again.
bool isLockConflict(unsigned errorCode);

struct WholeOptions {
  int tries = 5;  // runs of the body at most
  // The pause before the n-th rerun is drawn from [n*minPauseMs, n*maxPauseMs],
  // so two workstations that met once are unlikely to meet again.
  int minPauseMs = 20;
  int maxPauseMs = 150;
};

struct WholeOutcome {
  bool ok = false;      // the body succeeded and its transaction was committed
  int attempts = 0;     // how often the body was started
  unsigned errorCode = 0;  // the server's error that ended the last attempt (0: the body said no)
  QString error;           // and its text
  explicit operator bool() const { return ok; }
};

WholeOutcome runWhole(Connection& db, const std::function<bool()>& body, const WholeOptions& options = {});

// The longest a statement of ours should wait for a row lock, in seconds:
// shorter than the connection's read time-out, so a long wait ends as a lock
// time-out that runWhole() reruns rather than as a lost connection.
unsigned lockWaitSeconds(const Connection& db);

}  // namespace sa::db
