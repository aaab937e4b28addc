#pragma once
// Reads the first worksheet of a workbook (.xlsx or .xls) as text: the heading
// row and the cell texts below it, the way a user sees them. Numbers lose the
// ".0" a spreadsheet stores, long digit runs stay whole, and text is decoded
// as UTF-8 or, where it is not valid UTF-8, as GBK.
//
// Workbooks come from anywhere (a teacher's laptop, a mailed attachment), so
// the readers put a ceiling on everything a damaged or hostile file could
// blow up: file size, unpacked XML, rows, columns and the text kept.
#include <QString>
#include <QStringList>
#include <QVector>

namespace sa::sheet {

struct Limits {
  qint64 maxFileBytes = 256LL << 20;
  qint64 maxUnpackedBytes = 1LL << 30;  // all XML parts of an .xlsx together
  qint64 maxTextBytes = 256LL << 20;    // the cell texts kept
  int maxRows = 1048576;
  int maxColumns = 16384;
};

// Rows of cell texts, row 0 being the sheet's first row. Rows are padded to the
// same length; trailing rows without any text are dropped.
using Grid = QVector<QStringList>;

struct Sheet {
  QStringList headings;       // row 1, as written (the caller trims and checks)
  QVector<QStringList> rows;  // the data rows, each as long as `headings`
};

// Reads the first worksheet; the format is chosen by the file's content, not
// its extension. False with a message fit for the user on failure.
bool readFirstSheet(const QString& path, Sheet* out, QString* error = nullptr, const Limits& limits = {});
// The same, giving every row including the first.
bool readGrid(const QString& path, Grid* out, QString* error = nullptr, const Limits& limits = {});

// Helpers shared by the readers.
// A number as a spreadsheet shows it in a general cell: no ".0", no exponent
// for whole numbers up to 21 digits, at most 15 significant digits otherwise.
QString numberText(double value);
// UTF-8 when the bytes are valid UTF-8, else GBK.
QString decodeText(const QByteArray& bytes);
// Pads rows to one width and drops trailing empty rows.
void normalise(Grid* grid);
// The message for a file whose content does not hold together.
const QString& damagedText();
// Sets the reader's error message and returns false.
bool fail(QString* error, const QString& text);

}  // namespace sa::sheet
