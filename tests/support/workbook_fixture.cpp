/*
 * Builds input files for import tests and measures a reader under limits. .xlsx files go through
 * the application's writer. .xls bytes are made by hand: biff8 builds a workbook stream and
 * compoundFile wraps it. DBF files go through shapelib. writeRepeatedZip makes large entries by
 * writing one compressed block many times. boundedRead runs a reader in a forked child under an
 * address-space cap and an alarm, and gets back the message, the time and the peak memory growth
 * through a pipe.
 */
#include "tests/support/workbook_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <zip.h>
#include <zlib.h>

#include <csignal>
#include <exception>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/gbk.h"
#include "common/xlsx_writer.h"

namespace sa::test {

// Cuts v to 16 bits and stores it low byte first; le32 does the same with 32 bits.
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

// Returns the path even when opening or writing failed; those failures are only non-fatal
// expectations.
QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  EXPECT_EQ(f.write(bytes), bytes.size());
  return path;
}

namespace {

// Sets *error only when an out-parameter is given, and always returns false, so callers can write
// `return fail(...)`.
bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// ---- .xls: BIFF8 records in a compound file -------------------------------

QByteArray record(unsigned type, const QByteArray& body) { return le16(type) + le16(unsigned(body.size())) + body; }
// Only the kind varies: biff8 passes one value for the globals stream and another for the
// worksheet.
QByteArray bof(unsigned kind) {
  return record(0x0809, le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
}
// Gives two bytes per UTF-16 code unit, with no length and no terminator; a character outside the
// BMP comes out as its two surrogates.
QByteArray utf16Chars(const QString& s) {
  QByteArray b;
  for (const QChar c : s) b += le16(c.unicode());
  return b;
}


// A minimal BIFF8 workbook: globals (code page, XF records, one sheet, SST)
// and one worksheet whose text cells point into the SST.
QByteArray biff8(const std::vector<XlsCell>& cells, unsigned codePage, const XlsDeclared& declared) {
  QByteArray sst;
  unsigned strings = 0;
  QByteArray cellRecords;
  int maxRow = 0, maxColumn = 0;
  for (const XlsCell& c : cells) {
    // Extents are one past the highest row and column used; with no cells both stay 0.
    maxRow = std::max(maxRow, c.row + 1);
    maxColumn = std::max(maxColumn, c.column + 1);
    const QByteArray where = le16(unsigned(c.row)) + le16(unsigned(c.column)) + le16(15);
    // A double becomes an 8-byte little-endian number record. Any other value adds an SST entry
    // and a cell record that points at it by index. Each text cell gets its own entry, even when
    // texts repeat, so the indexes run 0, 1, 2 … in cell order.
    if (const double* d = std::get_if<double>(&c.value)) {
      QByteArray num(8, 0);
      qToLittleEndian<double>(*d, num.data());
      cellRecords += record(0x0203, where + num);
    } else {
      // A QString is stored as UTF-16 with flag byte 1, and a QByteArray as raw bytes with flag 0.
      // The length field therefore counts code units for the first and bytes for the second.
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
  // A nonzero declared count replaces the true one, so a test can write headers that disagree with
  // the data; rows, columns and sheets below work the same way.
  const unsigned declaredStrings = declared.strings ? declared.strings : strings;
  const QByteArray sstRecord = record(0x00FC, le32(declaredStrings) + le32(declaredStrings) + sst);
  // Each sheet entry is a 4-byte record header, 8 bytes of fields and the name: 18 bytes for
  // "Sheet1".
  const int boundSheetSize = 4 + 8 + int(name.size());
  const unsigned rows = declared.rows ? declared.rows : unsigned(maxRow);
  const unsigned columns = declared.columns ? declared.columns : unsigned(maxColumn);
  QByteArray sheet = bof(0x0010) + record(0x0200, le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0)) +
                     cellRecords;
  // A declared sheet count below one counts as one.
  const int sheets = std::max(1, declared.sheets);
  // The first worksheet starts after the globals head, all sheet entries, the SST and the 4-byte
  // empty closing record. Worksheet i starts i × (sheet + 4) bytes later, matching the copies
  // appended below.
  const unsigned firstSheet = unsigned(globalsHead.size() + boundSheetSize * sheets + sstRecord.size() + 4);
  QByteArray stream = globalsHead;
  for (int i = 0; i < sheets; ++i)
    stream += record(0x0085, le32(firstSheet + unsigned(i * (sheet.size() + 4))) + char(0) + char(0) +
                                 char(name.size()) + char(0) + name);
  stream += sstRecord + record(0x000A, {});
  for (int i = 0; i + 1 < sheets; ++i) stream += sheet + record(0x000A, {});
  // A compound-file stream under 4096 bytes would live in the mini stream;
  // a record readers skip makes it long enough (freexl wants more than 4096).
  const qsizetype used = stream.size() + sheet.size() + 4 + 4;
  // The padding record has a 4-byte header plus 4200 − used bytes, so the whole stream comes to
  // exactly 4200 bytes. declared.small skips the padding and leaves a short stream for the mini
  // stream.
  if (used <= 4096 && !declared.small) sheet += record(0x0867, QByteArray(4200 - used, 0));
  return stream + sheet + record(0x000A, {});
}

// Wraps a workbook stream of at least 4096 bytes in a compound file
// (512-byte sectors): FAT, directory, mini FAT, the root's mini stream (as
// every workbook saved by an office program has), then the stream. A shorter
// stream goes into the mini stream (64-byte mini sectors) instead.
QByteArray compoundFile(QByteArray stream) {
  const unsigned end = 0xFFFFFFFE, free = 0xFFFFFFFF;
  const bool mini = stream.size() < 4096;
  const unsigned exactSize = unsigned(stream.size());
  // Counts round up: a 4200-byte stream takes 9 sectors of 512 bytes, and a 1000-byte one takes 16
  // mini sectors of 64.
  const int minis = int((stream.size() + 63) / 64);
  const int sectors = int((stream.size() + 511) / 512);
  // Pads the stream to whole sectors; exactSize keeps the length before padding for a mini
  // stream's directory entry.
  stream.append(QByteArray(sectors * 512 - stream.size(), 0));
  QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, 0) + le16(0x3E) + le16(3) +
                      le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, 0) + le32(0) + le32(1) + le32(1) + le32(0) +
                      le32(4096) + le32(2) + le32(1) + le32(end) + le32(0) + le32(0);
  // The 108 free entries bring the header to 512 bytes: 80 bytes of fields plus 108 × 4.
  for (int i = 1; i < 109; ++i) header += le32(free);
  // Sectors: 0 FAT, 1 directory, 2 mini FAT, 3 the root's mini stream (for a
  // mini workbook: the stream's own sectors), then a regular stream.
  const unsigned first = mini ? 3 : 4;
  // Sectors 1 and 2, and sector 3 for a regular stream, are one-sector chains. Then each stream
  // sector from `first` on points to the next: for 9 sectors starting at 4, the entries read 5, 6,
  // … 12 and then end.
  QByteArray fat = le32(0xFFFFFFFD) + le32(end) + le32(end) + (mini ? QByteArray() : le32(end));
  for (int i = 0; i < sectors; ++i) fat += le32(i + 1 < sectors ? first + unsigned(i) + 1 : end);
  while (fat.size() < 512) fat += le32(free);
  // For a regular stream the mini FAT holds a single end entry, for the root's one 64-byte mini
  // sector. For a mini stream it chains mini sectors 0, 1, … in order.
  QByteArray miniFat = mini ? QByteArray() : le32(end);
  for (int i = 0; mini && i < minis; ++i) miniFat += le32(i + 1 < minis ? unsigned(i + 1) : end);
  while (miniFat.size() < 512) miniFat += le32(free);
  // Builds a 128-byte directory entry: the terminated UTF-16 name padded to 64 bytes, its byte
  // length (0 when unnamed), the type, a fixed byte, two free sibling links, the child, zeroed
  // fields, the start and the size.
  auto entry = [&](const QString& n, int type, unsigned child, unsigned start, unsigned size) {
    QByteArray e = utf16Chars(n) + le16(0);
    e.append(QByteArray(64 - e.size(), 0));
    e += le16(n.isEmpty() ? 0 : unsigned(n.size() + 1) * 2) + char(type) + char(1) + le32(free) + le32(free) +
         le32(child) + QByteArray(16, 0) + le32(0) + QByteArray(16, 0) + le32(start) + le32(size) + le32(0);
    return e;
  };
  // The root has Workbook as its child and its data at sector 3. Workbook starts at mini sector 0
  // with its exact size, or at sector 4 with its padded size.
  QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 3, mini ? unsigned(minis * 64) : 64) +
                   entry(QStringLiteral("Workbook"), 2, free, mini ? 0 : 4, mini ? exactSize : unsigned(stream.size()));
  while (dir.size() < 512) dir += entry(QString(), 0, free, free, 0);
  // The parts are appended in sector order; the zeroed mini-stream sector is present only for a
  // regular stream.
  return header + fat + dir + miniFat + (mini ? QByteArray() : QByteArray(512, 0)) + stream;
}

}  // namespace

// rows[0] is the heading row and is passed on separately. Empty texts in the other rows become
// empty cells, not empty strings.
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

QByteArray xlsBytes(const std::vector<XlsCell>& cells, unsigned codePage, const XlsDeclared& declared) {
  return compoundFile(biff8(cells, codePage, declared));
}

bool writeRepeatedZip(const QString& path, const std::vector<RepeatedPart>& parts, QString* error) {
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!zip) return fail(error, QStringLiteral("cannot create %1").arg(path));
  bool ok = true;
  for (const RepeatedPart& part : parts) {
    // Raw deflate; each full flush resets the compressor, so the middle's
    // compressed megabyte refers to nothing before it and may be repeated.
    z_stream z{};
    // Negative window bits give raw deflate without a zlib header, as zip entries hold it.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Feeds all of `in` and keeps draining the 64 KB buffer until deflate leaves room in it,
    // meaning it has nothing more to write for this flush.
    auto pump = [&z](const QByteArray& in, int flush) {
      QByteArray out;
      QByteArray buffer(1 << 16, Qt::Uninitialized);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
      z.avail_in = uInt(in.size());
      do {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = uInt(buffer.size());
        deflate(&z, flush);
        out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
      } while (z.avail_out == 0);
      return out;
    };
    // Example: a 10-byte unit gives 104857 units per chunk. With a count of 300000 that is 2 full
    // chunks, and 90286 units go to the last piece together with the tail. An empty unit gives no
    // chunks.
    const qint64 perChunk = part.unit.isEmpty() ? 1 : std::max<qint64>(1, (1 << 20) / part.unit.size());
    const qint64 chunks = part.unit.isEmpty() ? 0 : part.count / perChunk;
    const QByteArray chunk = part.unit.repeated(perChunk);
    const QByteArray last = part.unit.repeated(part.count - chunks * perChunk) + part.tail;
    const QByteArray head = pump(part.head, Z_FULL_FLUSH);
    // The middle block is compressed once and written `chunks` times.
    const QByteArray middle = chunks ? pump(chunk, Z_FULL_FLUSH) : QByteArray();
    const QByteArray end = pump(last, Z_FINISH);
    deflateEnd(&z);
    // The CRC of all the uncompressed data is built in pieces: the head, then chunkCrc combined
    // once per chunk, then the last piece. The full data is never held in memory.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(part.head.constData()), uInt(part.head.size()));
    const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
    for (qint64 i = 0; i < chunks; ++i) crc = crc32_combine(crc, chunkCrc, z_off_t(chunk.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(last.constData()), uInt(last.size()));
    // size is the uncompressed length that the raw close needs. The entry is opened in raw mode,
    // so the compressed bytes are stored as given, and zip64 is turned on from 4 GiB up.
    const quint64 size = quint64(part.head.size()) + quint64(chunks) * quint64(chunk.size()) + quint64(last.size());
    zip_fileinfo info{};
    ok = ok && zipOpenNewFileInZip2_64(zip, part.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_BEST_COMPRESSION, 1, size >= 0xFFFFFFFFu) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, head.constData(), unsigned(head.size())) == ZIP_OK;
    for (qint64 i = 0; ok && i < chunks; ++i) ok = zipWriteInFileInZip(zip, middle.constData(), unsigned(middle.size())) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, end.constData(), unsigned(end.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK;
  }
  // The archive is closed even after a failure, and a failed close counts as failure too.
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  if (!ok) return fail(error, QStringLiteral("cannot write %1").arg(path));
  return true;
}

bool writeXls(const QString& path, const QVector<QStringList>& rows, unsigned codePage, QString* error) {
  std::vector<XlsCell> cells;
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) {
      const QString& text = rows[r][c];
      // Empty texts get no cell at all.
      if (text.isEmpty()) continue;
      // Code page 1200 keeps texts as UTF-16 strings; any other code page number stores GBK bytes.
      if (codePage == 1200)
        cells.push_back({r, c, text});
      else
        cells.push_back({r, c, sa::gbk::encode(text)});
    }
  // The file at path is replaced only if commit succeeds.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(xlsBytes(cells, codePage)) < 0 || !file.commit())
    return fail(error, file.errorString());
  return true;
}

bool writeDbf(const QString& path, const QVector<DbfField>& fields, const QVector<QStringList>& rows, DbfText text,
              const QVector<int>& deleted, QString* error) {
  // Only Utf8 writes UTF-8; every other setting, including the one with no code page, writes GBK.
  auto encode = [text](const QString& s) -> QByteArray { return text == DbfText::Utf8 ? s.toUtf8() : sa::gbk::encode(s); };
  const char* codePage = text == DbfText::Gbk ? "LDID/77" : text == DbfText::Utf8 ? "UTF-8" : nullptr;
  QFile::remove(path);
  DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), codePage);
  if (!dbf) return fail(error, QStringLiteral("cannot create %1").arg(path));
  bool ok = true;
  for (const DbfField& f : fields) {
    // An overlong name sets the error and ok false, but the loop goes on. Later fields are then
    // skipped by `ok &&`, and this message is kept over the generic one at the end.
    if (encode(f.name).size() > 10) ok = fail(error, QStringLiteral("field name %1 is longer than 10 bytes").arg(f.name));
    // Any letter other than N, D or L gives a text field, and decimals apply only to N.
    const DBFFieldType type = f.type == 'N' ? FTDouble : f.type == 'D' ? FTDate : f.type == 'L' ? FTLogical : FTString;
    ok = ok && DBFAddField(dbf, encode(f.name).constData(), type, f.width, f.type == 'N' ? f.decimals : 0) >= 0;
  }
  for (int r = 0; ok && r < rows.size(); ++r) {
    for (int c = 0; ok && c < fields.size(); ++c) {
      // value() yields "" past the end of a short row, so missing trailing values are written as
      // NULL.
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
    // The numbers in `deleted` are row indexes counted from 0.
    if (ok && deleted.contains(r)) ok = DBFMarkRecordDeleted(dbf, r, 1);
  }
  DBFClose(dbf);
  // The generic message is set only when no specific one was stored.
  if (!ok && error && error->isEmpty()) *error = QStringLiteral("cannot write the records of %1").arg(path);
  return ok;
}

namespace {

// A figure of /proc/self/status in KB; -1 where there is none.
qint64 statusKb(const char* key) {
  // Reads the first number on the first line that starts with key: "VmRSS:   1234 kB" gives 1234.
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

}  // namespace

// Returns "" when the read gave `expected` within `seconds` and `megabytes`. Otherwise it returns
// the faults joined by "; ", or the reason no report came back.
QString boundedRead(const std::function<QString()>& read, const QString& expected, int seconds, int megabytes) {
  int fds[2];
  if (pipe(fds) != 0) return QStringLiteral("no pipe");
  const pid_t child = fork();
  if (child < 0) return QStringLiteral("no fork");
  if (child == 0) {
    close(fds[0]);
    // The child gets SIGALRM after three times the allowed seconds, so a reader that hangs ends as
    // a signal the parent can report.
    alarm(unsigned(seconds * 3));
    const qint64 size = statusKb("VmSize:");
    rlimit cap{};
    // The cap is the current virtual size plus four times the allowed megabytes: with 100 MB
    // allowed, VmSize plus 400 MB.
    cap.rlim_cur = cap.rlim_max = rlim_t(size + qint64(megabytes) * 4 * 1024) * 1024;
    setrlimit(RLIMIT_AS, &cap);
    // Start the peak anew: the child inherits the test process's.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // When the reset fails, growth is reported as 0 rather than measured against the inherited
    // peak.
    const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    QString message;
    try {
      message = read();
    } catch (const std::exception& e) {
      message = QStringLiteral("(%1 thrown)").arg(QString::fromLatin1(e.what()));
    }
    const qint64 ms = timer.elapsed();
    // Growth is the peak resident size after the read minus the resident size before it, turned
    // from KB into MB.
    const qint64 grown = peakReset ? (statusKb("VmHWM:") - before) / 1024 : 0;
    // The parent expects exactly three newline-separated parts: the message, the milliseconds and
    // the megabytes.
    const QByteArray report = message.toUtf8() + '\n' + QByteArray::number(ms) + '\n' + QByteArray::number(grown);
    [[maybe_unused]] const ssize_t written = write(fds[1], report.constData(), size_t(report.size()));
    // _exit skips the destructors and exit handlers that the child copied from the test process.
    _exit(0);
  }
  close(fds[1]);
  QByteArray report;
  char buffer[4096];
  // Reads until end of file, which comes when the child's write end closes at its exit or death.
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A death by signal is reported even if part of a report already arrived.
  if (WIFSIGNALED(status))
    return WTERMSIG(status) == SIGALRM ? QStringLiteral("still reading after %1 s").arg(seconds * 3)
                                       : QStringLiteral("died of signal %1").arg(WTERMSIG(status));
  const QList<QByteArray> parts = report.split('\n');
  if (!WIFEXITED(status) || parts.size() != 3) return QStringLiteral("ended without a report");
  const QString message = QString::fromUtf8(parts[0]);
  QStringList faults;
  if (message != expected) faults << QStringLiteral("message \"%1\" instead of \"%2\"").arg(message, expected);
  // Time and growth are judged by the child's own figures, not by how long the parent waited.
  if (parts[1].toLongLong() > seconds * 1000) faults << QStringLiteral("took %1 ms").arg(QString::fromLatin1(parts[1]));
  if (parts[2].toLongLong() > megabytes) faults << QStringLiteral("grew by %1 MB").arg(QString::fromLatin1(parts[2]));
  return faults.join(QStringLiteral("; "));
}

}  // namespace sa::test
