#pragma once
// Work on a whole score sheet (merging its parts, totals, positions, the
// analysis) runs on one sheet at a time across workstations: its transaction
// first locks the sheet's register row, so a second run of the same sheet
// waits until the first has committed and then works on its result. Runs on
// different sheets do not wait for each other.
//
// The lock is a row lock and not a named lock, because a named lock holds
// only on the server that granted it. On a cluster, where each node locks its
// own rows, two runs on different nodes that still overlap are stopped at the
// commit by the cluster (a deadlock error), and db::runWhole() runs the loser
// again.
#include <QString>

#include "app/db/connection.h"

namespace sa::exams {

// Inside a transaction: locks the register row of the sheet `table` until the
// transaction ends. False when the row is gone (the sheet was deleted) or the
// statement failed; a wait longer than db::lockWaitSeconds() fails as a lock
// time-out, which db::runWhole() reruns.
bool lockSheet(db::Connection& db, const QString& table);

}  // namespace sa::exams
