/*
 * Holds the part of reading a workbook that does not depend on the format. readGrid looks at the
 * file's first bytes to hand it to the .xlsx or .xls reader, then trims and pads the grid, and
 * readFirstSheet splits off the heading row. The format readers share numberText, decodeText,
 * toGrid and the message helpers, and they report failure through fail, which stores the message
 * when the caller gave a string.
 */
#include "common/spreadsheet_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

#include "common/gbk.h"
#include "common/xls_reader.h"
#include "common/xlsx_reader.h"

namespace sa::sheet {

QString numberText(double value) {
  if (!std::isfinite(value)) return QString();
  if (value == std::floor(value) && std::fabs(value) < 1e21) {
    // Whole numbers print every digit: an identity or phone number stored as a
    // number must not turn into "4.4e+17".
    QString text = QString::number(value, 'f', 0);
    // A negative zero prints as "-0" in fixed notation and is shown as 0.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
  }
  // 15 significant digits hide binary noise such as 0.30000000000000004.
  QString text = QString::number(value, 'g', 15);
  return text;
}

QString decodeText(const QByteArray& bytes) {
  // Stateless decoding checks the whole buffer, so one invalid UTF-8 sequence sends the entire
  // text to GBK instead of mixing the two encodings.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return gbk::decode(bytes);
}

void normalise(Grid* grid) {
  auto blank = [](const QStringList& row) {
    for (const QString& cell : row)
      if (!cell.isEmpty()) return false;
    return true;
  };
  while (!grid->isEmpty() && blank(grid->last())) grid->removeLast();
  qsizetype width = 0;
  for (const QStringList& row : *grid) {
    // Trailing empty cells do not widen the sheet.
    qsizetype used = row.size();
    while (used > 0 && row[used - 1].isEmpty()) --used;
    width = std::max(width, used);
  }
  for (QStringList& row : *grid) {
    while (row.size() < width) row.append(QString());
    while (row.size() > width) row.removeLast();
  }
}

bool readGrid(const QString& path, Grid* out, QString* error, const Limits& limits) {
  out->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("不能打开文件%1").arg(QFileInfo(path).fileName()));
  if (file.size() > limits.maxFileBytes) return fail(error, tooBigText());
  const QByteArray magic = file.read(8);
  file.close();
  bool ok = false;
  // The zip signature selects .xlsx and the compound-file signature selects .xls; the file's
  // extension is never consulted.
  if (magic.startsWith("PK\x03\x04"))
    ok = readXlsx(path, out, error, limits);
  else if (magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
    ok = readXls(path, out, error, limits);
  else
    return fail(error, QStringLiteral("%1不是EXCEL文件。").arg(QFileInfo(path).fileName()));
  if (!ok) {
    // A reader that fails may have filled some rows, so the grid is cleared.
    out->clear();
    return false;
  }
  normalise(out);
  return true;
}

bool readFirstSheet(const QString& path, Sheet* out, QString* error, const Limits& limits) {
  *out = Sheet();
  Grid grid;
  if (!readGrid(path, &grid, error, limits)) return false;
  if (grid.isEmpty()) return fail(error, QStringLiteral("工作表是空的。"));
  out->headings = grid.takeFirst();
  out->rows = std::move(grid);
  return true;
}

bool toGrid(std::vector<SparseCell>* cells, Grid* out, QString* error, const Limits& limits) {
  out->clear();
  qint64 rows = 0, width = 0;
  for (const SparseCell& cell : *cells) {
    rows = std::max<qint64>(rows, qint64(cell.row) + 1);
    width = std::max<qint64>(width, qint64(cell.column) + 1);
  }
  // rows × width counts empty cells too: one cell at row index 1000, column index 3000 gives 1001
  // × 3001 = 3,004,001 cells, which passes the default 2,097,152.
  if (rows * width > limits.maxCells) {
    cells->clear();
    return fail(error, tooBigText());
  }
  out->resize(rows);
  for (QStringList& row : *out) row.resize(width);
  for (SparseCell& cell : *cells) (*out)[cell.row][cell.column] = std::move(cell.text);
  // The sparse cells are cleared on both outcomes, so the caller never holds two copies of the
  // texts.
  cells->clear();
  cells->shrink_to_fit();
  return true;
}

const QString& tooBigText() {
  static const QString text = QStringLiteral("文件太大，不能读取。");
  return text;
}

const QString& damagedText() {
  static const QString text = QStringLiteral("文件已损坏，不能读取。");
  return text;
}

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace sa::sheet
