#pragma once
// A made-up school with examinations, for tests, benchmarks and the demo:
// classes with their subjects, pupils, total rules, ranking bases, full marks
// and score sheets created through the sheet service and filled with
// candidates and scores. Everything follows from a fixed seed, so the same
// size and seed give the same school on every run and every machine.
//
// Scores come in half points; some papers are 0 (absent), and some candidates
// have exactly the scores of the candidate before them (ties on every key).
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/db/connection.h"
#include "app/exams/sheet_naming.h"

namespace sa::exams {

// ---- Sheets on the pupils of a school ------------------------------------------

// One sheet filled from 学籍表: the rows the condition chooses become its
// candidates, seated 30 to a room in a shuffled order, with an admission
// number each. An ordinary sheet gets its totals (from 总分统计法) and its
// positions (by the bases of 排序依据表) when `rank` is set, and is then
// marked ranked; the part sheets of an A/B examination carry the two batches
// of every paper and the combined sheet waits for the merge.
struct ScoredSheetPlan {
  QString examName;  // at most seven Chinese characters, as for any sheet
  QString level;     // "1".."6"
  QString remark;
  bool twoBatches = false;
  // SQL condition on 学籍表 choosing the candidates, written by the caller;
  // empty takes every pupil.
  QString pupils;
  // Subject names that have no paper: their slots stay 0.
  QStringList unscored;
  // The full mark of a subject in a class; unset gives 100 for every subject.
  std::function<int(const QString& className, const QString& subject)> fullMark;
  quint32 seed = 1;
  bool rank = true;
};

struct GeneratedSheet {
  SheetNames names;  // of the sheet, or of the combined sheet
  bool twoBatches = false;
  int candidates = 0;
  QString partA() const { return names.table + QStringLiteral("_a"); }
  QString partB() const { return names.table + QStringLiteral("_b"); }
};

// Creates the sheet (createSheet, with `day` as its creation date), fills it,
// writes its full marks to 最高分记录 per category and marks it not empty.
// On failure nothing of the sheet is left and `error` tells why.
std::optional<GeneratedSheet> addScoredSheet(db::Connection& db, const ScoredSheetPlan& plan, const QDate& day,
                                             QString* error = nullptr);

// For every class without total names: 总分 (every subject with a paper,
// as long as the full marks fit a total column) and 语数英, their rules in
// 总分统计法, and a ranking basis 总分 for every grade and category without
// one. Classes and groups that have theirs keep them. One transaction.
bool writeMissingTotalRules(db::Connection& db, const QStringList& unscored,
                            const std::function<int(const QString&, const QString&)>& fullMark, const QDate& day,
                            QString* error = nullptr);

// ---- A whole generated school --------------------------------------------------

struct ExamSchoolSize {
  int candidates = 5000;
  int classes = 100;
  // Standard grade names; the classes are spread over them evenly. Senior
  // grades (高中) split their classes into 理本 and 文本, the others are 无分类.
  QStringList grades = defaultGrades();
  quint32 seed = 20241108;
  // The day the sheets are made: it gives their prefix (2401 for this one).
  QDate day = QDate(2024, 11, 8);

  static QStringList defaultGrades();
};

// The 13 subjects of a class of the grade, in slot order.
QStringList generatedSubjects(const QString& gradeName);
// Their full marks: 语文, 数学 and 英语 150 in senior grades and 120 in junior
// grades (100 in primary grades), the sciences and humanities 100, the rest 50.
int generatedFullMark(const QString& className, const QString& subject);

struct ExamSchool {
  QString error;  // empty when everything was made
  bool ok() const { return error.isEmpty(); }
  int classes = 0;
  int pupils = 0;
  QStringList classNames;   // in grade and class order
  QStringList categories;   // distinct, in order of appearance
  GeneratedSheet ordinary;  // 期中考试: ranked, every pupil a candidate
  GeneratedSheet combined;  // 期末考试: A/B, parts filled, not merged
};

// Writes the school into the (freshly installed, empty) database of `db`:
// 班级表, 学籍表, total rules, ranking bases, then the two sheets with every
// pupil as a candidate. The pupils' codes are unique in the school (per grade
// number a prefix and a serial), identity cards 18 characters, names unique.
ExamSchool generateExamSchool(db::Connection& db, const ExamSchoolSize& size = {});

}  // namespace sa::exams
