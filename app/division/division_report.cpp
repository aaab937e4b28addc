/*
 * Builds the rows of the class analysis sheet from a division table. It first checks that a table
 * and subjects are chosen and that no pupil still carries a temporary 快/平 label. It keeps the
 * ticked columns whose maximum looks like a mark and reads class sizes and tutors once. Then, for
 * each subject, it adds a grade row followed by one row per label, giving maximum, minimum,
 * population standard deviation, average, distance from the grade average, class size and top-N
 * counts. Every row is a list of kReportColumns cells; the sheet starts with title, date, a blank
 * row and headings.
 */
#include "app/division/division_report.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

#include "app/db/column_captions.h"
#include "app/students/class_naming.h"

namespace sa::division {

using db::quoteName;

namespace {

const QString kHint = QStringLiteral("提示");

struct Stats {
  QString max, min, spread, avg;
  double avgValue = 0;
};

Stats stats(const db::Result& r, int from) {
  Stats s;
  auto cell = [&](int c) { return r.isNull(c) ? QStringLiteral("0") : statisticText(r.value(c).toDouble()); };
  s.max = cell(from);
  s.min = cell(from + 1);
  s.spread = cell(from + 2);
  s.avg = cell(from + 3);
  s.avgValue = r.isNull(from + 3) ? 0 : std::round(r.value(from + 3).toDouble() * 100) / 100;
  return s;
}

}  // namespace

// The limits grow with the table's row count: 40 rows give 5 to 35 in steps of 5, and 120 rows
// give 10, 20, 40, 60, 80, 100, 120.
QList<int> reportLimits(int n) {
  if (n <= 50) return {5, 10, 15, 20, 25, 30, 35};
  if (n <= 100) return {10, 20, 30, 40, 50, 60, 70};
  if (n <= 150) return {10, 20, 40, 60, 80, 100, 120};
  if (n <= 200) return {10, 20, 40, 60, 80, 100, 140};
  return {10, 20, 40, 60, 80, 120, 150};
}

QString statisticText(double value) {
  const double rounded = std::round(value * 100.0) / 100.0;
  QString text = QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
  text.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
  return text.isEmpty() ? QStringLiteral("0") : text;
}

bool looksLikeSubject(const QString& highest) {
  static const QRegularExpression shape(QStringLiteral("^(-{0,1}|\\+{0,1})[0-9]+(\\.{0,1}[0-9]+)$"));
  // An empty maximum or one of "0" (no numeric values, since text reads as 0 with +0) is not a
  // subject.
  if (highest.isEmpty() || highest == QLatin1String("0")) return false;
  return highest.toDouble() <= 10000 + 1e-7 && shape.match(highest).hasMatch();
}

bool buildReport(db::Connection& db, ui::Prompt& prompt, const QString& table, const Basis& basis, const QStringList& labels,
                 const QStringList& ticked, const QString& schoolName, const QDate& today, Report* out) {
  *out = Report();
  if (table.isEmpty()) {
    prompt.message(QStringLiteral("请选择需要统计的分班表。"), kHint, ui::Icon::Information);
    return false;
  }
  if (ticked.isEmpty()) {
    prompt.message(QStringLiteral("请选择需要统计的科目。"), kHint, ui::Icon::Information);
    return false;
  }
  const QString t = quoteName(table);
  // Labels still starting with 快 or 平 have not been renamed into real classes, so the statistics
  // would not match the class table.
  db::Result temporary = db.query(QStringLiteral("select count(*) from %1 where my_class_for_dividing like '快%' or my_class_for_dividing like '平%';").arg(t));
  if (temporary && temporary.value(0).toLongLong() > 0) {
    prompt.message(QStringLiteral("请先修改班级名称，再统计。"));
    return false;
  }
  for (const QString& f : ticked) {
    if (f == kClassField || f == QLatin1String("id") || f == QLatin1String("comm")) continue;
    db::Result highest = db.query(QStringLiteral("select max(%1+0) as aa from %2;").arg(quoteName(f), t));
    // A failed maximum query keeps the column; a column is dropped only when its maximum was read
    // and does not look like a mark.
    if (!highest || looksLikeSubject(highest.value(0))) out->subjects << f;
  }
  if (out->subjects.isEmpty()) {
    prompt.message(QStringLiteral("请选择需要统计的科目。"), kHint, ui::Icon::Information);
    return false;
  }
  db::Result count = db.query(QStringLiteral("select count(*) from %1;").arg(t));
  if (!count) {
    prompt.message(QStringLiteral("读取%1失败！").arg(displayName(table)));
    return false;
  }
  // The limits come from the count of all rows, including pupils left out of the statistics below.
  out->limits = reportLimits(count.value(0).toInt());
  // A subject is shown by its caption, which differs from the column name
  // only for headings the server could not keep as names.
  const db::ColumnCaptions captions = db::readColumnCaptions(db, table).value_or(db::ColumnCaptions());

  auto blank = [] { return QStringList(kReportColumns, QString()); };
  QStringList title = blank(), date = blank(), headings = blank();
  title[0] = schoolName + QStringLiteral("分班成绩分析表");
  date[0] = QStringLiteral("打印时间：%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day());
  headings = QStringList{QStringLiteral("班级"), QStringLiteral("学科"), QStringLiteral("最高分"), QStringLiteral("最低分"),
                         QStringLiteral("方  差"), QStringLiteral("平均分"), QStringLiteral("段均差"), QStringLiteral("班主任"),
                         QStringLiteral("人  数")};
  for (const int n : out->limits) headings << QStringLiteral("前%1").arg(n);
  out->rows << title << date << blank() << headings;

  // Class sizes and tutors do not depend on the subject.
  QHash<QString, int> sizes;
  // Sizes count every row of a class, not only those with basis 1 above zero.
  db::Result size = db.query(QStringLiteral("select my_class_for_dividing, count(*) from %1 group by my_class_for_dividing;").arg(t));
  while (size && size.next()) sizes.insert(size.value(0), size.value(1).toInt());
  QHash<QString, QString> tutors;
  db::Result tutor = db.query(QStringLiteral("select Class, ClassTutor from `班级表`;"));
  while (tutor && tutor.next()) tutors.insert(tutor.value(0), tutor.value(1));

  const QString b1 = quoteName(basis.basis1);
  for (int s = 0; s < out->subjects.size(); ++s) {
    const QString f = quoteName(out->subjects[s]);
    const QString functions = QStringLiteral("max(%1+0), min(%1+0), STDDEV_POP(%1+0), avg(%1+0)").arg(f);
    // Only pupils whose basis 1 is greater than zero enter the statistics, so unmarked pupils do
    // not pull down the averages.
    db::Result grade = db.query(QStringLiteral("select %1 from %2 where %3>0;").arg(functions, t, b1));
    QStringList gradeRow = blank();
    gradeRow[1] = captions.caption(out->subjects[s]);
    Stats g;
    if (grade && grade.atRow()) g = stats(grade, 0);
    else g = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), 0};
    gradeRow[2] = g.max, gradeRow[3] = g.min, gradeRow[4] = g.spread, gradeRow[5] = g.avg;

    QHash<QString, Stats> byClass;
    db::Result classes = db.query(QStringLiteral("select my_class_for_dividing, %1 from %2 where %3>0 group by my_class_for_dividing;")
                                      .arg(functions, t, b1));
    while (classes && classes.next()) byClass.insert(classes.value(0), stats(classes, 1));
    // Places in the grade by this subject, ties by id; then per class how
    // many stand within each limit.
    QString within;
    // Limits {10,20} give ", sum(place<=10), sum(place<=20)": each adds 1 for every pupil of the
    // class within that place.
    for (const int n : out->limits) within += QStringLiteral(", sum(place<=%1)").arg(n);
    // row_number() gives distinct places, with equal marks ordered by id, so over all classes each
    // limit N counts at most N pupils.
    db::Result tops = db.query(QStringLiteral("select my_class_for_dividing%1 from (select my_class_for_dividing, row_number() over "
                                              "(order by %2+0 desc, id) as place from %3 where %4>0) p group by my_class_for_dividing;")
                                   .arg(within, f, t, b1));
    QHash<QString, QStringList> topCounts;
    while (tops && tops.next()) {
      QStringList counts;
      for (int j = 0; j < out->limits.size(); ++j) counts << tops.value(j + 1);
      topCounts.insert(tops.value(0), counts);
    }
    QVector<int> sums(out->limits.size(), 0);
    QVector<QStringList> classRows;
    for (const QString& label : labels) {
      QStringList row = blank();
      row[0] = students::shortClassLabel(label);
      row[1] = captions.caption(out->subjects[s]);
      const Stats c = byClass.value(label, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), 0});
      row[2] = c.max, row[3] = c.min, row[4] = c.spread, row[5] = c.avg;
      row[6] = statisticText(c.avgValue - g.avgValue);
      // The tutor is shown only on the rows of the basis-1 subject.
      if (out->subjects[s] == basis.basis1) row[7] = tutors.value(label);
      row[8] = QString::number(sizes.value(label));
      const QStringList counts = topCounts.value(label);
      for (int j = 0; j < out->limits.size(); ++j) {
        const int k = counts.value(j).toInt();
        sums[j] += k;
        // A zero count leaves its cell blank.
        if (k > 0) row[9 + j] = QString::number(k);
      }
      classRows << row;
    }
    if (s > 0)
      for (int j = 0; j < out->limits.size(); ++j) gradeRow[9 + j] = QString::number(sums[j]);
    // Each subject's grade row comes first, followed by its class rows in the order of labels.
    out->rows << gradeRow << classRows;
  }
  return true;
}

}  // namespace sa::division
