#pragma once
// The declared lengths of a table's text columns, so windows can limit their
// boxes and refuse a text the column cannot hold before writing it.
#include <QHash>
#include <QString>

#include "app/db/connection.h"

namespace sa::db {

// Column name in lower case -> maximum characters (VARCHAR/CHAR, and the
// TEXT types by their size in characters). Empty when the read fails.
QHash<QString, int> textColumnLengths(Connection& db, const QString& table);

}  // namespace sa::db
