#pragma once
// The day backup of whole tables into the database `backup`, as the data
// maintenance window makes it, for the windows that offer a backup before an
// irreversible step (graduation, staff leaving). The maintenance library
// installs the implementation at start; until one is installed every call
// fails, and callers treat that as a failed backup.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/core/app_state.h"

namespace sa::core {

// Copies each table into `backup`.`<date text of today><table>` and records
// it in the register; true only when every table was copied.
using TableBackup = std::function<bool(AppState& state, const QStringList& tables)>;

void installTableBackup(TableBackup backup);
bool backupTables(AppState& state, const QStringList& tables);

// The copy's name in `backup`: "2026年12月12日学籍表".
QString dayBackupCopyName(const QString& table, const QDate& day = QDate::currentDate());

// Whether the history database of `year` (h<year>h) exists; false when the
// server cannot be asked.
bool historyYearExists(AppState& state, int year);

}  // namespace sa::core
