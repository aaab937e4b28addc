#pragma once
// Reads the first worksheet of a workbook (.xlsx or .xls) as text: the heading
// row and the cell texts below it, the way a user sees them. Numbers lose the
// ".0" a spreadsheet stores, long digit runs stay whole, and text is decoded
// as UTF-8 or, where it is not valid UTF-8, as GBK.
//
// Workbooks come from anywhere (a teacher's laptop, a mailed attachment), so
// the readers put a ceiling on everything a damaged or hostile file could
// blow up: file size, unpacked XML, rows, columns, cells and the text kept.
// Together they hold a reader to about 256 MB for any file, and a file over a
// ceiling ends in one message ("文件太大，不能读取。" or the rows/columns one).
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

namespace sa::sheet {

struct Limits {
  qint64 maxFileBytes = 256LL << 20;
  // All XML parts of an .xlsx together; also bounds the time spent parsing
  // (about 30 MB a second).
  qint64 maxUnpackedBytes = 128LL << 20;
  // The texts kept, at two bytes a character plus what each string costs.
  qint64 maxTextBytes = 96LL << 20;
  int maxRows = 1048576;
  int maxColumns = 16384;
  // Cells of the result (rows × width, empty ones included), and of the
  // shared strings of an .xlsx: a single text far out in XFD1 must not make
  // every row 16,384 cells wide.
  qint64 maxCells = 2LL << 20;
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
// The message for a file over a size, cell or text ceiling.
const QString& tooBigText();
// What keeping a text costs against Limits::maxTextBytes.
inline qint64 textCost(const QString& text) { return text.isEmpty() ? 0 : 2 * qint64(text.size()) + 32; }

// A cell with text, as the readers collect them before laying out the grid:
// only cells with text take memory while a sheet is read.
struct SparseCell {
  int row;
  int column;
  QString text;
};
// Lays the cells out as rows of one width (a later cell at the same place
// replaces an earlier one). False with tooBigText() when rows × width would
// pass Limits::maxCells.
bool toGrid(std::vector<SparseCell>* cells, Grid* out, QString* error, const Limits& limits);
// Sets the reader's error message and returns false.
bool fail(QString* error, const QString& text);

}  // namespace sa::sheet
