#pragma once
// The import page's second mode: a spreadsheet becomes the private working
// table `temptable`, one text column per heading; a database table then fills
// one of its columns by a key, and the result can be exported again. Columns
// are named by position (db::positionalColumns) and the headings stay their
// captions (kept in the columns' comments), so any heading GBK can hold
// works and comes back unchanged in the export.
//
// `temptable` is a temporary table: it lives with this connection only, so two
// workstations never meet in it, and it is gone when the program ends.
#include <QString>
#include <QStringList>
#include <optional>

#include "app/db/column_captions.h"
#include "app/db/connection.h"
#include "app/periphery/import_service.h"

namespace sa::periphery {

// The working columns for the headings: "c<n>" by position, or the heading
// itself when it is plain ASCII letters and digits; never `id`.
db::ColumnCaptions workingColumns(const QStringList& headings);

struct WorkingTableOutcome {
  bool ok = false;
  QString error;
  db::ColumnCaptions columns;  // the working columns after `id`, in heading order
};

// Drops and builds `temptable` from the list.
WorkingTableOutcome buildWorkingTable(db::Connection& db, const ImportList& list);

// The tables the second mode may read: the tables of the database except the
// accounts, the FTP settings and the operation list.
std::optional<QStringList> secondModeTables(db::Connection& db);
// The columns of a table of the database, in order; nullopt on failure.
std::optional<QStringList> tableColumns(db::Connection& db, const QString& table);

// Column names, not captions.
struct FillRequest {
  QString table;        // D, a table of secondModeTables()
  QString workingField; // F, a working column to fill
  QString tableField;   // G, the column of D it is filled from
  QString workingKey;   // k, the working column to match
  QString tableKey;     // K2, the column of D it matches
};

struct FillOutcome {
  bool ok = false;
  QString error;
  long long rows = 0;  // working rows matched
};

// "update D,temptable set temptable.F=D.G where temptable.k=D.K2;", after
// checking every name against the tables and columns that exist.
FillOutcome fillWorkingTable(db::Connection& db, const FillRequest& request);

// The working table as an import list (without `id`), in row order, headed
// by the captions.
std::optional<ImportList> readWorkingTable(db::Connection& db, QString* error = nullptr);

// The export's file name: "<D>校对.xlsx". The export is headed by the captions.
QString workingExportName(const QString& table);
bool exportWorkingTable(db::Connection& db, const QString& path, QString* error = nullptr);

}  // namespace sa::periphery
