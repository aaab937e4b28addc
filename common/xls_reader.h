#pragma once
// The first worksheet of an .xls workbook (BIFF5/BIFF8), read with freexl.
#include "common/spreadsheet_reader.h"

namespace sa::sheet {

bool readXls(const QString& path, Grid* out, QString* error, const Limits& limits);

}  // namespace sa::sheet
