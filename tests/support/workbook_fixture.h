#pragma once
// Real workbook and dBASE files for tests, written the way outside programs
// write them, so that readers and import pages are tested on true files.
// Every writer returns false (with the reason in `error`) when it cannot
// write; rows include the heading row as row 0 unless said otherwise.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <variant>
#include <vector>

namespace sa::test {

// Little-endian integers for building binary files byte by byte.
QByteArray le16(unsigned v);
QByteArray le32(unsigned v);
// Writes the bytes to `path` and returns the path (a test failure when it
// cannot be written).
QString writeFile(const QString& path, const QByteArray& bytes);

// ---- .xlsx -------------------------------------------------------------------

// One sheet named "Sheet1"; every cell is a text cell, "" an empty cell.
bool writeXlsx(const QString& path, const QVector<QStringList>& rows, QString* error = nullptr);

// A part whose content is `head`, `unit` repeated `count` times, then `tail`.
struct RepeatedPart {
  QString name;
  QByteArray head;
  QByteArray unit = {};
  qint64 count = 0;
  QByteArray tail = {};
};

// Writes a zip archive of such parts without holding or compressing the whole
// content: a megabyte of the repeated middle is compressed once and its bytes
// written as often as needed, so a gigabyte inside a 1 MB file takes moments.
bool writeRepeatedZip(const QString& path, const std::vector<RepeatedPart>& parts, QString* error = nullptr);

// ---- .xls (BIFF8 in a compound file) -----------------------------------------

// A cell of an .xls sheet: Unicode text, a number, or 8-bit text bytes stored
// as they are under the workbook's declared code page.
struct XlsCell {
  int row, column;
  std::variant<QString, double, QByteArray> value;
};

// What a workbook declares beyond its cells, as a damaged or hostile file
// may: more sheets (each a copy of the first), a larger DIMENSIONS record
// (0: from the cells), more shared strings than it holds (0: as many).
struct XlsDeclared {
  int sheets = 1;
  unsigned rows = 0, columns = 0;
  unsigned strings = 0;
  bool small = false;  // no padding: a stream under 4096 bytes lives in the mini stream
};

// The bytes of a workbook of one sheet holding `cells`; `codePage` is the
// declared code page (1200: Unicode).
QByteArray xlsBytes(const std::vector<XlsCell>& cells, unsigned codePage = 1200, const XlsDeclared& declared = {});

// Writes `rows` as text cells. With code page 1200 the texts are Unicode;
// with any other code page they are stored as 8-bit GBK bytes under that
// declaration (936 is a Chinese workbook; 1252 is the old Chinese workbook
// that declares a Western code page but holds GBK).
bool writeXls(const QString& path, const QVector<QStringList>& rows, unsigned codePage = 1200,
              QString* error = nullptr);

// ---- .dbf ---------------------------------------------------------------------

struct DbfField {
  QString name;      // at most 10 bytes once encoded
  char type = 'C';   // 'C' text, 'N' number, 'D' date (YYYYMMDD, width 8), 'L' logical
  int width = 10;
  int decimals = 0;  // 'N' only
};

enum class DbfText {
  Gbk,            // GBK, declared by the language-driver byte (code page 936)
  Utf8,           // UTF-8, declared by a .cpg file beside the table
  GbkUndeclared,  // GBK bytes, nothing declared (as many old programs wrote)
};

// Writes a dBASE III table with shapelib. `rows` are the records (no heading
// row: the headings are the field names); "" is an empty (NULL) value. A 'N'
// value is written as the number it reads as; a 'D' value as YYYYMMDD text.
// The records whose indexes are in `deleted` are marked deleted.
bool writeDbf(const QString& path, const QVector<DbfField>& fields, const QVector<QStringList>& rows,
              DbfText text = DbfText::Gbk, const QVector<int>& deleted = {}, QString* error = nullptr);

// ---- readers under a budget ----------------------------------------------------

// Runs `read` (which returns the reader's message) in a child process and
// checks that it gives `expected` within `seconds` and that the child's
// resident memory grows by at most `megabytes`. A reader that runs away is
// stopped (address space capped at four times the budget, an alarm at three
// times the time) instead of taking the machine with it. Empty when all
// held, else what went wrong.
QString boundedRead(const std::function<QString()>& read, const QString& expected, int seconds = 5,
                    int megabytes = 256);

}  // namespace sa::test
