// How long saving an arrangement of 5,000 candidates into a sheet, merging an
// A/B examination, importing a sheet into 学籍表 and checking a sheet against
// 学籍表 take on a generated school of 5,000
// candidates in 100 classes with 13 subjects: our way (the sheet service, on
// sheets with their secondary indexes) beside the reference way (one
// multi-table update per operation, as the sheets were first handled, on
// copies of the same sheets with only their primary key; for the arrangement,
// one insert per candidate after emptying the sheet). Both run on the
// same data in the same run, each from the same starting state; the rows they
// leave are compared one by one and the ratio of the times is printed at the
// end.
//
// The benchmark makes its own database `sa_exam_benchmark` (never touching
// didododederaz), fills it, and drops it at the end. The server is found from
// SA_BENCH_DB_HOST, SA_BENCH_DB_PORT, SA_BENCH_DB_USER and
// SA_BENCH_DB_PASSWORD (defaults 127.0.0.1, 3306, root, schooladmin-root):
//
//   SA_DB_PORT=3312 scripts/db.sh start /tmp/bench-db
//   SA_BENCH_DB_PORT=3312 build-bench/benchmarks/exam_sheet_benchmark
//
// Where our way deliberately differs, the data keeps the comparison exact:
// - The school is one grade (one section: 高中1年级, classes 1..100, 理本 and
//   文本), so the reference import, which clears the whole grade, and ours,
//   which clears the sheet's classes, clear the same pupils.
// - Admission numbers are unique in every sheet: ours matches shared numbers
//   by name as well, the reference merge does not.
// - No pupil has an identity card or code that is "0" or empty: ours skips
//   sheet rows with such keys, the reference check would match them to such
//   pupils.
// - Names are unique, so matching by name gives one pupil either way.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cstdio>
#include <functional>

#include "benchmarks/bench_support.h"
#include "app/db/connection.h"
#include "app/exams/arrangement_save.h"
#include "app/exams/exam_school_generator.h"
#include "app/exams/score_sheet_service.h"
#include "app/exams/score_table.h"
#include "app/exams/sheet_register.h"

namespace {

using namespace sa;

constexpr int kCandidates = 5000;
constexpr int kClasses = 100;
constexpr int kOurIterations = 5;
const QString kDatabase = QStringLiteral("sa_exam_benchmark");

db::ConnectionParams params(const QString& database) { return bench::serverParams(database); }


db::Connection& conn() {
  static db::Connection c;
  return c;
}

bool run(const QString& sql) {
  if (conn().execute(sql)) return true;
  std::fprintf(stderr, "%s\n  failed: %s\n", sql.left(300).toUtf8().constData(), conn().lastError().toUtf8().constData());
  return false;
}

// The reference statements run longer than the application's connection
// waits for an answer (30 s), so they get a session of their own, set up like
// the application's but patient.
db::Connection& patient() {
  static db::Connection c;
  return c;
}

// The first field of the first row on the patient session, or nullopt.
std::optional<QString> patientValue(const QString& sql) {
  db::Result r = patient().query(sql);
  if (!r) {
    std::fprintf(stderr, "%s\n  failed: %s\n", sql.left(300).toUtf8().constData(), patient().lastError().toUtf8().constData());
    return std::nullopt;
  }
  return r.atRow() ? r.value(0) : QString();
}

QString name(const QString& table) { return db::quoteName(table); }

// The rows of a table as texts over the given columns, in ID order.
QStringList rowsOf(const QString& table, const QStringList& columns) {
  QStringList fields{QStringLiteral("ID")};
  for (const QString& c : columns) fields << QStringLiteral("ifnull(%1,'~')").arg(c);
  db::Result r = conn().query(QStringLiteral("select concat_ws('|',%1) from %2 order by ID;").arg(fields.join(QLatin1Char(',')), name(table)));
  QStringList out;
  while (r.next()) out << r.value(0);
  if (!r) std::fprintf(stderr, "reading %s failed: %s\n", qPrintable(table), qPrintable(conn().lastError()));
  return out;
}

// A copy of a table with the same columns and rows.
bool copyTable(const QString& from, const QString& to, bool withIndexes) {
  if (!run(QStringLiteral("drop table if exists %1;").arg(name(to)))) return false;
  if (withIndexes) {
    if (!run(QStringLiteral("create table %1 like %2;").arg(name(to), name(from)))) return false;
  } else {
    // The sheet's columns with the primary key and no other index.
    QString definition = exams::scoreTableDefinition(to);
    definition.remove(QRegularExpression(QStringLiteral(",\\s*KEY `[^`]+` \\([^)]*\\)")));
    if (!run(definition)) return false;
  }
  return run(QStringLiteral("insert into %1 select * from %2;").arg(name(to), name(from)));
}

bool refill(const QString& table, const QString& from) {
  return run(QStringLiteral("delete from %1;").arg(name(table))) &&
         run(QStringLiteral("insert into %1 select * from %2;").arg(name(table), name(from)));
}

// ---- The school and the starting states ----------------------------------------------

exams::ExamSchool school;

QStringList rollColumns() {
  QStringList c = exams::slotColumns(QStringLiteral("MidTerm"));
  c << QStringLiteral("Total") << QStringLiteral("MidClassPlace") << QStringLiteral("MidGradePlace");
  return c;
}
QStringList mergedColumns() {
  QStringList c{QStringLiteral("ExamCode")};
  return c << exams::slotColumns();
}
QStringList identityColumns() {
  return {QStringLiteral("PersonalCode"), QStringLiteral("name"), QStringLiteral("class"), QStringLiteral("ClassID"),
          QStringLiteral("GradeID"), QStringLiteral("TypeOfClass"), QStringLiteral("IDcardNo")};
}

QString ordinary() { return school.ordinary.names.table; }
QString arrangement() { return QStringLiteral("arrangement"); }
QString combined() { return school.combined.names.table; }
QString ref(const QString& table) { return QStringLiteral("ref") + table; }
QString start(const QString& table) { return QStringLiteral("start") + table; }
QString pristine(const QString& table) { return QStringLiteral("pristine") + table; }

bool makeSchool() {
  db::Connection admin;
  if (!bench::freshDatabase(admin, kDatabase)) return false;
  db::ConnectionParams patientParams = params(kDatabase);
  patientParams.readTimeout = 900;
  if (!conn().open(params(kDatabase)) || !patient().open(patientParams)) return false;

  exams::ExamSchoolSize size;
  size.candidates = kCandidates;
  size.classes = kClasses;
  size.grades = {QStringLiteral("高中1年级")};
  QElapsedTimer timer;
  timer.start();
  school = exams::generateExamSchool(conn(), size);
  if (!school.ok()) {
    std::fprintf(stderr, "cannot generate the school: %s\n", school.error.toUtf8().constData());
    return false;
  }
  std::printf("Generated school: %d pupils in %d classes, sheets %s and %s (A/B), in %lld ms\n", school.pupils,
              school.classes, qPrintable(ordinary()), qPrintable(combined()), timer.elapsed());

  // Starting states. The combined sheet as generated (parts filled, not
  // merged). The ordinary sheet, for the checks, with stale rows as a check
  // finds them: every tenth row without its class, some with a code or an
  // identity card that no pupil has.
  const QString o = name(ordinary());
  if (!run(QStringLiteral("create table %1 like %2;").arg(name(start(ordinary())), o)) ||
      !run(QStringLiteral("insert into %1 select * from %2;").arg(name(start(ordinary())), o)) ||
      !run(QStringLiteral("update %1 set class='',ClassID=0,TypeOfClass='无分类' where ID mod 10=0;").arg(name(start(ordinary())))) ||
      !run(QStringLiteral("update %1 set PersonalCode=PersonalCode+900000000 where ID mod 10=5;").arg(name(start(ordinary())))) ||
      !run(QStringLiteral("update %1 set IDcardNo=concat(left(IDcardNo,17),'Y') where ID mod 10=7;").arg(name(start(ordinary())))) ||
      !copyTable(ordinary(), pristine(ordinary()), true) || !copyTable(combined(), start(combined()), true))
    return false;
  // The reference way's sheets: copies without secondary indexes.
  for (const QString& t : {ordinary(), combined(), combined() + QStringLiteral("_a"), combined() + QStringLiteral("_b")})
    if (!copyTable(t, ref(t), false)) return false;
  // The empty sheets an arrangement is saved into, both with the sheet's
  // definition: only the way of writing differs.
  if (!run(exams::scoreTableDefinition(arrangement())) || !run(exams::scoreTableDefinition(ref(arrangement())))) return false;
  // 学籍表's score columns as the school starts.
  return run(QStringLiteral("create table start_roll select ID,%1 from 学籍表;").arg(rollColumns().join(QLatin1Char(','))));
}

bool restoreRoll() {
  QStringList sets;
  for (const QString& c : rollColumns()) sets << QStringLiteral("p.%1=s.%1").arg(c);
  return run(QStringLiteral("update 学籍表 p join start_roll s on s.ID=p.ID set %1;").arg(sets.join(QLatin1Char(','))));
}

void dropSchool() { bench::dropDatabase(kDatabase); }

// ---- The operations, both ways ---------------------------------------------------------

struct Operation {
  QString title;
  std::function<bool()> restore;               // the starting state of both ways
  std::function<bool()> ours, reference;
  std::function<QStringList(bool ours)> rows;  // what each way leaves
  QStringList startRows;                       // before either ran
};

exams::SheetRow sheetRow(const QString& table) { return exams::readSheet(conn(), table).value_or(exams::SheetRow{}); }

// The arrangement of the ordinary sheet's candidates: numbered and seated.
const QVector<exams::Candidate>& candidates() {
  static ui::QuietPrompt quiet;
  static const QVector<exams::Candidate> list = exams::readSheetBack(conn(), quiet, ordinary()).value_or(QVector<exams::Candidate>{});
  return list;
}

// One insert per candidate, as the list was first saved.
bool referenceSave(const QString& t) {
  if (!patient().execute(QStringLiteral("truncate %1 ;").arg(name(t)))) return false;
  auto v = [](const QString& s) { return conn().quoted(s); };
  for (const exams::Candidate& c : candidates())
    if (!patient().execute(QStringLiteral("insert into %1 (name,LastPlace,TypeOfClass,ExamCode,DeskNo,ExamRoom,OtherInfo,PersonalCode,"
                                          "ClassID,GradeID,IDcardNo,class) values (%2)")
                               .arg(name(t), QStringList{v(c.name), v(c.lastPlace), v(c.category), v(c.examCode), v(c.desk),
                                                         v(c.room), v(c.otherInfo), v(c.personalCode), v(c.classId),
                                                         v(c.gradeId), v(c.idCard), v(c.className)}
                                                 .join(QLatin1Char(',')))))
      return false;
  return true;
}

QStringList arrangementColumns() {
  return {QStringLiteral("name"),     QStringLiteral("LastPlace"),    QStringLiteral("TypeOfClass"), QStringLiteral("ExamCode"),
          QStringLiteral("DeskNo"),   QStringLiteral("ExamRoom"),     QStringLiteral("OtherInfo"),   QStringLiteral("PersonalCode"),
          QStringLiteral("ClassID"),  QStringLiteral("GradeID"),      QStringLiteral("IDcardNo"),    QStringLiteral("class")};
}

// "update <T>,<T>_a,<T>_b set <T>.subject1=<T>_a.Subject1+<T>_b.Subject1, ..."
QString referenceMerge(const QString& t) {
  QStringList sets;
  for (int i = 1; i <= exams::kSubjectSlots; ++i)
    sets << QStringLiteral("%1.%2=%1_a.Subject%3+%1_b.Subject%3").arg(t, i == 1 ? QStringLiteral("subject1") : QStringLiteral("Subject%1").arg(i)).arg(i);
  return QStringLiteral("update %1,%1_a,%1_b set %2 where %1.ExamCode=%1_a.ExamCode  and %1.ExamCode=%1_b.ExamCode;").arg(t, sets.join(QLatin1Char(',')));
}

bool referenceImport(const QString& sheetTable, const QString& t) {
  const std::optional<QString> grade =
      patientValue(QStringLiteral("select GradeID from 登分表记录 where TableEnglishName='%1';").arg(conn().esc(sheetTable)));
  if (!grade || grade->isEmpty()) return false;
  QStringList clear, copy;
  for (int i = 1; i <= exams::kSubjectSlots; ++i) {
    clear << QStringLiteral("MidTerm%1='0'").arg(i);
    copy << QStringLiteral("学籍表.MidTerm%1=%2.Subject%1").arg(i).arg(t);
  }
  clear << QStringLiteral("Total='0'");
  copy << QStringLiteral("学籍表.MidClassPlace=%1.ClassPlace").arg(t) << QStringLiteral("学籍表.MidGradePlace=%1.GradePlace").arg(t);
  return patient().execute(QStringLiteral("update 学籍表 set %1 where GradeID='%2';").arg(clear.join(QLatin1Char(',')), *grade)) &&
         patient().execute(QStringLiteral("update 学籍表,%1 set %2 where 学籍表.PersonalCode= %1.PersonalCode and 学籍表.name= %1.name;")
                               .arg(t, copy.join(QLatin1Char(',')))) &&
         patient().execute(QStringLiteral("update 登分表记录 set OpenOrNot='yes' where TableEnglishName='%1';").arg(conn().esc(sheetTable)));
}

// The check keys as one multi-table statement each.
QString referenceCheck(exams::CheckKey key, const QString& t) {
  switch (key) {
    case exams::CheckKey::IdCard:
      return QStringLiteral("update 学籍表,%1 set %1.class=学籍表.class,%1.ClassID=学籍表.ClassID,%1.GradeID=学籍表.GradeID,"
                            "%1.TypeOfClass=学籍表.TypeOfClass,%1.PersonalCode=学籍表.PersonalCode where %1.IDcardNo=学籍表.IDcardNo;").arg(t);
    case exams::CheckKey::Code:
      return QStringLiteral("update 学籍表,%1 set %1.class=学籍表.class,%1.ClassID=学籍表.ClassID,%1.GradeID=学籍表.GradeID,"
                            "%1.TypeOfClass=学籍表.TypeOfClass,%1.IDcardNo=学籍表.IDcardNo where %1.PersonalCode=学籍表.PersonalCode;").arg(t);
    default:
      return QStringLiteral("update 学籍表,%1 set %1.class=学籍表.class,%1.ClassID=学籍表.ClassID,%1.TypeOfClass=学籍表.TypeOfClass,"
                            "%1.IDcardNo=学籍表.IDcardNo,%1.PersonalCode=学籍表.PersonalCode where %1.name=学籍表.name and "
                            "%1.GradeID=学籍表.GradeID;").arg(t);
  }
}

QList<Operation>& operations() {
  static QList<Operation> list;
  return list;
}

void defineOperations() {
  static ui::QuietPrompt prompt = bench::printingPrompt(true);  // errors only; the check leaves 班级表 alone
  const QString c = combined(), o = ordinary(), a = arrangement();
  static ui::QuietPrompt yes({}, true);  // confirms the save
  operations() << Operation{
      QStringLiteral("save 5,000 candidates"),
      // Emptied by truncate, so both start numbering rows at 1382.
      [a] { return run(QStringLiteral("truncate %1;").arg(name(a))) && run(QStringLiteral("truncate %1;").arg(name(ref(a)))); },
      [a] {
        exams::SheetRow target;
        target.table = target.display = a;
        return exams::saveArrangement(conn(), yes, target, candidates(), true);
      },
      [a] { return referenceSave(ref(a)); },
      [a](bool ours) { return rowsOf(ours ? a : ref(a), arrangementColumns()); },
      {}};
  operations() << Operation{
      QStringLiteral("merge A/B"),
      [c] { return refill(c, start(c)) && refill(ref(c), start(c)); },
      [c] { return exams::mergeParts(conn(), prompt, sheetRow(c)); },
      [c] { return patient().execute(referenceMerge(ref(c))); },
      [c](bool ours) { return rowsOf(ours ? c : ref(c), mergedColumns()); },
      {}};
  operations() << Operation{
      QStringLiteral("import into the roll"),
      [o] { return refill(o, pristine(o)) && refill(ref(o), pristine(o)) && restoreRoll(); },
      [o] { return exams::importIntoRoll(conn(), prompt, sheetRow(o), exams::ImportTarget::MidTerm, {}); },
      [o] { return referenceImport(o, ref(o)); },
      [](bool) { return rowsOf(QStringLiteral("学籍表"), rollColumns()); },
      {}};
  const QList<std::pair<exams::CheckKey, QString>> keys = {{exams::CheckKey::IdCard, QStringLiteral("check by identity card")},
                                                           {exams::CheckKey::Code, QStringLiteral("check by personal code")},
                                                           {exams::CheckKey::Name, QStringLiteral("check by name")}};
  for (const auto& [key, title] : keys)
    operations() << Operation{
        title,
        [o] { return refill(o, start(o)) && refill(ref(o), start(o)); },
        [o, key] { return exams::checkSheet(conn(), prompt, sheetRow(o), key); },
        [o, key] { return patient().execute(referenceCheck(key, ref(o))); },
        [o](bool ours) { return rowsOf(ours ? o : ref(o), identityColumns()); },
        {}};
}

struct Outcome {
  double ms = -1;
  QStringList rows;
};
QHash<QString, Outcome> outcomes;  // "<title>/ours", "<title>/reference"

// The first row where two results differ, or "" when they agree.
QString firstDifference(const QStringList& a, const QStringList& b) {
  if (a.size() != b.size()) return QStringLiteral("%1 rows against %2").arg(a.size()).arg(b.size());
  for (int i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return a[i] + QStringLiteral("  <>  ") + b[i];
  return {};
}

void measure(benchmark::State& state, int index, bool ours) {
  Operation& op = operations()[index];
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!op.restore()) {
      state.SkipWithError("could not restore the starting state");
      break;
    }
    if (op.startRows.isEmpty()) op.startRows = op.rows(ours);
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    const bool ok = ours ? op.ours() : op.reference();
    total += double(timer.nsecsElapsed()) / 1e6;
    ++runs;
    if (!ok) {
      state.SkipWithError("the operation failed");
      break;
    }
  }
  state.counters["rows"] = kCandidates;
  if (runs == 0) return;
  Outcome& mine = outcomes[op.title + (ours ? QStringLiteral("/ours") : QStringLiteral("/reference"))];
  mine.ms = total / runs;
  mine.rows = op.rows(ours);
  if (mine.rows == op.startRows) state.SkipWithError("the operation changed nothing");
  const Outcome& other = outcomes.value(op.title + (ours ? QStringLiteral("/reference") : QStringLiteral("/ours")));
  if (other.ms >= 0 && !firstDifference(mine.rows, other.rows).isEmpty()) state.SkipWithError("the two ways disagree");
}

void registerAll() {
  for (int i = 0; i < operations().size(); ++i) {
    const QByteArray title = operations()[i].title.toUtf8();
    benchmark::RegisterBenchmark(("ours/" + title).constData(), [i](benchmark::State& s) { measure(s, i, true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kOurIterations);
    // The reference statements compare every row with every row: once is enough.
    benchmark::RegisterBenchmark(("reference/" + title).constData(), [i](benchmark::State& s) { measure(s, i, false); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

bool report() {
  bool same = true;
  std::printf("\n%-26s %12s %14s %9s  %s\n", "operation", "ours (ms)", "reference (ms)", "ratio", "results");
  for (const Operation& op : operations()) {
    const Outcome ours = outcomes.value(op.title + QStringLiteral("/ours"));
    const Outcome reference = outcomes.value(op.title + QStringLiteral("/reference"));
    if (ours.ms < 0 || reference.ms < 0) {
      std::printf("%-26s %12s %14s %9s  not both run\n", qPrintable(op.title), "", "", "");
      continue;
    }
    const QString difference = firstDifference(ours.rows, reference.rows);
    int changed = 0;
    for (int i = 0; i < ours.rows.size(); ++i) changed += i >= op.startRows.size() || ours.rows[i] != op.startRows[i];
    same = same && difference.isEmpty();
    std::printf("%-26s %12.1f %14.1f %8.0fx  %s\n", qPrintable(op.title), ours.ms, reference.ms, reference.ms / ours.ms,
                difference.isEmpty() ? qPrintable(QStringLiteral("identical, %1 rows compared, %2 changed").arg(ours.rows.size()).arg(changed))
                                     : qPrintable(QStringLiteral("DIFFERENT: ") + difference));
  }
  return same;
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
  defineOperations();
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const bool same = report();
  conn().close();
  dropSchool();
  return same ? 0 : 1;
}
