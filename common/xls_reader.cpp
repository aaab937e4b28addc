#include "common/xls_reader.h"

#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <freexl.h>

#include "common/gbk.h"

namespace sa::sheet {

namespace {

class Workbook {
 public:
  ~Workbook() {
    if (handle) freexl_close(handle);
  }
  const void* handle = nullptr;
};

// Old workbooks saved on Chinese systems often declare a Western code page
// while their bytes are GBK; freexl then hands back Latin mojibake. Such a
// text turns back into its bytes through that code page and is decoded as GBK
// when those bytes are well-formed GBK.
QString repairCodePage(const QString& text, unsigned codePage) {
  if (codePage != FREEXL_BIFF_CP1252) return text;
  bool high = false;
  for (const QChar c : text)
    if (c.unicode() >= 0x80) high = true;
  if (!high) return text;
  // Each character back to its windows-1252 byte. The five bytes that code
  // page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) are common GBK lead
  // bytes; they come back as the control characters of the same value.
  static const QHash<QChar, char> western = [] {
    QHash<QChar, char> map;
    for (int b = 0x80; b <= 0xFF; ++b) map.insert(QChar(b), char(b));
    QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
    for (int b = 0x80; b <= 0xFF; ++b) {
      const QString one = decoder.decode(QByteArray(1, char(b)));
      if (!decoder.hasError() && one.size() == 1 && one[0] != QChar::ReplacementCharacter) map.insert(one[0], char(b));
    }
    return map;
  }();
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      bytes += char(c.unicode());
      continue;
    }
    const auto it = western.constFind(c);
    if (it == western.constEnd()) return text;
    bytes += it.value();
  }
  const QString asGbk = gbk::decode(bytes);
  if (asGbk.contains(QChar::ReplacementCharacter) || gbk::encode(asGbk) != bytes) return text;
  return asGbk;
}

}  // namespace

bool readXls(const QString& path, Grid* out, QString* error, const Limits& limits) {
  out->clear();
  Workbook book;
  const int opened = freexl_open(QFile::encodeName(path).constData(), &book.handle);
  if (opened == FREEXL_INSUFFICIENT_MEMORY) return fail(error, QStringLiteral("文件太大，不能读取。"));
  if (opened != FREEXL_OK || !book.handle) return fail(error, damagedText());
  unsigned password = 0;
  if (freexl_get_info(book.handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
    return fail(error, QStringLiteral("文件有密码保护，不能读取。"));
  unsigned codePage = 0;
  freexl_get_info(book.handle, FREEXL_BIFF_CODEPAGE, &codePage);
  if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK) return fail(error, damagedText());
  unsigned rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(book.handle, &rows, &columns) != FREEXL_OK) return fail(error, damagedText());
  if (rows > unsigned(limits.maxRows) || columns > limits.maxColumns)
    return fail(error, QStringLiteral("工作表超过%1行或%2列，不能读取。").arg(limits.maxRows).arg(limits.maxColumns));
  qint64 textBytes = 0;
  out->reserve(int(rows));
  for (unsigned r = 0; r < rows; ++r) {
    QStringList row;
    row.reserve(columns);
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(book.handle, r, c, &cell) != FREEXL_OK) return fail(error, damagedText());
      QString text;
      switch (cell.type) {
        case FREEXL_CELL_INT:
          text = QString::number(cell.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          text = numberText(cell.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (cell.value.text_value)
            text = repairCodePage(decodeText(QByteArray(cell.value.text_value)), codePage);
          break;
        default:
          break;
      }
      textBytes += text.size() * 2;
      if (textBytes > limits.maxTextBytes) return fail(error, QStringLiteral("文件太大，不能读取。"));
      row.append(text);
    }
    out->append(row);
  }
  return true;
}

}  // namespace sa::sheet
