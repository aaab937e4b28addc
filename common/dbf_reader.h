#pragma once
// Reads a dBASE table (.dbf) as text: the field names as headings and one row
// per record that is not marked deleted, every cell as a person reads it.
// Text is decoded by the code page the file declares (its language-driver
// byte, or a .cpg file beside it); undeclared text is UTF-8 when all of the
// file's text is valid UTF-8, else GBK. Numbers lose their padding, dates (YYYYMMDD) become the system's date
// text, logical fields stay as stored, empty values are "". Memo fields live
// in a separate file that is not read: their cells are "".
//
// The header is checked before anything is trusted, so a cut, damaged or
// hostile file ends with a message instead of a read out of bounds.
#include "common/spreadsheet_reader.h"

namespace sa::sheet {

// False with a message fit for the user on failure (the caller shows its own
// title line above it).
bool readDbf(const QString& path, Sheet* out, QString* error = nullptr, const Limits& limits = {});

}  // namespace sa::sheet
