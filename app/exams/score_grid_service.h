#pragma once
// The term results of one class as 学籍表 keeps them (mid-term, end-of-term
// and "other" scores with their ranks, and the report-card items: moral
// grade, attendance, reward), read for the main window's score grid and
// corrected there one cell, one item or one subject at a time.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/core/app_state.h"
#include "app/db/connection.h"
#include "app/exams/entry_rules.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// ---- Terms -------------------------------------------------------------

enum class Term { Mid, End, Other };

// The columns of 学籍表 that hold one term.
struct TermColumns {
  QString prefix;      // "MidTerm", "TermEnd", "Other"
  QString classPlace;  // "MidClassPlace", "EndClassPlace", "OtherClassPlace"
  QString gradePlace;  // "MidGradePlace", "EndGradePlace", "OtherGradePlace"
  QString subject(int slot) const { return prefix + QString::number(slot); }  // slot 1..20
};
TermColumns termColumns(Term term);

// The first two items of the term chooser: "期中考试成绩", "期末考试成绩".
const QString& midTermCaption();
const QString& endTermCaption();
// The third item when 到学籍表 names no exam for the grade.
const QString& otherTermFallback();

// The exam name 到学籍表 records for the grade ("" when it records none).
// nullopt when the read fails.
std::optional<QString> otherExamName(db::Connection& db, const QString& gradeId);
// The three items of the term chooser for a class of this grade; the third is
// the recorded exam name or the fallback.
QStringList termCaptions(const QString& otherExamName);

// ---- The class ---------------------------------------------------------

struct GridSubject {
  int slot = 0;  // 1..20
  QString name;
};

struct GridClass {
  QString name;
  QString gradeId;
  QString tutor;
  QVector<GridSubject> subjects;  // the named slots, in slot order
};

// Every class of 班级表 in numeric grade and class order; nullopt on failure.
std::optional<QStringList> gridClassNames(db::Connection& db);

// The class's tutor, grade and named subject slots 1..maxSlots (the school's
// subject count). nullopt when the read fails or the class does not exist.
std::optional<GridClass> readGridClass(db::Connection& db, const QString& className, int maxSlots);

// ---- Rows --------------------------------------------------------------

// How the rows are ordered (the sort chooser).
enum class SortKey { SubjectDesc, SubjectAsc, NameAsc, NameDesc, CodeAsc, CodeDesc };
struct GridOrder {
  SortKey key = SortKey::NameAsc;
  int slot = 0;  // the subject slot of SubjectDesc/SubjectAsc
};
// The chooser's items for these subjects: per subject "<subject>降序" and
// "<subject>升序", then "姓名升序", "姓名降序", "识别码升序", "识别码降序".
struct OrderChoice {
  QString caption;
  GridOrder order;
};
QVector<OrderChoice> orderChoices(const QVector<GridSubject>& subjects);
// "order by ..." for the term; fully tied rows keep their ID order.
QString orderClause(Term term, const GridOrder& order);

struct GridRow {
  QString id;
  QString code;  // PersonalCode
  QString name;
  QString sex;
  QString morality;  // as stored ("1".."4")
  QString lateArrival;
  QString classCutting;
  QString personalLeave;
  QString sickLeave;
  QString comment;  // CommentOfThisTerm
  QString reward;
  QStringList scores;  // one per subject of the class, "" for NULL
  QString classPlace;
  QString gradePlace;
};

// The class's pupils with the term's scores of these subjects; nullopt on failure.
std::optional<QVector<GridRow>> readGridRows(db::Connection& db, const QString& className, Term term,
                                             const QVector<GridSubject>& subjects, const GridOrder& order);

// "1" -> "优秀", "2" -> "良好", "3" -> "合格", "4" -> "不合格"; anything else as it is.
QString moralityWord(const QString& stored);
// The value list of the moral grade: "1--优秀" .. "4--不合格".
const QStringList& moralityChoices();

// The row tip of "成绩报告处理":
// "<name>\r\n\r\n思品：<grade>,迟到：<n>,旷课：<n>\r\n事假：<n>,病假：<n>".
QString rowTip(const GridRow& row);

// ---- Editing -----------------------------------------------------------

// The report-card items a cell can change.
enum class GridItem { Morality, LateArrival, ClassCutting, PersonalLeave, SickLeave, Reward };
QString itemColumn(GridItem item);   // "Morality" ...
QString itemCaption(GridItem item);  // "思品", "迟到", "旷课", "事假", "病假", "奖惩"

// Users below 1110 may change only the class they tutor.
bool mayEditClass(const core::LoggedInUser& user, const QString& className);

// The pupil a cell belongs to, as the grid read it.
struct GridPupil {
  QString id;
  QString code;
  QString name;
};

struct EditOutcome {
  bool saved = false;
  QString stored;  // the value written ("" for NULL)
  QString hint;    // the hint line's text
};

// One item of one pupil. The moral grade takes "1".."4", "1--优秀" or "优秀";
// the four counts whole numbers of at most six digits; the reward any text
// GBK can hold, up to 255 characters. Refusals of the level rule go through
// `prompt`; every other outcome is the hint.
EditOutcome setGridItem(db::Connection& db, ui::Prompt& prompt, const core::LoggedInUser& user,
                        const QString& className, const GridPupil& pupil, GridItem item, const QString& typed);

// One term score of one pupil; an empty text removes the score (NULL).
EditOutcome setGridScore(db::Connection& db, ui::Prompt& prompt, const core::LoggedInUser& user,
                         const QString& className, const GridPupil& pupil, Term term, const GridSubject& subject,
                         const QString& typed);

// ---- Batch setting and clearing ------------------------------------------

// "全部", "思品", "迟到", "旷课", "事假", "病假", "奖惩".
const QStringList& batchTypes();
// The value list beside the type chooser, and the item chosen at first.
QStringList batchValues(const QString& type);
int batchDefaultValue(const QString& type);

// Asks, then sets the type's column (every item for "全部") for the whole
// class. True when the class was changed (the grid is to be reloaded).
bool batchSetItems(db::Connection& db, ui::Prompt& prompt, const core::LoggedInUser& user, const QString& className,
                   const QString& type, const QString& value);

// Asks, then sets the term's column of the subject to NULL for the whole
// class. True when the class was changed.
bool clearGridSubject(db::Connection& db, ui::Prompt& prompt, const core::LoggedInUser& user,
                      const QString& className, Term term, const GridSubject& subject);

}  // namespace sa::exams
