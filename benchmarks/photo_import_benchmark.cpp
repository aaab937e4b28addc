// How fast the batch photo import stores a whole grade's photos from a local
// folder tree (one sub-folder per class), against the one-commit-per-file
// method the import was first written with, on the same generated photos.
// Both must leave identical photos in 学籍表; the ratio and photos per second
// are printed at the end. The target is at least 100 photos a second.
//
// The benchmark makes its own database `sa_photo_benchmark` and drops it at
// the end. The server is found from SA_BENCH_DB_HOST, _PORT, _USER and
// _PASSWORD (see bench_support.h), for example:
//
//   SA_DB_PORT=3312 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3312 build/benchmarks/photo_import_benchmark
#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "app/db/connection.h"
#include "app/students/photo_import_service.h"
#include "benchmarks/bench_support.h"

namespace {

using namespace sa;

// The benchmark's own database: makeSchool creates it, conn() opens it, and dropSchool drops it at
// the end.
const QString kDatabase = QStringLiteral("sa_photo_benchmark");
// The only grade whose pupils get photos. Its pupils are inserted without a StudentNumber. It is
// kept as text because both methods compare GradeID against a quoted value.
const QString kGrade = QStringLiteral("7");
constexpr int kClassesInGrade = 10;
constexpr int kPupilsPerClass = 50;
// Each class folder gets one extra file, n = 51, named 转来学生 plus the class number, which matches
// no pupil. report therefore expects ours.failed to equal exactly this count.
constexpr int kStrayFiles = 10;  // photos of nobody, one per class folder

// Allocated on the heap so the photo tree outlives both benchmarks. dropSchool deletes it, and
// that removes the folder.
QTemporaryDir* photoDir = nullptr;
// Counts the JPEG files actually written. It is both the expected total (510) and the numerator of
// every photos-per-second figure.
int photoFiles = 0;

bool run(db::Connection& db, const QString& sql) {
  if (db.execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", sql.left(200).toUtf8().constData(), db.lastError().toUtf8().constData());
  return false;
}

// A pupil's name: unique within the grade, readable.
QString pupilName(int cls, int n) {
  static const QString family = QStringLiteral("王李张刘陈杨黄赵吴周");
  static const QString given = QStringLiteral("浩子宇博俊明志晨嘉天思一家文泽睿欣梓雨诗");
  return QString(family[cls % 10]) + given[n % 20] + given[(n / 20 + cls) % 20] + QString::number(n);
}

// Ten grades of ten classes, 5,000 pupils; the photos of grade 7 as a class
// folder tree of JPEG files of a school camera's size.
bool makeSchool() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  // Builds 100 classes named like 3年级4班, then 4,500 pupils for every grade except 7. Their
  // StudentNumber is grade, two-digit class and three-digit pupil, so 3, 4, 5 gives 304005.
  if (!run(admin, QStringLiteral("insert into 班级表 (Class,GradeID,ClassID) select concat(g.seq,'年级',c.seq,'班'), g.seq, c.seq "
                                 "from seq_1_to_10 g join seq_1_to_10 c")) ||
      !run(admin, QStringLiteral("insert into 学籍表 (name,sex,class,GradeID,ClassID,StudentNumber) "
                                 "select concat('学生',g.seq,'-',c.seq,'-',n.seq),'男',concat(g.seq,'年级',c.seq,'班'),g.seq,c.seq,"
                                 "concat(g.seq,lpad(c.seq,2,'0'),lpad(n.seq,3,'0')) "
                                 "from seq_1_to_10 g join seq_1_to_10 c join seq_1_to_50 n where g.seq<>7")))
    return false;
  // Grade 7's 500 pupils are named by pupilName, so they go in as one quoted multi-row insert
  // rather than a generated select.
  QStringList rows;
  for (int c = 1; c <= kClassesInGrade; ++c)
    for (int n = 1; n <= kPupilsPerClass; ++n)
      rows << QStringLiteral("(%1,'男','7年级%2班','7','%2')").arg(admin.quoted(pupilName(c, n))).arg(c);
  if (!run(admin, QStringLiteral("insert into 学籍表 (name,sex,class,GradeID,ClassID) values ") + rows.join(QLatin1Char(','))))
    return false;

  photoDir = new QTemporaryDir;
  // A fixed seed makes every run write the same image bytes.
  QRandomGenerator random(7);
  QImage image(300, 400, QImage::Format_RGB32);
  for (int c = 1; c <= kClassesInGrade; ++c) {
    const QString folder = photoDir->filePath(QStringLiteral("七（%1）").arg(c));
    QDir().mkpath(folder);
    // Goes one past kPupilsPerClass; the last file in each folder is the stray photo.
    for (int n = 1; n <= kPupilsPerClass + 1; ++n) {
      // A face-sized blob over a noisy background compresses like a photo.
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Per-pixel noise in red and green, with blue rising by one every eight rows, keeps the
        // JPEG from compressing to almost nothing.
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb(120 + random.bounded(40), 140 + random.bounded(30), 160 + y / 8);
      }
      QPainter p(&image);
      p.setBrush(QColor(230, 190, 160));
      // The ellipse shifts with n and with the class, so no two photos are identical.
      p.drawEllipse(80 + n % 20, 60 + c * 3, 140, 180);
      p.end();
      const QString name = n <= kPupilsPerClass ? pupilName(c, n) : QStringLiteral("转来学生%1").arg(c);
      if (!image.save(folder + QLatin1Char('/') + name + QStringLiteral(".jpg"), "JPG", 85)) return false;
      ++photoFiles;
    }
  }
  // 10 × (50 + 10 / 10) = 510 files; any other count fails the setup.
  return photoFiles == kClassesInGrade * (kPupilsPerClass + kStrayFiles / kClassesInGrade);
}

void dropSchool() {
  bench::dropDatabase(kDatabase);
  delete photoDir;
}

// One shared connection for clearPhotos, storedPhotos and both imports. It is opened on first use
// and reopened whenever it is found closed.
db::Connection& conn() {
  static db::Connection db;
  if (!db.isOpen()) db.open(bench::serverParams(kDatabase));
  return db;
}

// Every pupil's ID with a digest of its photo.
QStringList storedPhotos() {
  QStringList out;
  // Ordering by ID and using '-' for a NULL photo lets the two methods' lists be compared line by
  // line over all 5,000 pupils.
  db::Result r = conn().query(QStringLiteral("select ID, ifnull(md5(Photo),'-') from 学籍表 order by ID"));
  while (r.next()) out << r.value(0) + QLatin1Char(':') + r.value(1);
  return out;
}

struct Outcome {
  double ms = -1;
  int processed = 0;
  int failed = 0;
  QStringList photos;
};
Outcome ours, reference;

// The method as first written: one statement and one commit per file, and
// one statement per report line, with a shared working table.
int referenceImport(db::Connection& db, int& failed) {
  // A scratch table, dropped before and after, that the per-class report pass below fills.
  db.execute(QStringLiteral("DROP TABLE IF EXISTS `tmp`;"));
  db.execute(QStringLiteral("CREATE TABLE `tmp` (`word` varchar(200) DEFAULT '0', `number` varchar(10) DEFAULT '0') "
                            "ENGINE=InnoDB DEFAULT CHARSET=gbk;"));
  QStringList files;
  QDirIterator it(photoDir->path(), {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  int n = 0;
  for (const QString& path : files) {
    ++n;
    QFile f(path);
    const bool read = f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    // The class number comes from the parent folder's name. A file updates the pupil of that name,
    // class and grade. failed counts only an unreadable file or a statement that reports failure.
    const QString folder = QFileInfo(path).dir().dirName();
    const QString cls = students::classNumberOfFolder(folder);
    if (!read || !db.executeWithBlob(QStringLiteral("update 学籍表 set Photo=? where name=%1 and ClassID=%2 and GradeID=%3")
                                         .arg(db.quoted(QFileInfo(path).completeBaseName()), db.quoted(cls),
                                              db.quoted(kGrade)),
                                     bytes))
      ++failed;
  }
  // A report pass per class that queries duplicate names and pupils still without a photo. The
  // results are discarded but included in the timing.
  for (int k = 1; k <= kClassesInGrade; ++k) {
    const QString where = QStringLiteral(" where ClassID='%1' and GradeID='%2' ").arg(k).arg(kGrade);
    db.execute(QStringLiteral("truncate tmp;"));
    db.execute(QStringLiteral("insert into tmp  select `name` ,count(`name`) as aa  from 学籍表") + where + QStringLiteral(" group by name;"));
    db.query(QStringLiteral("select * from tmp where number>1 order by number desc;"));
    db.query(QStringLiteral("select name from 学籍表") + where + QStringLiteral("and (Photo is null or Photo ='');"));
  }
  db.execute(QStringLiteral("DROP TABLE IF EXISTS `tmp`;"));
  return n;
}

// Resets every photo to NULL outside the timed span, so each iteration stores into empty rows.
void clearPhotos(benchmark::State& state) {
  state.PauseTiming();
  if (!conn().execute(QStringLiteral("update 学籍表 set Photo=NULL"))) state.SkipWithError("cannot clear the photos");
  state.ResumeTiming();
}

void importOurs(benchmark::State& state) {
  ui::QuietPrompt prompt = bench::printingPrompt();
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    clearPhotos(state);
    QElapsedTimer timer;
    timer.start();
    // Imports the whole of grade 7 from the folder tree, matching files to pupils by name and
    // reading JPEG files.
    const students::PhotoImportResult r = students::importPhotos(
        conn(), prompt, {kGrade, students::kWholeGrade, photoDir->path(), students::PhotoKey::Name, students::PhotoType::Jpg});
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    ours.processed = r.processed;
    ours.failed = r.failed;
  }
  // The average over the iterations. The stored photos are read once, after the last iteration.
  ours.ms = total / runs;
  ours.photos = storedPhotos();
  // kIsRate divides by the benchmark's elapsed time; with 5 iterations that is 2,550 files over
  // the total.
  state.counters["photos/s"] = benchmark::Counter(double(photoFiles) * runs, benchmark::Counter::kIsRate);
}

void importReference(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    clearPhotos(state);
    QElapsedTimer timer;
    timer.start();
    reference.failed = 0;
    reference.processed = referenceImport(conn(), reference.failed);
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
  }
  reference.ms = total / runs;
  reference.photos = storedPhotos();
  state.counters["photos/s"] = benchmark::Counter(double(photoFiles) * runs, benchmark::Counter::kIsRate);
}

bool report() {
  if (ours.ms < 0 || reference.ms < 0) {
    std::printf("\nnot both run\n");
    return false;
  }
  // Counts the pupils whose entry ends in a 32-hex-digit MD5, that is, who have a stored photo;
  // 500 are expected.
  const int stored = int(ours.photos.filter(QRegularExpression(QStringLiteral(":[0-9a-f]{32}$"))).size());
  // The results count as identical only if both methods produced the same digests and exactly the
  // 500 grade-7 pupils have photos.
  const bool identical = ours.photos == reference.photos && stored == kClassesInGrade * kPupilsPerClass;
  std::printf("\n%-26s %10s %14s %8s %12s  %s\n", "operation", "ours (ms)", "reference (ms)", "ratio", "ours photo/s",
              "results");
  std::printf("%-26s %10.1f %14.1f %7.2fx %12.0f  %s, %d pupils compared, %d photos stored\n",
              "whole grade, 510 files", ours.ms, reference.ms, reference.ms / ours.ms, photoFiles * 1000.0 / ours.ms,
              identical ? "identical" : "DIFFERENT", int(ours.photos.size()), stored);
  std::printf("files processed: ours %d (%d failed: no such pupil), reference %d (%d failed)\n", ours.processed,
              ours.failed, reference.processed, reference.failed);
  // Passes only if the results are identical, exactly the 10 stray files failed, and the rate
  // reaches 100 a second. For example, 510 files in 4,000 ms is 127.5 per second.
  return identical && ours.failed == kStrayFiles && photoFiles * 1000.0 / ours.ms >= 100;
}

}  // namespace

int main(int argc, char** argv) {
  // QGuiApplication needs a platform plugin for the QImage and QPainter work. offscreen lets it
  // start without a display unless the caller chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // If setup fails partway, dropSchool still removes whatever was made.
  if (!makeSchool()) {
    std::fprintf(stderr, "cannot make the school and its photos\n");
    dropSchool();
    return 1;
  }
  // Fixed iteration counts: ours runs 5 times, the reference 3 times.
  benchmark::RegisterBenchmark("ours/whole grade photo import", importOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("reference/whole grade photo import", importReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RunSpecifiedBenchmarks();
  // report runs only after both benchmarks and reads the global outcomes they filled; the school
  // is dropped whatever the result.
  const bool ok = report();
  dropSchool();
  return ok ? 0 : 1;
}
