#pragma once
// Reads a table of an Access database (.mdb, .accdb) as text, with mdbtools:
// the column names as headings and one row per record. Dates become the
// system's date text, numbers lose trailing zeros, text arrives as UTF-8.
//
// The filter and sort typed on the import page are applied to the rows read
// (see row_selection.h).
//
// The file's signature and size are checked before mdbtools sees it. An
// Access file is read page by page, so only Limits' rows, columns and text
// bytes apply, not its file size.
#include "common/spreadsheet_reader.h"

namespace sa::sheet {

// The user tables, in catalogue order; empty with a message on failure.
QStringList mdbTables(const QString& path, QString* error = nullptr);

// Reads `table` (the first user table when empty), then applies `filter`
// and `sort`. False with a message fit for the user on failure.
bool readMdbTable(const QString& path, const QString& table, const QString& filter, const QString& sort, Sheet* out,
                  QString* error = nullptr, const Limits& limits = {});

}  // namespace sa::sheet
