/*
 * Keeps one installed backup function in a function-local static; until one is installed,
 * backupTables returns false.
 */
#include "app/core/day_backup.h"

#include "common/date_text.h"

namespace sa::core {

namespace {
TableBackup& installed() {
  static TableBackup backup;
  return backup;
}
}  // namespace

void installTableBackup(TableBackup backup) { installed() = std::move(backup); }

bool backupTables(AppState& state, const QStringList& tables) {
  const TableBackup& backup = installed();
  return backup && backup(state, tables);
}

// The date text comes first, then the table name.
QString dayBackupCopyName(const QString& table, const QDate& day) { return dateText(day) + table; }

bool historyYearExists(AppState& state, int year) {
  db::Result r = state.db.query(QStringLiteral("select SCHEMA_NAME from information_schema.SCHEMATA where SCHEMA_NAME=") +
                                state.db.quoted(QStringLiteral("h%1h").arg(year)) + QLatin1Char(';'));
  // The history database counts as present only when the schema query returns exactly one row.
  return r && r.rowCount() == 1;
}

}  // namespace sa::core
