// How long a teacher waits for the two slow steps of score entry on a grade
// of 1,250 candidates (a generated school of 5,000 candidates in 100 classes
// over four grades, 13 subjects):
//
// - "send whole list": every score of one subject typed locally and not yet
//   on the server (the network was down), then "发送成绩". Ours: the entry
//   window's send, which matches the unsent cells to their rows and updates
//   them in one transaction, then marks them sent in the cache. Reference:
//   one update per row of the list, keyed by admission number, sequence
//   number and name, as the whole list was first sent.
// - "open scope with cache": choosing the subject in the entry window when
//   the scope's cache exists, until the list shows the grade. Ours: the scope
//   is read once and the cache rewritten whole. Reference: read the subject
//   column, then find each candidate's record in the cache file by its ID and
//   write the field in place (the list is not built, so the reference is
//   timed short of what ours includes).
//
// Both ways run on the same data in the same run from the same starting
// state; the sheet rows (sending) and the cache records (opening) they leave
// are compared, and the ratio of the times is printed at the end.
//
// The benchmark makes its own database `sa_entry_benchmark`, fills it and
// drops it at the end; the server is found as for the other benchmarks:
//
//   SA_DB_PORT=3312 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3312 build-bench/benchmarks/score_entry_benchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>

#include "app/exams/entry_rules.h"
#include "app/exams/exam_school_generator.h"
#include "app/exams/score_cache.h"
#include "app/exams/score_cache_layout.h"
#include "app/exams/score_entry_service.h"
#include "app/exams/score_entry_window.h"
#include "benchmarks/bench_support.h"
#include "common/record_file.h"

namespace {

using namespace sa;

const QString kDatabase = QStringLiteral("sa_entry_benchmark");
constexpr int kGradeSize = 1250;
const QString kColumn = QStringLiteral("Subject2");

core::AppState& app() {
  static core::AppState s;
  return s;
}
db::Connection& conn() { return app().db; }
ui::QuietPrompt& prompt() {
  static ui::QuietPrompt p = bench::printingPrompt(true);
  return p;
}
QTemporaryDir& folder() {
  static QTemporaryDir d;
  return d;
}

exams::ExamSchool school;
QString grade;
QString table() { return school.ordinary.names.table; }
QString ref() { return QStringLiteral("ref_sheet"); }
QString q(const QString& name) { return db::quoteName(name); }

bool run(const QString& sql) {
  if (conn().execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", qPrintable(sql.left(300)), qPrintable(conn().lastError()));
  return false;
}

// The typed scores: the generated ones of the subject, by row ID.
QHash<QString, QString> typed;

bool makeSchool() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  if (!conn().open(bench::serverParams(kDatabase))) return false;
  app().appDir = folder().path();
  app().user.levelText = QStringLiteral("1111");
  app().user.level = 1111;
  exams::ExamSchoolSize size;
  size.grades = {QStringLiteral("初中1年级"), QStringLiteral("初中2年级"), QStringLiteral("初中3年级"), QStringLiteral("高中3年级")};
  QElapsedTimer timer;
  timer.start();
  school = exams::generateExamSchool(conn(), size);
  if (!school.ok()) {
    std::fprintf(stderr, "cannot generate the school: %s\n", qPrintable(school.error));
    return false;
  }
  db::Result g = conn().query(QStringLiteral("select GradeID from %1 group by GradeID having count(*)=%2 limit 1;")
                                  .arg(q(table()))
                                  .arg(kGradeSize));
  if (!g || !g.atRow()) {
    std::fprintf(stderr, "no grade of %d candidates\n", kGradeSize);
    return false;
  }
  grade = g.value(0);
  db::Result s = conn().query(QStringLiteral("select ID,%1 from %2 where GradeID=%3;").arg(kColumn, q(table()), conn().quoted(grade)));
  while (s.next()) typed.insert(s.value(0), *exams::scoreText(s.value(1)));
  std::printf("Generated school: %d pupils in %d classes, sheet %s, grade %s of %d candidates, in %lld ms\n", school.pupils,
              school.classes, qPrintable(table()), qPrintable(grade), int(typed.size()), timer.elapsed());
  // The reference way's sheet: the same definition and rows.
  return run(QStringLiteral("create table %1 like %2;").arg(q(ref()), q(table()))) &&
         run(QStringLiteral("insert into %1 select * from %2;").arg(q(ref()), q(table())));
}

void dropSchool() { bench::dropDatabase(kDatabase); }

// An entry session on the grade and subject, as far as the subject list.
std::unique_ptr<exams::ScoreEntry> session() {
  auto e = std::make_unique<exams::ScoreEntry>(app(), prompt());
  if (!e->open()) return nullptr;
  for (int i = 0; i < e->sheets().size(); ++i)
    if (e->sheets()[i].table == table() && e->chooseSheet(i) && e->chooseGrade(grade)) return e;
  return nullptr;
}
int subjectIndex(const exams::ScoreEntry& e) {
  for (int i = 0; i < e.subjects().size(); ++i)
    if (e.subjects()[i].column == kColumn) return i;
  return -1;
}
QString cachePath() {
  auto e = session();
  return e && e->chooseSubject(subjectIndex(*e)) ? e->cacheFile() : QString();
}

// Both sheets without the subject's scores; the cache holding every score
// of the grade as typed and unsent.
bool typeEverythingLocally() {
  if (!run(QStringLiteral("update %1 set %2=0 where GradeID=%3;").arg(q(table()), kColumn, conn().quoted(grade))) ||
      !run(QStringLiteral("update %1 set %2=0 where GradeID=%3;").arg(q(ref()), kColumn, conn().quoted(grade))))
    return false;
  const QString path = cachePath();
  exams::ScoreCache cache;
  if (path.isEmpty() || cache.open(path) != exams::ScoreCache::Open::Opened) return false;
  for (const QStringList& rec : cache.records())
    if (!cache.enter(rec.value(0), kColumn, typed.value(rec.value(0)))) return false;
  return true;
}

QStringList sheetRows(const QString& t) {
  QStringList out;
  db::Result r = conn().query(QStringLiteral("select ID,%1 from %2 where GradeID=%3 order by ID;").arg(kColumn, q(t), conn().quoted(grade)));
  while (r.next()) out << r.value(0) + QLatin1Char('|') + r.value(1);
  return out;
}

QStringList cacheRows(const QString& path) {
  QStringList out;
  for (const QStringList& rec : records::readFile(path, exams::scoreCacheLayout()).value_or(QVector<QStringList>{}))
    out << rec.join(QLatin1Char('|'));
  return out;
}

struct Outcome {
  double ms = -1;
  QStringList rows;
};
QHash<QString, Outcome> outcomes;

void record(const QString& key, double ms, const QStringList& rows) { outcomes[key] = {ms, rows}; }

// ---- Sending the whole list ---------------------------------------------------

void sendOurs(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<exams::ScoreEntry> e;
    if (!typeEverythingLocally() || !(e = session()) || !e->chooseSubject(subjectIndex(*e))) {
      state.SkipWithError("could not set up the cache");
      return;
    }
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    e->sendWholeList();
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    if (e->canSendAll()) state.SkipWithError("scores were left unsent");
  }
  record(QStringLiteral("send/ours"), total / runs, sheetRows(table()));
}

void sendReference(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString path = cachePath();  // the list as the window shows it
    if (!typeEverythingLocally()) {
      state.SkipWithError("could not set up the cache");
      return;
    }
    const QVector<QStringList> list = records::readFile(path, exams::scoreCacheLayout()).value_or(QVector<QStringList>{});
    const auto& layout = exams::scoreCacheLayout();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    for (const QStringList& rec : list) {
      const QString score = typed.value(rec.value(0));
      if (!conn().execute(QStringLiteral("update %1 set %2 ='%3' where ExamCode='%4' and LastPlace='%5' and name='%6';")
                              .arg(q(ref()), kColumn, score.isEmpty() ? QStringLiteral("0") : score,
                                   conn().esc(rec.value(layout.index(QStringLiteral("ExamCode")))),
                                   conn().esc(rec.value(layout.index(QStringLiteral("LastPlace")))),
                                   conn().esc(rec.value(layout.index(QStringLiteral("name"))))))) {
        state.SkipWithError("an update failed");
        return;
      }
    }
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
  }
  QStringList rows = sheetRows(ref());
  record(QStringLiteral("send/reference"), total / runs, rows);
}

// ---- Opening the scope with its cache ------------------------------------------

void openOurs(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  QString path;
  for (auto _ : state) {
    state.PauseTiming();
    // The window itself, so the time includes building its list.
    exams::ScoreEntryWindow window(app(), prompt());
    window.show();
    auto* sheets = window.findChild<QComboBox*>(QStringLiteral("登分窗口登分表名称组合框"));
    auto* grades = window.findChild<QComboBox*>(QStringLiteral("登分窗口级段组合框"));
    auto* subjects = window.findChild<QComboBox*>(QStringLiteral("登分窗口学科名组合框"));
    if (!window.open() || !sheets || !grades || !subjects) {
      state.SkipWithError("no window");
      return;
    }
    sheets->setCurrentIndex(window.findChild<QComboBox*>(QStringLiteral("登分窗口登分表名称组合框2"))->findText(table()));
    grades->setCurrentIndex(grades->findText(grade));
    const int subject = subjectIndex(window.entry());
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    subjects->setCurrentIndex(subject);
    QApplication::processEvents();
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("登分监视超级列表框"));
    if (!list || list->topLevelItemCount() != kGradeSize) state.SkipWithError("the scope did not open");
    path = window.entry().cacheFile();
  }
  record(QStringLiteral("open/ours"), total / runs, cacheRows(path));
}

void openReference(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  const QString path = cachePath();
  const QString copy = path + QStringLiteral(".reference");
  const auto& layout = exams::scoreCacheLayout();
  const int field = layout.index(kColumn);
  int offset = 0;
  for (int f = 0; f < field; ++f) offset += layout.fields()[f].width;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
      state.SkipWithError("cannot copy the cache");
      return;
    }
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    db::Result r = conn().query(QStringLiteral("select ID,%1 from %2 where GradeID=%3 order by ID;").arg(kColumn, q(table()), conn().quoted(grade)));
    QFile file(copy);
    if (!r || !file.open(QIODevice::ReadWrite)) {
      state.SkipWithError("cannot read");
      return;
    }
    // The record of each candidate is found by its ID, then its field written.
    const int records = int(file.size() / layout.recordSize());
    while (r.next()) {
      for (int i = 0; i < records; ++i) {
        file.seek(qint64(i) * layout.recordSize());
        const QByteArray id = file.read(layout.fields()[0].width);
        if (QString::fromLatin1(id.left(id.indexOf('\0') < 0 ? id.size() : id.indexOf('\0'))) != r.value(0)) continue;
        QByteArray value = r.value(1).toLatin1();
        value.resize(layout.fields()[field].width, '\0');
        file.seek(qint64(i) * layout.recordSize() + offset);
        file.write(value);
        break;
      }
    }
    file.close();
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
  }
  record(QStringLiteral("open/reference"), total / runs, cacheRows(copy));
}

bool report() {
  bool same = true;
  std::printf("\n%-24s %12s %14s %9s  %s\n", "operation", "ours (ms)", "reference (ms)", "ratio", "results");
  for (const auto& [key, title] : {std::pair{QStringLiteral("send"), "send whole list"}, std::pair{QStringLiteral("open"), "open scope with cache"}}) {
    const Outcome ours = outcomes.value(key + QStringLiteral("/ours"));
    const Outcome reference = outcomes.value(key + QStringLiteral("/reference"));
    if (ours.ms < 0 || reference.ms < 0) {
      std::printf("%-24s not both run\n", title);
      same = false;
      continue;
    }
    const bool identical = ours.rows == reference.rows && !ours.rows.isEmpty();
    same = same && identical;
    std::printf("%-24s %12.1f %14.1f %8.1fx  %s, %d rows compared\n", title, ours.ms, reference.ms, reference.ms / ours.ms,
                identical ? "identical" : "DIFFERENT", int(ours.rows.size()));
  }
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!makeSchool()) {
    dropSchool();
    return 1;
  }
  benchmark::RegisterBenchmark("ours/send whole list", sendOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("reference/send whole list", sendReference)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("ours/open scope with cache", openOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("reference/open scope with cache", openReference)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RunSpecifiedBenchmarks();
  const bool same = report();
  dropSchool();
  return same ? 0 : 1;
}
