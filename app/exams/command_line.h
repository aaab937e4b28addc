#pragma once
// The program's work without windows, for scheduled and scripted use:
//   schooladmin --user NAME --rank "<sheet display name>"
//   schooladmin --user NAME --analyse "<sheet display name>" [--excellent P] [--bands K1,...,K7]
// (see rank_command.h and analyse_command.h). Runs beside an open copy of
// the application.
#include <optional>

#include "settings/settings_block.h"

namespace sa::exams {

// The exit status when the command line asked for work without windows,
// nullopt when the windows are to start. The settings block is read only
// then.
std::optional<int> runCommandLine(int argc, char** argv, settings::Settings (*ownSettings)());

}  // namespace sa::exams
