/*
 * Builds analysis_<sheet>, the analysis table of a ranked sheet: one row per class and then one
 * per grade and category. Each row holds, per subject and named total, the rates, average, top and
 * counts reaching each share of the full mark, with band counts of places for class totals.
 * compute() reads the classes, 班级表, 最高分记录 and the candidates with their places, and turns them
 * into value strings that fill() inserts in batches. A table already shaped like 分析报表1 is refilled
 * in one transaction under the sheet's lock. Otherwise a copy is filled under a private name and
 * renamed in. prepareAnalysis checks full marks, ranking and currency first.
 */
#include "app/exams/analysis_service.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <climits>

#include "app/db/whole_transaction.h"
#include "app/exams/analysis_settings.h"
#include "app/exams/ranking_service.h"
#include "app/exams/score_table.h"
#include "app/exams/sheet_lock.h"

namespace sa::exams {

namespace {

constexpr int kMarkedSubjects = 16;  // 最高分记录 keeps Subject1..Subject16
constexpr int kTeacherSlots = 15;    // 班级表 Subject1T..Subject15T
// Rows go to the database in multi-row inserts of at most this many, so a large sheet becomes
// several statements rather than one.
constexpr int kRowsPerInsert = 50;
// The shares of the full mark the bands count, in percent.
constexpr int kShares[6] = {90, 80, 70, 60, 50, 40};

const QString kTemplate = QStringLiteral("分析报表1");
constexpr unsigned kTableExists = 1050;  // ER_TABLE_EXISTS_ERROR

// Scores of one candidate, in tenths, and its place among the candidates of
// its grade and category with a total above 0 (0: not placed).
struct Candidate {
  QString cls;
  // False when the sheet's class is NULL, so such a candidate joins no class row even if some
  // class's name matches the text read for it; it can still join its grade's group.
  bool hasClass = true;
  QString groupKey;  // "<grade>|<category>", empty when either is missing
  // Index k holds Subject(k+1), and totals index k holds Total(k+1); statistics() treats 0 or less
  // as absent.
  QVector<qint64> subjects;
  QVector<qint64> totals;
  // One entry per total slot; slots named for no class keep 0, as do totals of 0 or less.
  QVector<int> places;
};

// Full marks of one category of the sheet.
struct Marks {
  QVector<std::optional<ExactNumber>> subjects;  // 1..16
  QVector<std::optional<ExactNumber>> totals;    // 1..10
};

// The thresholds one statistic column compares against, in tenths: E and P
// cut to whole marks, the percentage bands exact (90 % of 35 is 31.5).
struct Thresholds {
  qint64 excellent = 0, pass = 0;
  qint64 shares[6] = {0, 0, 0, 0, 0, 0};
};

// Excellence and pass (fixed at 60 %) go through thresholdOf, whose whole marks are scaled to
// tenths; the six shares of kShares keep their exact tenths so scores compare without rounding.
Thresholds thresholdsFor(const std::optional<ExactNumber>& full, const ExactNumber& excellence) {
  Thresholds t;
  t.excellent = thresholdOf(full, excellence) * 10;
  t.pass = thresholdOf(full, ExactNumber{60, 1}) * 10;
  for (int i = 0; i < 6; ++i) t.shares[i] = exactThresholdTenths(full, ExactNumber{kShares[i], 1});
  return t;
}

QString numberText(double v) { return QString::number(v, 'g', 15); }
// The sign is put in front by hand and the digits come from the absolute value, so -5 gives "-0.5"
// and 315 gives "31.5".
QString tenthsText(qint64 tenths) {
  const qint64 a = tenths < 0 ? -tenths : tenths;
  return QStringLiteral("%1%2.%3").arg(tenths < 0 ? QStringLiteral("-") : QString()).arg(a / 10).arg(a % 10);
}

// The values of one statistic column for a row, in the order of statStems().
QStringList statistics(const QVector<const Candidate*>& rows, bool total, int slot, const Thresholds& t) {
  // n counts only scores above 0, so every rate and the average are over present candidates, and
  // with none present they read "0". Example with full mark 100 and scores 95, 85 and 30: n is 3,
  // 90percent is 1, 80percent to 40percent are each 2, and under40percent is 1.
  int n = 0, excellent = 0, pass = 0;
  int shares[6] = {0, 0, 0, 0, 0, 0};
  qint64 sum = 0, top = LLONG_MIN;
  for (const Candidate* c : rows) {
    const qint64 s = total ? c->totals[slot] : c->subjects[slot];
    // Top is taken before absent scores are skipped, so a row whose candidates are all absent
    // reports a top of 0 or less; only an empty row gives NULL.
    top = std::max(top, s);
    if (s <= 0) continue;  // absent
    ++n;
    sum += s;
    if (s >= t.excellent) ++excellent;
    if (s >= t.pass) ++pass;
    // The share counts are cumulative: a score reaching 90 % also counts in every lower share.
    for (int i = 0; i < 6; ++i)
      if (s >= t.shares[i]) ++shares[i];
  }
  QStringList out;
  // The average divides the tenths sum by 10n to give marks; e.g. 950+850+300 over 3 candidates
  // gives 70.
  out << (n ? numberText(excellent * 100.0 / n) : QStringLiteral("0")) << (n ? numberText(pass * 100.0 / n) : QStringLiteral("0"))
      << (n ? numberText(double(sum) / (10.0 * n)) : QStringLiteral("0")) << (rows.isEmpty() ? QStringLiteral("NULL") : tenthsText(top))
      << QString::number(n);
  for (int i = 0; i < 6; ++i) out << QString::number(shares[i]);
  // Under 40 % is the present candidates that do not reach the lowest share; it is the only count
  // that is not cumulative.
  out << QString::number(n - shares[5]);
  return out;
}

// Column stems in the order statistics() gives their values.
const QStringList& statStems() {
  // Twelve stems for the twelve values statistics() returns. The column list and the NULL fillers
  // in compute() are both sized from this list, so its order and count must match statistics().
  static const QStringList stems{QStringLiteral("ExcellenceRate"), QStringLiteral("PassRate"), QStringLiteral("Avg"),
                                 QStringLiteral("Top"),            QStringLiteral("SNumber"),  QStringLiteral("90percent"),
                                 QStringLiteral("80percent"),      QStringLiteral("70percent"), QStringLiteral("60percent"),
                                 QStringLiteral("50percent"),      QStringLiteral("40percent"), QStringLiteral("under40percent")};
  return stems;
}
const QStringList& bandStems() {
  // Names of the per-slot band columns; compute() writes kBandCount values for each slot, so this
  // list's length must agree with that constant.
  static const QStringList stems{QStringLiteral("Ninety"), QStringLiteral("Eighty"), QStringLiteral("Seventy"),
                                 QStringLiteral("Sixty"),  QStringLiteral("Fifty"),  QStringLiteral("Forty"),
                                 QStringLiteral("Thirty")};
  return stems;
}

// A class of the sheet with its names from 班级表.
struct ClassRow {
  QString name;
  QString gradeId, classId, category;  // from 班级表, else from the sheet
  // Names per total, subject and teacher slot as 班级表 gives them; an empty total name turns that
  // total's statistics for the class into NULL.
  QStringList totals, subjects, teachers;
  bool listed = false;                  // found in 班级表
  int gradeOrder = 0, classOrder = 0;   // the sheet's numbers
  // Pointers into compute()'s candidate vector, valid only while that vector is alive and
  // unchanged.
  QVector<const Candidate*> candidates;
};

// The candidates of one grade and category across all its classes; they feed the summary rows.
struct Group {
  QString gradeId, category;
  QVector<const Candidate*> candidates;
  QSet<int> namedTotals;  // totals named for a class of the group
};

// Progress is optional; with no callback the text is dropped.
void say(const std::function<void(const QString&)>& progress, const QString& text) {
  if (progress) progress(text);
}

// A table made for this build only: dropped again unless released.
class PrivateTable {
 public:
  // Holds the connection by reference, so it must not outlive it.
  PrivateTable(db::Connection& db, QString name) : db_(db), name_(std::move(name)) {}
  // Dropping by name on any early return leaves no half-filled build table behind.
  ~PrivateTable() {
    if (!name_.isEmpty()) db_.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(db::quoteName(name_)));
  }
  PrivateTable(const PrivateTable&) = delete;
  PrivateTable& operator=(const PrivateTable&) = delete;
  // Called once the table has been renamed into place, so the destructor issues no drop.
  void release() { name_.clear(); }

 private:
  db::Connection& db_;
  QString name_;
};

// Whether the analysis table is missing, has the template's columns in the
// template's order with its primary key, or is something else.
enum class TableShape { Missing, LikeTemplate, Other };
// Fingerprints each of the two tables by its column count and a crc32 sum over every column's
// position, name, type and key, one row per table. Equal strings mean the same columns in the same
// order with the same keys. A failed query counts as Other, which leads to the rebuild path.
TableShape shapeOf(db::Connection& db, const QString& table) {
  db::Result r = db.query(QStringLiteral("select concat(count(*),':',sum(crc32(concat_ws(':',ORDINAL_POSITION,COLUMN_NAME,COLUMN_TYPE,COLUMN_KEY)))),"
                                         "TABLE_NAME=%1 from information_schema.COLUMNS where TABLE_SCHEMA=database() and "
                                         "TABLE_NAME in (%1,%2) group by TABLE_NAME;")
                              .arg(db.quoted(table), db.quoted(kTemplate)));
  if (!r) return TableShape::Other;
  // The second value is 1 on the analysis table's row and 0 on the template's.
  QString mine, model;
  while (r.next()) (r.value(1) == QLatin1String("1") ? mine : model) = r.value(0);
  // No row for the analysis table means it does not exist; a missing template leaves model empty,
  // which makes an existing table Other.
  if (mine.isEmpty()) return TableShape::Missing;
  return mine == model ? TableShape::LikeTemplate : TableShape::Other;
}

}  // namespace

QString analysisTableName(const QString& table) { return QStringLiteral("analysis_") + table; }

// Current means the sheet's record says ranked and analysed, and the analysis table holds one row
// per class plus one per grade-and-category pair. For example, 3 classes over two such pairs need
// 5 rows. COUNT(DISTINCT) skips NULLs, just as compute() makes no class row for a NULL class and
// no group for a missing grade or category.
bool analysisIsCurrent(db::Connection& db, const SheetRow& sheet) {
  if (sheet.table.isEmpty()) return false;
  const QString t = db::quoteName(sheet.table);
  // One statement and no working table: a missing analysis table makes it
  // fail, which reads as not current.
  db::Result r = db.query(QStringLiteral("select (select concat(Sequenced,'|',Analyzed) from 登分表记录 where TableEnglishName=%1),"
                                         "(select count(*) from %2),"
                                         "(select count(distinct class) from %3)+(select count(distinct GradeID,TypeOfClass) from %3);")
                              .arg(db.quoted(sheet.table), db::quoteName(analysisTableName(sheet.table)), t));
  // A missing record row gives NULL, which is not "1|1"; atRow() guards against a failed or empty
  // result.
  return r && r.atRow() && r.value(0) == QLatin1String("1|1") && r.value(1) == r.value(2);
}

// Returns false after showing a message; both paths fill the table inside runWhole, so its rows
// are replaced whole or not at all.
bool buildAnalysis(core::AppState& state, ui::Prompt& prompt, const SheetRow& sheet,
                   const std::function<void(const QString&)>& progress) {
  db::Connection& db = state.db;
  if (sheet.table.isEmpty()) {
    prompt.message(QStringLiteral("  请选择需要处理的登分表"), QStringLiteral("提示"));
    return false;
  }
  struct Busy {
    bool& flag;
    bool was;
    // Sets state.analysisRunning for the whole build and restores the earlier value on every
    // return path, including early failures.
    explicit Busy(bool& f) : flag(f), was(f) { flag = true; }
    ~Busy() { flag = was; }
  } busy(state.analysisRunning);

  say(progress, QStringLiteral("正在计算各项数据，请稍等......"));
  const AnalysisSettings settings = readAnalysisSettings(state.configIniPath());
  const ExactNumber excellence = settings.excellencePercent();
  // Only the first subjectCount subjects, kept between 1 and 13, get statistics and columns.
  const int subjectCount = std::clamp(state.subjectCount, 1, 13);
  const QString t = db::quoteName(sheet.table);
  // Shows its message at once; it is used outside the transaction.
  auto fail = [&](const QString& text) {
    prompt.message(text, QStringLiteral("错误"), ui::Icon::Error);
    return false;
  };

  // What failed, shown once after the work has ended.
  QString failure;
  // Only stores the text and returns false, ending the && chain inside the transaction; failed()
  // shows it once the transaction is over.
  auto refuse = [&](const QString& text) {
    failure = text;
    return false;
  };
  // The rows, computed from the sheet as it is inside the transaction that
  // writes them (under the sheet's lock, so not halfway through a ranking),
  // and computed again when that transaction is rerun.
  QStringList quotedColumns;
  QStringList rows;
  auto compute = [&]() -> bool {
    // Clears every output so that a rerun of the transaction starts from nothing instead of
    // appending to the last attempt's rows.
    failure.clear();
    quotedColumns.clear();
    rows.clear();
    // The classes of the sheet and their names in 班级表.
    db::Result present = db.query(QStringLiteral("select class,min(GradeID+0),min(ClassID+0),min(GradeID),min(ClassID),min(TypeOfClass) "
                                                 "from %1 where class is not null group by class;")
                                      .arg(t));
    if (!present) return refuse(QStringLiteral("读取班级表失败！"));
    QVector<ClassRow> classes;
    QHash<QString, int> classIndex;
    while (present.next()) {
      ClassRow c;
      c.name = present.value(0);
      // GradeID+0 and ClassID+0 give numeric sort keys, so grade 10 sorts after grade 9, while the
      // plain min() values keep the text written to the row.
      c.gradeOrder = present.value(1).toInt();
      c.classOrder = present.value(2).toInt();
      c.gradeId = present.value(3);
      c.classId = present.value(4);
      c.category = present.value(5);
      classes.append(c);
    }
    // Rows come out by grade, then class number, then name; the stable sort keeps equal keys in
    // query order.
    std::stable_sort(classes.begin(), classes.end(), [](const ClassRow& a, const ClassRow& b) {
      if (a.gradeOrder != b.gradeOrder) return a.gradeOrder < b.gradeOrder;
      if (a.classOrder != b.classOrder) return a.classOrder < b.classOrder;
      return a.name < b.name;
    });
    // The index is built after sorting, so it points at the sorted rows.
    for (int i = 0; i < classes.size(); ++i) classIndex.insert(classes[i].name, i);

    const QStringList totalColumns = slotColumns(QStringLiteral("Total"), kTotalSlots);
    const QStringList subjectColumns = slotColumns(QStringLiteral("Subject"), kSubjectSlots);
    QStringList teacherColumns;
    for (int k = 1; k <= kTeacherSlots; ++k) teacherColumns << QStringLiteral("Subject%1T").arg(k);
    // With no classes this query is skipped, since the IN list would be empty.
    if (!classes.isEmpty()) {
      QStringList names;
      for (const ClassRow& c : classes) names << c.name;
      db::Result b = db.query(QStringLiteral("select Class,ClassID,GradeID,TypeOfClass,%1,%2,%3 from 班级表 where Class in %4;")
                                  .arg(totalColumns.join(QLatin1Char(',')), subjectColumns.join(QLatin1Char(',')),
                                       teacherColumns.join(QLatin1Char(',')), db.quotedList(names)));
      if (!b) return refuse(QStringLiteral("填写分析报表失败。"));
      while (b.next()) {
        const auto it = classIndex.constFind(b.value(0));
        if (it == classIndex.constEnd()) continue;
        ClassRow& c = classes[*it];
        // When 班级表 lists a name twice, only the first row returned is used.
        if (c.listed) continue;
        c.listed = true;
        c.classId = b.value(1);
        c.gradeId = b.value(2);
        c.category = b.value(3);
        int col = 4;
        for (int k = 0; k < kTotalSlots; ++k) c.totals << b.value(col++);
        for (int k = 0; k < kSubjectSlots; ++k) c.subjects << b.value(col++);
        for (int k = 0; k < kTeacherSlots; ++k) c.teachers << b.value(col++);
      }
    }
    QSet<int> namedTotals;
    for (ClassRow& c : classes) {
      // A class missing from 班级表 gets empty names, so none of its totals are named and their
      // statistics come out NULL.
      if (!c.listed) {
        c.totals = QStringList(kTotalSlots);
        c.subjects = QStringList(kSubjectSlots);
        c.teachers = QStringList(kTeacherSlots);
      }
      // Collects every total slot named for any class; this set decides which places are computed
      // below.
      for (int k = 0; k < kTotalSlots; ++k)
        if (!c.totals[k].isEmpty()) namedTotals.insert(k);
    }

    // Full marks: the row of this sheet and each category, matched exactly.
    QHash<QString, Marks> marksOf;
    {
      db::Result m = db.query(QStringLiteral("select TypeOfClass,%1,%2 from 最高分记录 where TestName=%3;")
                                  .arg(slotColumns(QStringLiteral("Subject"), kMarkedSubjects).join(QLatin1Char(',')),
                                       totalColumns.join(QLatin1Char(',')), db.quoted(sheet.table)));
      if (!m) return refuse(QStringLiteral("读取最高分记录表失败。"));
      while (m.next()) {
        Marks marks;
        int col = 1;
        // Each value is trimmed before parsing into the slot's optional full mark.
        for (int k = 0; k < kMarkedSubjects; ++k) marks.subjects << ExactNumber::parse(m.value(col++).trimmed());
        for (int k = 0; k < kTotalSlots; ++k) marks.totals << ExactNumber::parse(m.value(col++).trimmed());
        // Keyed by TypeOfClass text as stored; a repeated category keeps the last row read.
        marksOf.insert(m.value(0), marks);
      }
    }
    // Categories without a 最高分记录 row use these empty marks, so their thresholds come from no full
    // mark.
    const Marks noMarks{QVector<std::optional<ExactNumber>>(kMarkedSubjects), QVector<std::optional<ExactNumber>>(kTotalSlots)};
    auto subjectMark = [&](const QString& category, int slot) {
      const Marks& m = marksOf.contains(category) ? marksOf[category] : noMarks;
      // Subject slots from 16 on have no column in 最高分记录 and so no full mark.
      return slot < kMarkedSubjects ? m.subjects[slot] : std::optional<ExactNumber>{};
    };
    auto totalMark = [&](const QString& category, int slot) {
      const Marks& m = marksOf.contains(category) ? marksOf[category] : noMarks;
      return m.totals[slot];
    };

    // The candidates, read once, with their places for every named total:
    // within grade and category, among totals above 0, in the ranking's order.
    QStringList placeColumns;
    // Sorted so the place columns are selected, and read back at the end of each row, in the same
    // ascending slot order.
    const QList<int> placed = [&] {
      QList<int> l(namedTotals.cbegin(), namedTotals.cend());
      std::sort(l.begin(), l.end());
      return l;
    }();
    // Partitioning also by Total>0 keeps zero totals from taking places, and ties follow
    // rankingTieBreaks(). Example for one grade and category with totals 500, 480 and 0: places 1,
    // 2 and 0.
    for (int k : placed)
      placeColumns << QStringLiteral("if(Total%1>0,row_number() over (partition by GradeID,TypeOfClass,Total%1>0 order by Total%1 desc,%2),0)")
                          .arg(k + 1)
                          .arg(rankingTieBreaks());
    // The second column is 1 when grade or category is NULL, and such a candidate gets no group
    // key.
    db::Result r = db.query(QStringLiteral("select class,GradeID is null or TypeOfClass is null,GradeID,TypeOfClass,%1,%2%3 from %4;")
                                .arg(slotColumns(QStringLiteral("Subject"), subjectCount).join(QLatin1Char(',')),
                                     totalColumns.join(QLatin1Char(',')),
                                     placeColumns.isEmpty() ? QString() : QLatin1Char(',') + placeColumns.join(QLatin1Char(',')), t));
    if (!r) return refuse(QStringLiteral("读取班级表失败！"));
    QVector<Candidate> candidates;
    candidates.reserve(r.rowCount());
    while (r.next()) {
      Candidate c;
      c.cls = r.value(0);
      if (r.value(1) == QLatin1String("0")) c.groupKey = r.value(2) + QLatin1Char('|') + r.value(3);
      int col = 4;
      c.subjects.resize(subjectCount);
      for (int k = 0; k < subjectCount; ++k) c.subjects[k] = scoreTenths(r.value(col++));
      c.totals.resize(kTotalSlots);
      for (int k = 0; k < kTotalSlots; ++k) c.totals[k] = scoreTenths(r.value(col++));
      c.places = QVector<int>(kTotalSlots, 0);
      // The place columns come after the subject and total columns, in the order of placed.
      for (int k : placed) c.places[k] = r.value(col++).toInt();
      c.hasClass = !r.isNull(0);
      candidates.append(c);
    }
    say(progress, QStringLiteral("正在填写分类名称和年级编号，请稍候......"));
    // QMap iterates its keys in order, so summary rows come category by category, then by grade
    // text.
    QMap<QString, Group> groups;  // by "<category>|<grade>" for the row order
    for (const Candidate& c : candidates) {
      // The pointers into candidates stay valid because the vector is no longer appended to; a
      // candidate without a class still counts toward its group.
      const auto ci = c.hasClass ? classIndex.constFind(c.cls) : classIndex.constEnd();
      if (ci != classIndex.constEnd()) classes[*ci].candidates.append(&c);
      if (c.groupKey.isEmpty()) continue;
      const QString grade = c.groupKey.section(QLatin1Char('|'), 0, 0);
      const QString category = c.groupKey.section(QLatin1Char('|'), 1);
      Group& g = groups[category + QLatin1Char('|') + grade];
      g.gradeId = grade;
      g.category = category;
      g.candidates.append(&c);
      // A group's total slot is named only when the class of one of its candidates names it.
      if (ci != classIndex.constEnd())
        for (int k = 0; k < kTotalSlots; ++k)
          if (!classes[*ci].totals[k].isEmpty()) g.namedTotals.insert(k);
    }

    // The rows, every column written: numbers, or NULL where nothing is computed.
    QStringList columns{QStringLiteral("class"), QStringLiteral("ClassID"), QStringLiteral("GradeID"), QStringLiteral("TypeOfClass")};
    // This column order is fixed, and every row below writes its values in exactly this order:
    // identity, names, then for each subject and total slot the twelve statistics followed by the
    // bands.
    columns << totalColumns << subjectColumns << slotColumns(QStringLiteral("SubjectT"), kTeacherSlots);
    for (int n = 1; n <= subjectCount; ++n) {
      for (const QString& s : statStems()) columns << s + QString::number(n);
      for (const QString& s : bandStems()) columns << s + QString::number(n);
    }
    for (int n = 1; n <= kTotalSlots; ++n) {
      for (const QString& s : statStems()) columns << QStringLiteral("Total") + s + QString::number(n);
      for (const QString& s : bandStems()) columns << QStringLiteral("Total") + s + QString::number(n);
    }
    for (const QString& c : columns) quotedColumns << db::quoteName(c);

    // NULL fillers for a slot with nothing computed, sized to match the stems.
    const QStringList nulls7(kBandCount, QStringLiteral("NULL"));
    const QStringList nulls12(statStems().size(), QStringLiteral("NULL"));
    say(progress, QStringLiteral("正在计算各科成绩，请稍候......"));
    for (const ClassRow& c : classes) {
      say(progress, QStringLiteral("正在计算%1的优秀人数，请稍候......").arg(c.name));
      QStringList v{db.quoted(c.name), db.quoted(c.classId), db.quoted(c.gradeId), db.quoted(c.category)};
      for (const QString& x : c.totals) v << db.quoted(x);
      for (const QString& x : c.subjects) v << db.quoted(x);
      for (const QString& x : c.teachers) v << db.quoted(x);
      for (int n = 0; n < subjectCount; ++n) {
        v << statistics(c.candidates, false, n, thresholdsFor(subjectMark(c.category, n), excellence));
        v << QStringList(kBandCount, QStringLiteral("0"));  // nothing reads them; 0 as always written
      }
      for (int n = 0; n < kTotalSlots; ++n) {
        // An unnamed total gives NULL in all of its statistic and band columns.
        if (c.totals[n].isEmpty()) {
          v << nulls12 << nulls7;
          continue;
        }
        v << statistics(c.candidates, true, n, thresholdsFor(totalMark(c.category, n), excellence));
        for (int b = 0; b < kBandCount; ++b) {
          // settings.bands[b] is a place limit, and the count is the class's candidates placed
          // from 1 up to it. Example: a limit of 50 with places 3, 48, 120 and 0 gives 2.
          const int k = settings.bands[b];
          int count = 0;
          for (const Candidate* p : c.candidates)
            if (p->places[n] > 0 && p->places[n] <= k) ++count;
          v << QString::number(count);
        }
      }
      rows << QLatin1Char('(') + v.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    for (const Group& g : groups) {
      // Summary row: the category goes in the class column, and ClassID and TypeOfClass are empty
      // text.
      QStringList v{db.quoted(g.category), QStringLiteral("''"), db.quoted(g.gradeId), QStringLiteral("''")};
      // Every name slot of a summary row is empty text.
      v << QStringList(kTotalSlots + kSubjectSlots + kTeacherSlots, QStringLiteral("''"));
      // Group rows carry no band counts: their bands are NULL for subjects and totals alike.
      for (int n = 0; n < subjectCount; ++n)
        v << statistics(g.candidates, false, n, thresholdsFor(subjectMark(g.category, n), excellence)) << nulls7;
      for (int n = 0; n < kTotalSlots; ++n) {
        // Only totals named for one of the group's classes get statistics.
        if (!g.namedTotals.contains(n)) {
          v << nulls12 << nulls7;
          continue;
        }
        v << statistics(g.candidates, true, n, thresholdsFor(totalMark(g.category, n), excellence)) << nulls7;
      }
      rows << QLatin1Char('(') + v.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return true;
  };

  const QString target = analysisTableName(sheet.table);
  auto fill = [&](const QString& table) {
    // Sends the rows in slices of kRowsPerInsert; any failing insert stops the fill and returns
    // false.
    for (int i = 0; i < rows.size(); i += kRowsPerInsert)
      if (!db.execute(QStringLiteral("insert into %1 (%2) values %3;")
                          .arg(db::quoteName(table), quotedColumns.join(QLatin1Char(',')),
                               rows.mid(i, kRowsPerInsert).join(QLatin1Char(',')))))
        return false;
    return true;
  };
  const QString filled = QStringLiteral("填写分析报表失败。");
  // Run inside the transaction or after the rename; exactly one record row must change.
  const QString markAnalysed = QStringLiteral("update 登分表记录 set Analyzed='1' where TableEnglishName=%1;").arg(db.quoted(sheet.table));
  // Prefers the text a refuse() stored during compute or fill, else the given default.
  auto failed = [&](const QString& otherwise) { return fail(failure.isEmpty() ? otherwise : failure); };
  // The table is already what the template makes: its rows and the sheet's
  // mark are replaced in one transaction, which readers see whole, and no
  // table is remade. A second analysis of the sheet waits for this one.
  auto replaceRows = [&] {
    // Each step ends the && chain on failure and leaves its message, so runWhole reports the whole
    // transaction failed. Requiring one changed record row means a sheet without a record row
    // fails the whole transaction.
    return db::runWhole(db, [&] {
             return (lockSheet(db, sheet.table) || refuse(filled)) && compute() &&
                    ((db.execute(QStringLiteral("delete from %1;").arg(db::quoteName(target))) && fill(target)) || refuse(filled)) &&
                    ((db.execute(markAnalysed) && db.affectedRows() == 1) || refuse(filled));
           }).ok ||
           failed(filled);
  };
  const TableShape shape = shapeOf(db, target);
  // An existing table of the template's shape is refilled in place rather than rebuilt.
  if (shape == TableShape::LikeTemplate) return replaceRows();

  // Made from the template under a private name, filled, then swapped in
  // whole (also over a table of an older layout).
  const QString building = QStringLiteral("analysis_build_%1").arg(db.threadId());
  const QString retired = QStringLiteral("analysis_old_%1").arg(db.threadId());
  // Clears leftovers of an earlier build on a connection with the same id; if this fails, CREATE
  // reports the error.
  db.execute(QStringLiteral("DROP TABLE IF EXISTS %1,%2;").arg(db::quoteName(building), db::quoteName(retired)));
  if (!db.execute(QStringLiteral("CREATE TABLE %1 LIKE %2;").arg(db::quoteName(building), db::quoteName(kTemplate))))
    return fail(QStringLiteral("创建新的分析报表失败。"));
  {
    PrivateTable guard(db, building);
    // The build table is filled under the sheet's lock in a transaction; on failure the guard
    // drops it on return.
    if (!db::runWhole(db, [&] { return (lockSheet(db, sheet.table) || refuse(filled)) && compute() && (fill(building) || refuse(filled)); }))
      return failed(filled);
    // Other means a table exists with a different layout, or its shape could not be read; it is
    // moved aside in the same statement that moves the new one in.
    const bool replacing = shape == TableShape::Other;
    // One RENAME TABLE moves both, so there is never a moment without an analysis table.
    const bool swapped =
        replacing ? db.execute(QStringLiteral("RENAME TABLE %1 TO %2, %3 TO %1;")
                                   .arg(db::quoteName(target), db::quoteName(retired), db::quoteName(building)))
                  : db.execute(QStringLiteral("RENAME TABLE %1 TO %2;").arg(db::quoteName(building), db::quoteName(target)));
    if (!swapped) {
      // Another workstation published the first analysis of the sheet
      // meanwhile: its rows are replaced under the lock like any other time.
      if (!replacing && db.lastErrno() == kTableExists && shapeOf(db, target) == TableShape::LikeTemplate) return replaceRows();
      return fail(replacing ? QStringLiteral("删除旧的分析报表失败。") : QStringLiteral("创建新的分析报表失败。"));
    }
    // After the rename the build name no longer exists, so the guard is told not to drop it.
    guard.release();
    // The old-layout table is no longer needed; if the drop fails, the next build on a connection
    // with the same id clears it.
    if (replacing) db.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(db::quoteName(retired)));
  }

  // Marked outside the build transaction: while Analyzed is not '1', analysisIsCurrent keeps
  // reading the sheet as not current.
  if (!db.execute(markAnalysed) || db.affectedRows() != 1)
    return fail(QStringLiteral("%1的分析已完成，但不能标记为已分析。").arg(sheet.display));
  return true;
}

// Returns OpenFullMarks only when the user agrees to set missing full marks, and Ready when the
// analysis was current or has just been built.
AnalysisReady prepareAnalysis(core::AppState& state, ui::Prompt& prompt, const SheetRow& sheet,
                              const std::function<void(const QString&)>& progress) {
  db::Connection& db = state.db;
  const QString t = db::quoteName(sheet.table);
  // Full marks for every category of the sheet.
  db::Result categories = db.query(QStringLiteral("select distinct TypeOfClass from %1 where TypeOfClass is not null;").arg(t));
  db::Result marked = db.query(QStringLiteral("select TypeOfClass from 最高分记录 where TestName=%1;").arg(db.quoted(sheet.table)));
  if (!categories || !marked) {
    prompt.message(QStringLiteral("读取最高分记录表失败。"), QStringLiteral("提示信息"));
    return AnalysisReady::NotReady;
  }
  // Categories are compared ignoring case.
  QSet<QString> have;
  while (marked.next()) have.insert(marked.value(0).toLower());
  // Every category row is read; missing turns true once any category has no 最高分记录 row.
  bool missing = false;
  while (categories.next()) missing = missing || !have.contains(categories.value(0).toLower());
  if (missing)
    return prompt.askYesNo(QStringLiteral("至少有一个分类没有设置学科最高分。\r\n是否进行设置？"), QStringLiteral("询问"), ui::Icon::Question)
               ? AnalysisReady::OpenFullMarks
               : AnalysisReady::NotReady;
  // Ranked first.
  db::Result ranked = db.query(QStringLiteral("select Sequenced from 登分表记录 where TableEnglishName=%1;").arg(db.quoted(sheet.table)));
  if (!ranked) {
    prompt.message(QStringLiteral("连接数据失败。"), QStringLiteral("错误"));
    return AnalysisReady::NotReady;
  }
  // A sheet without a record row is treated as not ranked.
  if (!ranked.atRow() || ranked.value(0) != QLatin1String("1")) {
    prompt.message(QStringLiteral("该登分表没有排序，请先排序。"), QStringLiteral("提示："));
    return AnalysisReady::NotReady;
  }
  // An up-to-date analysis is used as it is, with no rebuild.
  if (analysisIsCurrent(db, sheet)) return AnalysisReady::Ready;
  return buildAnalysis(state, prompt, sheet, progress) ? AnalysisReady::Ready : AnalysisReady::NotReady;
}

}  // namespace sa::exams
