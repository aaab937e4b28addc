#include "tests/support/workbook_fixture.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <shapefil.h>

#include "common/gbk.h"
#include "common/xlsx_writer.h"

namespace sa::test {

QByteArray le16(unsigned v) {
  QByteArray b(2, 0);
  qToLittleEndian<quint16>(quint16(v), b.data());
  return b;
}

QByteArray le32(unsigned v) {
  QByteArray b(4, 0);
  qToLittleEndian<quint32>(quint32(v), b.data());
  return b;
}

QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  EXPECT_EQ(f.write(bytes), bytes.size());
  return path;
}

namespace {

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// ---- .xls: BIFF8 records in a compound file -------------------------------

QByteArray record(unsigned type, const QByteArray& body) { return le16(type) + le16(unsigned(body.size())) + body; }
QByteArray bof(unsigned kind) {
  return record(0x0809, le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
}
QByteArray utf16Chars(const QString& s) {
  QByteArray b;
  for (const QChar c : s) b += le16(c.unicode());
  return b;
}


// A minimal BIFF8 workbook: globals (code page, XF records, one sheet, SST)
// and one worksheet whose text cells point into the SST.
QByteArray biff8(const std::vector<XlsCell>& cells, unsigned codePage) {
  QByteArray sst;
  unsigned strings = 0;
  QByteArray cellRecords;
  int maxRow = 0, maxColumn = 0;
  for (const XlsCell& c : cells) {
    maxRow = std::max(maxRow, c.row + 1);
    maxColumn = std::max(maxColumn, c.column + 1);
    const QByteArray where = le16(unsigned(c.row)) + le16(unsigned(c.column)) + le16(15);
    if (const double* d = std::get_if<double>(&c.value)) {
      QByteArray num(8, 0);
      qToLittleEndian<double>(*d, num.data());
      cellRecords += record(0x0203, where + num);
    } else {
      if (const QString* s = std::get_if<QString>(&c.value))
        sst += le16(unsigned(s->size())) + char(1) + utf16Chars(*s);
      else {
        const QByteArray& bytes = std::get<QByteArray>(c.value);
        sst += le16(unsigned(bytes.size())) + char(0) + bytes;
      }
      cellRecords += record(0x00FD, where + le32(strings++));
    }
  }
  QByteArray xfs;
  for (int i = 0; i < 16; ++i)
    xfs += record(0x00E0, le16(0) + le16(0) + le16(i < 15 ? 0xFFF5 : 0x0001) + le16(0x20) + le16(0) + le32(0) +
                              le32(0) + le16(0x20C0));
  const QByteArray name = "Sheet1";
  QByteArray globalsHead = bof(0x0005) + record(0x0042, le16(codePage)) + xfs;
  const QByteArray sstRecord = record(0x00FC, le32(strings) + le32(strings) + sst);
  const int boundSheetSize = 4 + 8 + int(name.size());
  const unsigned sheetOffset = unsigned(globalsHead.size() + boundSheetSize + sstRecord.size() + 4);
  QByteArray globals = globalsHead + record(0x0085, le32(sheetOffset) + char(0) + char(0) + char(name.size()) +
                                                        char(0) + name) +
                       sstRecord + record(0x000A, {});
  QByteArray sheet = bof(0x0010) +
                     record(0x0200, le32(0) + le32(unsigned(maxRow)) + le16(0) + le16(unsigned(maxColumn)) + le16(0)) +
                     cellRecords;
  // A compound-file stream under 4096 bytes would live in the mini stream;
  // a record readers skip makes it long enough (freexl wants more than 4096).
  const qsizetype used = globals.size() + sheet.size() + 4 + 4;
  if (used <= 4096) sheet += record(0x0867, QByteArray(4200 - used, 0));
  return globals + sheet + record(0x000A, {});
}

// Wraps a workbook stream of at least 4096 bytes in a compound file
// (512-byte sectors): FAT, directory, mini FAT, the root's mini stream (as
// every workbook saved by an office program has), then the stream.
QByteArray compoundFile(QByteArray stream) {
  const int sectors = int((stream.size() + 511) / 512);
  stream.append(QByteArray(sectors * 512 - stream.size(), 0));
  const unsigned end = 0xFFFFFFFE, free = 0xFFFFFFFF;
  QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, 0) + le16(0x3E) + le16(3) +
                      le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, 0) + le32(0) + le32(1) + le32(1) + le32(0) +
                      le32(4096) + le32(2) + le32(1) + le32(end) + le32(0) + le32(0);
  for (int i = 1; i < 109; ++i) header += le32(free);
  QByteArray fat = le32(0xFFFFFFFD) + le32(end) + le32(end) + le32(end);
  for (int i = 0; i < sectors; ++i) fat += le32(i + 1 < sectors ? unsigned(4 + i + 1) : end);
  while (fat.size() < 512) fat += le32(free);
  QByteArray miniFat = le32(end);
  while (miniFat.size() < 512) miniFat += le32(free);
  auto entry = [&](const QString& n, int type, unsigned child, unsigned start, unsigned size) {
    QByteArray e = utf16Chars(n) + le16(0);
    e.append(QByteArray(64 - e.size(), 0));
    e += le16(n.isEmpty() ? 0 : unsigned(n.size() + 1) * 2) + char(type) + char(1) + le32(free) + le32(free) +
         le32(child) + QByteArray(16, 0) + le32(0) + QByteArray(16, 0) + le32(start) + le32(size) + le32(0);
    return e;
  };
  QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 3, 64) +
                   entry(QStringLiteral("Workbook"), 2, free, 4, unsigned(stream.size()));
  while (dir.size() < 512) dir += entry(QString(), 0, free, free, 0);
  return header + fat + dir + miniFat + QByteArray(512, 0) + stream;
}

}  // namespace

bool writeXlsx(const QString& path, const QVector<QStringList>& rows, QString* error) {
  if (rows.isEmpty()) return fail(error, QStringLiteral("no heading row"));
  QVector<sa::xlsx::Row> cells;
  for (qsizetype r = 1; r < rows.size(); ++r) {
    sa::xlsx::Row row;
    for (const QString& text : rows[r])
      row.append(text.isEmpty() ? sa::xlsx::Cell(std::monostate{}) : sa::xlsx::Cell(text));
    cells.append(row);
  }
  return sa::xlsx::writeWorkbook(path, QStringLiteral("Sheet1"), rows.first(), cells, error);
}

QByteArray xlsBytes(const std::vector<XlsCell>& cells, unsigned codePage) {
  return compoundFile(biff8(cells, codePage));
}

bool writeXls(const QString& path, const QVector<QStringList>& rows, unsigned codePage, QString* error) {
  std::vector<XlsCell> cells;
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) {
      const QString& text = rows[r][c];
      if (text.isEmpty()) continue;
      if (codePage == 1200)
        cells.push_back({r, c, text});
      else
        cells.push_back({r, c, sa::gbk::encode(text)});
    }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(xlsBytes(cells, codePage)) < 0 || !file.commit())
    return fail(error, file.errorString());
  return true;
}

bool writeDbf(const QString& path, const QVector<DbfField>& fields, const QVector<QStringList>& rows, DbfText text,
              const QVector<int>& deleted, QString* error) {
  auto encode = [text](const QString& s) -> QByteArray { return text == DbfText::Utf8 ? s.toUtf8() : sa::gbk::encode(s); };
  const char* codePage = text == DbfText::Gbk ? "LDID/77" : text == DbfText::Utf8 ? "UTF-8" : nullptr;
  QFile::remove(path);
  DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), codePage);
  if (!dbf) return fail(error, QStringLiteral("cannot create %1").arg(path));
  bool ok = true;
  for (const DbfField& f : fields) {
    if (encode(f.name).size() > 10) ok = fail(error, QStringLiteral("field name %1 is longer than 10 bytes").arg(f.name));
    const DBFFieldType type = f.type == 'N' ? FTDouble : f.type == 'D' ? FTDate : f.type == 'L' ? FTLogical : FTString;
    ok = ok && DBFAddField(dbf, encode(f.name).constData(), type, f.width, f.type == 'N' ? f.decimals : 0) >= 0;
  }
  for (int r = 0; ok && r < rows.size(); ++r) {
    for (int c = 0; ok && c < fields.size(); ++c) {
      const QString value = rows[r].value(c);
      if (value.isEmpty())
        ok = DBFWriteNULLAttribute(dbf, r, c);
      else if (fields[c].type == 'N')
        ok = DBFWriteDoubleAttribute(dbf, r, c, value.toDouble());
      else if (fields[c].type == 'C')
        ok = DBFWriteStringAttribute(dbf, r, c, encode(value).constData());
      else  // shapelib takes dates as numbers and checks logical letters: store them as given
        ok = DBFWriteAttributeDirectly(dbf, r, c, encode(value).data());
    }
    if (ok && deleted.contains(r)) ok = DBFMarkRecordDeleted(dbf, r, 1);
  }
  DBFClose(dbf);
  if (!ok && error && error->isEmpty()) *error = QStringLiteral("cannot write the records of %1").arg(path);
  return ok;
}

}  // namespace sa::test
