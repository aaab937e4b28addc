#pragma once
// The live database by name. Maintenance statements name it explicitly:
// history mode makes a past year the connection's default database.
#include <QString>
#include <QStringList>
#include <optional>

#include "app/db/connection.h"

namespace sa::maintenance {

inline QString liveDatabase() { return QStringLiteral("didododederaz"); }
inline QString liveTable(const QString& table) { return db::quoteName(liveDatabase(), table); }

// The tables of a database ("show tables from"); nothing on failure.
inline std::optional<QStringList> tablesOf(db::Connection& db, const QString& schema) {
  db::Result r = db.query(QStringLiteral("show tables from ") + db::quoteName(schema) + QLatin1Char(';'));
  if (!r) return std::nullopt;
  QStringList out;
  while (r.next()) out << r.value(0);
  return out;
}

}  // namespace sa::maintenance
