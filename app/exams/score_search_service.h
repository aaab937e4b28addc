#pragma once
// The search over a sheet: a class (or every class), a field, an operator and
// a keyword. The fields are only the fixed set a sheet has (name, the two
// positions, Total1..10 and Subject1..20, offered by the names a class of
// the sheet gives them); the keyword is always pasted quoted.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/exams/score_report_service.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// "大于", "小于", "等于", "大于或等于", "小于或等于", "包含", "不等于", "为空或NULL".
const QStringList& searchOperators();
enum class SearchOp { Greater, Less, Equal, GreaterOrEqual, LessOrEqual, Contains, NotEqual, Empty };

struct SearchField {
  QString caption;  // what 搜索字段组合框 shows
  QString column;   // the parallel hidden list 搜索字段组合框2
};

struct SearchSetup {
  QStringList classes;  // 搜索范围组合框
  QVector<SearchField> fields;
};
// The classes of the sheet and the fields named by one of its classes (the
// last of the list, or the class with the sheet's first class and grade
// numbers when that has no name). "这是一张空表吧。" for a sheet without
// classes; nullopt then and when the reads fail.
std::optional<SearchSetup> readSearchSetup(db::Connection& db, ui::Prompt& prompt, const QString& sheetTable);

// name, ClassPlace, GradePlace, Total1..Total10, Subject1..Subject20.
bool isSearchField(const QString& column);

struct SearchRequest {
  QString className;  // empty: every class
  QString field;
  SearchOp op = SearchOp::Equal;
  QString keyword;
};
// Refuses an incomplete or unsafe request with its message: "  请选择搜索字段！",
// "  请填写搜索关键词！", and a keyword that is no number for a comparison of
// positions or scores.
bool checkSearch(ui::Prompt& prompt, const SearchRequest& request);
// The condition on the sheet's rows (the class condition included).
QString searchCondition(db::Connection& db, const SearchRequest& request);
// The candidates found, with the columns of the score report of the class
// (or of the whole sheet); nullopt when the sheet cannot be read.
std::optional<ScoreReport> runSearch(db::Connection& db, const QString& sheetTable, const SearchRequest& request);

}  // namespace sa::exams
