// How long the report page's views take on a generated school of 5,000
// candidates in 100 classes with 13 subjects:
//
// - "分析一" filled into the list: ours reads the analysis table once and puts
//   the view together in memory; the reference sends the statement sequence
//   first used (per grade, subject and category one select of the classes,
//   then per class line one select of its category's average). Goal: under
//   1 s.
// - the class averages of the term scores: ours is one grouped statement;
//   the reference one statement per class and subject slot. Goal: under
//   0.3 s.
//
// Both ways must give identical lines; the ratio is printed at the end. The
// benchmark makes its own database `sa_views_benchmark` and drops it at the
// end; the server is found as for the other benchmarks:
//
//   SA_DB_PORT=3316 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3316 build/benchmarks/report_views_benchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "app/core/app_state.h"
#include "app/exams/analysis_service.h"
#include "app/exams/analysis_views_service.h"
#include "app/exams/class_average_service.h"
#include "app/exams/exam_school_generator.h"
#include "benchmarks/bench_support.h"
#include "common/chinese_numerals.h"

namespace {

using namespace sa;

const QString kDatabase = QStringLiteral("sa_views_benchmark");
constexpr int kSubjects = 13;

core::AppState& state() {
  static core::AppState s;
  return s;
}
db::Connection& conn() { return state().db; }

exams::ExamSchool school;
QString table() { return school.ordinary.names.table; }
QString analysisTable() { return db::quoteName(QStringLiteral("analysis_") + table()); }

int statements = 0;  // of the reference way
db::Result query(const QString& sql) {
  ++statements;
  db::Result r = conn().query(sql);
  if (!r) std::fprintf(stderr, "%s\n  failed: %s\n", qPrintable(sql.left(200)), qPrintable(conn().lastError()));
  return r;
}

bool makeSchool(const QString& appDir) {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  if (!conn().open(bench::serverParams(kDatabase))) return false;
  state().appDir = appDir;
  state().subjectCount = kSubjects;
  QElapsedTimer timer;
  timer.start();
  school = exams::generateExamSchool(conn(), {});
  if (!school.ok()) {
    std::fprintf(stderr, "cannot generate the school: %s\n", qPrintable(school.error));
    return false;
  }
  const auto sheet = exams::readSheet(conn(), table());
  ui::QuietPrompt quiet = bench::printingPrompt(true);
  if (!sheet || !exams::buildAnalysis(state(), quiet, *sheet)) {
    std::fprintf(stderr, "cannot build the analysis of %s\n", qPrintable(table()));
    return false;
  }
  // Term scores for the class averages: whole numbers 0..100 per pupil and
  // slot (0 for about one in a hundred, as for an absent pupil).
  QStringList sets;
  for (int n = 1; n <= kSubjects; ++n) sets << QStringLiteral("MidTerm%1=(ID*%2+%1*17)%101").arg(n).arg(n + 6);
  if (!conn().execute(QStringLiteral("update 学籍表 set %1;").arg(sets.join(QLatin1Char(','))))) return false;
  db::Result counts = conn().query(QStringLiteral("select count(*),count(distinct class),(select count(*) from %2) from %1;")
                                       .arg(db::quoteName(table()), analysisTable()));
  std::printf("Generated school: %s candidates in %s classes, %d subjects, analysis of %s rows, in %lld ms\n",
              qPrintable(counts.value(0)), qPrintable(counts.value(1)), kSubjects, qPrintable(counts.value(2)), timer.elapsed());
  return true;
}

void dropSchool() { bench::dropDatabase(kDatabase); }

// The lines as the list shows them, and the list filled with them.
QStringList fill(QTreeWidget& list, const QVector<exams::AnalysisLine>& lines) {
  list.clear();
  QList<QTreeWidgetItem*> items;
  QStringList out;
  for (const exams::AnalysisLine& l : lines) {
    const QStringList texts = l.texts();
    items << new QTreeWidgetItem(texts);
    out << texts.join(QLatin1Char('|'));
  }
  list.addTopLevelItems(items);
  return out;
}

// "分析一" by the statement sequence first used, with the grade kept to its
// own classes and class numbers in numeric order, as ours does.
QVector<exams::AnalysisLine> referenceSubjects() {
  QVector<exams::AnalysisLine> out;
  const QString T = db::quoteName(table());
  QStringList grades, categories;
  db::Result g = query(QStringLiteral("select distinct GradeID from %1 order by GradeID+0;").arg(T));
  while (g.next()) grades << g.value(0);
  db::Result c = query(QStringLiteral("select distinct TypeOfClass from %1;").arg(T));
  while (c.next()) categories << c.value(0);
  // The order categories first appear in the grade's classes, as ours lists them.
  for (const QString& grade : grades) {
    QStringList present;
    db::Result p = query(QStringLiteral("select TypeOfClass from %1 where GradeID='%2' and TypeOfClass<>'' order by ClassID+0;")
                             .arg(analysisTable(), grade));
    while (p.next())
      if (!present.contains(p.value(0))) present << p.value(0);
    for (int n = 1; n <= kSubjects; ++n)
      for (const QString& category : present) {
        if (!categories.contains(category)) continue;
        db::Result rows = query(QStringLiteral("select * from %1 where avg%2>0 and TypeOFClass='%3' and GradeID='%4' order by  ClassID+0;")
                                    .arg(analysisTable())
                                    .arg(n)
                                    .arg(conn().esc(category), grade));
        if (!rows || !rows.atRow()) continue;
        exams::AnalysisLine heading;
        heading.heading = true;
        heading.category = category;
        heading.item = rows.value(QStringLiteral("Subject%1").arg(n));
        out << heading;
        while (rows.next()) {
          auto v = [&](const QString& stem) { return rows.value(stem + QString::number(n)); };
          exams::AnalysisLine l;
          l.className = rows.value(QStringLiteral("class"));
          l.gradeId = grade;
          l.classId = rows.value(QStringLiteral("ClassID"));
          l.shownClass = chineseNumeral(grade) + QLatin1Char('(') + l.classId + QLatin1Char(')');
          l.item = v(QStringLiteral("Subject"));
          l.excellence = v(QStringLiteral("ExcellenceRate"));
          l.pass = v(QStringLiteral("PassRate"));
          l.average = v(QStringLiteral("Avg"));
          db::Result a = query(QStringLiteral("select Avg%1 from %2 where class='%3' and GradeID='%4' and TypeOfClass='';")
                                   .arg(n)
                                   .arg(analysisTable(), conn().esc(category), grade));
          l.difference = exams::averageDifference(l.average.toDouble(), a && a.atRow() ? a.value(0).toDouble() : 0);
          l.person = n <= 15 ? v(QStringLiteral("SubjectT")) : QString();
          l.top = v(QStringLiteral("Top"));
          l.count = v(QStringLiteral("SNumber"));
          for (const char* s : {"90percent", "80percent", "70percent", "60percent", "50percent", "40percent", "under40percent"})
            l.bands << v(QString::fromLatin1(s));
          out << l;
        }
      }
  }
  return out;
}

QStringList referenceAverages() {
  QStringList out;
  db::Result classes = query(QStringLiteral("select Class from 班级表 order by GradeID+0,ClassID+0,Class;"));
  while (classes.next()) {
    QStringList row{classes.value(0)};
    for (int n = 1; n <= kSubjects; ++n) {
      db::Result a = query(QStringLiteral("SELECT Avg(MidTerm%1) AS Average FROM 学籍表 WHERE class='%2' and  MidTerm%1>0;")
                               .arg(n)
                               .arg(conn().esc(classes.value(0))));
      row << exams::roundedAverage(a && a.atRow() ? a.value(0) : QString());
    }
    out << row.join(QLatin1Char('|'));
  }
  return out;
}

QStringList ourAverages() {
  QStringList out;
  const auto averages = exams::readClassAverages(conn(), exams::Term::Mid, kSubjects);
  if (!averages) return out;
  for (const auto& r : averages->rows) out << (QStringList{r.className} + r.averages).join(QLatin1Char('|'));
  return out;
}

struct Outcome {
  double ms = -1;
  QStringList rows;
  int statements = 0;
};
Outcome oursSubjects, refSubjects, oursAverages, refAverages;

QTreeWidget* list() {
  static QTreeWidget* l = new QTreeWidget;
  return l;
}

template <typename F>
void measure(benchmark::State& s, Outcome& outcome, F run) {
  double total = 0;
  int runs = 0;
  for (auto _ : s) {
    statements = 0;
    QElapsedTimer timer;
    timer.start();
    outcome.rows = run();
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    if (outcome.rows.isEmpty()) s.SkipWithError("nothing read");
  }
  outcome.ms = total / runs;
  outcome.statements = statements;
}

void oursSubjectView(benchmark::State& s) {
  measure(s, oursSubjects, [] {
    statements = 1;
    const auto lines = exams::subjectAnalysis(conn(), table(), kSubjects);
    return lines ? fill(*list(), *lines) : QStringList();
  });
}
void referenceSubjectView(benchmark::State& s) {
  measure(s, refSubjects, [] { return fill(*list(), referenceSubjects()); });
}
void oursClassAverages(benchmark::State& s) {
  measure(s, oursAverages, [] {
    statements = 2;
    return ourAverages();
  });
}
void referenceClassAverages(benchmark::State& s) { measure(s, refAverages, [] { return referenceAverages(); }); }

bool report(const char* name, const Outcome& ours, const Outcome& ref, double goalMs) {
  int differing = 0;
  QString first;
  for (int i = 0; i < ours.rows.size() && i < ref.rows.size(); ++i)
    if (ours.rows[i] != ref.rows[i] && differing++ == 0) first = ours.rows[i] + QStringLiteral("  <>  ") + ref.rows[i];
  const bool same = !ours.rows.isEmpty() && ours.rows.size() == ref.rows.size() && differing == 0;
  std::printf("%-16s %10.1f %14.1f %7.1fx %5d/%-6d %6s  %s\n", name, ours.ms, ref.ms, ref.ms / ours.ms, ours.statements,
              ref.statements, ours.ms < goalMs ? "met" : "MISSED",
              same ? qPrintable(QStringLiteral("identical, %1 lines").arg(ours.rows.size()))
                   : qPrintable(QStringLiteral("DIFFERENT (%1 against %2 lines, %3 differ): %4")
                                    .arg(ours.rows.size())
                                    .arg(ref.rows.size())
                                    .arg(differing)
                                    .arg(first)));
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QTemporaryDir dir;
  if (!makeSchool(dir.path())) {
    dropSchool();
    return 1;
  }
  benchmark::RegisterBenchmark("ours/分析一", oursSubjectView)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("reference/分析一", referenceSubjectView)->Unit(benchmark::kMillisecond)->Iterations(2);
  benchmark::RegisterBenchmark("ours/class averages", oursClassAverages)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("reference/class averages", referenceClassAverages)->Unit(benchmark::kMillisecond)->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%-16s %10s %14s %8s %12s %6s  %s\n", "view", "ours (ms)", "reference (ms)", "ratio", "statements", "goal", "results");
  const bool a = report("analysis one", oursSubjects, refSubjects, 1000);
  const bool b = report("class averages", oursAverages, refAverages, 300);
  delete list();
  dropSchool();
  return a && b ? 0 : 1;
}
