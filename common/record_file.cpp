/*
 * Stores records as fixed-width GBK fields in a flat file. A Layout's field widths add up to the
 * record size. encode pads each value with zero bytes to its field's width, and decode cuts each
 * field at its first zero byte. writeFile encodes every record before writing, so a bad record
 * leaves the file untouched.
 */
#include "common/record_file.h"

#include <QFile>

#include "common/gbk.h"
#include "common/whole_file.h"

namespace sa::records {

Layout::Layout(QVector<Field> fields) : fields_(std::move(fields)) {
  for (const Field& f : fields_) size_ += f.width;
}

// Names match exactly and case-sensitively; the first field with the name wins, and -1 means no
// field has it.
int Layout::index(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == name) return i;
  return -1;
}

std::optional<QByteArray> encode(const Layout& layout, const QStringList& values, int* badField) {
  if (badField) *badField = -1;
  // A wrong number of values returns nothing and leaves badField at -1.
  if (values.size() != layout.fields().size()) return std::nullopt;
  QByteArray out;
  out.reserve(layout.recordSize());
  for (int i = 0; i < values.size(); ++i) {
    const QByteArray bytes = gbk::encode(values[i]);
    const int width = layout.fields()[i].width;
    // A zero byte would end the value early when it is read back.
    if (bytes.size() > width || bytes.contains('\0')) {
      if (badField) *badField = i;
      return std::nullopt;
    }
    out += bytes;
    // For example, "张三" in a field of width 8 takes 4 bytes followed by 4 zero bytes.
    out += QByteArray(width - bytes.size(), '\0');
  }
  return out;
}

QStringList decode(const Layout& layout, const QByteArray& record) {
  QStringList out;
  int at = 0;
  for (const Field& f : layout.fields()) {
    QByteArray bytes = record.mid(at, f.width);
    // A field with no zero byte uses its whole width.
    const int end = bytes.indexOf('\0');
    if (end >= 0) bytes.truncate(end);
    out << gbk::decode(bytes);
    at += f.width;
  }
  return out;
}

std::optional<QVector<QStringList>> readFile(const QString& path, const Layout& layout) {
  QFile file(path);
  if (!file.exists()) return QVector<QStringList>{};
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  const int size = layout.recordSize();
  // A size of zero is refused before the modulo. A file that is not a whole number of records is
  // refused, for example 100 bytes with 40-byte records.
  if (size <= 0 || bytes.size() % size != 0) return std::nullopt;
  QVector<QStringList> out;
  out.reserve(bytes.size() / size);
  for (qsizetype at = 0; at < bytes.size(); at += size) out << decode(layout, bytes.mid(at, size));
  return out;
}

bool writeFile(const QString& path, const Layout& layout, const QVector<QStringList>& records, QString* error) {
  QByteArray bytes;
  bytes.reserve(qsizetype(records.size()) * layout.recordSize());
  for (int r = 0; r < records.size(); ++r) {
    int bad = -1;
    const std::optional<QByteArray> record = encode(layout, records[r], &bad);
    if (!record) {
      if (error)
        *error = bad >= 0 ? QStringLiteral("第%1条记录的“%2”放不下：%3").arg(r + 1).arg(layout.fields()[bad].name, records[r][bad])
                          : QStringLiteral("第%1条记录的字段数不对").arg(r + 1);
      return false;
    }
    bytes += *record;
  }
  // The records are pupils' scores: only the owner reads the file.
  if (!writeWholeFile(path, bytes, FileAccess::OwnerOnly)) {
    if (error) *error = QStringLiteral("文件%1不能写入").arg(path);
    return false;
  }
  return true;
}

}  // namespace sa::records
