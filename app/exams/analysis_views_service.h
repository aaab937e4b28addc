#pragma once
// The two analysis views of the report page, read from a sheet's analysis
// table: "分析一" (per subject) and "分析二" (per total). Per grade, per
// subject or total and per category a heading line names the category; the
// category's classes with an average above 0 follow in class-number order,
// each with its rates, average, the distance to the category's average
// ("段均差"), teacher or class tutor, top score, number of candidates and the
// seven bands.
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

#include "app/db/connection.h"

namespace sa::exams {

// The sizes K1..K7 of the groups of best candidates (config.ini, section
// 分数段, keys one..seven), read when the report page opens.
using Bands = std::array<int, 7>;
Bands readBands(const QString& configIniPath);

// Column titles of the list: 分析一, and 分析二 with the band headings "前<K>".
QStringList subjectViewColumns();
QStringList totalViewColumns(const Bands& bands);
// The hidden first column ("代号": the class's name).
inline constexpr int kCodeColumn = 0;

struct AnalysisLine {
  bool heading = false;
  QString category;  // of the class, or the category the heading names
  QString gradeId;
  QString classId;
  QString className;  // the class's name ("代号")
  QString shownClass;  // grade in Chinese numerals and the class number: 一(1)
  int slot = 0;        // subject slot or total number
  QString item;        // subject or total name
  QString excellence, pass, average, difference, person, top, count;
  QStringList bands;  // seven texts
  // The counts reaching 90 %, 80 % .. 40 % of the full mark and the count
  // below 40 %, in both views (the charts draw the distribution from them).
  QStringList percentBands;
  // The line as the list shows it, one text per column.
  QStringList texts() const;
};

// The lines of "分析一" for subject slots 1..subjectCount; nullopt when the
// analysis table cannot be read.
std::optional<QVector<AnalysisLine>> subjectAnalysis(db::Connection& db, const QString& sheetTable, int subjectCount);
// The lines of "分析二" for totals 1..10. The class tutor comes from the
// class's own row of 班级表.
std::optional<QVector<AnalysisLine>> totalAnalysis(db::Connection& db, const QString& sheetTable);

// "段均差": the class average minus the category average, to 2 decimals.
QString averageDifference(double classAverage, double categoryAverage);

}  // namespace sa::exams
