// How long the day backup and the restore of the pupil group take for a
// 5,000-pupil school with photos, against copying the same tables with
// `mariadb-dump --single-transaction | mariadb` in the same run. Both
// backups must hold the same rows, and both restores must give back the
// school as it was; the ratios are printed at the end. The targets: backup
// at most 0.6 times and restore at most the time of the dump pipeline, each
// under 5 s.
//
// The service works on the live database `didododederaz` by name, so the
// benchmark needs a server of its own: it makes `didododederaz` and
// `sa_backup_dump` there (refusing to run where `didododederaz` exists) and
// drops them and its copies in `backup` at the end.
// The server is found from SA_BENCH_DB_HOST, _PORT, _USER and _PASSWORD
// (see bench_support.h); mariadb-dump and mariadb must be on the PATH:
//
//   SA_DB_PORT=3312 SA_DB_DURABLE=1 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3312 build-bench/benchmarks/day_backup_benchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "app/maintenance/day_backup_service.h"
#include "benchmarks/bench_support.h"
#include "common/date_text.h"

namespace {

using namespace sa;

// The service backs up and restores this database by its fixed name, so the school is built here
// and main stops before anything is made if a database of this name already exists.
const QString kDatabase = QStringLiteral("didododederaz");
// Target of the dump pipeline's backup; each reference iteration drops it and makes it again, so
// every copy goes into an empty database.
const QString kDump = QStringLiteral("sa_backup_dump");
const QDate kDay(2026, 12, 12);
// The pupil group that both ways back up, checksum and restore. Every checksum list follows this
// order, so two lists compare position by position.
const QStringList kTables = {QStringLiteral("学籍表"), QStringLiteral("毕业表"), QStringLiteral("转退表")};

// Returns false after printing the first 200 characters of the statement and the server's error to
// stderr, so callers can chain statements with && and stop at the first failure.
bool run(db::Connection& db, const QString& sql) {
  if (db.execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", sql.left(200).toUtf8().constData(), db.lastError().toUtf8().constData());
  return false;
}

// 5,000 pupils in school, 1,000 graduates and 200 leavers, each with an
// 8 KB photo.
bool makeSchool() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  // Eight concatenated 1024-byte random blocks give 8,192 bytes per row. The expression is
  // evaluated for each inserted row, so every pupil gets different bytes.
  const QString photo = QStringLiteral(
      "concat(random_bytes(1024),random_bytes(1024),random_bytes(1024),random_bytes(1024),random_bytes(1024),"
      "random_bytes(1024),random_bytes(1024),random_bytes(1024))");
  // Row numbers come from the seq_1_to_N sequence tables. For seq 20 the grade is 20%6+1 = 3 and
  // the class is 20%17+1 = 4, giving the class text '3年级4班'. The && chain skips the remaining
  // inserts once one fails.
  return run(admin, QStringLiteral("insert into 学籍表 (name,sex,class,GradeID,ClassID,PersonalCode,Photo) "
                                   "select concat('学生',n.seq),'男',concat(n.seq%6+1,'年级',n.seq%17+1,'班'),n.seq%6+1,"
                                   "n.seq%17+1,n.seq,") + photo + QStringLiteral(" from seq_1_to_5000 n")) &&
         run(admin, QStringLiteral("insert into 毕业表 (name,sex,class,LeavingDate,LeavingCause,Photo) select "
                                   "concat('毕业生',n.seq),'女','6年级1班','2026年7月1日','毕业',") +
                 photo + QStringLiteral(" from seq_1_to_1000 n")) &&
         run(admin, QStringLiteral("insert into 转退表 (name,sex,class,LeavingDate,LeavingCause,Photo) select "
                                   "concat('转学生',n.seq),'男','3年级2班','2026年3月1日','转学',") +
                 photo + QStringLiteral(" from seq_1_to_200 n"));
}

// Ignores every failure, so it can clean up after a setup that stopped partway.
void dropAll() {
  bench::dropDatabase(kDatabase);
  bench::dropDatabase(kDump);
  db::Connection admin;
  // The service's copies sit in the `backup` schema, named by the day's text followed by the table
  // name. If this connection cannot be opened, those copies are left in place.
  if (admin.open(bench::serverParams({})))
    for (const QString& t : kTables)
      admin.execute(QStringLiteral("drop table if exists `backup`.") + db::quoteName(dateText(kDay) + t));
}

// Gives one CHECKSUM TABLE value per table, taken from result column 1, and "?" where the query
// fails or returns no row. The prefix selects the dated copies in `backup`.
QStringList checksums(db::Connection& db, const QString& schema, const QString& prefix = {}) {
  QStringList out;
  for (const QString& t : kTables) {
    db::Result r = db.query(QStringLiteral("checksum table ") + db::quoteName(schema) + QLatin1Char('.') +
                            db::quoteName(prefix + t));
    out << (r && r.atRow() ? r.value(1) : QStringLiteral("?"));
  }
  return out;
}

// `mariadb-dump --single-transaction <from> <tables> | mariadb <to>`.
bool dumpPipe(const QString& from, const QStringList& tables, const QString& to) {
  const db::ConnectionParams p = bench::serverParams({});
  QStringList quoted;
  // Each table name is wrapped in single quotes so bash passes it to mariadb-dump as one word.
  for (const QString& t : tables) quoted << QLatin1Char('\'') + t + QLatin1Char('\'');
  const QString connection =
      QStringLiteral("-h %1 -P %2 -u %3 --default-character-set=utf8mb4").arg(p.host).arg(p.port).arg(p.user);
  QProcess shell;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The password reaches both commands through MYSQL_PWD rather than the command line.
  env.insert(QStringLiteral("MYSQL_PWD"), p.password);
  shell.setProcessEnvironment(env);
  // With pipefail, a failing mariadb-dump makes the whole pipeline exit non-zero even when mariadb
  // succeeds, so the exit-code check below sees failures on either side of the pipe.
  shell.start(QStringLiteral("bash"),
              {QStringLiteral("-o"), QStringLiteral("pipefail"), QStringLiteral("-c"),
               QStringLiteral("mariadb-dump %1 --single-transaction --no-tablespaces %2 %3 | mariadb %1 %4")
                   .arg(connection, from, quoted.join(QLatin1Char(' ')), to)});
  // Waits up to 600,000 ms. A timeout or a non-zero exit prints the shell's stderr and counts as
  // failure.
  if (!shell.waitForFinished(600000) || shell.exitCode() != 0) {
    std::fprintf(stderr, "dump pipeline failed: %s\n", shell.readAllStandardError().constData());
    return false;
  }
  return true;
}

// A value of -1 marks a way that finished no run; report treats that as "not both run".
struct Figures {
  double backupMs = -1, restoreMs = -1;
  QStringList copies, restored;
};
Figures ours, reference;
// Checksums of the school as made, before either way runs. Every copy and every restore must equal
// this list.
QStringList original;

// One connection to the live database, shared by the dump benchmark and main. It tries to open
// again on every call while it is closed.
db::Connection& live() {
  static db::Connection db;
  if (!db.isOpen()) db.open(bench::serverParams(kDatabase));
  return db;
}

void backupAndRestoreOurs(benchmark::State& state) {
  core::AppState app;
  // The temporary directory serves as the application directory and is removed when the function
  // returns.
  QTemporaryDir dir;
  app.appDir = dir.path();
  app.user.level = 1111;
  app.user.levelText = QStringLiteral("1111");
  if (!app.db.open(bench::serverParams(kDatabase))) {
    state.SkipWithError("cannot connect");
    return;
  }
  double backupTotal = 0, restoreTotal = 0;
  int runs = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    // Only the backup call is timed here. The checksum reading and the damage below run while
    // timing is paused.
    if (!maintenance::backupTables(app, kTables, kDay)) {
      state.SkipWithError("backup failed");
      break;
    }
    backupTotal += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    ours.copies = checksums(app.db, QStringLiteral("backup"), dateText(kDay));
    // Between backup and restore, every pupil whose ID is divisible by 3 is deleted and every
    // graduate is renamed. The restored checksums can match original only if the restore undoes
    // both changes.
    run(app.db, QStringLiteral("delete from `didododederaz`.`学籍表` where ID%3=0"));
    run(app.db, QStringLiteral("update `didododederaz`.`毕业表` set name='改'"));
    state.ResumeTiming();
    timer.restart();
    maintenance::RestoreChoice choice;
    choice.students = dateText(kDay);
    // The restore counts as failed as soon as failures holds any entry. The progress callback
    // discards its messages.
    if (!maintenance::restoreChoice(app, choice, [](const QString&) {}).failures.isEmpty()) {
      state.SkipWithError("restore failed");
      break;
    }
    restoreTotal += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    state.PauseTiming();
    ours.restored = checksums(app.db, kDatabase);
    state.ResumeTiming();
  }
  // With no completed run, the figures stay at -1 and report prints "not both run".
  if (runs == 0) return;
  ours.backupMs = backupTotal / runs;
  ours.restoreMs = restoreTotal / runs;
}

void backupAndRestoreDump(benchmark::State& state) {
  double backupTotal = 0, restoreTotal = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::dropDatabase(kDump);
    run(live(), QStringLiteral("create database ") + kDump + QStringLiteral(" default character set gbk"));
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    if (!dumpPipe(kDatabase, kTables, kDump)) {
      state.SkipWithError("dump failed");
      break;
    }
    backupTotal += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    reference.copies = checksums(live(), kDump);
    run(live(), QStringLiteral("delete from `didododederaz`.`学籍表` where ID%3=0"));
    run(live(), QStringLiteral("update `didododederaz`.`毕业表` set name='改'"));
    state.ResumeTiming();
    timer.restart();
    // The restore reverses the pipe, dumping kDump's tables into the live database. mariadb-dump's
    // default DROP TABLE IF EXISTS statements replace the damaged tables.
    if (!dumpPipe(kDump, kTables, kDatabase)) {
      state.SkipWithError("restore failed");
      break;
    }
    restoreTotal += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    state.PauseTiming();
    reference.restored = checksums(live(), kDatabase);
    state.ResumeTiming();
  }
  if (runs == 0) return;
  reference.backupMs = backupTotal / runs;
  reference.restoreMs = restoreTotal / runs;
}

// Returns true only if all four checksum lists equal original and the targets hold. For example,
// with a dump backup of 1,000 ms, ours may take at most 600 ms. The restore must be no slower than
// the dump's, and each must stay under 5,000 ms.
bool report() {
  if (ours.backupMs < 0 || reference.backupMs < 0) {
    std::printf("\nnot both run\n");
    return false;
  }
  const bool same = ours.copies == original && reference.copies == original && ours.restored == original &&
                    reference.restored == original;
  std::printf("\n%-34s %10s %14s %8s  %s\n", "operation", "ours (ms)", "dump (ms)", "ours/dump", "results");
  std::printf("%-34s %10.1f %14.1f %8.2f  %s\n", "backup, pupil group", ours.backupMs, reference.backupMs,
              ours.backupMs / reference.backupMs, same ? "identical" : "DIFFERENT");
  std::printf("%-34s %10.1f %14.1f %8.2f  %s\n", "restore, pupil group", ours.restoreMs, reference.restoreMs,
              ours.restoreMs / reference.restoreMs, same ? "identical" : "DIFFERENT");
  if (!same)
    std::printf("original %s\nours %s / %s\ndump %s / %s\n", qPrintable(original.join(' ')),
                qPrintable(ours.copies.join(' ')), qPrintable(ours.restored.join(' ')),
                qPrintable(reference.copies.join(' ')), qPrintable(reference.restored.join(' ')));
  return same && ours.backupMs <= 0.6 * reference.backupMs && ours.restoreMs <= reference.restoreMs &&
         ours.backupMs < 5000 && ours.restoreMs < 5000;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the run with exit code 1 before the server is touched.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    db::Connection admin;
    if (!admin.open(bench::serverParams({}))) return 1;
    db::Result existing = admin.query(
        QStringLiteral("select count(*) from information_schema.SCHEMATA where SCHEMA_NAME='didododederaz'"));
    // A failed query counts the same as an existing database: the run stops without creating
    // anything.
    if (!existing || existing.value(0) != QStringLiteral("0")) {
      std::fprintf(stderr, "the server already holds didododederaz: run this on a server of its own\n");
      return 1;
    }
  }
  if (!makeSchool()) {
    dropAll();
    return 1;
  }
  original = checksums(live(), kDatabase);
  // Both benchmarks damage and restore the same live database. Each iteration therefore begins
  // from the school its previous restore put back, and ours runs first.
  benchmark::RegisterBenchmark("ours/pupil group backup and restore", backupAndRestoreOurs)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RegisterBenchmark("dump/pupil group backup and restore", backupAndRestoreDump)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RunSpecifiedBenchmarks();
  const bool ok = report();
  // Cleanup happens whether or not report passed. The exit code is 0 only when it did.
  dropAll();
  return ok ? 0 : 1;
}
