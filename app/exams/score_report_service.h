#pragma once
// The student score report of a ranked sheet: per candidate the grade and
// class numbers, the name, class and grade positions, the named totals and
// subjects of the class (or of the sheet's first class for the whole sheet)
// and the progress "进退" (last position minus the grade position: positive
// means the candidate moved up). The list sorts by any column: the name as
// text in GBK order, the rest as numbers.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"

namespace sa::exams {

struct ReportColumn {
  QString title;
  QString field;  // the sheet's column; "" for "进退"
};

struct ScoreReport {
  QVector<ReportColumn> columns;
  QVector<QStringList> rows;  // one text per column
  QStringList titles() const;
};

// The sheet's classes in grade and class-number order.
std::optional<QStringList> reportClasses(db::Connection& db, const QString& sheetTable);

// The columns for a class of the sheet, or for the whole sheet when
// `className` is empty: "段号", "班号", "姓名", "班序", "段序", the class's
// named totals and subjects, "进退". nullopt when 班级表 cannot be read.
std::optional<QVector<ReportColumn>> reportColumns(db::Connection& db, const QString& sheetTable, const QString& className);

// The candidates of the class (every candidate when empty) that also meet
// `condition` (SQL written by the caller, values escaped; may be empty), in
// class and class-position order. nullopt when the sheet cannot be read.
std::optional<ScoreReport> readScoreReport(db::Connection& db, const QString& sheetTable, const QString& className,
                                           const QString& condition = {});

// "读取<" <display name> ">登分表数据失败！", titled "错误6".
QString reportReadFailure(const QString& sheetDisplay);

// The column of the name: sorted as text.
inline constexpr int kReportNameColumn = 2;
// Sorts the rows by one column; ties keep their order.
void sortReportRows(QVector<QStringList>& rows, int column, bool descending);

// A score as the report shows it: a trailing ".0" removed, 0 and NULL empty.
QString reportScore(const QString& stored);

}  // namespace sa::exams
