/*
 * Turns a WageGrid into a length-prefixed little-endian byte layout and back, wraps that in the
 * record cipher, and reads and writes the enciphered .wdb files. WageGrid keeps texts and formats
 * in two flat row-major lists of rows×columns entries, and every insert and remove changes both
 * lists the same way. Writing runs serializeGrid, then encipherGrid, then writeWholeFile; reading
 * runs readWageFile, then decipherGrid, then parseGrid, and a failure at any step gives an empty
 * optional. The starting table and the live and backup file paths are built here too.
 */
#include "app/staff/wage_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>

#include "common/gbk.h"
#include "common/whole_file.h"
#include "settings/record_cipher.h"

namespace sa::staff {

namespace {

// A damaged length must not make us allocate gigabytes: no wage table comes
// near these sizes.
constexpr quint32 kMaxRows = 100000;
constexpr quint32 kMaxColumns = 1000;

// Four bytes, least significant first, whatever the host's byte order; Reader::number reads them
// back the same way.
void putNumber(QByteArray& out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

// The length prefix lets the reader take the block back out with no separator, so a block may hold
// any bytes, including none.
void putBlock(QByteArray& out, const QByteArray& block) {
  putNumber(out, quint32(block.size()));
  out.append(block);
}

// Reads forward from the start of the array it refers to, so that array must outlive the Reader;
// parseGrid gives up at the first false, so the position left after a failed read is never used
// again.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

  bool number(quint32& value) {
    if (bytes_.size() - pos_ < 4) return false;
    value = qFromLittleEndian<quint32>(bytes_.constData() + pos_);
    pos_ += 4;
    return true;
  }
  bool block(QByteArray& out) {
    quint32 length = 0;
    // The comparison is done in 64 bits so a huge length is refused rather than wrapped: with 10
    // bytes left, a length of 4294967295 fails here.
    if (!number(length) || quint64(length) > quint64(bytes_.size() - pos_)) return false;
    out = bytes_.mid(pos_, qsizetype(length));
    pos_ += qsizetype(length);
    return true;
  }
  qsizetype remaining() const { return bytes_.size() - pos_; }

 private:
  const QByteArray& bytes_;
  qsizetype pos_ = 0;
};

}  // namespace

// Negative sizes become 0; both lists get rows×columns empty entries, e.g. 2×10 gives 20 texts and
// 20 formats.
WageGrid::WageGrid(int rows, int columns)
    : rows_(std::max(rows, 0)), columns_(std::max(columns, 0)) {
  const qsizetype size = qsizetype(rows_) * columns_;
  texts_.resize(size);
  formats_.resize(size);
}

QString WageGrid::cell(int row, int column) const {
  return contains(row, column) ? texts_.at(index(row, column)) : QString();
}

void WageGrid::setCell(int row, int column, const QString& text) {
  if (contains(row, column)) texts_[index(row, column)] = text;
}

QByteArray WageGrid::cellFormat(int row, int column) const {
  return contains(row, column) ? formats_.at(index(row, column)) : QByteArray();
}

void WageGrid::setCellFormat(int row, int column, const QByteArray& format) {
  if (contains(row, column)) formats_[index(row, column)] = format;
}

// Row r starts at (r-1)×columns in the flat lists, so a whole row is one run of columns entries;
// row = rows+1 appends after the last row.
void WageGrid::insertRow(int row) {
  if (row < 1 || row > rows_ + 1) return;
  const qsizetype at = qsizetype(row - 1) * columns_;
  texts_.insert(at, columns_, QString());
  formats_.insert(at, columns_, QByteArray());
  ++rows_;
}

void WageGrid::removeRow(int row) {
  if (row < 1 || row > rows_) return;
  const qsizetype at = qsizetype(row - 1) * columns_;
  texts_.remove(at, columns_);
  formats_.remove(at, columns_);
  --rows_;
}

void WageGrid::insertColumn(int column) {
  if (column < 1 || column > columns_ + 1) return;
  // From the last row up, so earlier positions stay valid.
  for (int row = rows_; row >= 1; --row) {
    // columns_ still holds the old count until after the loop, which is what the old layout needs:
    // for a 2×3 grid and column 2 this inserts at 4, then at 1.
    const qsizetype at = qsizetype(row - 1) * columns_ + (column - 1);
    texts_.insert(at, QString());
    formats_.insert(at, QByteArray());
  }
  ++columns_;
}

void WageGrid::removeColumn(int column) {
  if (column < 1 || column > columns_) return;
  // Also bottom-up, and index() keeps using the old column count until the loop ends.
  for (int row = rows_; row >= 1; --row) {
    const qsizetype at = index(row, column);
    texts_.remove(at);
    formats_.remove(at);
  }
  --columns_;
}

// parseGrid reads these fields in exactly this order, so changing the order makes existing files
// unreadable.
QByteArray serializeGrid(const WageGrid& grid) {
  QByteArray out;
  putNumber(out, quint32(grid.rows()));
  putNumber(out, quint32(grid.columns()));
  putBlock(out, grid.tableFormat());
  for (int row = 1; row <= grid.rows(); ++row) {
    for (int column = 1; column <= grid.columns(); ++column) {
      putBlock(out, gbk::encode(grid.cell(row, column)));
      putBlock(out, grid.cellFormat(row, column));
    }
  }
  return out;
}

std::optional<WageGrid> parseGrid(const QByteArray& bytes) {
  Reader reader(bytes);
  quint32 rows = 0;
  quint32 columns = 0;
  QByteArray tableFormat;
  if (!reader.number(rows) || !reader.number(columns) || !reader.block(tableFormat)) return {};
  // Fewer than two rows or columns leaves no room for a header and a totals row; the caps bound
  // the counts before anything is allocated.
  if (rows < 2 || columns < 2 || rows > kMaxRows || columns > kMaxColumns) return {};
  // Every cell takes at least its two lengths.
  if (quint64(rows) * columns * 8 > quint64(reader.remaining())) return {};

  // A 2×10 table needs at least 160 body bytes by the check above, so a header claiming huge
  // counts with a short body never reaches this allocation.
  WageGrid grid{int(rows), int(columns)};
  grid.setTableFormat(tableFormat);
  QByteArray text;
  QByteArray format;
  for (int row = 1; row <= int(rows); ++row) {
    for (int column = 1; column <= int(columns); ++column) {
      // A truncated cell drops the whole grid; no partial table is returned.
      if (!reader.block(text) || !reader.block(format)) return {};
      grid.setCell(row, column, gbk::decode(text));
      grid.setCellFormat(row, column, format);
    }
  }
  // Trailing bytes mean the data is not exactly one grid, so it is refused as well.
  if (reader.remaining() != 0) return {};
  return grid;
}

QByteArray encipherGrid(const WageGrid& grid) {
  return settings::encipherRecord(serializeGrid(grid), kWageKeyText);
}

std::optional<WageGrid> decipherGrid(const QByteArray& fileBytes) {
  const QByteArray record = settings::decipherRecord(fileBytes, kWageKeyText);
  // An empty deciphered record counts as a failure before any parsing.
  if (record.isEmpty()) return {};
  return parseGrid(record);
}

WageGrid initialWageGrid() {
  // Seven wage items, the signature column a printed sheet needs, and the
  // grand total the subtotal formulas fill. No staff rows yet: they are added
  // from the grid's pop-up menu.
  const QStringList header = {
      QStringLiteral("姓名"),     QStringLiteral("岗位工资"), QStringLiteral("薪级工资"),
      QStringLiteral("教龄津贴"), QStringLiteral("绩效工资"), QStringLiteral("班主任津贴"),
      QStringLiteral("其他补贴"), QStringLiteral("代扣款项"), QStringLiteral("签名"),
      QStringLiteral("总计")};
  // The header holds ten names, so the fresh grid is 2×10, the kMinWageColumns width: row 1 holds
  // the names and row 2 only its label.
  WageGrid grid(2, int(header.size()));
  for (int column = 1; column <= grid.columns(); ++column)
    grid.setCell(1, column, header.at(column - 1));
  grid.setCell(2, 1, QStringLiteral("合计："));
  return grid;
}

QByteArray initialWageFileBytes() {
  return encipherGrid(initialWageGrid());
}

QString wageFilePath(const QString& appFolder, int tableNumber) {
  // The table number is not range-checked; table 3 gives <appFolder>/Data/3.wdb.
  return QDir(appFolder).filePath(QStringLiteral("Data/%1.wdb").arg(tableNumber));
}

bool isBackupMonthName(const QString& month) {
  // Four digits, an underscore, then a month 1 to 12 with no leading zero, so a month written 09
  // or 13 fails; the pattern is compiled once.
  static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}_([1-9]|1[0-2])$"));
  return pattern.match(month).hasMatch();
}

QString backupWageFilePath(const QString& appFolder, const QString& month, int tableNumber) {
  return QDir(appFolder).filePath(QStringLiteral("backup/%1/%2.wdb").arg(month).arg(tableNumber));
}

std::optional<WageGrid> readWageFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return decipherGrid(file.readAll());
}

bool writeWageFile(const QString& path, const WageGrid& grid) {
  const QByteArray bytes = encipherGrid(grid);
  // An empty cipher result is a failure, so an empty file is never written.
  if (bytes.isEmpty()) return false;
  // Salaries: only the owner reads the file.
  return writeWholeFile(path, bytes, FileAccess::OwnerOnly);
}

}  // namespace sa::staff
