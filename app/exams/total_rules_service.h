#pragma once
// What comes before ranking a sheet: the names of the ten totals of each
// class (班级表.Total1..Total10), the rules that add subjects up into them
// (总分统计法, one row per total and class), rescaling a subject of a sheet
// (学科折算) and summing two or three subjects into another (学科小计).
//
// Rules are found by (TotalField, Class), the key ranking computes totals by:
// class and grade numbers do not name a class (custom classes are all 0/0,
// and the sections of one grade share their numbers). Everything that changes
// what a total or a score is resets the ranking and analysis marks of the
// sheets concerned, so old positions never show as current.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

inline constexpr int kRuleSubjectSlots = 13;  // only Subject1..Subject13 can be part of a total
inline constexpr int kTotalNameSlots = 10;

// What a setting is for: one class, the classes of a grade (and category),
// or every class of the school.
struct ClassScope {
  enum class Kind { None, Class, Grade, All };
  Kind kind = Kind::None;
  QString className;  // Class
  QString gradeId;    // Grade
  QString category;   // Grade: TypeOfClass; "" means the whole grade (names only)

  static ClassScope ofClass(const QString& name) { return {Kind::Class, name, {}, {}}; }
  static ClassScope ofGrade(const QString& grade, const QString& category = {}) { return {Kind::Grade, {}, grade, category}; }
  static ClassScope all() { return {Kind::All, {}, {}, {}}; }
};

// One class of 班级表 with the names of its slots.
struct ClassSlots {
  QString className;
  QString gradeId;
  QString classId;
  QString category;
  QStringList subjects;  // Subject1..Subject20
  QStringList totals;    // Total1..Total10
};

// ---- Lists for the choosers ------------------------------------------------------

// Every class, in numeric order of grade and class.
QStringList classNames(db::Connection& db);
// The grade numbers of 班级表 in numeric order (custom classes give "0").
QStringList gradeIds(db::Connection& db);
// The grade's categories: "select distinct TypeOfClass  from 班级表 where GradeID='<g>';", empty ones left out.
QStringList gradeCategories(db::Connection& db, const QString& gradeId);

std::optional<ClassSlots> readClassSlots(db::Connection& db, const QString& className);

// The class whose names a window shows for a scope: the class itself; the
// first class of the grade (and category); for the whole school the class
// 2/1 when names are set, 1/1 when rules are set (any class when the school
// has no such class). nullopt when there is none.
enum class SlotsFor { Names, Rules };
std::optional<ClassSlots> referenceClass(db::Connection& db, const ClassScope& scope, SlotsFor purpose);

// ---- Total names -----------------------------------------------------------------

// Writes the ten names (first one required) for the scope; "设置成功！" or
// "设置失败！执行数据库错误。".
bool setTotalNames(db::Connection& db, ui::Prompt& prompt, const ClassScope& scope, const QStringList& names);

// ---- Total rules -----------------------------------------------------------------

// True when every class has the same subject in each of the slots 1..13 and
// the same total name in each of the slots 1..10: only then is one rule for
// all classes offered.
bool allClassesAlike(db::Connection& db);

// The slots (1..13) of the stored rule of the class for the total; empty when
// there is none or the stored text is not a rule.
QList<int> storedRuleSlots(db::Connection& db, const QString& className, const QString& totalField);

struct RuleInput {
  QString totalField;    // "Total1".."Total10"; "" when no total is chosen
  QString totalName;
  QStringList captions;  // the captions of boxes 1..13 ("" for a slot without subject)
  QList<int> ticked;     // the ticked boxes' slots, in box order
};
// Writes the rule for every class of the scope (one row per total and class,
// an existing one overwritten), resets the marks of the sheets concerned and
// reports: "执行成功！"/"执行失败！" for one class, the report "结果汇报" for
// several.
bool setTotalRule(db::Connection& db, ui::Prompt& prompt, const ClassScope& scope, const RuleInput& input,
                  const QDate& today);

// ---- Managing rules ----------------------------------------------------------------

struct RuleRow {
  QString id;
  QString totalField;
  QString method;
  QString description;
  QString time;
  QString classId;
  QString gradeId;
  QString className;
};
// Every rule, by grade, class and total. nullopt when the read fails.
std::optional<QVector<RuleRow>> readRules(db::Connection& db);
// "<grade>年级<class id>班", an empty or 0 number showing "所有".
QString ruleScopeText(const RuleRow& rule);
// The grades that have rules, in numeric order.
QStringList ruleGrades(db::Connection& db);

// The three deletions ask first, then delete and reset the marks of the
// sheets concerned in one transaction. True when something was deleted.
bool deleteRule(db::Connection& db, ui::Prompt& prompt, const std::optional<RuleRow>& rule);
bool deleteGradeRules(db::Connection& db, ui::Prompt& prompt, const QString& gradeId);
bool deleteAllRules(db::Connection& db, ui::Prompt& prompt);

// Marks the sheets of a grade as not ranked and not analysed; grade "0" or ""
// (custom classes, which sit on sheets of any grade) marks every sheet.
bool resetGradeMarks(db::Connection& db, const QString& gradeId);

// ---- Conversion and subtotal ---------------------------------------------------------

// Sheets with candidates, newest first, for both choosers.
NamePairs sheetsWithRows(db::Connection& db);
// The grades and classes found in a sheet, for the scope choosers.
QStringList sheetGrades(db::Connection& db, const QString& table);
QStringList sheetClasses(db::Connection& db, const QString& table);
// The class whose subject names stand for a sheet's slots: the chosen class,
// else the first class of the grade (or of the sheet) in 班级表.
std::optional<ClassSlots> sheetReferenceClass(db::Connection& db, const QString& table, const QString& gradeId,
                                              const QString& className);

// The factor typed for a conversion: a plain positive decimal number ("2",
// "0.5", ".25"); nullopt for anything else.
std::optional<double> conversionFactor(const QString& text);

struct ConversionInput {
  QString table;
  QString gradeId;    // either the grade
  QString className;  // or the class
  QString column;     // Subject1..Subject20
  QString subjectName;
  QString factor;     // as typed
};
// Multiplies the subject's scores of the grade or class by the factor after
// the backup check and the example question; the sheet's marks are reset.
// A result that does not fit the score column fails and changes nothing.
bool convertSubject(db::Connection& db, ui::Prompt& prompt, const ConversionInput& input);

struct SubtotalInput {
  QString table;
  QString target;        // column left of '='
  QString targetName;
  QStringList sources;   // two or three columns right of '=' ("" for an empty chooser)
};
// target = a + b (+ c) over the whole sheet in one statement; the sheet's
// marks are reset. A sum that does not fit fails and changes nothing.
bool subtotalSubjects(db::Connection& db, ui::Prompt& prompt, const SubtotalInput& input);

}  // namespace sa::exams
