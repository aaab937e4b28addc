// How long the analysis of a sheet takes on a generated school of 5,000
// candidates in 100 classes, 13 subjects and 2 named totals: ours (the sheet
// read once with the best-K places from window functions, the statistics
// computed in C++, the table filled by multi-row inserts under a private name
// and swapped in) beside the reference (the statement sequence first used:
// per class and subject a count, the full mark, the excellent and passed
// counts, average, top, six band counts and an update; per total and K a
// numbering table filled and counted; then the category rows the same way).
// The reference takes the full marks of the exact category row, exact
// thresholds (E and P cut to whole marks, the bands not), scores above 0 and the ranking's order for the best K, as ours
// does, so the two tables can be compared value by value (rates and averages
// to 1e-4). Ranking plus analysis together is measured as well.
//
// The benchmark makes its own database `sa_analysis_benchmark`, fills it and
// drops it at the end:
//
//   SA_DB_PORT=3315 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3315 build-ana/benchmarks/analysis_benchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "app/exams/analysis_service.h"
#include "app/exams/analysis_settings.h"
#include "app/exams/exam_school_generator.h"
#include "app/exams/ranking_service.h"
#include "app/exams/score_table.h"
#include "benchmarks/bench_support.h"

namespace {

using namespace sa;

// freshDatabase drops any earlier database of this name first, so a leftover from an aborted run
// does not block the next run.
const QString kDatabase = QStringLiteral("sa_analysis_benchmark");
// Set as the state's subject count before generation; the reference loops over Subject1 to
// Subject13 with it.
constexpr int kSubjects = 13;

// Ours and the reference share this one state, so both read the same connection, the same folder
// and the same analysis settings.
core::AppState& app() {
  static core::AppState s;
  return s;
}
db::Connection& conn() { return app().db; }

// Filled once by makeSchool; table() and sheetRow() give nothing usable before that.
exams::ExamSchool school;
QTemporaryDir* folder = nullptr;
QString table() { return school.ordinary.names.table; }
QString ref() { return QStringLiteral("ref_analysis"); }
QString q(const QString& name) { return db::quoteName(name); }

// Counts only what goes through run and query. measureReference resets it each iteration, so at
// the end it holds one reference run's count.
int statements = 0;  // of the reference way

// Prints the first 300 characters of the failing statement with the server's error, and returns
// false so the reference stops at that step.
bool run(const QString& sql) {
  ++statements;
  if (conn().execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", qPrintable(sql.left(300)), qPrintable(conn().lastError()));
  return false;
}
db::Result query(const QString& sql) {
  ++statements;
  db::Result r = conn().query(sql);
  if (!r) std::fprintf(stderr, "%s\n  failed: %s\n", qPrintable(sql.left(300)), qPrintable(conn().lastError()));
  return r;
}
// Gives an empty string when the query fails or returns no row; callers' toInt turns that into 0.
QString one(const QString& sql) {
  db::Result r = query(sql);
  return r && r.atRow() ? r.value(0) : QString();
}

// Built afresh on each call, so every run of ours gets the same sheet description.
exams::SheetRow sheetRow() {
  exams::SheetRow s;
  s.table = table();
  s.display = school.ordinary.names.display;
  s.two = QStringLiteral("0");
  s.gradeId = QStringLiteral("1");
  return s;
}

// The connection must be open, and appDir and subjectCount set, before generateExamSchool writes
// through conn(). The temporary folder lives until main deletes it, because the analysis settings
// are read from it.
bool makeSchool() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  if (!conn().open(bench::serverParams(kDatabase))) return false;
  folder = new QTemporaryDir;
  app().appDir = folder->path();
  app().subjectCount = kSubjects;
  QElapsedTimer timer;
  timer.start();
  school = exams::generateExamSchool(conn(), {});
  if (!school.ok()) {
    std::fprintf(stderr, "cannot generate the school: %s\n", qPrintable(school.error));
    return false;
  }
  // Used only for the summary line: candidates, classes, grade and category pairs, and full-mark
  // rows recorded under this sheet's TestName.
  db::Result counts = conn().query(QStringLiteral("select count(*),count(distinct class),count(distinct GradeID,TypeOfClass),"
                                                  "(select count(*) from 最高分记录 where TestName=%2) from %1;")
                                       .arg(q(table()), conn().quoted(table())));
  std::printf("Generated school: %s candidates in %s classes, %s grade and category groups, %s full-mark rows, sheet %s, in %lld ms\n",
              qPrintable(counts.value(0)), qPrintable(counts.value(1)), qPrintable(counts.value(2)), qPrintable(counts.value(3)),
              qPrintable(table()), timer.elapsed());
  return true;
}

void dropSchool() { bench::dropDatabase(kDatabase); }

// ---- The reference: one statement per value, as first written -------------------

const QStringList kStems{QStringLiteral("ExcellenceRate"), QStringLiteral("PassRate"), QStringLiteral("Avg"),
                         QStringLiteral("Top"),            QStringLiteral("SNumber"),  QStringLiteral("90percent"),
                         QStringLiteral("80percent"),      QStringLiteral("70percent"), QStringLiteral("60percent"),
                         QStringLiteral("50percent"),      QStringLiteral("40percent"), QStringLiteral("under40percent")};
// These names zero the class rows' SubjectN bands and name the TotalN band columns. They are
// indexed up to kBandCount, which therefore cannot exceed seven.
const QStringList kBands{QStringLiteral("Ninety"), QStringLiteral("Eighty"), QStringLiteral("Seventy"), QStringLiteral("Sixty"),
                         QStringLiteral("Fifty"),  QStringLiteral("Forty"),  QStringLiteral("Thirty")};

// The statistics of one column over the rows `where` chooses, written to the
// analysis row `target`.
bool referenceColumn(const QString& where, const QString& column, const QString& prefix, int n, const QString& fullMark,
                     const QString& target, const exams::ExactNumber& excellence, const QString& extra = {}) {
  const QString T = q(table());
  const auto full = exams::ExactNumber::parse(fullMark);
  // Both thresholds come from the same full mark; the pass line is fixed at 60 percent, while the
  // excellent line comes from the settings.
  const qint64 e = exams::thresholdOf(full, excellence), p = exams::thresholdOf(full, {60, 1});
  // Scores of 0 or below count neither in sn nor in the average, but the top at max() is taken
  // over every chosen row.
  const int sn = one(QStringLiteral("select count(*) from %1 where %2 and %3>0;").arg(T, where, column)).toInt();
  const int excellent = one(QStringLiteral("select count(*) from %1 where %2 and %3>0 and %3>='%4';").arg(T, where, column).arg(e)).toInt();
  const int passed = one(QStringLiteral("select count(*) from %1 where %2 and %3>0 and %3>='%4';").arg(T, where, column).arg(p)).toInt();
  QString avg = one(QStringLiteral("select avg(%3) from %1 where %2 and %3>0;").arg(T, where, column));
  // avg of no rows is NULL, which arrives empty and is written as 0.
  if (avg.isEmpty()) avg = QStringLiteral("0");
  const QString top = one(QStringLiteral("select max(%3) from %1 where %2;").arg(T, where, column));
  QStringList sets;
  // With sn 40 and 10 excellent, the rate is 25. With sn 0 both rates are written as 0 rather than
  // divided.
  sets << QStringLiteral("%1ExcellenceRate%2=%3").arg(prefix).arg(n).arg(sn ? QString::number(excellent * 100.0 / sn, 'g', 15) : QStringLiteral("0"))
       << QStringLiteral("%1PassRate%2=%3").arg(prefix).arg(n).arg(sn ? QString::number(passed * 100.0 / sn, 'g', 15) : QStringLiteral("0"))
       << QStringLiteral("%1Avg%2=%3").arg(prefix).arg(n).arg(avg) << QStringLiteral("%1Top%2=%3").arg(prefix).arg(n).arg(top)
       << QStringLiteral("%1SNumber%2=%3").arg(prefix).arg(n).arg(sn);
  int forty = 0;
  // The bands are cumulative, so after the loop forty holds the count at or above 40 percent, and
  // under-40 is sn minus that count.
  for (int share : {90, 80, 70, 60, 50, 40}) {
    // The bands are exact (90 % of 35 is 31.5): score × 100 × scale against
    // full mark units × percent, all in decimal arithmetic.
    const QString reaches = full ? QStringLiteral("%1*%2>=%3").arg(column).arg(full->scale * 100).arg(full->units * share)
                                 : QStringLiteral("%1>=0").arg(column);
    const int c = one(QStringLiteral("select count(*) from %1 where %2 and %3>0 and %4;").arg(T, where, column, reaches)).toInt();
    // Back-quoted because names such as 90percent start with a digit.
    sets << QStringLiteral("`%1%2percent%3`=%4").arg(prefix).arg(share).arg(n).arg(c);
    forty = c;
  }
  sets << QStringLiteral("%1under40percent%2=%3").arg(prefix).arg(n).arg(sn - forty);
  // The extra assignments ride on the same update, so each column of a row costs one write.
  if (!extra.isEmpty()) sets << extra;
  return run(QStringLiteral("update %1 set %2 where %3;").arg(q(ref()), sets.join(QLatin1Char(',')), target));
}

bool referenceAnalysis() {
  const QString T = q(table()), R = q(ref());
  const exams::AnalysisSettings settings = exams::readAnalysisSettings(app().configIniPath());
  const exams::ExactNumber excellence = settings.excellencePercent();
  // compare pairs rows in ID order. The class rows are therefore inserted by smallest numeric
  // grade and class id, and ours must produce rows in that same order.
  if (!run(QStringLiteral("drop table if exists %1;").arg(R)) || !run(QStringLiteral("create table %1 like `分析报表1`;").arg(R)) ||
      !run(QStringLiteral("insert into %1 (class) select class from %2 group by class order by min(gradeid+0),min(classid+0),class;").arg(R, T)))
    return false;
  QStringList names{QStringLiteral("ClassID"), QStringLiteral("GradeID"), QStringLiteral("TypeOfClass")};
  names << exams::slotColumns(QStringLiteral("Total"), 10) << exams::slotColumns(QStringLiteral("Subject"), 20);
  QStringList sets;
  for (const QString& c : names) sets << QStringLiteral("a.%1=b.%1").arg(c);
  // The reference table's SubjectTk takes the class table's Subject{k}T for k from 1 to 15.
  for (int k = 1; k <= 15; ++k) sets << QStringLiteral("a.SubjectT%1=b.Subject%1T").arg(k);
  if (!run(QStringLiteral("update %1 a join 班级表 b on a.class=b.Class set %2;").arg(R, sets.join(QLatin1Char(',')))) ||
      !run(QStringLiteral("insert into %1 (class,GradeID) select TypeOfClass,GradeID from %2 group by TypeOfClass,GradeID "
                          "order by TypeOfClass,GradeID;").arg(R, T)) ||
      !run(QStringLiteral("create temporary table if not exists sequence (id bigint primary key);")))
    return false;
  // The TotalN values copied from the class table come along, and an empty one means that total is
  // skipped for the class.
  db::Result classes = query(QStringLiteral("select class,TypeOfClass,GradeID,%1 from %2 where TypeOfClass<>'' order by ID;")
                                 .arg(exams::slotColumns(QStringLiteral("Total"), 10).join(QLatin1Char(',')), R));
  while (classes.next()) {
    const QString cls = conn().quoted(classes.value(0)), cat = conn().quoted(classes.value(1)), grade = classes.value(2);
    const QString where = QStringLiteral("class=%1").arg(cls), target = QStringLiteral("class=%1 and TypeOfClass<>''").arg(cls);
    for (int n = 1; n <= kSubjects; ++n) {
      // The full mark of this class's category for the sheet; it is empty when no such row exists,
      // and then the bands fall back as described above.
      const QString full = one(QStringLiteral("select Subject%1 from 最高分记录 where TypeOfClass=%2 and TestName=%3;")
                                   .arg(n).arg(cat, conn().quoted(table())));
      QStringList zeros;
      for (const QString& b : kBands) zeros << QStringLiteral("%1%2=0").arg(b).arg(n);
      if (!referenceColumn(where, QStringLiteral("Subject%1").arg(n), {}, n, full, target, excellence, zeros.join(QLatin1Char(','))))
        return false;
    }
    for (int n = 1; n <= 10; ++n) {
      if (classes.value(2 + n).isEmpty()) continue;
      const QString full = one(QStringLiteral("select Total%1 from 最高分记录 where TypeOfClass=%2 and TestName=%3;")
                                   .arg(n).arg(cat, conn().quoted(table())));
      QStringList bands;
      // Each K of the settings fills sequence with the category and grade's best K by TotalN, ties
      // ordered as in the ranking. Then it counts how many belong to this class. With K 50 and 7
      // of them here, TotalNinety3 becomes 7.
      for (int b = 0; b < exams::kBandCount; ++b) {
        // sequence is reused for every class, total and band, so it is emptied first.
        if (!run(QStringLiteral("delete from sequence;")) ||
            !run(QStringLiteral("insert into sequence (id) select ID from %1 where TypeOfClass=%2 and GradeID='%3' and Total%4>0 "
                                "order by Total%4 desc,%5 limit %6;")
                     .arg(T, cat, grade)
                     .arg(n)
                     .arg(exams::rankingTieBreaks())
                     .arg(settings.bands[b])))
          return false;
        const QString c = one(QStringLiteral("select count(*) from %1 where class=%2 and ID in (select id from sequence);").arg(T, cls));
        bands << QStringLiteral("Total%1%2=%3").arg(kBands[b]).arg(n).arg(c);
      }
      if (!referenceColumn(where, QStringLiteral("Total%1").arg(n), QStringLiteral("Total"), n, full, target, excellence,
                           bands.join(QLatin1Char(','))))
        return false;
    }
  }
  // A group covers one category within one grade, across all its classes.
  db::Result groups = query(QStringLiteral("select class,GradeID from %1 where TypeOfClass='' order by ID;").arg(R));
  while (groups.next()) {
    const QString cat = conn().quoted(groups.value(0)), grade = conn().quoted(groups.value(1));
    const QString where = QStringLiteral("TypeOfClass=%1 and GradeID=%2").arg(cat, grade);
    const QString target = QStringLiteral("class=%1 and GradeID=%2 and TypeOfClass=''").arg(cat, grade);
    for (int n = 1; n <= kSubjects; ++n) {
      const QString full = one(QStringLiteral("select Subject%1 from 最高分记录 where TypeOfClass=%2 and TestName=%3;")
                                   .arg(n).arg(cat, conn().quoted(table())));
      if (!referenceColumn(where, QStringLiteral("Subject%1").arg(n), {}, n, full, target, excellence)) return false;
    }
    for (int n = 1; n <= 10; ++n) {
      // A total is analysed for a group only when some row of that category and grade in the
      // reference table has TotalN set. The count arrives as the string "0".
      if (one(QStringLiteral("select count(*) from %1 where TypeOfClass=%2 and GradeID=%3 and Total%4<>'';").arg(R, cat, grade).arg(n)) ==
          QLatin1String("0"))
        continue;
      const QString full = one(QStringLiteral("select Total%1 from 最高分记录 where TypeOfClass=%2 and TestName=%3;")
                                   .arg(n).arg(cat, conn().quoted(table())));
      // Group rows get no band columns, so no extra assignments are passed.
      if (!referenceColumn(where, QStringLiteral("Total%1").arg(n), QStringLiteral("Total"), n, full, target, excellence)) return false;
    }
  }
  // The temporary table lives for the whole session; dropping it leaves the connection as the
  // reference found it.
  return run(QStringLiteral("drop temporary table if exists sequence;"));
}

// ---- Comparison ----------------------------------------------------------------------

QVector<QStringList> contents(const QString& t) {
  QVector<QStringList> out;
  db::Result r = conn().query(QStringLiteral("select * from %1 order by ID;").arg(q(t)));
  while (r.next()) {
    QStringList row;
    // NULL is spelled out so a NULL cell and an empty string compare as different.
    for (int c = 0; c < r.columnCount(); ++c) row << (r.isNull(c) ? QStringLiteral("NULL") : r.value(c));
    out << row;
  }
  return out;
}
QStringList columnNames(const QString& t) {
  // limit 0 returns the column names without reading any rows.
  db::Result r = conn().query(QStringLiteral("select * from %1 limit 0;").arg(q(t)));
  return r.columns();
}

// "identical" or where the first difference is.
QString compare(const QVector<QStringList>& a, const QVector<QStringList>& b, const QStringList& names, int* values) {
  *values = 0;
  // An empty table counts as different, so a failed build cannot pass as identical.
  if (a.isEmpty() || a.size() != b.size()) return QStringLiteral("DIFFERENT: %1 rows against %2").arg(a.size()).arg(b.size());
  for (int i = 0; i < a.size(); ++i)
    for (int c = 1; c < a[i].size(); ++c) {  // column 0 is the row's ID, a counter of no meaning
      ++*values;
      const QString& x = a[i][c];
      const QString& y = b[i][c];
      if (x == y) continue;
      bool okx = false, oky = false;
      const double dx = x.toDouble(&okx), dy = y.toDouble(&oky);
      // "25" and "25.0000" differ as text but pass here, as do values within 1e-4 of each other,
      // such as 33.33333 and 33.3333.
      if (okx && oky && std::fabs(dx - dy) <= 1e-4) continue;
      return QStringLiteral("DIFFERENT in row %1 column %2: %3 <> %4").arg(i + 1).arg(names.value(c), x, y);
    }
  return QStringLiteral("identical");
}

// These stay at -1 when a benchmark did not run, and are printed as they stand.
double oursMs = -1, bothMs = -1, referenceMs = -1;
int ourStatements = 0;

long long questions() { return bench::statementsSent(conn()); }

void measureOurs(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    ui::QuietPrompt quiet = bench::printingPrompt(true);
    const long long before = questions();
    QElapsedTimer timer;
    timer.start();
    const bool ok = exams::buildAnalysis(app(), quiet, sheetRow());
    total += double(timer.nsecsElapsed()) / 1e6;
    // The status query happens outside the library's own timing. The minus one removes that query
    // itself, which the server also counts.
    state.PauseTiming();
    ourStatements = int(questions() - before - 1);
    state.ResumeTiming();
    ++runs;
    if (!ok) state.SkipWithError("the analysis failed");
  }
  // The average of this code's own timer over the iterations, not the library's figure.
  oursMs = total / runs;
}

void measureBoth(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    ui::QuietPrompt quiet = bench::printingPrompt(true);
    QElapsedTimer timer;
    timer.start();
    const exams::RankOutcome r = exams::rankSheet(conn(), quiet, sheetRow(), true);
    // The analysis needs finished rankings, so the && skips it when not every row was ranked.
    const bool ok = r.allRanked && exams::buildAnalysis(app(), quiet, sheetRow());
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    if (!ok) state.SkipWithError("ranking or analysis failed");
  }
  bothMs = total / runs;
}

void measureReference(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    statements = 0;
    QElapsedTimer timer;
    timer.start();
    // Each run drops and rebuilds the reference table, so it always starts empty.
    const bool ok = referenceAnalysis();
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    if (!ok) state.SkipWithError("the reference failed");
  }
  referenceMs = total / runs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // A half-made database is dropped even when set-up fails.
  if (!makeSchool()) {
    dropSchool();
    return 1;
  }
  benchmark::RegisterBenchmark("ours/analysis", measureOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("ours/ranking and analysis", measureBoth)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("reference/analysis", measureReference)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  // The analysis table of ours takes its name from the sheet table. It is compared with the
  // reference after all benchmarks have run.
  const QString ours = exams::analysisTableName(table());
  int values = 0;
  const QString verdict = compare(contents(ours), contents(ref()), columnNames(ours), &values);
  const bool same = verdict == QLatin1String("identical");
  std::printf("\n%-26s %10s %14s %8s %14s  %s\n", "operation", "ours (ms)", "reference (ms)", "ratio", "statements", "results");
  // The ratio is reference over ours, and the statements column shows ours against the reference.
  std::printf("%-26s %10.1f %14.1f %7.1fx %6d/%-7d  %s\n", "analysis", oursMs, referenceMs, referenceMs / oursMs, ourStatements,
              statements, same ? qPrintable(QStringLiteral("identical, %1 values of %2").arg(values).arg(ours)) : qPrintable(verdict));
  std::printf("%-26s %10.1f\n", "ranking and analysis", bothMs);
  dropSchool();
  delete folder;
  // A non-zero exit status when the tables differ lets a calling script notice the mismatch.
  return same ? 0 : 1;
}
