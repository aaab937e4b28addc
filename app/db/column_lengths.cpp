/*
 * Reads information_schema for the current database's text columns of the table, keyed by
 * lower-cased name.
 */
#include "app/db/column_lengths.h"

#include <limits>

namespace sa::db {

QHash<QString, int> textColumnLengths(Connection& db, const QString& table) {
  QHash<QString, int> out;
  Result r = db.query(QStringLiteral("select COLUMN_NAME,CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS "
                                     "where TABLE_SCHEMA=database() and TABLE_NAME='%1' "
                                     "and CHARACTER_MAXIMUM_LENGTH is not null")
                          .arg(db.esc(table)));
  while (r.next()) {
    bool ok = false;
    const qlonglong n = r.value(1).toLongLong(&ok);
    // Non-numeric and zero lengths are skipped; lengths beyond int, as the largest TEXT types
    // report, are clamped to int's maximum.
    if (ok && n > 0) out.insert(r.value(0).toLower(), int(std::min<qlonglong>(n, std::numeric_limits<int>::max())));
  }
  return out;
}

}  // namespace sa::db
