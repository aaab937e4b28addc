/*
 * Thin wrappers that each send one statement through the connection and turn its result into lists
 * or a yes/no; table names go through db::quoteName and the account name through the connection's
 * quoting.
 */
#include "app/maintenance/database_viewer_service.h"

#include "app/core/levels.h"

namespace sa::maintenance {

std::optional<QStringList> viewerTables(db::Connection& db) {
  db::Result r = db.query(QStringLiteral("show tables;"));
  if (!r) return std::nullopt;
  QStringList out;
  while (r.next()) out << r.value(0);
  return out;
}

std::optional<TableRows> viewerRows(db::Connection& db, const QString& table) {
  db::Result r = db.query(QStringLiteral("select * from ") + db::quoteName(table) + QLatin1Char(';'));
  if (!r) return std::nullopt;
  TableRows out;
  out.fields = r.columns();
  while (r.next()) {
    QStringList row;
    // Long values (photos, résumés) are cut for the list.
    for (int c = 0; c < r.columnCount(); ++c) row << (r.isNull(c) ? QString() : r.value(c).left(200));
    out.rows << row;
  }
  return out;
}

bool stillTopLevel(core::AppState& state) {
  db::Result r = state.db.query(QStringLiteral("select Level from users where User=") + state.db.quoted(state.user.name) +
                                QLatin1Char(';'));
  // The level is read fresh from the users table rather than from state; no row for the account
  // gives false.
  return r && r.atRow() && core::levelAtLeast(r.value(0), 1111);
}

bool emptyTable(db::Connection& db, const QString& table) {
  return db.execute(QStringLiteral("truncate ") + db::quoteName(table) + QLatin1Char(';'));
}

}  // namespace sa::maintenance
