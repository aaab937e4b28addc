#pragma once
// The wage record files: one whole grid per file, serialised and enciphered
// with the record cipher under the wage key text.
//
// Serialised grid (all integers unsigned 32-bit little-endian):
//   R (rows), N (columns), length + bytes of the table-wide formatting,
//   then R x N cells row by row, each: length + GBK text, length + formatting.
// Nothing follows the last cell. Row 1 is the header, row R the totals.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sa::staff {

inline constexpr char kWageKeyText[] = "QJKV";
inline constexpr int kWageTableCount = 5;
// The item editor handles 7 .. 25 wage items: name column, items, the two
// stored columns at the end (signature and grand total).
inline constexpr int kMinWageColumns = 10;
inline constexpr int kMaxWageColumns = 28;

// A wage grid. Rows and columns are counted from 1 as the users see them.
class WageGrid {
 public:
  WageGrid() = default;
  WageGrid(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool contains(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
  }

  // Outside the grid: empty text and formatting; writes are ignored.
  QString cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);
  QByteArray cellFormat(int row, int column) const;
  void setCellFormat(int row, int column, const QByteArray& format);
  QByteArray tableFormat() const { return tableFormat_; }
  void setTableFormat(const QByteArray& format) { tableFormat_ = format; }

  // An empty row before `row` (1 .. rows+1).
  void insertRow(int row);
  void removeRow(int row);
  // An empty column before `column` (1 .. columns+1).
  void insertColumn(int column);
  void removeColumn(int column);

  bool operator==(const WageGrid& other) const = default;

 private:
  qsizetype index(int row, int column) const {
    return qsizetype(row - 1) * columns_ + (column - 1);
  }

  int rows_ = 0;
  int columns_ = 0;
  QByteArray tableFormat_;
  QStringList texts_;
  QList<QByteArray> formats_;
};

QByteArray serializeGrid(const WageGrid& grid);
// Empty when the bytes do not hold exactly one grid of at least a header and
// a totals row and two columns.
std::optional<WageGrid> parseGrid(const QByteArray& bytes);

QByteArray encipherGrid(const WageGrid& grid);
std::optional<WageGrid> decipherGrid(const QByteArray& fileBytes);

// The table a fresh installation starts with, and its file bytes; system
// initialisation writes exactly these bytes as each of the five files.
WageGrid initialWageGrid();
QByteArray initialWageFileBytes();

// "Data/<n>.wdb" under the application folder, n = 1 .. 5.
QString wageFilePath(const QString& appFolder, int tableNumber);
// A month folder of the backups is written year_month, as 2010_9.
bool isBackupMonthName(const QString& month);
// "backup/<month>/<n>.wdb" under the application folder.
QString backupWageFilePath(const QString& appFolder, const QString& month, int tableNumber);

// Reads and deciphers a whole file; empty when it is missing, unreadable or
// does not hold a grid.
std::optional<WageGrid> readWageFile(const QString& path);
// Replaces the file whole: the old content stays until the new one is
// completely on disk.
bool writeWageFile(const QString& path, const WageGrid& grid);

}  // namespace sa::staff
