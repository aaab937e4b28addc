// How long the whole-school roster takes for a school of 5,000 pupils in 100
// classes, against the floor: a bare client sending the same statement over
// the same kind of connection and reading every row it returns.
//
// - floor: mysql_real_query, mysql_store_result and every row walked, on a
//   plain gbk connection with the session settings ours uses;
// - load: the statement read into the roster's rows (no window);
// - window, repeated: "全部" clicked on the in-school roster page shown in a
//   window that already shows the whole school, until the table's visible
//   rows have been painted;
// - window, first: the same click on a page just opened on its first class
//   over a new connection, as after starting the program.
//
// The click runs through the real main window, logged in, with the roster
// page opened from its menu; "painted" means the table's visible rows were
// repainted after the click and the window's pending events handled. Each
// timed run also has a floor fetch taken just before it, outside the
// timing. The summary at the end gives each measure's median against the
// floor's own run and against the floor fetches taken beside it (a busy
// machine then weighs on both sides alike); goals: 2x repeated, 3x first. The
// run also checks that every cell shown equals the field the bare client
// fetched.
//
// The benchmark makes its own database `sa_roster_benchmark` (never touching
// didododederaz), fills it, and drops it at the end. The server is found from
// SA_BENCH_DB_HOST, SA_BENCH_DB_PORT, SA_BENCH_DB_USER and
// SA_BENCH_DB_PASSWORD (defaults 127.0.0.1, 3306, root, schooladmin-root), for
// example a private server of scripts/db.sh:
//
//   SA_DB_PORT=3312 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3312 build/benchmarks/roster_benchmark
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "benchmarks/bench_support.h"
#include "app/core/app_state.h"
#include "app/core/levels.h"
#include "app/core/main_window.h"
#include "app/db/connection.h"
#include "app/students/roster_model.h"
#include "app/students/record_operations.h"
#include "app/students/roster_page.h"
#include "app/students/roster_service.h"
#include "common/gbk.h"

namespace {

using namespace sa;

constexpr int kPupils = 5000;
const QString kDatabase = QStringLiteral("sa_roster_benchmark");

db::ConnectionParams params(const QString& database) { return bench::serverParams(database); }

bool run(db::Connection& db, const QString& sql) {
  if (db.execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", sql.left(200).toUtf8().constData(), db.lastError().toUtf8().constData());
  return false;
}

// Five grades of twenty classes, 5,000 pupils (fifty a class) with every
// roster column filled the way a real school fills them.
bool makeSchool() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  return run(admin, QStringLiteral(
                        "insert into 班级表 (Class,ClassTutor,ClassID,GradeID) "
                        "select concat(g.seq,'年级',c.seq,'班'), concat('班主任',g.seq,'-',c.seq), c.seq, g.seq "
                        "from seq_1_to_5 g join seq_1_to_20 c")) &&
         run(admin, QStringLiteral(
                        "insert into 学籍表 (PersonalCode,StudentNumber,SN,IDcardNo,name,sex,nationality,birthday,"
                        "EntranceDate,Positon,HomeAddress,Telephone,class,ClassID,GradeID,TypeOfClass) "
                        "select concat(2025 - g, lpad(n, 4, '0')), concat(2019 + g, lpad(n, 5, '0')), concat('G', n), "
                        "concat('3307021', 2010 + g, lpad(n mod 10000, 7, '0')), "
                        "concat(substring('王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗', n mod 20 + 1, 1), "
                        "substring('浩子宇博俊明志晨嘉天思一家文泽睿欣梓雨诗', (n * 7) mod 20 + 1, 1), "
                        "substring('然轩航文杰强阳豪佑远怡涵萱琪瑶慧彤桐馨嫣', (n * 13) mod 20 + 1, 1)), "
                        "if(n mod 2 = 0, '男', '女'), if(n mod 61 = 0, '回族', '汉族'), "
                        "concat(2018 - g, '年', n mod 12 + 1, '月', n mod 28 + 1, '日'), concat(2025 - g, '年9月1日'), "
                        "if(n mod 45 = 1, '班长', '学生'), concat('金华市婺城区人民路', n, '号'), "
                        "concat('0579-8', 2000000 + n), concat(g, '年级', c, '班'), c, g, '无分类' "
                        "from (select seq as n, (seq - 1) mod 5 + 1 as g, (seq - 1) div 5 mod 20 + 1 as c "
                        "from seq_1_to_5000) p"));
}

void dropSchool() { bench::dropDatabase(kDatabase); }

// Milliseconds of every timed run of a measure, each with a floor fetch
// taken just before it: the other programs of a busy machine then weigh on
// both sides of the ratio alike.
struct Samples {
  std::vector<double> ours;
  std::vector<double> floor;
};
std::vector<double> floorTimes;
Samples loadTimes, repeatedTimes, firstTimes;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A bare client connection as ours opens it: gbk, the strict session, found rows.
struct BareClient {
  MYSQL* m = mysql_init(nullptr);
  BareClient() {
    const db::ConnectionParams p = params(kDatabase);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "gbk");
    const QByteArray mode = QByteArray("SET SESSION sql_mode='") + db::kSessionSqlMode + '\'';
    mysql_options(m, MYSQL_INIT_COMMAND, mode.constData());
    if (!mysql_real_connect(m, p.host.toUtf8().constData(), p.user.toUtf8().constData(),
                            p.password.toUtf8().constData(), p.database.toUtf8().constData(), p.port, nullptr,
                            CLIENT_FOUND_ROWS)) {
      std::fprintf(stderr, "bare client cannot connect: %s\n", mysql_error(m));
      mysql_close(m);
      m = nullptr;
    }
  }
  ~BareClient() {
    if (m) mysql_close(m);
  }
  // Sends the statement and walks every row; the rows read, or -1.
  int fetch(const QByteArray& sql, std::vector<QStringList>* keep = nullptr) {
    if (!m || mysql_real_query(m, sql.constData(), sql.size()) != 0) return -1;
    MYSQL_RES* res = mysql_store_result(m);
    if (!res) return -1;
    const unsigned fields = mysql_num_fields(res);
    int rows = 0;
    unsigned long bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      const unsigned long* lengths = mysql_fetch_lengths(res);
      for (unsigned i = 0; i < fields; ++i) bytes += lengths[i];
      if (keep) {
        QStringList cells;
        for (unsigned i = 0; i < fields; ++i) cells << gbk::decode(QByteArray(row[i], int(lengths[i])));
        keep->push_back(cells);
      }
      ++rows;
    }
    benchmark::DoNotOptimize(bytes);
    mysql_free_result(res);
    return rows;
  }
};

QByteArray rosterStatement() { return gbk::encode(students::wholeSchoolRosterSql()); }

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// One floor fetch outside the benchmark's timing, kept beside the samples.
void floorAlongside(benchmark::State& bench, BareClient& client, Samples& samples) {
  bench.PauseTiming();
  QElapsedTimer timer;
  timer.start();
  if (client.fetch(rosterStatement()) != kPupils) bench.SkipWithError("the bare client did not read every pupil");
  samples.floor.push_back(msSince(timer));
  bench.ResumeTiming();
}

struct Fixture {
  core::AppState state;
  ui::QuietPrompt prompt = bench::printingPrompt();
  Fixture() {
    state.schoolName = QStringLiteral("示范学校");
    if (!state.db.open(params(kDatabase))) std::fprintf(stderr, "cannot open %s\n", qPrintable(kDatabase));
  }
};

// Counts the paints of the table's viewport, so a click after which the rows
// were not painted is told rather than timed as if they were.
class PaintWatch : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The click and everything up to the painted table: the click's handler
// (statement, rows, model, heading and footer), then the viewport painted
// and the window's pending layout and paints done.
double clickToPainted(students::InSchoolRosterPage& page, QPushButton* all, PaintWatch& watch) {
  QElapsedTimer timer;
  timer.start();
  const int before = watch.paints;
  all->click();
  page.table()->viewport()->repaint();
  QApplication::processEvents();
  const double ms = msSince(timer);
  if (watch.paints == before) std::fprintf(stderr, "the table was not painted after the click\n");
  return ms;
}

void BM_Floor(benchmark::State& bench) {
  BareClient client;
  const QByteArray sql = rosterStatement();
  for (auto _ : bench) {
    QElapsedTimer timer;
    timer.start();
    if (client.fetch(sql) != kPupils) bench.SkipWithError("the bare client did not read every pupil");
    floorTimes.push_back(msSince(timer));
  }
  bench.counters["rows"] = kPupils;
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The statement and the rows read for the model: what "全部" costs before
// anything is drawn.
void BM_WholeSchoolRosterLoad(benchmark::State& bench) {
  Fixture f;
  BareClient client;
  for (auto _ : bench) {
    floorAlongside(bench, client, loadTimes);
    QElapsedTimer timer;
    timer.start();
    students::RosterData roster =
        students::loadRoster(f.state.db, students::wholeSchoolRosterSql(), students::inSchoolRosterColumns());
    loadTimes.ours.push_back(msSince(timer));
    if (roster.count() != kPupils) bench.SkipWithError("the roster did not list every pupil");
    benchmark::DoNotOptimize(roster.boys);
  }
  bench.counters["rows"] = kPupils;
}
BENCHMARK(BM_WholeSchoolRosterLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The main window after a login, the in-school roster opened from its menu
// (on the first class), as the office worker has it before pressing "全部".
struct ShownPage {
  Fixture f;
  QTemporaryDir dir;
  std::unique_ptr<core::MainWindow> window;
  students::InSchoolRosterPage* page = nullptr;
  QPushButton* all = nullptr;
  PaintWatch watch;
  bool opened = false;
  ShownPage() {
    f.state.appDir = dir.path();
    window = std::make_unique<core::MainWindow>(f.state, f.prompt);
    window->setSchoolName(f.state.schoolName);
    students::registerRecordOperations(*window, f.state, f.prompt);
    f.state.user.loggedIn = true;
    f.state.user.name = QStringLiteral("张老师");
    f.state.user.levelText = QStringLiteral("1111");
    f.state.user.level = core::levelNumber(f.state.user.levelText);
    window->applyLogin();
    window->resize(1200, 760);
    window->show();
    QApplication::processEvents();
    opened = window->runOperation(QStringLiteral("在校学生列表"));
    if (students::StudentPages* pages = students::StudentPages::of(*window)) page = pages->rosterPage();
    if (page) all = page->findChild<QPushButton*>(QStringLiteral("全部按钮"));
    opened = opened && page && all;
    if (opened) page->table()->viewport()->installEventFilter(&watch);
    QApplication::processEvents();
  }
};

// "全部" pressed for the first time on a page opened over a new connection.
void BM_WholeSchoolRosterWindowFirst(benchmark::State& bench) {
  BareClient client;
  for (auto _ : bench) {
    floorAlongside(bench, client, firstTimes);
    bench.PauseTiming();
    auto shown = std::make_unique<ShownPage>();
    if (!shown->opened) {
      bench.SkipWithError("the roster page did not open");
      return;
    }
    bench.ResumeTiming();
    firstTimes.ours.push_back(clickToPainted(*shown->page, shown->all, shown->watch));
    bench.PauseTiming();
    if (shown->page->model()->rowCount() != kPupils) bench.SkipWithError("the page did not list every pupil");
    shown.reset();
    QApplication::processEvents();
    bench.ResumeTiming();
  }
  bench.counters["rows"] = kPupils;
}
BENCHMARK(BM_WholeSchoolRosterWindowFirst)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The page as the office worker uses it: "全部" pressed again while the whole
// school is shown.
void BM_WholeSchoolRosterWindow(benchmark::State& bench) {
  ShownPage shown;
  if (!shown.opened) {
    bench.SkipWithError("the roster page did not open");
    return;
  }
  BareClient client;
  clickToPainted(*shown.page, shown.all, shown.watch);
  for (auto _ : bench) {
    floorAlongside(bench, client, repeatedTimes);
    repeatedTimes.ours.push_back(clickToPainted(*shown.page, shown.all, shown.watch));
    if (shown.page->model()->rowCount() != kPupils) bench.SkipWithError("the page did not list every pupil");
  }
  bench.counters["rows"] = kPupils;
}
BENCHMARK(BM_WholeSchoolRosterWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every cell the page shows, by row and roster column, equals the field the
// bare client fetched for that row.
bool shownEqualsFetched() {
  BareClient client;
  std::vector<QStringList> fetched;
  if (client.fetch(rosterStatement(), &fetched) != kPupils) return false;
  db::Connection probe;
  if (!probe.open(params(kDatabase))) return false;
  const QStringList names = probe.query(students::wholeSchoolRosterSql()).columns();
  ShownPage shown;
  if (!shown.opened) return false;
  clickToPainted(*shown.page, shown.all, shown.watch);
  const students::RosterModel* model = shown.page->model();
  if (model->rowCount() != int(fetched.size())) {
    std::fprintf(stderr, "the page shows %d rows, the server sent %d\n", model->rowCount(), int(fetched.size()));
    return false;
  }
  for (int c = 0; c < model->columnCount(); ++c) {
    const int field = names.indexOf(model->columns()[c].source);
    for (int r = 0; r < model->rowCount(); ++r) {
      const QString shownText = model->data(model->index(r, c)).toString();
      const QString fetchedText = field < 0 ? QString::number(r + 1) : fetched[size_t(r)].value(field);
      if (shownText != fetchedText) {
        std::fprintf(stderr, "row %d, column %s: shown \"%s\", fetched \"%s\"\n", r + 1,
                     qPrintable(model->columns()[c].heading), qPrintable(shownText), qPrintable(fetchedText));
        return false;
      }
    }
  }
  return true;
}

// The offscreen platform complains about window hints it cannot honour.
void quietOffscreen(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || text.contains(QStringLiteral("propagateSizeHints"))) return;
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietOffscreen);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!makeSchool()) {
    dropSchool();
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  const bool same = shownEqualsFetched();
  // Two ratios: to the floor's own run (the bare fetch over and over, as the
  // floor is usually quoted) and to the floor fetches taken between this
  // measure's runs.
  const double floor = median(floorTimes);
  std::printf("\n%-26s %9s %8s %11s %10s %5s\n", "whole-school roster", "median ms", "x floor", "beside (ms)",
              "x beside", "goal");
  std::printf("%-26s %9.2f\n", "floor (bare client fetch)", floor);
  auto line = [floor](const char* what, double ours, double beside, const char* goal) {
    if (floor > 0 && beside > 0)
      std::printf("%-26s %9.2f %8.2f %11.2f %10.2f %5s\n", what, ours, ours / floor, beside, ours / beside, goal);
  };
  line("load (statement and rows)", median(loadTimes.ours), median(loadTimes.floor), "");
  line("window, repeated", median(repeatedTimes.ours), median(repeatedTimes.floor), "2x");
  line("window, first", median(firstTimes.ours), median(firstTimes.floor), "3x");
  // The first click of the run, with the process's heap, fonts and pictures
  // still cold, beside the run's first bare fetch (cold the same way): one
  // sample each, so only a hint.
  if (!firstTimes.ours.empty() && !floorTimes.empty())
    line("window, first of the run", firstTimes.ours.front(), floorTimes.front(), "3x");
  std::printf("rows shown equal rows fetched: %s\n", same ? "yes" : "NO");
  benchmark::Shutdown();
  dropSchool();
  return same ? 0 : 1;
}
