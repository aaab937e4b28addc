#pragma once
// The first worksheet of an .xlsx workbook, read with minizip and
// QXmlStreamReader. The sheet's XML is streamed, never unpacked whole.
#include "common/spreadsheet_reader.h"

namespace sa::sheet {

bool readXlsx(const QString& path, Grid* out, QString* error, const Limits& limits);

}  // namespace sa::sheet
