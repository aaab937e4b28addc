#pragma once
// The program's work without windows about score sheets, for scheduled and
// scripted use:
//   schooladmin --user NAME --rank "<sheet display name>"
//   schooladmin --user NAME --analyse "<sheet display name>" [--excellent P] [--bands K1,...,K7]
// (see rank_command.h and analyse_command.h). Runs beside an open copy of
// the application.
#include <QString>

#include "app/core/command_line_table.h"

namespace sa::exams {

// The usage lines of the two commands, as "--help" and a wrong command line
// show them.
QString rankUsageLine();
QString analyseUsageLine();

// Registers --rank and --analyse. Naming both is a wrong command line.
void registerExamCommands(core::CommandLineTable& table);

}  // namespace sa::exams
