#pragma once
// The layout of a score sheet: one table per examination, one row per
// candidate, created with exactly this definition.
#include <QString>
#include <QStringList>

#include "app/db/connection.h"

namespace sa::exams {

inline constexpr int kSubjectSlots = 20;
inline constexpr int kTotalSlots = 10;

// The CREATE TABLE statement of a sheet named `table`: utf8, InnoDB, first ID
// 1382, and the secondary indexes that merging, importing and checking join on.
QString scoreTableDefinition(const QString& table);

// "Subject1".."Subject20" (or with another prefix: "MidTerm1"..).
QStringList slotColumns(const QString& prefix = QStringLiteral("Subject"), int count = kSubjectSlots);

// Creates the sheets in order; when one fails, drops those it created and
// returns false.
bool createScoreTables(db::Connection& db, const QStringList& tables);
void dropTables(db::Connection& db, const QStringList& tables);

}  // namespace sa::exams
