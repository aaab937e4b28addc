#pragma once
// The class-balance report of a saved division: per subject the grade's and
// each class's highest and lowest mark, spread, average, the distance of the
// class average from the grade's, the class size and how many of the grade's
// top pupils each class holds. A few grouped statements per subject; the
// program only formats.
#include <QDate>
#include <QStringList>
#include <QVector>

#include "app/db/connection.h"
#include "app/division/division_service.h"

namespace sa::division {

inline constexpr int kReportColumns = 16;

struct Report {
  QVector<QStringList> rows;  // 16 cells each; rows 1-4 are title, date, spacer, headings
  QStringList subjects;
  QList<int> limits;
};

// The seven 前N limits for a table of `pupils` rows.
QList<int> reportLimits(int pupils);
// A statistic as the report shows it: rounded to 2 decimals.
QString statisticText(double value);
// Whether the highest value of a field, as the server gives it, makes it a
// subject: two digits at least, not 0, at most 10000.
bool looksLikeSubject(const QString& highest);

// Builds the report of the saved table `table` over the ticked fields. The
// texts of the refusals go through `prompt`; false when refused or failed.
bool buildReport(db::Connection& db, ui::Prompt& prompt, const QString& table, const Basis& basis, const QStringList& labels,
                 const QStringList& ticked, const QString& schoolName, const QDate& today, Report* out);

}  // namespace sa::division
