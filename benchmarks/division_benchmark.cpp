// How long importing and dividing new pupils take: ours (the rows written in
// multi-row inserts inside one transaction; the deal computed from one read
// and written as one update per class in one transaction) beside the
// reference (the statement sequence first used: one insert and one update
// per imported row; one update per pupil and three queries per class). Both
// work on the same generated pupils and must give every pupil the same label;
// the reference orders fully tied pupils by id as ours does.
//
// The benchmark makes its own database `sa_division_benchmark` and drops it
// at the end; the report of the divided pupils is measured the same way. The
// server is found as for the other benchmarks:
//
//   SA_DB_PORT=3312 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3312 build-bench/benchmarks/division_benchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

#include "app/division/division_report.h"
#include "app/division/division_service.h"
#include "app/students/class_naming.h"
#include "benchmarks/bench_support.h"

namespace {

using namespace sa;

// Made by freshDatabase in main and dropped once the table has been printed.
const QString kDatabase = QStringLiteral("sa_division_benchmark");
const QDate kDay(2026, 9, 1);

// One connection serves both ways and every measurement; main passes it to freshDatabase before
// any benchmark runs.
db::Connection& conn() {
  static db::Connection c;
  return c;
}

// For example, Size{1000, 2, 50, 18} puts the top 2×50 = 100 pupils into two fast classes and
// deals the remaining 900 into 18 parallel classes, 20 classes in all.
struct Size {
  int pupils;
  int fastClasses;
  int fastSize;
  int parallelClasses;
};

// Eight columns, as a school's list has them; scores with many ties.
sheet::Sheet generate(int pupils) {
  // The fixed seed makes every call with the same count give the same rows. measureDivide's own
  // list therefore matches what a second generation would give.
  QRandomGenerator random(20260901);
  sheet::Sheet s;
  s.headings = {QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("语文"), QStringLiteral("数学"),
                QStringLiteral("英语"), QStringLiteral("总分"), QStringLiteral("身份证号"), QStringLiteral("家庭住址")};
  for (int i = 0; i < pupils; ++i) {
    // bounded(low, high) excludes high, so subject scores run 40..120, 30..120 and 20..120. Totals
    // fall between 90 and 360, so thousands of pupils share totals.
    const int a = random.bounded(40, 121), b = random.bounded(30, 121), c = random.bounded(20, 121);
    // The seventh cell is a fixed prefix followed by the row index padded to eight digits, so it
    // is unique per row. The address number repeats every 300 rows.
    s.rows.append({QStringLiteral("学生%1").arg(i + 1), random.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"),
                   QString::number(a), QString::number(b), QString::number(c), QString::number(a + b + c),
                   QStringLiteral("4401062012%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("示范路%1号").arg(i % 300)});
  }
  return s;
}

// All eight column positions of the generated sheet.
const QList<int> kAll{0, 1, 2, 3, 4, 5, 6, 7};

// Counts only statements sent through run and query, that is, the reference way's. Each reference
// measurement resets it first.
int statements = 0;
bool run(const QString& sql) {
  ++statements;
  if (conn().execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", qPrintable(sql.left(300)), qPrintable(conn().lastError()));
  return false;
}
// Unlike run, a failure is not printed; callers test the result.
db::Result query(const QString& sql) {
  ++statements;
  return conn().query(sql);
}

// The first used import: a row inserted by id, then its cells by update.
bool referenceImport(const sheet::Sheet& s, const QString& table) {
  // The sheet is stored as one varchar(40) column per heading, plus my_class_for_dividing and comm
  // defaulting to '0'. For 5,000 rows this sends 2 + 2×5,000 = 10,002 statements.
  if (!run(QStringLiteral("DROP TABLE IF EXISTS `%1`;").arg(table))) return false;
  QString cols;
  for (const QString& h : s.headings) cols += QStringLiteral("`%1` varchar(40) default null,").arg(h);
  if (!run(QStringLiteral("CREATE TABLE `%1` (`id` bigint(40) NOT NULL AUTO_INCREMENT,%2`my_class_for_dividing` varchar(20) "
                          "default '0',`comm` varchar(20) default '0',PRIMARY KEY (`id`)) ENGINE=InnoDB DEFAULT CHARSET=gbk;")
               .arg(table, cols)))
    return false;
  for (int r = 0; r < s.rows.size(); ++r) {
    if (!run(QStringLiteral("insert `%1` (id) values ('%2');").arg(table).arg(r + 1))) return false;
    QStringList sets;
    // Sets all of row r's cells, matched by the id inserted just before.
    for (int c = 0; c < s.headings.size(); ++c) sets << QStringLiteral("`%1`='%2'").arg(s.headings[c], s.rows[r][c]);
    if (!run(QStringLiteral("update `%1` set %2 where id='%3';").arg(table, sets.join(QLatin1Char(','))).arg(r + 1))) return false;
  }
  return true;
}

// The first used deal, row by row, on `table`.
bool referenceDivide(const QString& table, const Size& size) {
  // Reads the pupils still labelled '0', highest numeric total first and ties by id. With limit >
  // 0 it takes only that many.
  auto pass = [&](const QString& prefix, int classes, int limit) {
    QString sql = QStringLiteral("select * from `%1` where my_class_for_dividing='0' order by `总分`+0 desc, id").arg(table);
    if (limit > 0) sql += QStringLiteral(" limit %1").arg(limit);
    db::Result set = query(sql);
    if (!set) return false;
    QStringList ids;
    // Ends as the total of the last row read, which is the lowest total taken.
    QString cutoff;
    while (set.next()) {
      ids << set.value(QStringLiteral("id"));
      cutoff = set.value(QStringLiteral("总分"));
    }
    if (ids.isEmpty()) return true;
    if (limit > 0) {
      // The tie question; the benchmark answers No, as ours is told to.
      if (!query(QStringLiteral("select id from `%1` where `总分`='%2' and my_class_for_dividing='0' and id not in (%3);")
                     .arg(table, cutoff, ids.join(QLatin1Char(',')))))
        return false;
    }
    // Carries the class of the last boy into the girls' deal so the round-robin continues. With 3
    // classes and 4 boys, the boys go to 1, 2, 3, 1 and last = 1. The girls then start at
    // (1+1-1)%3+1 = 2, then 3, then 1. With no boys, last stays 0 and the girls start at class 1.
    int last = 0;
    for (const QString& gender : {QStringLiteral("男"), QStringLiteral("女")}) {
      db::Result g = query(QStringLiteral("select id from `%1` where `性别`='%2' and id in(%3) order by `总分`+0 desc, id;")
                               .arg(table, gender, ids.join(QLatin1Char(','))));
      if (!g) return false;
      int j = 0;
      int boyLast = 0;
      while (g.next()) {
        ++j;
        const int c = gender == QStringLiteral("男") ? (j - 1) % classes + 1 : (j + last - 1) % classes + 1;
        boyLast = c;
        if (!run(QStringLiteral("update `%1` set my_class_for_dividing='%2%3' where id='%4';").arg(table, prefix).arg(c).arg(g.value(0))))
          return false;
      }
      if (gender == QStringLiteral("男")) last = boyLast;
    }
    // Three queries per class whose results are only checked for success.
    for (int c = 1; c <= classes; ++c) {
      const QString label = prefix + QString::number(c);
      if (!query(QStringLiteral("select avg(`总分`) as a from `%1` where my_class_for_dividing='%2';").arg(table, label)) ||
          !query(QStringLiteral("select id from `%1` where my_class_for_dividing='%2' and `性别`='男';").arg(table, label)) ||
          !query(QStringLiteral("select id from `%1` where my_class_for_dividing='%2' and `性别`='女';").arg(table, label)))
        return false;
    }
    return true;
  };
  // The fast pass must run first. The parallel pass, with no limit, takes every pupil still
  // labelled '0'.
  return pass(QStringLiteral("快"), size.fastClasses, size.fastClasses * size.fastSize) &&
         pass(QStringLiteral("平"), size.parallelClasses, 0);
}

// Every pupil's label in id order, joined by commas; an empty string if the query fails.
QString labels(const QString& table) {
  db::Result r = conn().query(QStringLiteral("select group_concat(my_class_for_dividing order by id) from `%1`;").arg(table));
  return r ? r.value(0) : QString();
}

struct Outcome {
  double oursMs = -1, referenceMs = -1;
  int oursStatements = 0, referenceStatements = 0;
  bool same = false;
};

Outcome importOutcome;
QMap<int, Outcome> divideOutcomes;
sheet::Sheet pupils;

void measureImport(benchmark::State& state) {
  ui::QuietPrompt quiet = bench::printingPrompt(true);
  for (auto _ : state) {
    division::DivisionService service(conn(), quiet);
    const long long before = bench::statementsSent(conn());
    QElapsedTimer timer;
    timer.start();
    // A failure marks the benchmark but does not stop the single iteration, so the reference still
    // runs.
    if (!service.importSheet(pupils, kAll, kDay)) state.SkipWithError("import failed");
    importOutcome.oursMs = double(timer.nsecsElapsed()) / 1e6;
    importOutcome.oursStatements = int(bench::statementsSent(conn()) - before - 1);
    state.PauseTiming();
    statements = 0;
    timer.restart();
    if (!referenceImport(pupils, QStringLiteral("ref_import"))) state.SkipWithError("reference import failed");
    importOutcome.referenceMs = double(timer.nsecsElapsed()) / 1e6;
    importOutcome.referenceStatements = statements;
    // Fingerprints both tables as the md5 of every row's id and eight cells joined in id order.
    // They must match and be non-empty. Ours writes into 分班表.
    db::Result a = conn().query(QStringLiteral("select md5(group_concat(concat_ws('|',id,`姓名`,`性别`,`语文`,`数学`,`英语`,`总分`,`身份证号`,`家庭住址`) order by id)) from `分班表`"));
    db::Result b = conn().query(QStringLiteral("select md5(group_concat(concat_ws('|',id,`姓名`,`性别`,`语文`,`数学`,`英语`,`总分`,`身份证号`,`家庭住址`) order by id)) from ref_import"));
    importOutcome.same = a && b && a.value(0) == b.value(0) && !a.value(0).isEmpty();
    state.ResumeTiming();
  }
}

void measureDivide(benchmark::State& state, Size size) {
  ui::QuietPrompt quiet = bench::printingPrompt(true);
  Outcome& out = divideOutcomes[size.pupils];
  // Both tables are imported once, outside the loop, from a list generated again with the fixed
  // seed.
  const sheet::Sheet list = generate(size.pupils);
  division::DivisionService service(conn(), quiet);
  if (!service.importSheet(list, kAll, kDay) || !referenceImport(list, QStringLiteral("ref_divide"))) {
    state.SkipWithError("set-up failed");
    return;
  }
  const division::SettingsText settings{QString::number(size.fastClasses), QString::number(size.fastSize),
                                        QString::number(size.parallelClasses), QStringLiteral("50"), QStringLiteral("总分"), QString(),
                                        QStringLiteral("性别"), QStringLiteral("男"), QStringLiteral("女")};
  for (auto _ : state) {
    state.PauseTiming();
    // Every iteration starts both tables from the undivided state, with timing paused.
    conn().execute(QStringLiteral("update `分班表` set my_class_for_dividing='0';"));
    conn().execute(QStringLiteral("update ref_divide set my_class_for_dividing='0';"));
    const long long before = bench::statementsSent(conn());
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    if (!service.divide(settings)) state.SkipWithError("divide failed");
    out.oursMs = double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    out.oursStatements = int(bench::statementsSent(conn()) - before - 1);
    statements = 0;
    timer.restart();
    if (!referenceDivide(QStringLiteral("ref_divide"), size)) state.SkipWithError("reference failed");
    out.referenceMs = double(timer.nsecsElapsed()) / 1e6;
    out.referenceStatements = statements;
    const QString ours = labels(QStringLiteral("分班表"));
    // An undivided pupil keeps '0', so a ',0,' entry counts as a mismatch even when both ways
    // agree.
    out.same = !ours.isEmpty() && ours == labels(QStringLiteral("ref_divide")) && !ours.contains(QStringLiteral(",0,"));
    state.ResumeTiming();
  }
}

// The first used report, statement by statement: per subject 4 grade
// statistics; per class 4 statistics, a count, the scratch list made again
// and per limit a fill, a count and an emptying; the tutor in the basis block.
bool referenceReport(const QString& table, const QStringList& subjects, const QStringList& labels, const QList<int>& limits,
                     const QString& basis1, division::Report* out) {
  // Four empty rows lead the report; the comparison in measureReport skips them with mid(4).
  out->rows.resize(4);
  auto stat = [&](const QString& sql) {
    db::Result r = query(sql);
    // A failed query, a missing row or a NULL value all give "0".
    return r && r.atRow() && !r.isNull(0) ? division::statisticText(r.value(0).toDouble()) : QStringLiteral("0");
  };
  const QStringList functions{QStringLiteral("max"), QStringLiteral("min"), QStringLiteral("STDDEV_POP"), QStringLiteral("avg")};
  for (const QString& f : subjects) {
    QStringList grade(division::kReportColumns, QString());
    grade[1] = f;
    for (int i = 0; i < 4; ++i)
      grade[2 + i] = stat(QStringLiteral("select %1(`%2`+0) as aa from `%3` where `%4`>0;").arg(functions[i], f, table, basis1));
    QVector<int> sums(limits.size(), 0);
    QVector<QStringList> rows;
    for (const QString& k : labels) {
      QStringList row(division::kReportColumns, QString());
      row[0] = students::shortClassLabel(k);
      row[1] = f;
      for (int i = 0; i < 4; ++i)
        row[2 + i] = stat(QStringLiteral("select %1(`%2`+0) as aa from `%3` where my_class_for_dividing='%4' and `%5`>0;")
                              .arg(functions[i], f, table, k, basis1));
      // The class size is the number of rows returned.
      db::Result size = query(QStringLiteral("select id from `%1` where my_class_for_dividing='%2';").arg(table, k));
      row[8] = QString::number(size ? size.rowCount() : 0);
      // The scratch table is dropped and made again for every class of every subject.
      if (!run(QStringLiteral("DROP TABLE IF EXISTS `sequence`;")) ||
          !run(QStringLiteral("CREATE TABLE `sequence` (`id` bigint(40) NOT NULL AUTO_INCREMENT, `guid` bigint(40) DEFAULT NULL, "
                              "PRIMARY KEY (`id`)) ENGINE=InnoDB DEFAULT CHARSET=gbk;")))
        return false;
      for (int j = 0; j < limits.size(); ++j) {
        // Fills sequence with the ids of the limits[j] best pupils by subject f. The class members
        // among them are then counted and added to the grade's sum for that limit.
        if (!run(QStringLiteral("insert into sequence (id) select ID from `%1` where `%2`>0 order by `%3`+0 desc, id limit 0,%4;")
                     .arg(table, basis1, f).arg(limits[j])))
          return false;
        db::Result in = query(QStringLiteral("select ID from `%1` where my_class_for_dividing='%2' and ID in (select id from sequence);").arg(table, k));
        const int n = in ? in.rowCount() : 0;
        sums[j] += n;
        // A count of zero leaves the cell empty.
        if (n > 0) row[9 + j] = QString::number(n);
        if (!run(QStringLiteral("truncate sequence;"))) return false;
      }
      // Class average minus grade average. For example, 92.5 - 90 gives statisticText(2.5).
      row[6] = division::statisticText(row[5].toDouble() - grade[5].toDouble());
      if (f == basis1) {
        db::Result tutor = query(QStringLiteral("select ClassTutor from 班级表 where Class='%1';").arg(k));
        row[7] = tutor && tutor.atRow() ? tutor.value(0) : QString();
      }
      rows << row;
    }
    // The grade row gets the summed limit counts for every subject except the first.
    if (f != subjects.first())
      for (int j = 0; j < limits.size(); ++j) grade[9 + j] = QString::number(sums[j]);
    out->rows << grade << rows;
  }
  return true;
}

Outcome reportOutcome;

// The report of 5,000 pupils in 100 classes over 4 subjects.
void measureReport(benchmark::State& state) {
  ui::QuietPrompt quiet = bench::printingPrompt(true);
  division::DivisionService service(conn(), quiet);
  const division::SettingsText settings{QStringLiteral("4"), QStringLiteral("50"), QStringLiteral("96"), QStringLiteral("50"),
                                        QStringLiteral("总分"), QString(), QStringLiteral("性别"), QStringLiteral("男"), QStringLiteral("女")};
  // Set-up uses the next day, so these tables do not collide with the import's. It divides into 4
  // fast and 96 parallel classes and saves.
  if (!service.importSheet(pupils, kAll, kDay.addDays(1)) || !service.divide(settings) || !service.save()) {
    state.SkipWithError("set-up failed");
    return;
  }
  const QString table = division::savedTableName(kDay.addDays(1));
  // Relabels the saved table: '快3' becomes '初中1年级3班' and '平7' becomes 7+4 = '初中1年级11班'. The fast
  // classes are thus 1..4 and the parallel classes 5..100. substr(…, 2) drops the leading
  // character.
  conn().execute(QStringLiteral("update `%1` set my_class_for_dividing=concat('初中1年级', substr(my_class_for_dividing, 2) + "
                                "if(my_class_for_dividing like '平%%', 4, 0), '班');").arg(table));
  if (!service.open(division::displayName(table))) {
    state.SkipWithError("cannot open");
    return;
  }
  const QStringList ticked{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"), QStringLiteral("总分")};
  division::Report ours;
  for (auto _ : state) {
    const long long before = bench::statementsSent(conn());
    QElapsedTimer timer;
    timer.start();
    if (!division::buildReport(conn(), quiet, table, service.basis(), service.labels(), ticked, QString(), kDay, &ours))
      state.SkipWithError("report failed");
    reportOutcome.oursMs = double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    reportOutcome.oursStatements = int(bench::statementsSent(conn()) - before - 1);
    division::Report reference;
    statements = 0;
    timer.restart();
    if (!referenceReport(table, ours.subjects, service.labels(), ours.limits, QStringLiteral("总分"), &reference))
      state.SkipWithError("reference failed");
    reportOutcome.referenceMs = double(timer.nsecsElapsed()) / 1e6;
    reportOutcome.referenceStatements = statements;
    // Expects 4 leading rows plus, for each of the 4 subjects, one grade row and 100 class rows: 4
    // + 4×101.
    reportOutcome.same = ours.rows.mid(4) == reference.rows.mid(4) && ours.rows.size() == 4 + 4 * 101;
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Makes the database before anything else; pupils is generated once for the import and the
  // report.
  if (!bench::freshDatabase(conn(), kDatabase)) return 1;
  pupils = generate(5000);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("import 5000 rows x 8 columns", measureImport)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("divide 1000 into 20", measureDivide, Size{1000, 2, 50, 18})->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("divide 5000 into 100", measureDivide, Size{5000, 4, 50, 96})->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("report 5000 in 100 classes, 4 subjects", measureReport)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-26s %10s %14s %8s %14s  %s\n", "operation", "ours (ms)", "reference (ms)", "ratio", "statements", "results");
  auto line = [](const char* what, const Outcome& o) {
    // The ratio is the reference time over ours, so 12.0x means ours took one twelfth as long.
    std::printf("%-26s %10.1f %14.1f %7.1fx %6d/%-7d  %s\n", what, o.oursMs, o.referenceMs, o.referenceMs / o.oursMs,
                o.oursStatements, o.referenceStatements, o.same ? "identical" : "DIFFERENT");
  };
  line("import 5000 x 8", importOutcome);
  line("divide 1000 into 20", divideOutcomes.value(1000));
  line("divide 5000 into 100", divideOutcomes.value(5000));
  line("report 5000/100/4", reportOutcome);
  // The shared connection is closed before the database is dropped.
  conn().close();
  bench::dropDatabase(kDatabase);
  return 0;
}
