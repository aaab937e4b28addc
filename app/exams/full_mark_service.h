#pragma once
// The full marks (满分) of a sheet per class category, kept in 最高分记录, and
// the workstation's excellence percent and band sizes (config.ini): what the
// window "功课满分设置" reads and saves. The analysis compares scores with
// these, so saving them marks the sheet (and, when a setting changed, every
// sheet) for a new analysis.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/exams/analysis_settings.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

inline constexpr int kFullMarkSubjects = 16;
inline constexpr int kFullMarkTotals = 10;

// The grade's sheets for the chooser, part sheets left out, newest first.
NamePairs fullMarkSheets(db::Connection& db, const QString& gradeId);

// The captions of the boxes: subject names 1..16 and total names 1..10 of the
// first class of the grade and category. nullopt (after "读取班级表失败！")
// when the read fails; empty lists when there is no such class.
struct FullMarkCaptions {
  QStringList subjects;
  QStringList totals;
};
std::optional<FullMarkCaptions> fullMarkCaptions(db::Connection& db, ui::Prompt& prompt, const QString& gradeId,
                                                 const QString& category);

// The stored full marks of the sheet and category: 16 subject and 10 total
// texts, empty when there is no row; nullopt (after "读取最高分记录表失败")
// when the read fails.
struct FullMarks {
  QStringList subjects = QStringList(kFullMarkSubjects);
  QStringList totals = QStringList(kFullMarkTotals);
};
std::optional<FullMarks> storedFullMarks(db::Connection& db, ui::Prompt& prompt, const QString& table,
                                         const QString& category);

// The total full marks the total rules of the grade and category give for
// these subject full marks: per total with a rule, the sum of the subject
// full marks of its terms, each cut to an integer. Totals without a rule are
// nullopt. nullopt as a whole (after " 读取总分统计方法失败。 ") when the
// rules cannot be read.
std::optional<QVector<std::optional<int>>> totalsFromRules(db::Connection& db, ui::Prompt& prompt, const QString& gradeId,
                                                           const QString& category, const QStringList& subjectMarks);

// The highest score reached in the sheet by the category, per subject slot
// 1..16, as the database gives it; nullopt (after "  查询最高分记录表失败。")
// when the read fails.
std::optional<QStringList> highestScores(db::Connection& db, ui::Prompt& prompt, const QString& table, const QString& category);

struct FullMarkInput {
  QString table;     // the sheet's table name
  QString category;
  FullMarks marks;
  QStringList subjectNames;  // captions for messages ("" for hidden boxes)
  QStringList totalNames;
  QString excellence;
  QStringList bands;  // seven texts
};

// Checks the input (every mark empty or a number, the percent above 0 and at
// most 100, the bands whole numbers from 1), writes the row of (sheet,
// category) with the category's classes and marks the sheet not analysed, in
// one transaction; then writes config.ini and, when the percent or a band
// changed, marks every sheet not analysed. "学科满分数据保存成功" or
// "学科满分数据保存失败" (or what was wrong with the input).
bool saveFullMarks(db::Connection& db, ui::Prompt& prompt, const QString& iniPath, const FullMarkInput& input);

}  // namespace sa::exams
