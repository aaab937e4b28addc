/*
 * Builds the two report views from a sheet's analysis table. readTable reads the whole table once,
 * indexes its columns by lower-case name, separates category rows (empty TypeOfClass) from class
 * rows, and sorts the classes by grade and then class number. lines then walks grade, item number
 * and category. For each it emits a heading and the class lines whose average is above 0, each
 * carrying the difference from the same grade's category row. subjectAnalysis and totalAnalysis
 * differ only in column prefix, name stem, band columns and how the person column is filled.
 * AnalysisLine::texts lays a line out for the list.
 */
#include "app/exams/analysis_views_service.h"

#include <QHash>
#include <functional>
#include <algorithm>
#include <cmath>

#include "app/exams/analysis_settings.h"
#include "app/exams/entry_rules.h"
#include "common/chinese_numerals.h"

namespace sa::exams {

Bands readBands(const QString& configIniPath) { return readAnalysisSettings(configIniPath).bands; }

namespace {

QStringList commonColumns(const QString& item, const QString& person) {
  // These twelve titles come in the same order as the first twelve texts built in
  // AnalysisLine::texts.
  return {QStringLiteral("代号"), QStringLiteral("段号"), QStringLiteral("班号"), QStringLiteral("班级"), item,
          QStringLiteral("优秀率"), QStringLiteral("合格率"), QStringLiteral("平均分"), QStringLiteral("段均差"), person,
          QStringLiteral("最高分"), QStringLiteral("人数")};
}

// One row of the analysis table, its columns found by name.
struct Row {
  const db::Result* r;
  QString operator()(const QString& column) const { return r->value(column); }
};

struct ClassRow {
  int index;  // into the rows read
  QString grade, classId, category, name;
};

// The table read once: every row's texts, and which rows are classes and
// which are the categories' rows (class holds the category, TypeOfClass is
// empty), so each view is put together without asking the server again.
struct AnalysisTable {
  QStringList columns;
  QVector<QStringList> rows;
  QVector<ClassRow> classes;  // in grade and class-number order
  // The grade is part of the key, so categories with the same name in different grades keep
  // separate rows.
  QHash<QString, int> categoryRow;  // "<category>\n<grade>" -> row index
  QStringList grades;               // numeric order

  QString value(int row, const QString& column) const {
    // Lookups are case-insensitive. A column the table lacks yields empty text, which number()
    // reads as 0.
    const int c = columnIndex.value(column.toLower(), -1);
    return c < 0 ? QString() : rows[row][c];
  }
  QHash<QString, int> columnIndex;
};

std::optional<AnalysisTable> readTable(db::Connection& db, const QString& sheetTable) {
  // Rows come in ID order, which is also the order kept among classes that sort as equal.
  db::Result r = db.query(QStringLiteral("select * from %1 order by ID;").arg(db::quoteName(QStringLiteral("analysis_") + sheetTable)));
  if (!r) return std::nullopt;
  AnalysisTable t;
  t.columns = r.columns();
  for (int c = 0; c < t.columns.size(); ++c) t.columnIndex.insert(t.columns[c].toLower(), c);
  const int type = t.columnIndex.value(QStringLiteral("typeofclass"), -1);
  const int cls = t.columnIndex.value(QStringLiteral("class"), -1);
  const int grade = t.columnIndex.value(QStringLiteral("gradeid"), -1);
  const int classId = t.columnIndex.value(QStringLiteral("classid"), -1);
  // Without these four columns no row can be told apart as class or category, so the table counts
  // as unreadable.
  if (type < 0 || cls < 0 || grade < 0 || classId < 0) return std::nullopt;
  while (r.next()) {
    QStringList row;
    row.reserve(r.columnCount());
    for (int c = 0; c < r.columnCount(); ++c) row << r.value(c);
    const int index = int(t.rows.size());
    // A category row holds its category name in the class column; the key joins it to the grade as
    // "<category>\n<grade>".
    if (row[type].isEmpty())
      t.categoryRow.insert(row[cls] + QLatin1Char('\n') + row[grade], index);
    else
      t.classes.append({index, row[grade], row[classId], row[type], row[cls]});
    t.rows.append(row);
  }
  // Numbers are compared numerically, so class "10" follows "9"; text that is not a number
  // compares as 0, and stable_sort keeps ID order among equals.
  std::stable_sort(t.classes.begin(), t.classes.end(), [](const ClassRow& a, const ClassRow& b) {
    if (a.grade.toLongLong() != b.grade.toLongLong()) return a.grade.toLongLong() < b.grade.toLongLong();
    return a.classId.toLongLong() < b.classId.toLongLong();
  });
  // Grades come from the sorted classes, so they are in numeric order; a grade with category rows
  // but no class rows is left out.
  for (const ClassRow& c : t.classes)
    if (!t.grades.contains(c.grade)) t.grades << c.grade;
  return t;
}

double number(const QString& text, bool* ok = nullptr) { return text.toDouble(ok); }

struct ViewColumns {
  QString prefix;  // "" for subjects, "Total" for totals
  QString name;    // "Subject" or "Total": the item's name column stem
  QStringList bandStems;
};

// Puts together one view: per grade, item and category a heading and the
// classes whose average for the item is above 0.
QVector<AnalysisLine> lines(const AnalysisTable& t, int items, const ViewColumns& v,
                            const std::function<QString(const AnalysisTable&, const ClassRow&, int)>& person) {
  QVector<AnalysisLine> out;
  auto col = [&](const QString& stem, int n) { return v.prefix + stem + QString::number(n); };
  for (const QString& grade : t.grades) {
    QStringList categories;
    // Categories follow their first appearance among the grade's sorted classes.
    for (const ClassRow& c : t.classes)
      if (c.grade == grade && !categories.contains(c.category)) categories << c.category;
    // The item loop is outside the category loop, so every category of item 1 comes before any
    // category of item 2.
    for (int n = 1; n <= items; ++n) {
      for (const QString& category : categories) {
        const int categoryIndex = t.categoryRow.value(category + QLatin1Char('\n') + grade, -1);
        // A missing category row counts as average 0, so the difference then equals the class's
        // own average.
        const double categoryAverage = categoryIndex < 0 ? 0 : number(t.value(categoryIndex, col(QStringLiteral("Avg"), n)));
        QVector<AnalysisLine> block;
        for (const ClassRow& c : t.classes) {
          if (c.grade != grade || c.category != category) continue;
          const double average = number(t.value(c.index, col(QStringLiteral("Avg"), n)));
          // Written as !(average > 0) so that an unreadable or NaN average is skipped as well as
          // 0.
          if (!(average > 0)) continue;
          AnalysisLine l;
          l.category = category;
          l.gradeId = grade;
          l.classId = c.classId;
          l.className = c.name;
          l.shownClass = chineseNumeral(grade) + QLatin1Char('(') + c.classId + QLatin1Char(')');
          l.slot = n;
          l.item = t.value(c.index, v.name + QString::number(n));
          l.excellence = t.value(c.index, col(QStringLiteral("ExcellenceRate"), n));
          l.pass = t.value(c.index, col(QStringLiteral("PassRate"), n));
          l.average = t.value(c.index, col(QStringLiteral("Avg"), n));
          l.difference = averageDifference(average, categoryAverage);
          l.person = person(t, c, n);
          l.top = t.value(c.index, col(QStringLiteral("Top"), n));
          l.count = t.value(c.index, col(QStringLiteral("SNumber"), n));
          for (const QString& stem : v.bandStems) l.bands << t.value(c.index, col(stem, n));
          // The percent bands take the view's prefix: "90percent3" for subjects and
          // "Total90percent3" for totals.
          for (const char* stem : {"90percent", "80percent", "70percent", "60percent", "50percent", "40percent", "under40percent"})
            l.percentBands << t.value(c.index, col(QString::fromLatin1(stem), n));
          block.append(l);
        }
        // A category with no class line for this item gets no heading either.
        if (block.isEmpty()) continue;
        AnalysisLine heading;
        heading.heading = true;
        heading.category = category;
        heading.gradeId = grade;
        heading.slot = n;
        // The heading names the item as the first class line shows it.
        heading.item = block.first().item;
        out.append(heading);
        out += block;
      }
    }
  }
  return out;
}

}  // namespace

QStringList subjectViewColumns() {
  return commonColumns(QStringLiteral("学科"), QStringLiteral("教师"))
         << QStringLiteral("≥90%") << QStringLiteral("≥80%") << QStringLiteral("≥70%") << QStringLiteral("≥60%")
         << QStringLiteral("≥50%") << QStringLiteral("≥40%") << QStringLiteral("＜40%");
}

QStringList totalViewColumns(const Bands& bands) {
  QStringList out = commonColumns(QStringLiteral("总分"), QStringLiteral("班主任"));
  // Each band size becomes a heading: a size of 10 gives "前10".
  for (int k : bands) out << QStringLiteral("前") + QString::number(k);
  return out;
}

namespace {
// Rates and averages are stored unrounded (66.66666666666667); the list shows
// them to 2 decimals without trailing zeros.
QString shortNumber(const QString& stored) {
  bool ok = false;
  const double v = stored.toDouble(&ok);
  // Text that is not a number, including empty text, is shown unchanged.
  if (!ok) return stored;
  // "66.66666666666667" gives "66.67"; "80" becomes "80.00" and then "80"; "-0.001" becomes
  // "-0.00", which the last step turns into "0".
  QString s = QString::number(std::round(v * 100.0) / 100.0, 'f', 2);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}
}  // namespace

QStringList AnalysisLine::texts() const {
  if (heading) {
    // 19 columns are twelve common ones plus seven bands; the heading fills only the class column
    // with the category and the item column.
    QStringList out(19);
    out[3] = category;
    out[4] = item;
    return out;
  }
  QStringList out{className, gradeId, classId, shownClass, item, shortNumber(excellence), shortNumber(pass),
                  shortNumber(average), difference, person, shownScore(top), count};
  out += bands;
  while (out.size() < 19) out << QString();
  return out;
}

QString averageDifference(double classAverage, double categoryAverage) {
  // Rounded half away from zero on the hundredths, as a head reads it.
  const double d = std::round((classAverage - categoryAverage) * 100.0) / 100.0;
  // Replacing a zero result with 0.0 keeps -0.0 from showing as "-0.00".
  return QString::number(d == 0 ? 0.0 : d, 'f', 2);
}

std::optional<QVector<AnalysisLine>> subjectAnalysis(db::Connection& db, const QString& sheetTable, int subjectCount) {
  const auto t = readTable(db, sheetTable);
  if (!t) return std::nullopt;
  const ViewColumns v{QString(), QStringLiteral("Subject"),
                      {QStringLiteral("90percent"), QStringLiteral("80percent"), QStringLiteral("70percent"),
                       QStringLiteral("60percent"), QStringLiteral("50percent"), QStringLiteral("40percent"),
                       QStringLiteral("under40percent")}};
  // 班级表 names the teachers of the first fifteen subjects only.
  auto teacher = [](const AnalysisTable& table, const ClassRow& c, int n) {
    // Slots above 15 get an empty teacher text.
    return n <= 15 ? table.value(c.index, QStringLiteral("SubjectT") + QString::number(n)) : QString();
  };
  // The slot count is held between 1 and 20, whatever the caller passes.
  return lines(*t, std::clamp(subjectCount, 1, 20), v, teacher);
}

std::optional<QVector<AnalysisLine>> totalAnalysis(db::Connection& db, const QString& sheetTable) {
  const auto t = readTable(db, sheetTable);
  if (!t) return std::nullopt;
  // Grade and class numbers are shared by the sections of a grade (初中 and
  // 高中 both have a grade 1, class 1), so the tutor is found by the name.
  QHash<QString, QString> tutors;
  db::Result r = db.query(QStringLiteral("select Class,ClassTutor from 班级表;"));
  if (!r) return std::nullopt;
  while (r.next()) tutors.insert(r.value(0), r.value(1));
  const ViewColumns v{QStringLiteral("Total"), QStringLiteral("Total"),
                      {QStringLiteral("Ninety"), QStringLiteral("Eighty"), QStringLiteral("Seventy"), QStringLiteral("Sixty"),
                       QStringLiteral("Fifty"), QStringLiteral("Forty"), QStringLiteral("Thirty")}};
  // The class name is the analysis row's class column.
  auto tutor = [&tutors](const AnalysisTable&, const ClassRow& c, int) { return tutors.value(c.name); };
  // The totals view always covers totals 1..10.
  return lines(*t, 10, v, tutor);
}

}  // namespace sa::exams
