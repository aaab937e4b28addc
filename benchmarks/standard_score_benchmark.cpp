// How long standard scores for all 13 subjects of a 5,000-candidate sheet
// take: ours (a keyed private copy, one ranking update per subject by a
// window function, published by a swap) beside the reference (the copy, then
// per subject its rows read in score order and one update per row, here on a
// keyed copy). Both run with no random float and give equal scores the
// mark of the first of them, so every mark must be identical. The save dialog is cancelled, so
// no workbook is written. The ratio is printed at the end.
//
// The benchmark makes its own database `sa_standard_benchmark`, fills it and
// drops it at the end; the server is found as for the other benchmarks:
//
//   SA_DB_PORT=3314 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3314 build-bench/benchmarks/standard_score_benchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "app/exams/exam_school_generator.h"
#include "app/exams/score_table.h"
#include "app/exams/standard_score_service.h"
#include "benchmarks/bench_support.h"

namespace {

using namespace sa;

const QString kDatabase = QStringLiteral("sa_standard_benchmark");
constexpr int kSubjects = 13;
constexpr int kHighest = 100;
constexpr int kLowest = 40;

core::AppState& app() {
  static core::AppState s;
  return s;
}
db::Connection& conn() {
  static db::Connection c;
  return c;
}

exams::ExamSchool school;
QString table() { return school.ordinary.names.table; }
QString ref() { return QStringLiteral("ref_standard"); }
QString q(const QString& name) { return db::quoteName(name); }
QStringList subjectSlots() { return exams::slotColumns(QStringLiteral("Subject"), kSubjects); }

bool run(const QString& sql) {
  if (conn().execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", qPrintable(sql.left(300)), qPrintable(conn().lastError()));
  return false;
}

bool makeSchool() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  if (!conn().open(bench::serverParams(kDatabase)) || !app().db.open(bench::serverParams(kDatabase))) return false;
  app().subjectCount = kSubjects;
  QElapsedTimer timer;
  timer.start();
  school = exams::generateExamSchool(conn(), {});
  if (!school.ok()) {
    std::fprintf(stderr, "cannot generate the school: %s\n", qPrintable(school.error));
    return false;
  }
  db::Result counts = conn().query(QStringLiteral("select count(*),count(distinct class),sum(Subject1=0) from %1;").arg(q(table())));
  std::printf("Generated school: %s candidates in %s classes, %d subjects (%s absent in Subject1), sheet %s, in %lld ms\n",
              qPrintable(counts.value(0)), qPrintable(counts.value(1)), kSubjects, qPrintable(counts.value(2)),
              qPrintable(table()), timer.elapsed());
  return true;
}

void dropSchool() { bench::dropDatabase(kDatabase); }

// ID|mark|mark... of every row, in ID order.
QStringList marks(const QString& t) {
  QStringList out;
  db::Result r = conn().query(QStringLiteral("select ID,%1 from %2 order by ID;").arg(subjectSlots().join(QLatin1Char(',')), q(t)));
  while (r.next()) {
    QStringList row;
    for (int c = 0; c < r.columnCount(); ++c) row << r.value(c);
    out << row.join(QLatin1Char('|'));
  }
  return out;
}

// The per-row method: the copy, then per subject the rows in score order and
// one update per row; a row whose score equals the row before it takes that
// row's place, so equal scores share a mark. The copy is keyed, so the
// result can be compared.
bool referenceConversion() {
  if (!run(QStringLiteral("drop table if exists %1;").arg(q(ref()))) ||
      !run(QStringLiteral("create table %1 like %2;").arg(q(ref()), q(table()))) ||
      !run(QStringLiteral("insert into %1 select * from %2;").arg(q(ref()), q(table()))))
    return false;
  for (const QString& s : subjectSlots()) {
    const int top = kHighest, bottom = kLowest;  // no random float
    db::Result r = conn().query(QStringLiteral("select ID,%1 from %2 order by %1 desc, ID;").arg(s, q(ref())));
    if (!r) return false;
    const int n = r.rowCount();
    if (n == 0) continue;
    const int block = n / (top - bottom + 1);
    if (block == 0) return false;
    QString previous;
    bool previousNull = false;
    for (int i = 1, place = 1; r.next(); ++i) {
      if (i == 1 || r.value(1) != previous || r.isNull(1) != previousNull) place = i;
      previous = r.value(1);
      previousNull = r.isNull(1);
      const int mark = std::max(top - place / block, bottom);
      if (!run(QStringLiteral("update %1 set %2 ='%3' where ID='%4';").arg(q(ref()), s).arg(mark).arg(r.value(0)))) return false;
    }
  }
  return true;
}

exams::StandardScoreRequest request() {
  exams::StandardScoreRequest r;
  r.table = table();
  r.display = school.ordinary.names.display;
  r.allSubjects = true;
  const QStringList names = exams::generatedSubjects(QStringLiteral("高中1年级"));
  const QStringList slotNames = subjectSlots();
  for (int i = 0; i < kSubjects; ++i) r.subjects << exams::StandardSubject{names.value(i), slotNames[i]};
  r.highest = QString::number(kHighest);
  r.lowest = QString::number(kLowest);
  r.random = QStringLiteral("0");
  return r;
}

struct Outcome {
  double ms = -1;
  QStringList rows;
};
Outcome ours, reference;

void measureOurs(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    ui::QuietPrompt quiet = bench::printingPrompt();  // cancels the save dialog
    exams::StandardScoreService service(app(), quiet);
    QElapsedTimer timer;
    timer.start();
    const exams::StandardScoreResult r = service.run(request());
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    if (!r.published || r.converted.size() != kSubjects) state.SkipWithError("not every subject was converted");
  }
  ours = {total / runs, marks(QStringLiteral("标准成绩"))};
}

void measureReference(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const bool ok = referenceConversion();
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    if (!ok) state.SkipWithError("the reference failed");
  }
  reference = {total / runs, marks(ref())};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!makeSchool()) {
    dropSchool();
    return 1;
  }
  benchmark::RegisterBenchmark("ours/standard scores, 13 subjects", measureOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("reference/standard scores, 13 subjects", measureReference)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  int differing = 0;
  QString first;
  for (int i = 0; i < ours.rows.size() && i < reference.rows.size(); ++i)
    if (ours.rows[i] != reference.rows[i] && differing++ == 0) first = ours.rows[i] + QStringLiteral("  <>  ") + reference.rows[i];
  const bool same = !ours.rows.isEmpty() && ours.rows.size() == reference.rows.size() && differing == 0;
  std::printf("\n%-30s %10s %14s %8s  %s\n", "operation", "ours (ms)", "reference (ms)", "ratio", "results");
  std::printf("%-30s %10.1f %14.1f %7.1fx  %s\n", "standard scores, 13 subjects", ours.ms, reference.ms,
              reference.ms / ours.ms,
              same ? qPrintable(QStringLiteral("identical, %1 candidates x %2 subjects").arg(ours.rows.size()).arg(kSubjects))
                   : qPrintable(QStringLiteral("DIFFERENT in %1 rows: %2").arg(differing).arg(first)));
  dropSchool();
  return same ? 0 : 1;
}
