#pragma once
// The class averages of one term's scores in 学籍表 (main window page 8): per
// class and subject slot the average of the scores above 0, to 2 decimals,
// read in one grouped statement for the whole school.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/exams/score_grid_service.h"

namespace sa::exams {

struct ClassAverages {
  QStringList columns;  // "班级", then one per subject slot
  struct Row {
    QString className;
    QStringList averages;  // one per slot, "" when nobody has a score
  };
  QVector<Row> rows;  // every class of 班级表 in grade and class-number order
};

// The term's name in captions: "期中", "期末", or the exam recorded for the
// "other" scores ("其他" when none is given).
QString termName(Term term, const QString& otherExamName = {});
// "<term name>考试各班级各科平均成绩表".
QString classAverageCaption(Term term, const QString& otherExamName = {});
// "  提示：用鼠标双击选择项可查看该班级的详细成绩情况。"
const QString& classAverageHint();

// Slot n's column is titled by the classes' name for it; where classes name
// a slot differently the names are joined with "/". nullopt when a read fails.
std::optional<ClassAverages> readClassAverages(db::Connection& db, Term term, int subjectCount);

// An average as the server gives it, rounded to 2 decimals ("" stays "").
QString roundedAverage(const QString& average);

}  // namespace sa::exams
