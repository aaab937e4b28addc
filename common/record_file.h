#pragma once
// Files of fixed-width records: every record the same number of bytes, each
// field a GBK text in a fixed number of bytes, padded with zero bytes. The
// local score caches are such files. A file is always written whole (to a
// temporary name, then renamed over the old one), never changed in place, so
// a program killed while writing leaves the previous file intact.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace sa::records {

struct Field {
  QString name;
  int width;  // bytes
};

class Layout {
 public:
  explicit Layout(QVector<Field> fields);
  const QVector<Field>& fields() const { return fields_; }
  int recordSize() const { return size_; }
  int index(const QString& name) const;  // -1 when there is no such field

 private:
  QVector<Field> fields_;
  int size_ = 0;
};

// One record as bytes. nullopt when a value is too long for its field (its
// index in `badField`), or when the number of values differs from the layout:
// a value is never cut, since a cut name would no longer find its row.
std::optional<QByteArray> encode(const Layout& layout, const QStringList& values, int* badField = nullptr);
QStringList decode(const Layout& layout, const QByteArray& record);

// The records of a file; an empty list when the file does not exist, nullopt
// when it cannot be read or its size is not a whole number of records (a
// damaged file is never read out of step).
std::optional<QVector<QStringList>> readFile(const QString& path, const Layout& layout);

// Writes the records whole. False, with the reason in `error`, when a value
// does not fit or the file cannot be written; the old file is then unchanged.
bool writeFile(const QString& path, const Layout& layout, const QVector<QStringList>& records, QString* error = nullptr);

}  // namespace sa::records
