#pragma once
// Reads a table of an Access database (.mdb, .accdb) as text, with mdbtools:
// the column names as headings and one row per record. Dates become the
// system's date text, numbers lose trailing zeros, text arrives as UTF-8.
//
// The page's filter and sort boxes are applied here, to the rows read:
//   filter: one or more `column op value` conditions joined by AND / OR
//           (AND binds first). op is =, <>, !=, <, <=, >, >= or LIKE (with
//           * ? or % _ as wildcards). A column may be written [in brackets];
//           a text value in '…' or "…" ('' inside '…' is one quote). Both
//           sides numbers: compared as numbers; else as text. A leading
//           WHERE is allowed.
//   sort:   a column name, optionally followed by ASC or DESC (a leading
//           ORDER BY is allowed); numbers sort as numbers, text in GBK
//           order (pinyin order for common characters), empty cells first.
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

// Keeps the rows of `sheet` that meet `filter` and orders them by `sort`,
// both as described above and both optional. False with a message, and the
// sheet untouched, when either cannot be understood.
bool selectRows(Sheet* sheet, const QString& filter, const QString& sort, QString* error = nullptr);

}  // namespace sa::sheet
