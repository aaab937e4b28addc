#pragma once
// The day backup and restore without windows, for a school's scheduler:
//   schooladmin --user NAME --backup students,teachers,managers,others,wages
//   schooladmin --user NAME --restore "<date text>" students,teachers,...
// The password comes from SCHOOLADMIN_PASSWORD (or standard input); the
// login and level tests are those of the data maintenance window, questions
// are answered Yes, the progress lines go to standard output and failures to
// standard error. Exit status 0 only on success. Runs beside an open copy of
// the application.
#include <QStringList>
#include <cstdio>

#include "app/core/app_state.h"
#include "app/core/command_line_table.h"

namespace sa::maintenance {

struct BackupRequest {
  bool restore = false;
  QString user;
  QString point;       // the restore point, a date text
  QStringList groups;  // of students, teachers, managers, others, wages
};

// Runs the request with the connection settings of `state`; the exit status.
int runBackupCommand(core::AppState& state, const BackupRequest& request, std::FILE* out, std::FILE* err);

// The usage lines of the two commands, as "--help" shows them; a wrong
// command line shows both.
QString backupUsageLine();
QString restoreUsageLine();

// Registers --backup and --restore. Naming both is a wrong command line.
void registerBackupCommands(core::CommandLineTable& table);

}  // namespace sa::maintenance
