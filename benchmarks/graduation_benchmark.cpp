// How long the yearly graduation and promotion of a 5,000-pupil school with
// photos takes, in one transaction, against the statement-by-statement method
// the graduation was first written with (no transaction, one rename pair per
// class, highest grade first), on the same generated school. Both must leave
// identical pupil and class tables; the ratio and the statement counts are
// printed at the end. The target is under 2 s.
//
// The benchmark makes its own databases `sa_graduation_template` and
// `sa_graduation_benchmark` (and the history year the graduation asks for,
// when the server has none) and drops them at the end. The server is found
// from SA_BENCH_DB_HOST, _PORT, _USER and _PASSWORD (see bench_support.h):
//
//   SA_DB_PORT=3312 SA_DB_DURABLE=1 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3312 build-bench/benchmarks/graduation_benchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "app/core/app_state.h"
#include "app/students/class_naming.h"
#include "app/students/graduation_service.h"
#include "benchmarks/bench_support.h"
#include "common/date_text.h"

namespace {

using namespace sa;

const QString kTemplate = QStringLiteral("sa_graduation_template");
const QString kDatabase = QStringLiteral("sa_graduation_benchmark");
const QString kDate = QStringLiteral("2026年7月10日");
const QStringList kCopied = {QStringLiteral("学籍表"), QStringLiteral("班级表")};
bool madeHistory = false;

QString historyDb() { return QStringLiteral("h%1h").arg(QDate::currentDate().year()); }

bool run(db::Connection& db, const QString& sql) {
  if (db.execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", sql.left(200).toUtf8().constData(), db.lastError().toUtf8().constData());
  return false;
}

// Twelve grades of three levels, 99 standard classes and one custom class,
// 50 pupils each with an 8 KB photo.
bool makeTemplate() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kTemplate)) return false;
  const QString classes =
      QStringLiteral("insert into 班级表 (Class,GradeID,ClassID,ClassCategories) "
                     "select concat(p.prefix,g.seq,'年级',c.seq,'班'),g.seq,c.seq,'通用' from "
                     "(select '' as prefix,6 as grades,9 as classes union all select '初中',3,9 union all "
                     "select '高中',3,8) p join seq_1_to_6 g on g.seq<=p.grades join seq_1_to_9 c on c.seq<=p.classes");
  db::Result history = admin.query(QStringLiteral("select count(*) from information_schema.SCHEMATA where SCHEMA_NAME='") +
                                   historyDb() + QLatin1Char('\''));
  madeHistory = history && history.value(0) == QStringLiteral("0");
  return run(admin, classes) && run(admin, QStringLiteral("delete from 班级表 where Class='高中3年级8班'")) &&
         run(admin, QStringLiteral("insert into 班级表 (Class,GradeID,ClassID,ClassCategories) values ('兴趣班','0','0','自设')")) &&
         run(admin, QStringLiteral("insert into 学籍表 (name,sex,class,GradeID,ClassID,PersonalCode,Photo) "
                                   "select concat(b.Class,'学生',n.seq),if(n.seq%2,'男','女'),b.Class,b.GradeID,b.ClassID,"
                                   "concat(b.GradeID,lpad(n.seq,3,'0')),concat(random_bytes(1024),random_bytes(1024),"
                                   "random_bytes(1024),random_bytes(1024),random_bytes(1024),random_bytes(1024),"
                                   "random_bytes(1024),random_bytes(1024)) from 班级表 b join seq_1_to_50 n")) &&
         run(admin, QStringLiteral("create database if not exists ") + historyDb());
}

// A fresh copy of the school for one run.
bool freshSchool() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  for (const QString& t : kCopied)
    if (!run(admin, QStringLiteral("insert into %1 select * from %2.%1").arg(t, kTemplate))) return false;
  return true;
}

void dropAll() {
  bench::dropDatabase(kTemplate);
  bench::dropDatabase(kDatabase);
  if (madeHistory) bench::dropDatabase(historyDb());
}

struct Outcome {
  double ms = -1;
  long long statements = -1;
  QStringList tables;  // checksums of the pupil and class tables afterwards
};
Outcome ours, reference;

QStringList checksums(db::Connection& db) {
  QStringList out;
  for (const char* t : {"学籍表", "毕业表", "转退表", "班级表", "毕业时间表"}) {
    db::Result r = db.query(QStringLiteral("checksum table ") + QString::fromUtf8(t));
    out << QString::fromUtf8(t) + QLatin1Char('=') + (r && r.atRow() ? r.value(1) : QStringLiteral("?"));
  }
  return out;
}

// The method as first written: every statement on its own, no transaction,
// each class renamed by two statements, the highest grade first.
void referenceGraduation(db::Connection& db) {
  const QString graduating = QStringLiteral(
      "class like'6年级%' or class like'初中3年级%' or class like'高中3年级%' or class like'幼儿园大班%'");
  db::Result r = db.query(QStringLiteral("SELECT * FROM 班级表 where ClassCategories='通用' order by GradeID+0,ClassID+0;"));
  QStringList before, after;
  while (r.next()) {
    const QString name = r.value(QStringLiteral("Class"));
    if (students::isGraduatingClass(name)) continue;
    before << name;
    after << students::promotionName(name);
  }
  db.execute(QStringLiteral("insert into 毕业表 select * from 学籍表 where ") + graduating + QLatin1Char(';'));
  db.execute(QStringLiteral("update 毕业表 set LeavingDate='%1',LeavingCause='毕业' where LeavingDate='-';").arg(kDate));
  db.execute(QStringLiteral("insert into 毕业时间表 values ('%1');").arg(kDate));
  db.execute(QStringLiteral("delete  from 学籍表 where ") + graduating + QLatin1Char(';'));
  db.execute(QStringLiteral("delete  from 班级表 where ") + graduating + QLatin1Char(';'));
  for (qsizetype i = before.size() - 1; i >= 0; --i) {
    db.execute(QStringLiteral("update 学籍表 set class='%1' where class='%2';").arg(after[i], before[i]));
    db.execute(QStringLiteral("update 班级表 set class='%1' where class='%2';").arg(after[i], before[i]));
  }
  db.execute(db::lenient(QStringLiteral("update 班级表 set GradeID=GradeID+1;")));
  db.execute(db::lenient(QStringLiteral("update 学籍表 set GradeID=GradeID+1;")));
}

void graduate(benchmark::State& state, Outcome& outcome, bool oursToo) {
  QTemporaryDir appDir;
  ui::QuietPrompt prompt = bench::printingPrompt();
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!freshSchool()) {
      state.SkipWithError("cannot copy the school");
      return;
    }
    core::AppState app;
    app.appDir = appDir.path();
    app.user.levelText = QStringLiteral("1110");
    app.user.level = 1110;
    if (!app.db.open(bench::serverParams(kDatabase))) {
      state.SkipWithError("cannot connect");
      return;
    }
    const long long sentBefore = bench::statementsSent(app.db);
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    if (oursToo) {
      if (students::graduateStandardClasses(app, prompt, {parseDateText(kDate), false, false}) !=
          students::GraduationOutcome::Done)
        state.SkipWithError("the graduation failed");
    } else {
      referenceGraduation(app.db);
    }
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    state.PauseTiming();
    outcome.statements = bench::statementsSent(app.db) - sentBefore - 1;
    outcome.tables = checksums(app.db);
    state.ResumeTiming();
  }
  outcome.ms = runs ? total / runs : -1;
}

void graduateOurs(benchmark::State& state) { graduate(state, ours, true); }
void graduateReference(benchmark::State& state) { graduate(state, reference, false); }

bool report() {
  if (ours.ms < 0 || reference.ms < 0) {
    std::printf("\nnot both run\n");
    return false;
  }
  const bool identical = ours.tables == reference.tables;
  std::printf("\n%-34s %10s %14s %8s %12s  %s\n", "operation", "ours (ms)", "reference (ms)", "ratio", "statements",
              "results");
  std::printf("%-34s %10.1f %14.1f %7.2fx %5lld/%-6lld  %s\n", "graduation, 5,000 pupils, photos", ours.ms,
              reference.ms, reference.ms / ours.ms, ours.statements, reference.statements,
              identical ? "identical" : "DIFFERENT");
  if (!identical)
    std::printf("ours:      %s\nreference: %s\n", qPrintable(ours.tables.join(QLatin1Char(' '))),
                qPrintable(reference.tables.join(QLatin1Char(' '))));
  return identical && ours.ms < 2000;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!makeTemplate()) {
    std::fprintf(stderr, "cannot make the school\n");
    dropAll();
    return 1;
  }
  benchmark::RegisterBenchmark("ours/graduation", graduateOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RegisterBenchmark("reference/graduation", graduateReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RunSpecifiedBenchmarks();
  const bool ok = report();
  dropAll();
  return ok ? 0 : 1;
}
