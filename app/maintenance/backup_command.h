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
#include <optional>

#include "app/core/app_state.h"
#include "settings/settings_block.h"

namespace sa::maintenance {

struct BackupRequest {
  bool restore = false;
  QString user;
  QString point;       // the restore point, a date text
  QStringList groups;  // of students, teachers, managers, others, wages
};

// Runs the request with the connection settings of `state`; the exit status.
int runBackupCommand(core::AppState& state, const BackupRequest& request, std::FILE* out, std::FILE* err);

std::optional<int> runBackupCommandLine(int argc, char** argv, settings::Settings (*ownSettings)());

}  // namespace sa::maintenance
