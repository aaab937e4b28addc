/*
 * Reads Access tables through mdbtools, but only after checkSignature has checked the file's
 * header and size. Database and TableDef own the mdbtools handle and table definition and free
 * them when they go out of scope. readRows binds one buffer per column, fetches the records one by
 * one and turns each cell into text with cellText, checking the row, column, cell and text limits
 * as it goes. readMdbTable chooses the table, reads it into a local Sheet, and moves that into
 * `out` only after selectRows has succeeded.
 */
#include "common/mdb_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <mdbtools.h>

#include "common/date_text.h"
#include "common/gbk.h"
#include "common/row_selection.h"

namespace sa::sheet {

namespace {

// ---- mdbtools ----------------------------------------------------------------

// Checks the signature and size before mdbtools reads a page: mdbtools trusts
// the header's page size and version.
bool checkSignature(const QString& path, QString* error) {
  const QFileInfo info(path);
  QFile file(path);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly))
    return fail(error, QStringLiteral("不能打开文件%1").arg(info.fileName()));
  // Only the first 32 bytes are read; a shorter file fails the size test on the next line.
  const QByteArray head = file.read(0x20);
  // Bytes 4 to 18 hold the 15-character engine name that follows the four-byte magic number.
  const QByteArray signature = head.mid(4, 15);
  if (head.size() < 0x20 || !head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) ||
      (signature != "Standard Jet DB" && signature != "Standard ACE DB"))
    return fail(error, QStringLiteral("%1不是Access数据库文件。").arg(info.fileName()));
  // Jet 3 uses 2 KiB pages, later versions 4 KiB. Besides the header page a
  // database holds at least its catalogue's definition and data pages.
  const qint64 page = head[0x14] == 0 ? 2048 : 4096;
  // For example, a 4 KiB-page file under 16384 bytes is refused before mdbtools reads it.
  if (info.size() < 4 * page) return fail(error, damagedText());
  return true;
}

class Database {
 public:
  // An existing MDB_JET3_CHARSET is kept. The variable is set for the whole process, before
  // mdb_open.
  explicit Database(const QString& path) {
    // Access 97 files carry no code page; on Chinese systems they were GBK.
    if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET")) qputenv("MDB_JET3_CHARSET", "CP936");
    // The handle stays null when opening fails, and every user of Database checks it first.
    handle = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  }
  ~Database() {
    if (handle) mdb_close(handle);
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The user tables' catalogue entries; false when the catalogue is unreadable.
  bool userTables(QVector<MdbCatalogEntry*>* entries) {
    // The catalogue is read again on each call. The entries point into the handle's catalogue, so
    // they must not outlive this Database.
    if (!handle || !mdb_read_catalog(handle, MDB_TABLE)) return false;
    for (guint i = 0; i < handle->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle->catalog, i));
      if (entry && entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) entries->append(entry);
    }
    return true;
  }

  MdbHandle* handle = nullptr;
};

class TableDef {
 public:
  // `def` is null when the table cannot be read; callers check it before use.
  explicit TableDef(MdbCatalogEntry* entry) : def(mdb_read_table(entry)) {}
  ~TableDef() {
    if (def) mdb_free_tabledef(def);
  }
  TableDef(const TableDef&) = delete;
  TableDef& operator=(const TableDef&) = delete;
  MdbTableDef* def;
};

// At most MDB_MAX_OBJ_NAME bytes are read, so a name without a terminating zero is not read past.
QString nameText(const char* bytes) { return decodeText(QByteArray(bytes, qsizetype(qstrnlen(bytes, MDB_MAX_OBJ_NAME)))); }

// "12.500" gives "12.5", "3.000" gives "3", and "-0.00" gives "-0" and then "0". Text without a
// point, such as "100", or with an exponent is returned unchanged.
QString dropTrailingZeros(QString text) {
  if (!text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return text;
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// mdbtools is told to write dates as "yyyy-MM-dd HH:mm:ss".
QString dateTimeText(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}:\\d{2}:\\d{2})$"));
  const auto m = shape.match(text);
  if (!m.hasMatch()) return text;
  // An empty date text leaves the value as mdbtools wrote it.
  const QString date = dateText(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
  if (date.isEmpty()) return text;
  // A time of exactly midnight is dropped, so plain dates show only the date.
  return m.captured(4) == QLatin1String("00:00:00") ? date : date + QLatin1Char(' ') + m.captured(4);
}

QString cellText(int type, const char* bytes, int length) {
  if (type == MDB_OLE || type == MDB_BINARY) return QString();  // pictures and files, no text
  // A negative length gives an empty text.
  const QString text = decodeText(QByteArray(bytes, std::max(0, length)));
  switch (type) {
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
    case MDB_MONEY:
      return dropTrailingZeros(text);
    case MDB_DATETIME:
      return dateTimeText(text);
    default:
      return text;
  }
}

// Room for a memo of 65535 characters as UTF-8.
constexpr size_t kBindSize = 3 * 65536 + 16;
constexpr int kMaxAccessColumns = 255;

bool readRows(MdbHandle* mdb, MdbTableDef* def, Sheet* out, QString* error, const Limits& limits) {
  if (!mdb_read_columns(def) || !def->columns) return fail(error, damagedText());
  const int columns = int(def->num_cols);
  // The bindings below index the columns array by this count, so the count and the array must
  // agree.
  if (columns <= 0 || columns > kMaxAccessColumns || qint64(def->columns->len) != columns) return fail(error, damagedText());
  if (columns > limits.maxColumns || qint64(def->num_rows) > limits.maxRows)
    return fail(error, QStringLiteral("数据表超过%1行或%2列，不能读取。").arg(limits.maxRows).arg(limits.maxColumns));
  // These settings must be made before columns are bound and rows fetched. Both date formats are
  // the same, so dateTimeText sees one shape.
  mdb_set_bind_size(mdb, kBindSize);
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_shortdate_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  QVector<QByteArray> buffers(columns);
  QVector<int> lengths(columns, 0);
  QVector<int> types(columns, 0);
  for (int c = 0; c < columns; ++c) {
    auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
    out->headings.append(nameText(column->name));
    types[c] = column->col_type;
    // Each buffer is 196624 bytes, so 255 columns bind about 50 MB.
    buffers[c] = QByteArray(qsizetype(kBindSize), '\0');
    // mdbtools numbers bound columns from 1.
    if (mdb_bind_column(def, c + 1, buffers[c].data(), &lengths[c]) < 0) return fail(error, damagedText());
  }
  mdb_rewind_table(def);
  qint64 textBytes = 0;
  while (mdb_fetch_row(def)) {
    // The header's row count was checked above, but rows are counted again while fetching.
    if (out->rows.size() >= limits.maxRows)
      return fail(error, QStringLiteral("数据表超过%1行或%2列，不能读取。").arg(limits.maxRows).arg(limits.maxColumns));
    // Every cell is kept, empty or not, so rows times columns is bounded too.
    if ((out->rows.size() + 1) * qint64(columns) > limits.maxCells) return fail(error, tooBigText());
    QStringList row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) {
      // A reported length beyond the buffer is cut to kBindSize - 1, so reading never goes past
      // the buffer.
      const int length = std::clamp(lengths[c], 0, int(kBindSize) - 1);
      row.append(cellText(types[c], buffers[c].constData(), length));
      textBytes += textCost(row.last());
    }
    // textBytes adds up over all rows, so the limit applies to the whole table.
    if (textBytes > limits.maxTextBytes) return fail(error, tooBigText());
    out->rows.append(row);
  }
  return true;
}

}  // namespace

QStringList mdbTables(const QString& path, QString* error) {
  if (!checkSignature(path, error)) return {};
  Database db(path);
  QVector<MdbCatalogEntry*> entries;
  if (!db.handle || !db.userTables(&entries)) {
    fail(error, damagedText());
    return {};
  }
  QStringList names;
  for (MdbCatalogEntry* entry : entries) names.append(nameText(entry->object_name));
  // The list is empty here, but a message is still given.
  if (names.isEmpty()) fail(error, QStringLiteral("数据库中没有数据表。"));
  return names;
}

bool readMdbTable(const QString& path, const QString& table, const QString& filter, const QString& sort, Sheet* out,
                  QString* error, const Limits& limits) {
  *out = Sheet();
  if (!checkSignature(path, error)) return false;
  Database db(path);
  QVector<MdbCatalogEntry*> entries;
  if (!db.handle || !db.userTables(&entries)) return fail(error, damagedText());
  if (entries.isEmpty()) return fail(error, QStringLiteral("数据库中没有数据表。"));
  // With a table name given, the first case-insensitive match wins, because `chosen` is set only
  // once.
  MdbCatalogEntry* chosen = table.isEmpty() ? entries.first() : nullptr;
  for (MdbCatalogEntry* entry : entries)
    if (!chosen && nameText(entry->object_name).compare(table, Qt::CaseInsensitive) == 0) chosen = entry;
  if (!chosen) return fail(error, QStringLiteral("数据库中没有数据表“%1”。").arg(table));
  // `def` is declared after `db`, so the table definition is freed before the database is closed.
  TableDef def(chosen);
  if (!def.def) return fail(error, damagedText());
  Sheet sheet;
  if (!readRows(db.handle, def.def, &sheet, error, limits)) return false;
  if (!selectRows(&sheet, filter, sort, error)) return false;
  *out = std::move(sheet);
  return true;
}

}  // namespace sa::sheet
