/*
 * Builds the score report of a ranked sheet: its columns, its rows and their display order.
 * reportColumns picks the columns from the naming class in 班级表. readScoreReport turns those
 * columns into one select over the sheet and formats each row. sortReportRows then reorders the
 * finished rows in memory, without a further read. The column list and every row stay parallel: a
 * row holds one text per column, with the progress text last.
 */
#include "app/exams/score_report_service.h"

#include <QStringEncoder>
#include <algorithm>
#include <cmath>

#include "app/exams/entry_rules.h"

namespace sa::exams {

QStringList ScoreReport::titles() const {
  QStringList out;
  for (const ReportColumn& c : columns) out << c.title;
  return out;
}

// Adding 0 makes the stored numbers compare as numbers, so grade 10 follows grade 9. Grouping
// gives each class once, placed by its lowest grade and class numbers.
std::optional<QStringList> reportClasses(db::Connection& db, const QString& sheetTable) {
  db::Result r = db.query(QStringLiteral("select class from %1 group by class order by min(GradeID+0),min(ClassID+0),class;")
                              .arg(db::quoteName(sheetTable)));
  if (!r) return std::nullopt;
  QStringList out;
  while (r.next()) out << r.value(0);
  return out;
}

std::optional<QVector<ReportColumn>> reportColumns(db::Connection& db, const QString& sheetTable, const QString& className) {
  QVector<ReportColumn> out{{QStringLiteral("段号"), QStringLiteral("GradeID")},
                            {QStringLiteral("班号"), QStringLiteral("ClassID")},
                            {QStringLiteral("姓名"), QStringLiteral("name")},
                            {QStringLiteral("班序"), QStringLiteral("ClassPlace")},
                            {QStringLiteral("段序"), QStringLiteral("GradePlace")}};
  // With no class given, the sheet's first class in reportClasses order names the subjects for
  // every row. An empty sheet leaves cls empty, so only the five fixed columns and "进退" remain.
  QString cls = className;
  if (cls.isEmpty()) {
    const auto classes = reportClasses(db, sheetTable);
    if (!classes) return std::nullopt;
    if (!classes->isEmpty()) cls = classes->first();
  }
  if (!cls.isEmpty()) {
    db::Result r = db.query(QStringLiteral("select * from 班级表 where Class=%1;").arg(db.quoted(cls)));
    if (!r) return std::nullopt;
    // A class missing from 班级表 also falls back to the fixed columns. Totals always come before
    // subjects, each in slot order, and blank names are skipped.
    if (r.atRow()) {
      for (int n = 1; n <= 10; ++n) {
        const QString name = r.value(QStringLiteral("Total%1").arg(n)).trimmed();
        if (!name.isEmpty()) out.append({name, QStringLiteral("Total%1").arg(n)});
      }
      for (int n = 1; n <= 20; ++n) {
        const QString name = r.value(QStringLiteral("Subject%1").arg(n)).trimmed();
        if (!name.isEmpty()) out.append({name, QStringLiteral("Subject%1").arg(n)});
      }
    }
  }
  out.append({QStringLiteral("进退"), QString()});
  return out;
}

QString reportScore(const QString& stored) {
  const QString shown = shownScore(stored);
  bool ok = false;
  const double v = shown.toDouble(&ok);
  // A text that reads as zero, such as "0", shows empty, like NULL. A text that is no number stays
  // as shownScore returns it.
  return ok && v == 0 ? QString() : shown;
}

std::optional<ScoreReport> readScoreReport(db::Connection& db, const QString& sheetTable, const QString& className,
                                           const QString& condition) {
  const auto columns = reportColumns(db, sheetTable, className);
  if (!columns) return std::nullopt;
  ScoreReport report;
  report.columns = *columns;
  QStringList fields;
  for (const ReportColumn& c : report.columns)
    if (!c.field.isEmpty()) fields << db::quoteName(c.field);
  fields << QStringLiteral("LastPlace");
  QStringList where;
  if (!className.isEmpty()) where << QStringLiteral("class=%1").arg(db.quoted(className));
  // The parentheses keep an "or" inside the caller's condition from escaping the class filter.
  if (!condition.isEmpty()) where << QLatin1Char('(') + condition + QLatin1Char(')');
  // "ClassPlace is null" yields 0 or 1, so unranked candidates follow the ranked ones of their
  // class. ID settles any remaining ties.
  db::Result r = db.query(QStringLiteral("select %1 from %2%3 order by GradeID,ClassID,ClassPlace is null,ClassPlace,ID;")
                              .arg(fields.join(QLatin1Char(',')), db::quoteName(sheetTable),
                                   where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and "))));
  if (!r) return std::nullopt;
  // scores counts the fields of the report's columns, so the index scores is LastPlace, fetched
  // only to feed the progress value. The first five fields are the numbers, the name and the
  // positions, and they are shown raw.
  const int scores = int(fields.size()) - 1;
  while (r.next()) {
    QStringList row;
    for (int c = 0; c < scores; ++c) {
      const QString v = r.value(c);
      row << (c < 5 ? v : reportScore(v));
    }
    // A candidate without a last position moved from 0: minus the position.
    const QString place = r.value(4);
    // r.value(4) is the grade position. For example, LastPlace 12 and GradePlace 5 give "7", and
    // an unranked candidate gets an empty cell.
    row << (place.isEmpty() ? QString() : QString::number(r.value(scores).toLongLong() - place.toLongLong()));
    report.rows.append(row);
  }
  return report;
}

QString reportReadFailure(const QString& sheetDisplay) {
  return QStringLiteral("读取<") + sheetDisplay + QStringLiteral(">登分表数据失败！");
}

void sortReportRows(QVector<QStringList>& rows, int column, bool descending) {
  if (column == kReportNameColumn) {
    // GBK orders the common characters by their reading, as the school's lists do.
    QStringEncoder gbk("GBK");
    QVector<std::pair<QByteArray, QStringList>> keyed;
    keyed.reserve(rows.size());
    // Each row is paired with its encoded name, sorted by byte order, and then written back in
    // place.
    for (const QStringList& r : rows) keyed.append({gbk.encode(r.value(column)), r});
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
      return descending ? b.first < a.first : a.first < b.first;
    });
    for (int i = 0; i < rows.size(); ++i) rows[i] = keyed[i].second;
    return;
  }
  // Empty cells (no score, no position) sort below every number.
  auto key = [column](const QStringList& r) {
    bool ok = false;
    const double v = r.value(column).toDouble(&ok);
    // Ascending order puts the empty cells first and descending order puts them last. The stable
    // sort keeps tied rows in the order they came in, such as the class-position order of the
    // read.
    return ok ? v : -INFINITY;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
    return descending ? key(b) < key(a) : key(a) < key(b);
  });
}

}  // namespace sa::exams
