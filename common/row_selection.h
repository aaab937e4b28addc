#pragma once
// Picking and ordering the rows of a sheet read from an outside file, as a
// filter and a sort typed by the user describe them:
//   filter: one or more `column op value` conditions joined by AND / OR
//           (AND binds first). op is =, <>, !=, <, <=, >, >= or LIKE (with
//           * ? or % _ as wildcards). A column may be written [in brackets];
//           a text value in '…' or "…" ('' inside '…' is one quote). Both
//           sides numbers: compared as numbers; else as text. A leading
//           WHERE is allowed.
//   sort:   a column name, optionally followed by ASC or DESC (a leading
//           ORDER BY is allowed); numbers sort as numbers, text in GBK
//           order (pinyin order for common characters), empty cells first.
#include "common/spreadsheet_reader.h"

namespace sa::sheet {

// Keeps the rows of `sheet` that meet `filter` and orders them by `sort`,
// both as described at the top and both optional. False with a message, and
// the sheet untouched, when either cannot be understood.
bool selectRows(Sheet* sheet, const QString& filter, const QString& sort, QString* error = nullptr);

}  // namespace sa::sheet
