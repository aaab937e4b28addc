#pragma once
// Ranking without windows, for scheduled and scripted work:
//   schooladmin --user NAME --rank "<sheet display name>"
// The password comes from SCHOOLADMIN_PASSWORD, or from the first line of
// standard input when that is unset. The same login and level test as the
// windows; every question is taken the way that goes on (totals computed,
// the complete candidates ranked); the texts go to standard output (errors to
// standard error). Exit status 0 only when every group and class was ranked.
#include <QString>
#include <cstdio>

#include "app/core/app_state.h"

namespace sa::exams {

// `state` carries the settings block already (server, account, school) and
// no connection yet.
int runRankCommand(core::AppState& state, const QString& user, const QString& sheetDisplay, std::FILE* out = stdout,
                   std::FILE* err = stderr);

}  // namespace sa::exams
