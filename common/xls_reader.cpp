#include "common/xls_reader.h"

#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <freexl.h>
#include <functional>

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

// ---- what freexl would allocate ---------------------------------------------
//
// freexl sets aside 16 bytes for every cell that a sheet's DIMENSIONS record
// declares, for every sheet, before a cell is read (and even when only asked
// for information): a 10 KB workbook of ten sheets each declaring 65,536 rows
// by 256 columns takes 2.5 GB. So the workbook stream is walked first, through
// the compound file's sector chains, and the declared cells are added up.

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }

class CompoundFile {
 public:
  explicit CompoundFile(const QString& path) : file_(path) {}

  bool open() {
    if (!file_.open(QIODevice::ReadOnly)) return false;
    header_ = file_.read(512);
    if (header_.size() < 512) return false;
    shift_ = u16(header_, 0x1E);
    if (shift_ != 9 && shift_ != 12) return false;
    sectorSize_ = qint64(1) << shift_;
    sectors_ = (file_.size() + sectorSize_ - 1) / sectorSize_;
    // The sectors of the allocation table: 109 listed in the header, the
    // rest in a chain of list sectors.
    QVector<quint32> fatSectors;
    // No more table sectors than it takes to describe the file (a little
    // slack for writers that round up).
    const quint32 fatCount = u32(header_, 0x2C);
    if (fatCount > sectors_ / (sectorSize_ / 4) + 2) return false;
    for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i) fatSectors.append(u32(header_, 0x4C + 4 * i));
    quint32 next = u32(header_, 0x44);
    for (qint64 steps = 0; quint32(fatSectors.size()) < fatCount; ++steps) {
      QByteArray list;
      if (steps > sectors_ || !readSector(next, &list)) return false;
      for (qsizetype at = 0; at + 4 < list.size() && quint32(fatSectors.size()) < fatCount; at += 4)
        fatSectors.append(u32(list, at));
      next = u32(list, list.size() - 4);
    }
    for (const quint32 sector : fatSectors) {
      QByteArray entries;
      if (!readSector(sector, &entries)) return false;
      for (qsizetype at = 0; at < entries.size(); at += 4) fat_.append(u32(entries, at));
    }
    return true;
  }

  // The sectors of a chain; false when it leaves the table or loops.
  bool chain(quint32 start, QVector<quint32>* out, const QVector<quint32>& table) const {
    out->clear();
    for (quint32 s = start; s != kEndOfChain; s = table[s]) {
      if (s >= quint32(table.size()) || out->size() >= table.size()) return false;
      out->append(s);
    }
    return true;
  }

  bool readSector(quint32 sector, QByteArray* out) {
    if (qint64(sector) >= sectors_ || !file_.seek((qint64(sector) + 1) << shift_)) return false;
    *out = file_.read(sectorSize_);
    return out->size() == sectorSize_;
  }

  // Calls `onStream` for every stream named like a workbook stream.
  bool forWorkbookStreams(const std::function<bool(quint32 start, quint64 size, bool mini)>& onStream) {
    QVector<quint32> dirSectors;
    if (!chain(u32(header_, 0x30), &dirSectors, fat_)) return false;
    rootStart_ = kEndOfChain;
    for (int d = 0; d < dirSectors.size(); ++d) {
      QByteArray sector;
      if (!readSector(dirSectors[d], &sector)) return false;
      for (qsizetype at = 0; at + 128 <= sector.size(); at += 128) {
        const QByteArray entry = sector.mid(at, 128);
        const int type = uchar(entry[66]);
        const quint32 start = u32(entry, 116);
        const quint64 size = shift_ == 9 ? u32(entry, 120) : qFromLittleEndian<quint64>(entry.constData() + 120);
        if (type == 5 && d == 0 && at == 0) {
          rootStart_ = start;
          continue;
        }
        const int nameBytes = std::clamp<int>(u16(entry, 64), 0, 64);
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.constData()),
                                                std::max(0, nameBytes / 2 - 1));
        if (type != 2 || (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0 &&
                          name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0))
          continue;
        if (!onStream(start, size, size < u32(header_, 0x38))) return false;
      }
    }
    return true;
  }

  // A stream below the cut-off size, from the mini stream.
  bool readMiniStream(quint32 start, quint64 size, QByteArray* out) {
    QVector<quint32> miniFatSectors, container, miniChain;
    QVector<quint32> miniFat;
    if (!chain(u32(header_, 0x3C), &miniFatSectors, fat_) || !chain(rootStart_, &container, fat_)) return false;
    for (const quint32 sector : miniFatSectors) {
      QByteArray entries;
      if (!readSector(sector, &entries)) return false;
      for (qsizetype at = 0; at < entries.size(); at += 4) miniFat.append(u32(entries, at));
    }
    if (!chain(start, &miniChain, miniFat)) return false;
    out->clear();
    for (const quint32 mini : miniChain) {
      const qint64 offset = qint64(mini) * 64;
      QByteArray sector;
      if (offset / sectorSize_ >= container.size() || !readSector(container[offset / sectorSize_], &sector)) return false;
      out->append(sector.mid(offset % sectorSize_, 64));
      if (quint64(out->size()) >= size) break;
    }
    out->truncate(qsizetype(std::min<quint64>(size, quint64(out->size()))));
    return true;
  }

  const QVector<quint32>& fat() const { return fat_; }
  qint64 sectorSize() const { return sectorSize_; }

 private:
  QFile file_;
  QByteArray header_;
  int shift_ = 9;
  qint64 sectorSize_ = 512;
  qint64 sectors_ = 0;
  QVector<quint32> fat_;
  quint32 rootStart_ = kEndOfChain;
};

// Reads a stream front to back, a sector at a time.
class StreamCursor {
 public:
  StreamCursor(CompoundFile& cf, QVector<quint32> sectors, quint64 size)
      : cf_(cf), sectors_(std::move(sectors)), size_(std::min<quint64>(size, quint64(sectors_.size()) * cf.sectorSize())) {}
  explicit StreamCursor(CompoundFile& cf, const QByteArray& whole) : cf_(cf), buffer_(whole), size_(whole.size()) {
    loaded_ = 0;
  }

  quint64 remaining() const { return size_ - pos_; }
  void skip(quint64 n) { pos_ = std::min(size_, pos_ + n); }
  bool read(char* dst, int n) {
    if (remaining() < quint64(n)) return false;
    while (n > 0) {
      const qint64 sector = sectors_.isEmpty() ? 0 : qint64(pos_ / cf_.sectorSize());
      if (loaded_ != sector && !cf_.readSector(sectors_[sector], &buffer_)) return false;
      loaded_ = sector;
      const qint64 offset = sectors_.isEmpty() ? qint64(pos_) : qint64(pos_ % cf_.sectorSize());
      const int take = int(std::min<qint64>(n, buffer_.size() - offset));
      std::memcpy(dst, buffer_.constData() + offset, size_t(take));
      dst += take;
      n -= take;
      pos_ += take;
    }
    return true;
  }

 private:
  CompoundFile& cf_;
  QVector<quint32> sectors_;  // empty: the whole stream is in buffer_
  QByteArray buffer_;
  qint64 loaded_ = -1;
  quint64 size_ = 0;
  quint64 pos_ = 0;
};

// The cells freexl would set aside for all sheets, from their DIMENSIONS
// records.
bool declaredCells(StreamCursor& stream, qint64* cells) {
  char head[4];
  while (stream.remaining() >= 4) {
    if (!stream.read(head, 4)) return false;
    const quint16 type = qFromLittleEndian<quint16>(head);
    const quint16 length = qFromLittleEndian<quint16>(head + 2);
    QByteArray body;
    if (type == 0x0200 || type == 0x0000) {
      body.resize(std::min<int>(length, 14));
      if (!stream.read(body.data(), int(body.size()))) return true;  // a cut record: freexl refuses it
      stream.skip(length - body.size());
    } else {
      stream.skip(length);
      continue;
    }
    if (body.size() >= 14) {  // BIFF8: 32-bit rows
      *cells += qint64(u32(body, 4)) * u16(body, 10);
    } else if (body.size() >= 8) {  // BIFF2 to BIFF5
      *cells += qint64(u16(body, 2)) * u16(body, 6);
    }
  }
  return true;
}

// False with a message when the workbook would take freexl beyond the budget.
bool withinBudget(const QString& path, const Limits& limits, QString* error) {
  CompoundFile cf(path);
  if (!cf.open()) return fail(error, damagedText());
  qint64 cells = 0;
  const bool walked = cf.forWorkbookStreams([&](quint32 start, quint64 size, bool mini) {
    if (mini) {
      QByteArray bytes;
      if (!cf.readMiniStream(start, size, &bytes)) return false;
      StreamCursor stream(cf, bytes);
      return declaredCells(stream, &cells);
    }
    QVector<quint32> sectors;
    if (!cf.chain(start, &sectors, cf.fat())) return false;
    StreamCursor stream(cf, sectors, size);
    return declaredCells(stream, &cells);
  });
  if (!walked) return fail(error, damagedText());
  // At 16 bytes a cell, four times maxCells declared over all sheets is what
  // freexl may take; the sheet read is bounded by maxCells once its cells
  // are known.
  if (cells > 4 * limits.maxCells) return fail(error, tooBigText());
  return true;
}

}  // namespace

bool readXls(const QString& path, Grid* out, QString* error, const Limits& limits) {
  out->clear();
  if (!withinBudget(path, limits, error)) return false;
  Workbook book;
  const int opened = freexl_open(QFile::encodeName(path).constData(), &book.handle);
  if (opened == FREEXL_INSUFFICIENT_MEMORY) return fail(error, tooBigText());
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
  // Only cells with text are kept; the declared size may be far larger than
  // what the sheet holds.
  std::vector<SparseCell> cells;
  for (unsigned r = 0; r < rows; ++r) {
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
      if (text.isEmpty()) continue;
      textBytes += textCost(text);
      if (textBytes > limits.maxTextBytes || qint64(cells.size()) >= limits.maxCells) return fail(error, tooBigText());
      cells.push_back({int(r), int(c), text});
    }
  }
  return toGrid(&cells, out, error, limits);
}

}  // namespace sa::sheet
