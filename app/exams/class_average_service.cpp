/*
 * Computes the class averages in two reads. 班级表 gives the classes in order and the names of each
 * subject slot. One grouped statement over 学籍表 then averages the positive scores of the term's
 * columns per class. The results are matched back to the classes by class name.
 */
#include "app/exams/class_average_service.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace sa::exams {

QString termName(Term term, const QString& otherExamName) {
  switch (term) {
    case Term::Mid: return QStringLiteral("期中");
    case Term::End: return QStringLiteral("期末");
    case Term::Other: break;
  }
  return otherExamName.isEmpty() ? QStringLiteral("其他") : otherExamName;
}

QString classAverageCaption(Term term, const QString& otherExamName) {
  return termName(term, otherExamName) + QStringLiteral("考试各班级各科平均成绩表");
}

const QString& classAverageHint() {
  static const QString s = QStringLiteral("  提示：用鼠标双击选择项可查看该班级的详细成绩情况。");
  return s;
}

// Text that is not a number, including "" from a NULL average, gives "". "87.456" becomes "87.46"
// and "90" becomes "90.00".
QString roundedAverage(const QString& average) {
  bool ok = false;
  const double v = average.toDouble(&ok);
  if (!ok) return QString();
  return QString::number(std::round(v * 100.0) / 100.0, 'f', 2);
}

std::optional<ClassAverages> readClassAverages(db::Connection& db, Term term, int subjectCount) {
  // The slot count is kept within 1..20: 0 gives 1 and 25 gives 20.
  const int slotCount = std::clamp(subjectCount, 1, 20);
  const TermColumns tc = termColumns(term);
  ClassAverages out;
  db::Result classes = db.query(QStringLiteral("select * from 班级表 order by GradeID+0,ClassID+0,Class;"));
  if (!classes) return std::nullopt;
  // Per slot, each distinct name is kept once, in order of first appearance.
  QVector<QStringList> names(slotCount);
  while (classes.next()) {
    // Each class starts with slotCount empty averages.
    out.rows.append({classes.value(QStringLiteral("Class")), QStringList(slotCount)});
    for (int n = 1; n <= slotCount; ++n) {
      const QString name = classes.value(QStringLiteral("Subject%1").arg(n)).trimmed();
      if (!name.isEmpty() && !names[n - 1].contains(name)) names[n - 1] << name;
    }
  }
  out.columns << QStringLiteral("班级");
  for (int n = 1; n <= slotCount; ++n)
    out.columns << (names[n - 1].isEmpty() ? QStringLiteral("科目%1").arg(n) : names[n - 1].join(QLatin1Char('/')));

  // The scores are text columns: "col>0" compares them as numbers, exactly as
  // the average over them does.
  QStringList averages;
  // Scores of 0 or below become NULL, which Avg ignores. A class without a positive score gets
  // NULL, shown as "".
  for (int n = 1; n <= slotCount; ++n)
    averages << QStringLiteral("Avg(case when %1>0 then %1 end)").arg(db::quoteName(tc.subject(n)));
  // Values are read by position: class at 0, slot n at n. 学籍表 classes that are not in 班级表 are
  // dropped.
  db::Result r = db.query(QStringLiteral("select class,%1 from 学籍表 group by class;").arg(averages.join(QLatin1Char(','))));
  if (!r) return std::nullopt;
  QHash<QString, QStringList> byClass;
  while (r.next()) {
    QStringList values;
    for (int n = 1; n <= slotCount; ++n) values << roundedAverage(r.value(n));
    byClass.insert(r.value(0), values);
  }
  for (ClassAverages::Row& row : out.rows) {
    const auto it = byClass.constFind(row.className);
    // Classes without pupils keep their empty averages.
    if (it != byClass.constEnd()) row.averages = *it;
  }
  return out;
}

}  // namespace sa::exams
