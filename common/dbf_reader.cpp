#include "common/dbf_reader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTime>
#include <QtEndian>
#include <algorithm>
#include <shapefil.h>

#include "common/date_text.h"
#include "common/gbk.h"

namespace sa::sheet {

namespace {

constexpr int kFileHeader = 32;
constexpr int kDescriptor = 32;


struct Field {
  QByteArray name;
  char type = 'C';
  int offset = 0;  // in the record, after the deletion flag
  int width = 0;
};

struct Layout {
  unsigned char version = 0;
  qint64 records = 0;
  int headerLength = 0;
  int recordLength = 0;
  QVector<Field> fields;
};

// Versions written by dBASE III/IV/5, FoxBASE, FoxPro and Visual FoxPro: all
// share the 32-byte header and 32-byte field descriptors read here.
bool knownVersion(unsigned char v) {
  switch (v) {
    case 0x03: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63:
    case 0x83: case 0x8B: case 0xCB: case 0xF5: case 0xFB:
      return true;
    default:
      return false;
  }
}

bool knownType(char t) { return QByteArray("CNFDLMGPBIYTV0").contains(t); }

// Reads and checks the header against the file's size, so that no field or
// record read later can reach past what the file holds.
bool readLayout(const QString& path, qint64 size, Layout* layout, QString* error) {
  const QString notDbf = QStringLiteral("%1不是DBF文件。").arg(QFileInfo(path).fileName());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("不能打开文件%1").arg(QFileInfo(path).fileName()));
  const QByteArray head = file.read(kFileHeader);
  if (head.isEmpty()) return fail(error, notDbf);
  const auto* b = reinterpret_cast<const uchar*>(head.constData());
  layout->version = b[0];
  if (layout->version == 0x04 || layout->version == 0x8C)
    return fail(error, QStringLiteral("不支持这种DBF文件（dBASE 7格式），请另存为dBASE III或FoxPro格式。"));
  if (!knownVersion(layout->version)) return fail(error, notDbf);
  if (head.size() < kFileHeader) return fail(error, damagedText());
  layout->records = qFromLittleEndian<quint32>(b + 4);
  layout->headerLength = qFromLittleEndian<quint16>(b + 8);
  layout->recordLength = qFromLittleEndian<quint16>(b + 10);
  if (layout->headerLength < kFileHeader + kDescriptor + 1 || layout->recordLength < 2) return fail(error, notDbf);
  if (layout->headerLength > size) return fail(error, damagedText());
  const QByteArray descriptors = file.read(layout->headerLength - kFileHeader);
  if (descriptors.size() != layout->headerLength - kFileHeader) return fail(error, damagedText());
  int offset = 1;
  for (qsizetype at = 0; at + kDescriptor <= descriptors.size() && descriptors[at] != '\x0D'; at += kDescriptor) {
    const auto* d = reinterpret_cast<const uchar*>(descriptors.constData() + at);
    Field field;
    field.name = QByteArray(reinterpret_cast<const char*>(d), 11);
    field.name.truncate(field.name.indexOf('\0') < 0 ? 11 : field.name.indexOf('\0'));
    field.type = char(d[11]);
    field.width = d[16];
    if (!knownType(field.type) || field.width == 0) return fail(error, damagedText());
    field.offset = offset;
    offset += field.width;
    layout->fields.append(field);
  }
  if (layout->fields.isEmpty()) return fail(error, notDbf);
  if (offset > layout->recordLength) return fail(error, damagedText());
  // A cut file: fewer record bytes than the header promises.
  if (qint64(layout->headerLength) + layout->records * layout->recordLength > size) return fail(error, damagedText());
  return true;
}

// How the file's text is to be decoded, from shapelib's reading of the
// language-driver byte or the .cpg file.
enum class Encoding { Gbk, Big5, Utf8, Auto };

Encoding encodingOf(const char* codePage) {
  const QByteArray cp = QByteArray(codePage ? codePage : "").trimmed().toLower();
  static const QByteArrayList gbk{"ldid/77", "ldid/122", "936", "cp936", "gbk", "gb2312", "gb18030", "ms936"};
  static const QByteArrayList big5{"ldid/79", "ldid/120", "950", "cp950", "big5"};
  static const QByteArrayList utf8{"utf-8", "utf8", "65001"};
  if (gbk.contains(cp)) return Encoding::Gbk;
  if (big5.contains(cp)) return Encoding::Big5;
  if (utf8.contains(cp)) return Encoding::Utf8;
  return Encoding::Auto;  // another code page or none
}

bool isUtf8(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8.decode(bytes);  // the conversion runs when the result is taken
  Q_UNUSED(text);
  return !utf8.hasError();
}

bool isText(char type) { return !QByteArray("NFDLIYBTMGP0").contains(type); }

QString decode(const QByteArray& bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::Gbk:
      return gbk::decode(bytes);
    case Encoding::Big5: {
      QStringDecoder big5("Big5", QStringConverter::Flag::Stateless);
      if (big5.isValid()) return big5.decode(bytes);
      break;
    }
    case Encoding::Utf8:
    case Encoding::Auto:
      break;
  }
  return decodeText(bytes);
}

QByteArray trimmedRight(QByteArray bytes) {
  qsizetype n = bytes.size();
  while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0')) --n;
  bytes.truncate(n);
  return bytes;
}

QString numericText(const QByteArray& raw) {
  const QByteArray text = raw.trimmed();
  // Some writers fill an empty number with asterisks.
  if (text.isEmpty() || text.count('*') == text.size()) return QString();
  return QString::fromLatin1(text);
}

QString dateCell(const QByteArray& raw) {
  const QByteArray text = raw.trimmed();
  if (text.isEmpty() || text == "00000000") return QString();
  const QDate date = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
  const QString shown = text.size() == 8 ? dateText(date) : QString();
  // An impossible date is shown as written rather than dropped.
  return shown.isEmpty() ? QString::fromLatin1(text) : shown;
}

QString currencyText(qint64 tenThousandths) {
  const bool negative = tenThousandths < 0;
  const quint64 magnitude = negative ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
  QString text = QString::number(magnitude / 10000);
  QString fraction = QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0'));
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
  return negative ? QLatin1Char('-') + text : text;
}

QString cellText(const Field& field, const char* raw, bool visualFoxPro, Encoding encoding) {
  const QByteArray bytes(raw, field.width);
  const auto* b = reinterpret_cast<const uchar*>(raw);
  switch (field.type) {
    case 'N':
    case 'F':
      return numericText(bytes);
    case 'D':
      return dateCell(bytes);
    case 'L': {
      const QByteArray text = bytes.trimmed();
      return text == "?" ? QString() : QString::fromLatin1(text);
    }
    case 'I':
      return field.width == 4 ? QString::number(qFromLittleEndian<qint32>(b)) : QString();
    case 'Y':
      return field.width == 8 ? currencyText(qFromLittleEndian<qint64>(b)) : QString();
    case 'B':
      if (visualFoxPro && field.width == 8) return numberText(qFromLittleEndian<double>(b));
      return QString();  // a memo block number in older files
    case 'T': {
      if (field.width != 8) return QString();
      const qint32 day = qFromLittleEndian<qint32>(b);
      const qint32 ms = qFromLittleEndian<qint32>(b + 4);
      if (day <= 0) return QString();
      QString text = dateText(QDate::fromJulianDay(day));
      const QTime time = QTime::fromMSecsSinceStartOfDay(ms);
      if (ms > 0 && time.isValid()) text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
      return text;
    }
    case 'M':
    case 'G':
    case 'P':
      return QString();
    default:
      return decode(trimmedRight(bytes), encoding);
  }
}

class Table {
 public:
  explicit Table(const QString& path) : handle(DBFOpen(QFile::encodeName(path).constData(), "rb")) {}
  ~Table() {
    if (handle) DBFClose(handle);
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  DBFHandle handle;
};

}  // namespace

bool readDbf(const QString& path, Sheet* out, QString* error, const Limits& limits) {
  *out = Sheet();
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return fail(error, QStringLiteral("不能打开文件%1").arg(info.fileName()));
  if (info.size() > limits.maxFileBytes) return fail(error, tooBigText());
  Layout layout;
  if (!readLayout(path, info.size(), &layout, error)) return false;
  if (layout.records > limits.maxRows || layout.fields.size() > limits.maxColumns)
    return fail(error, QStringLiteral("DBF文件超过%1条记录或%2个字段，不能读取。").arg(limits.maxRows).arg(limits.maxColumns));
  // Every cell is kept, empty or not, so records times fields is bounded like
  // a sheet's cells: a 256 MB file of one-byte fields holds 255 million. The
  // records marked deleted count too (checked before any record is read).
  const qint64 dataFields = std::count_if(layout.fields.cbegin(), layout.fields.cend(), [](const Field& f) { return f.type != '0'; });
  if (layout.records * dataFields > limits.maxCells) return fail(error, tooBigText());

  Table table(path);
  if (!table.handle) return fail(error, damagedText());
  // shapelib must see the same table as the checked header.
  if (DBFGetFieldCount(table.handle) != layout.fields.size() || DBFGetRecordCount(table.handle) != layout.records ||
      table.handle->nRecordLength != layout.recordLength)
    return fail(error, damagedText());
  Encoding encoding = encodingOf(DBFGetCodePage(table.handle));
  if (encoding == Encoding::Auto) {
    // Undeclared text is decided for the whole file, not cell by cell: short
    // GBK texts such as "住校" are valid UTF-8 by accident.
    bool utf8 = true;
    for (const Field& field : layout.fields) utf8 = utf8 && isUtf8(field.name);
    for (int r = 0; utf8 && r < int(layout.records); ++r) {
      const char* record = DBFReadTuple(table.handle, r);
      if (!record) return fail(error, damagedText());
      for (const Field& field : layout.fields)
        if (isText(field.type)) utf8 = utf8 && isUtf8(QByteArray(record + field.offset, field.width));
    }
    encoding = utf8 ? Encoding::Utf8 : Encoding::Gbk;
  }
  const bool visualFoxPro = layout.version >= 0x30 && layout.version <= 0x32;

  QVector<int> shown;  // Visual FoxPro's hidden null-flag field is no data
  for (int i = 0; i < layout.fields.size(); ++i) {
    if (layout.fields[i].type == '0') continue;
    shown.append(i);
    out->headings.append(decode(trimmedRight(layout.fields[i].name), encoding));
  }
  qint64 textBytes = 0;
  for (int r = 0; r < int(layout.records); ++r) {
    const char* record = DBFReadTuple(table.handle, r);
    if (!record) {
      *out = Sheet();
      return fail(error, damagedText());
    }
    if (record[0] == '*') continue;
    QStringList row;
    row.reserve(shown.size());
    for (const int i : shown) {
      const Field& field = layout.fields[i];
      row.append(cellText(field, record + field.offset, visualFoxPro, encoding));
      textBytes += textCost(row.last());
    }
    if (textBytes > limits.maxTextBytes) {
      *out = Sheet();
      return fail(error, tooBigText());
    }
    out->rows.append(row);
  }
  return true;
}

}  // namespace sa::sheet
