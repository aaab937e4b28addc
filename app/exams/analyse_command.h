#pragma once
// Score analysis without windows, for scheduled and scripted work:
//   schooladmin --user NAME --analyse "<sheet display name>"
//               [--excellent PERCENT] [--bands K1,K2,K3,K4,K5,K6,K7]
// The password comes from SCHOOLADMIN_PASSWORD, or from the first line of
// standard input when that is unset. The same login and level test as the
// windows. An unranked sheet is ranked first (as the rank command does);
// then analysis_<sheet> is built exactly as the analysis views build it,
// unless it is current. --excellent and --bands are saved to config.ini as
// the full-mark window saves them (a change marks every sheet for a new
// analysis). The texts go to standard output, errors to standard error.
// Exit status 0 only when the analysis is there and current.
#include <QString>
#include <cstdio>
#include <optional>

#include "app/core/app_state.h"

namespace sa::exams {

struct AnalyseRequest {
  QString user;
  QString sheet;                   // display name
  std::optional<QString> excellent;  // as given after --excellent
  std::optional<QString> bands;      // as given after --bands
};

// `state` carries the settings block already (server, account, school) and
// no connection yet; config.ini is read from state.appDir.
int runAnalyseCommand(core::AppState& state, const AnalyseRequest& request, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace sa::exams
