// How long totals plus ranking of a sheet take on a generated school of 5,000
// candidates in 100 classes, 4 class categories, 13 subjects and 3 named
// totals: ours (the rules and bases read once, every total in one update,
// the positions by window functions: a handful of statements whatever the
// number of classes) beside the reference (the statement sequence first
// used: per class its rules and one update per rule, then a shared numbering
// table filled and joined once per group and once per class). The reference
// orders fully tied candidates by ID too, as ours does, so the results can be
// compared: every Total, ClassPlace and GradePlace must be identical. The
// ratio and the number of statements each way are printed at the end.
//
// The benchmark makes its own database `sa_rank_benchmark`, fills it and
// drops it at the end; the server is found as for the other benchmarks:
//
//   SA_DB_PORT=3312 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3312 build-bench/benchmarks/ranking_benchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <cstdio>

#include "app/exams/exam_school_generator.h"
#include "app/exams/ranking_service.h"
#include "app/exams/score_table.h"
#include "benchmarks/bench_support.h"

namespace {

using namespace sa;

const QString kDatabase = QStringLiteral("sa_rank_benchmark");

db::Connection& conn() {
  static db::Connection c;
  return c;
}

exams::ExamSchool school;
QString table() { return school.ordinary.names.table; }
QString ref() { return QStringLiteral("ref_sheet"); }
QString q(const QString& name) { return db::quoteName(name); }

int statements = 0;  // of the reference way, counted as they are sent

bool run(const QString& sql) {
  ++statements;
  if (conn().execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", qPrintable(sql.left(300)), qPrintable(conn().lastError()));
  return false;
}
db::Result query(const QString& sql) {
  ++statements;
  return conn().query(sql);
}

QStringList resultColumns() {
  return exams::slotColumns(QStringLiteral("Total"), 10) << QStringLiteral("ClassPlace") << QStringLiteral("GradePlace");
}

bool makeSchool() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  if (!conn().open(bench::serverParams(kDatabase))) return false;
  QElapsedTimer timer;
  timer.start();
  school = exams::generateExamSchool(conn(), {});
  if (!school.ok()) {
    std::fprintf(stderr, "cannot generate the school: %s\n", qPrintable(school.error));
    return false;
  }
  // A fourth category (every third 文本 class becomes 艺术, ranked by a total
  // of its own) and a third named total for every class.
  const QString art = QStringLiteral("select Class from 班级表 where TypeOfClass='文本' and ClassID%3=0");
  QStringList artClasses;
  db::Result a = conn().query(art);
  while (a.next()) artClasses << conn().quoted(a.value(0));
  const QString artList = QLatin1Char('(') + artClasses.join(QLatin1Char(',')) + QLatin1Char(')');
  if (artClasses.isEmpty() || !run(QStringLiteral("update 班级表 set TypeOfClass='艺术' where Class in %1;").arg(artList)) ||
      !run(QStringLiteral("update %1 set TypeOfClass='艺术' where class in %2;").arg(q(table()), artList)) ||
      !run(QStringLiteral("insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo) "
                          "select distinct '艺术','主科','Total3',GradeID,'0','' from 班级表 where TypeOfClass='艺术';")) ||
      !run(QStringLiteral("update 班级表 set Total3='主科';")) ||
      !run(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Description,Time,ClassID,GradeID,Class) "
                          "select 'Total3','+Subject1+Subject2+Subject3+Subject4','主科=+语文+数学+英语+物理','',ClassID,GradeID,Class from 班级表;")))
    return false;
  db::Result counts = conn().query(QStringLiteral("select count(*),count(distinct class),count(distinct TypeOfClass),"
                                                  "(select count(distinct TotalField) from 总分统计法) from %1;")
                                       .arg(q(table())));
  std::printf("Generated school: %s candidates in %s classes, %s categories, %s named totals, sheet %s, in %lld ms\n",
              qPrintable(counts.value(0)), qPrintable(counts.value(1)), qPrintable(counts.value(2)), qPrintable(counts.value(3)),
              qPrintable(table()), timer.elapsed());
  return run(QStringLiteral("create table %1 like %2;").arg(q(ref()), q(table()))) &&
         run(QStringLiteral("insert into %1 select * from %2;").arg(q(ref()), q(table())));
}

void dropSchool() { bench::dropDatabase(kDatabase); }

bool resetResults(const QString& t) {
  QStringList sets;
  for (const QString& c : resultColumns()) sets << c + QStringLiteral("=0");
  return conn().execute(QStringLiteral("update %1 set %2;").arg(q(t), sets.join(QLatin1Char(','))));
}

QStringList results(const QString& t) {
  QStringList out;
  db::Result r = conn().query(QStringLiteral("select ID,%1 from %2 order by ID;").arg(resultColumns().join(QLatin1Char(',')), q(t)));
  while (r.next()) {
    QStringList row;
    for (int c = 0; c < r.columnCount(); ++c) row << r.value(c);
    out << row.join(QLatin1Char('|'));
  }
  return out;
}

// The statement sequence first used, on the reference copy.
bool referenceRanking(const QString& t) {
  const QString T = q(t);
  db::Result classes = query(QStringLiteral("select distinct class from %1;").arg(T));
  if (!classes) return false;
  while (classes.next()) {
    const QString cls = conn().esc(classes.value(0));
    db::Result rules = query(QStringLiteral("select * from 总分统计法 where Class='%1';").arg(cls));
    if (!rules) return false;
    while (rules.next())
      if (!run(QStringLiteral("update %1 set %2=%3 where class='%4';")
                   .arg(T, rules.value(QStringLiteral("TotalField")), rules.value(QStringLiteral("ComputingMethod")), cls)))
        return false;
  }
  if (!run(QStringLiteral("DROP TABLE IF EXISTS `sequence`;")) ||
      !run(QStringLiteral("CREATE TABLE `sequence` (`id` bigint(40) NOT NULL AUTO_INCREMENT, `guid` bigint(40) DEFAULT NULL, "
                          "PRIMARY KEY (`id`)) ENGINE=InnoDB DEFAULT CHARSET=gbk;")))
    return false;
  const QString order = QStringLiteral("desc,") + exams::rankingTieBreaks();
  auto place = [&](const QString& where, const QString& basis, const QString& column) {
    return run(QStringLiteral("insert into sequence (guid) select ID from %1 where %2 order by %3 %4;").arg(T, where, basis, order)) &&
           run(QStringLiteral("update %1,sequence set %1.%2=sequence.id where %1.id=sequence.guid;").arg(T, column)) &&
           run(QStringLiteral("truncate sequence;"));
  };
  db::Result grades = query(QStringLiteral("select distinct GradeID from %1 order by GradeID;").arg(T));
  db::Result categories = query(QStringLiteral("select distinct TypeOfClass from %1;").arg(T));
  QStringList categoryList;
  while (categories.next()) categoryList << categories.value(0);
  while (grades.next())
    for (const QString& c : categoryList) {
      db::Result b = query(QStringLiteral("select * from 排序依据表 where GradeID='%1' and TypeOfClass='%2';").arg(grades.value(0), c));
      if (!b || !b.atRow()) continue;
      if (!place(QStringLiteral("GradeID='%1' and TypeOfClass='%2'").arg(grades.value(0), c), b.value(QStringLiteral("AccordingToB")),
                 QStringLiteral("GradePlace")))
        return false;
    }
  classes = query(QStringLiteral("select distinct class from %1;").arg(T));
  while (classes.next()) {
    const QString cls = conn().esc(classes.value(0));
    db::Result c = query(QStringLiteral("select * from 班级表 where class='%1';").arg(cls));
    if (!c || !c.atRow()) continue;
    db::Result b = query(QStringLiteral("select * from 排序依据表 where GradeID='%1' and TypeOfClass='%2';")
                             .arg(c.value(QStringLiteral("GradeID")), c.value(QStringLiteral("TypeOfClass"))));
    if (!b || !b.atRow()) continue;
    if (!place(QStringLiteral("class='%1'").arg(cls), b.value(QStringLiteral("AccordingToB")), QStringLiteral("ClassPlace"))) return false;
  }
  return run(QStringLiteral("DROP TABLE IF EXISTS `sequence`;"));
}

struct Outcome {
  double ms = -1;
  QStringList rows;
};
Outcome ours, reference;
int ourStatements = 0;

// Statements this session has sent so far, as the server counts them.
long long questions() { return bench::statementsSent(conn()); }

void measureOurs(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!resetResults(table())) {
      state.SkipWithError("cannot reset");
      return;
    }
    ui::QuietPrompt quiet;
    exams::SheetRow sheet;
    sheet.table = table();
    sheet.display = school.ordinary.names.display;
    sheet.two = QStringLiteral("0");
    const long long before = questions();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    const exams::RankOutcome r = exams::rankSheet(conn(), quiet, sheet, true);
    total += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    ourStatements = int(questions() - before - 1);  // the second count itself is one
    state.ResumeTiming();
    ++runs;
    if (!r.allRanked || r.candidatesLeftOut) state.SkipWithError("not everything was ranked");
  }
  ours = {total / runs, results(table())};
}

void measureReference(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!resetResults(ref())) {
      state.SkipWithError("cannot reset");
      return;
    }
    statements = 0;
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    const bool ok = referenceRanking(ref());
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    if (!ok) state.SkipWithError("the reference failed");
  }
  reference = {total / runs, results(ref())};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!makeSchool()) {
    dropSchool();
    return 1;
  }
  benchmark::RegisterBenchmark("ours/totals and ranking", measureOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("reference/totals and ranking", measureReference)->Unit(benchmark::kMillisecond)->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  int differing = 0;
  QString first;
  for (int i = 0; i < ours.rows.size() && i < reference.rows.size(); ++i)
    if (ours.rows[i] != reference.rows[i] && differing++ == 0) first = ours.rows[i] + QStringLiteral("  <>  ") + reference.rows[i];
  const bool same = !ours.rows.isEmpty() && ours.rows.size() == reference.rows.size() && differing == 0;
  std::printf("\n%-22s %10s %14s %8s %12s  %s\n", "operation", "ours (ms)", "reference (ms)", "ratio", "statements", "results");
  std::printf("%-22s %10.1f %14.1f %7.1fx %5d/%-6d  %s\n", "totals and ranking", ours.ms, reference.ms, reference.ms / ours.ms,
              ourStatements, statements,
              same ? qPrintable(QStringLiteral("identical, %1 candidates' Total1..10, ClassPlace, GradePlace").arg(ours.rows.size()))
                   : qPrintable(QStringLiteral("DIFFERENT in %1 rows: %2").arg(differing).arg(first)));
  dropSchool();
  return same ? 0 : 1;
}
