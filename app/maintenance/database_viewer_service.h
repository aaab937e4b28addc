#pragma once
// The raw view of the database for the top administrator: the tables, the
// rows of one, emptying one and running one typed statement. Names are
// quoted, so tables such as `1101E5` or `2023` work; emptying and statements
// ask the server again whether the account still has the top level.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/core/app_state.h"

namespace sa::maintenance {

// "show tables"; nothing on failure.
std::optional<QStringList> viewerTables(db::Connection& db);

struct TableRows {
  QStringList fields;
  QVector<QStringList> rows;  // NULL shows as an empty cell
};
// "select * from <table>"; nothing on failure.
std::optional<TableRows> viewerRows(db::Connection& db, const QString& table);

// Whether the logged-in account still has level 1111 on the server.
bool stillTopLevel(core::AppState& state);

bool emptyTable(db::Connection& db, const QString& table);

}  // namespace sa::maintenance
