// How long correcting a column of 5,000 pupils and adding 1,000 staff members
// from an imported list take: our runs (one transaction a column, every row
// checked and counted) against the statement-by-statement method first
// written (each statement committed on its own), on the same generated
// school. Both must leave identical tables; the ratio is printed at the end.
//
// The benchmark makes its own database `sa_import_benchmark` and drops it at
// the end. The server is found from SA_BENCH_DB_HOST, _PORT, _USER and
// _PASSWORD (see bench_support.h); give it a durable server, as a school's is:
//
//   SA_DB_PORT=3312 SA_DB_DURABLE=1 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3312 build-bench/benchmarks/import_benchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "app/periphery/import_service.h"
#include "benchmarks/bench_support.h"

namespace {

using namespace sa;

const QString kDatabase = QStringLiteral("sa_import_benchmark");
constexpr int kPupils = 5000;
constexpr int kStaff = 1000;

// 100 classes of 50 pupils; the list gives every pupil a new identity number.
bool freshSchool(db::Connection& admin) {
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  return admin.execute(QStringLiteral(
      "insert into 学籍表 (name,class,ClassID,GradeID,PersonalCode,IDcardNo) "
      "select concat('学生',seq),concat('班',(seq-1) div 50 + 1),(seq-1) div 50 + 1,'1',"
      "concat('P',seq),'-' from seq_1_to_5000"));
}

periphery::ImportList identityList() {
  periphery::ImportList list;
  list.headings = {QStringLiteral("识别码"), QStringLiteral("身份证号")};
  for (int i = 1; i <= kPupils; ++i)
    list.rows.push_back({QStringLiteral("P%1").arg(i), QStringLiteral("3301022010%1").arg(i, 8, 10, QLatin1Char('0'))});
  return list;
}

periphery::ImportList staffList() {
  periphery::ImportList list;
  list.headings = {QStringLiteral("姓名")};
  for (int i = 1; i <= kStaff; ++i) list.rows.push_back({QStringLiteral("教师%1").arg(i)});
  return list;
}

struct Outcome {
  double reconcileMs = -1;
  double insertMs = -1;
  QStringList tables;
};
Outcome ours, reference;

QStringList checksums(db::Connection& db) {
  QStringList out;
  for (const char* t : {"学籍表", "教员表"}) {
    db::Result r = db.query(QStringLiteral("checksum table ") + QString::fromUtf8(t));
    out << QString::fromUtf8(t) + QLatin1Char('=') + (r && r.atRow() ? r.value(1) : QStringLiteral("?"));
  }
  return out;
}

// The method as first written: one update a row, each committed alone.
void referenceReconcile(db::Connection& db, const periphery::ImportList& list) {
  for (const QStringList& row : list.rows)
    db.execute(QStringLiteral("update 学籍表  set  IDcardNo='%1' where PersonalCode='%2';").arg(db.esc(row[1]), db.esc(row[0])));
}

// One look for the value and one insert a row, each committed alone.
void referenceInsert(db::Connection& db, const periphery::ImportList& list) {
  for (const QStringList& row : list.rows) {
    const QString v = db.esc(row[0]);
    db::Result there = db.query(QStringLiteral("select Name from 教员表 where Name ='%1';").arg(v));
    if (there && there.rowCount() == 0) db.execute(QStringLiteral("insert into  教员表 (`Name`) values ('%1');").arg(v));
  }
}

void runImport(benchmark::State& state, Outcome& outcome, bool oursToo) {
  const periphery::ImportList identities = identityList();
  const periphery::ImportList staff = staffList();
  const periphery::ImportTable pupils{QStringLiteral("学籍表"), QStringLiteral("学籍表"), periphery::TableKind::Pupils};
  const periphery::ImportTable teachers{QStringLiteral("教员表"), QStringLiteral("教员表"), periphery::TableKind::Staff};
  double reconcileTotal = 0, insertTotal = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db::Connection db;
    if (!freshSchool(db)) {
      state.SkipWithError("cannot make the school");
      return;
    }
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    if (oursToo) {
      periphery::Reconciliation job;
      job.table = pupils;
      job.field = {QStringLiteral("身份证号"), QStringLiteral("IDcardNo")};
      job.key = {QStringLiteral("识别码"), QStringLiteral("PersonalCode")};
      job.keyColumn = 0;
      job.valueColumn = 1;
      if (!periphery::reconcile(db, identities, job).applied) state.SkipWithError("the correction failed");
    } else {
      referenceReconcile(db, identities);
    }
    reconcileTotal += double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    if (oursToo) {
      if (!periphery::insertColumn(db, staff, {teachers, {QStringLiteral("姓名"), QStringLiteral("Name")}, 0}).applied)
        state.SkipWithError("the insertion failed");
    } else {
      referenceInsert(db, staff);
    }
    insertTotal += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    state.PauseTiming();
    outcome.tables = checksums(db);
    state.ResumeTiming();
  }
  outcome.reconcileMs = runs ? reconcileTotal / runs : -1;
  outcome.insertMs = runs ? insertTotal / runs : -1;
}

void importOurs(benchmark::State& state) { runImport(state, ours, true); }
void importReference(benchmark::State& state) { runImport(state, reference, false); }

bool report() {
  if (ours.reconcileMs < 0 || reference.reconcileMs < 0) {
    std::printf("\nnot both run\n");
    return false;
  }
  const bool identical = ours.tables == reference.tables;
  std::printf("\n%-40s %10s %14s %8s\n", "operation", "ours (ms)", "reference (ms)", "ratio");
  std::printf("%-40s %10.1f %14.1f %7.2fx\n", "correct 5,000 identity numbers", ours.reconcileMs, reference.reconcileMs,
              reference.reconcileMs / ours.reconcileMs);
  std::printf("%-40s %10.1f %14.1f %7.2fx\n", "add 1,000 staff members", ours.insertMs, reference.insertMs,
              reference.insertMs / ours.insertMs);
  std::printf("results: %s\n", identical ? "identical" : "DIFFERENT");
  if (!identical)
    std::printf("ours:      %s\nreference: %s\n", qPrintable(ours.tables.join(QLatin1Char(' '))),
                qPrintable(reference.tables.join(QLatin1Char(' '))));
  return identical;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark("ours/import", importOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RegisterBenchmark("reference/import", importReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RunSpecifiedBenchmarks();
  const bool ok = report();
  bench::dropDatabase(kDatabase);
  return ok ? 0 : 1;
}
