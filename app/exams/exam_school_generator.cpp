/*
 * Fills the database with a demonstration school and its examinations, reproducibly from seeds.
 * generateExamSchool requires an empty database and writes classes, pupils, total rules and
 * ranking bases in one transaction. It then calls addScoredSheet twice: once for an ordinary sheet
 * and once for a sheet entered in two batches. addScoredSheet reads pupils and class subjects and
 * scores them with Rng and textHash, so the same seed and pupils give the same data. It then
 * creates the sheet, inserts its rows and full-mark records and may rank it, removing the sheet's
 * tables and records on any failure. writeMissingTotalRules adds total rules to an existing
 * school's classes whose Total1 is empty, and errors travel as text through the optional error
 * pointer.
 */
#include "app/exams/exam_school_generator.h"

#include "app/exams/ranking_service.h"
#include "app/exams/sheet_register.h"
#include "app/exams/total_shapes.h"
#include "app/ui/quiet_prompt.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <utility>

#include "app/exams/score_sheet_service.h"
#include "app/exams/score_table.h"
#include "app/ui/quiet_prompt.h"
#include "common/date_text.h"
#include "common/digit_runs.h"

namespace sa::exams {

namespace {

// ---- Deterministic numbers -------------------------------------------------------
//
// Our own generator and hash: the standard distributions and qHash differ
// between library versions and processes, and the data must not.

quint64 mix(quint64 x) {
  // Scrambles x with fixed shifts and multipliers so neighbouring inputs give unrelated outputs;
  // the result depends on x alone.
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Counter-based: each next() mixes the incremented state, so a seed fixes the whole sequence, and
// differently seeded generators run independently.
class Rng {
 public:
  explicit Rng(quint64 seed) : state_(seed) {}
  quint64 next() { return mix(state_++ * 0x2545F4914F6CDD1DULL); }
  // Returns 0..n-1 by modulo; for n of 1 or less it returns 0 without drawing, so the sequence
  // does not advance.
  int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }

 private:
  quint64 state_;
};

// Unlike qHash, the result is the same in every run and process; the final mix spreads texts that
// differ in one character.
quint64 textHash(const QString& text) {
  quint64 h = 0xCBF29CE484222325ULL;  // FNV-1a over the UTF-16 units
  for (const QChar c : text) {
    h ^= c.unicode();
    h *= 0x100000001B3ULL;
  }
  return mix(h);
}

// ---- Statements ------------------------------------------------------------------------


bool failed(QString* error, const QString& text) {
  // Stores the text only when the caller asked for it and returns false, so callers can write
  // return failed(...).
  if (error) *error = text;
  return false;
}

bool run(db::Connection& db, const QString& sql, QString* error) {
  if (db.execute(sql)) return true;
  // The error starts with at most the first 160 characters of the statement, followed by the
  // database's message.
  return failed(error, sql.left(160) + QStringLiteral(": ") + db.lastError());
}

// Rows in statements of a few hundred each: one round trip per batch instead
// of one per row.
bool insertRows(db::Connection& db, const QString& table, const QStringList& columns, const QList<QStringList>& rows,
                QString* error) {
  // 1000 rows run as statements of 400, 400 and 200; no rows means no statement and success. Every
  // value is quoted as text, and the first failing batch stops the rest.
  constexpr int kBatch = 400;
  const QString head =
      QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(db::quoteName(table), columns.join(QLatin1Char(',')));
  for (int from = 0; from < rows.size(); from += kBatch) {
    QStringList tuples;
    for (int i = from; i < std::min<int>(rows.size(), from + kBatch); ++i) {
      QStringList quoted;
      for (const QString& v : rows[i]) quoted << db.quoted(v);
      tuples << QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (!run(db, head + tuples.join(QLatin1Char(',')), error)) return false;
  }
  return true;
}

// Empty number columns are stored as "0".
QString orZero(const QString& number) { return number.isEmpty() ? QStringLiteral("0") : number; }

// A score in half points as the sheet stores it.
QString scoreText(int halves) {
  // 171 halves read "85.5"; 170 read "85".
  return QString::number(halves / 2) + ((halves % 2) ? QStringLiteral(".5") : QString());
}



// ---- Candidates and their scores ------------------------------------------------------------

struct Candidate {
  QString code, name, cls, classId, gradeId, type, idCard;
  // kSubjectSlots entries after scoring; 0 for a slot with no paper or an absence, written as "0".
  QList<int> halves;  // one per slot, half points
};

using FullMark = std::function<int(const QString&, const QString&)>;

int fullMarkOf(const FullMark& fullMark, const QString& cls, const QString& subject) {
  // Without a full-mark function every paper is out of 100.
  return fullMark ? fullMark(cls, subject) : 100;
}

bool hasPaper(const QString& subject, const QStringList& unscored) {
  // A slot has a paper when it names a subject that is not in the plan's unscored list.
  return !subject.isEmpty() && !unscored.contains(subject);
}

// Subject names of every class, slots 1..20.
std::optional<QHash<QString, QStringList>> classSubjects(db::Connection& db) {
  // Column 0 is the class and columns 1..kSubjectSlots are the slot subjects; a repeated class
  // name keeps the last row read.
  db::Result r = db.query(QStringLiteral("select Class,%1 from 班级表;").arg(slotColumns().join(QLatin1Char(','))));
  if (!r) return std::nullopt;
  QHash<QString, QStringList> out;
  while (r.next()) {
    QStringList names;
    for (int s = 1; s <= kSubjectSlots; ++s) names << r.value(s);
    out.insert(r.value(0), names);
  }
  return out;
}

// A pupil's ability (per mille of the full mark) follows from the pupil, so a
// strong pupil stays strong from one examination to the next; the day's form
// comes from the plan's seed.
void scoreCandidates(QList<Candidate>& candidates, const QHash<QString, QStringList>& subjects,
                     const ScoredSheetPlan& plan) {
  // The plan's seed is xored with a constant, so this sequence differs from the seating shuffle
  // drawn from the same seed.
  Rng rng(mix(plan.seed) ^ 0x5C0AE5ULL);
  for (int i = 0; i < candidates.size(); ++i) {
    Candidate& c = candidates[i];
    c.halves = QList<int>(kSubjectSlots, 0);
    const QStringList names = subjects.value(c.cls);
    // Every 37th or so is tied with the candidate before on every paper.
    if (i > 0 && candidates[i - 1].cls == c.cls && rng.below(37) == 0) {
      c.halves = candidates[i - 1].halves;
      continue;
    }
    // The halves were zeroed above, so absence from the whole examination leaves every slot at 0.
    if (rng.below(250) == 0) continue;  // absent from the whole examination
    // textHash % 601 gives 0..600, so ability runs from 350 to 950 per mille.
    const int ability = 350 + int(textHash(c.code + QLatin1Char('/') + c.name) % 601);
    for (int s = 0; s < kSubjectSlots; ++s) {
      const QString subject = s < names.size() ? names[s] : QString();
      if (!hasPaper(subject, plan.unscored)) continue;
      // Three draws of 0..100 minus 150 give -150..150, most often near 0.
      const int spread = rng.below(101) + rng.below(101) + rng.below(101) - 150;  // about ±15 %
      if (rng.below(100) == 0) continue;  // absent from this paper
      const int perMille = std::clamp(ability + spread, 50, 1000);
      const int full = fullMarkOf(plan.fullMark, c.cls, subject);
      // Rounded to half points: a full mark of 150 at 700 per mille gives (210000+500)/1000 = 210
      // halves, i.e. 105.
      c.halves[s] = (2 * full * perMille + 500) / 1000;
    }
  }
}

std::optional<QList<Candidate>> readCandidates(db::Connection& db, const QString& condition) {
  // The condition is pasted after "where" as given, and empty means every pupil. The order keeps
  // each class together, which the tie rule and writeFullMarks' category order rely on.
  db::Result r = db.query(QStringLiteral("select PersonalCode,name,class,ClassID,GradeID,TypeOfClass,IDcardNo from 学籍表 %1 "
                                         "order by GradeID+0,ClassID+0,class,PersonalCode+0,name;")
                              .arg(condition.isEmpty() ? QString() : QStringLiteral("where ") + condition));
  if (!r) return std::nullopt;
  QList<Candidate> out;
  while (r.next())
    out.append({orZero(r.value(0)), r.value(1), r.value(2), orZero(r.value(3)), orZero(r.value(4)), r.value(5), r.value(6), {}});
  return out;
}

QStringList sheetColumns(bool withScores) {
  QStringList columns{QStringLiteral("PersonalCode"), QStringLiteral("name"), QStringLiteral("class"),
                      QStringLiteral("ExamCode"), QStringLiteral("DeskNo"), QStringLiteral("ExamRoom")};
  // Slot columns appear only when the table holds scores: a two-batch main sheet has none, but its
  // batches do.
  if (withScores) columns << slotColumns();
  columns << QStringLiteral("LastPlace") << QStringLiteral("ClassID") << QStringLiteral("GradeID")
          << QStringLiteral("IDcardNo") << QStringLiteral("TypeOfClass");
  return columns;
}

// `part` 0: the sheet's own scores; 1 and 2: the batches A and B of each
// paper (three fifths and the rest, both in half points).
QStringList sheetRow(const Candidate& c, const QString& examCode, int seat, bool withScores, int part) {
  // seat is 0-based: seat 45 gets desk 16 in "第2考场" and LastPlace 46.
  constexpr int kRoomSize = 30;
  QStringList row{c.code, c.name, c.cls, examCode, QString::number(seat % kRoomSize + 1),
                  QStringLiteral("第%1考场").arg(seat / kRoomSize + 1)};
  if (withScores)
    for (int h : c.halves) {
      // A takes an integer three fifths and B the rest, so A+B is the whole: 171 halves split into
      // 102 ("51") and 69 ("34.5").
      const int a = h * 3 / 5;
      row << scoreText(part == 0 ? h : part == 1 ? a : h - a);
    }
  // Empty ID card numbers become "0" and empty categories "无分类", as in writeFullMarks.
  row << QString::number(seat + 1) << c.classId << c.gradeId << (c.idCard.isEmpty() ? QStringLiteral("0") : c.idCard)
      << (c.type.isEmpty() ? QStringLiteral("无分类") : c.type);
  return row;
}

// One 最高分记录 row per category of the sheet: the subjects' full marks of the
// category's first class, and each total's as the sum of its subjects' by the
// rules of the category in that class's grade.
bool writeFullMarks(db::Connection& db, const QString& table, const QList<Candidate>& candidates,
                    const QHash<QString, QStringList>& subjects, const ScoredSheetPlan& plan, QString* error) {
  // Full marks are recorded for slots 1..16 only.
  constexpr int kMarkedSlots = 16;
  QStringList categories;
  QHash<QString, QString> firstClass;
  // Categories are kept in order of first appearance among the sorted candidates, each with its
  // first class.
  for (const Candidate& c : candidates) {
    const QString type = c.type.isEmpty() ? QStringLiteral("无分类") : c.type;
    if (!firstClass.contains(type)) {
      categories << type;
      firstClass.insert(type, c.cls);
    }
  }
  for (const QString& type : categories) {
    const QString cls = firstClass.value(type);
    // The search always finds a match, since cls came from a candidate.
    const QString gradeId = std::find_if(candidates.cbegin(), candidates.cend(), [&](const Candidate& c) { return c.cls == cls; })->gradeId;
    const QStringList names = subjects.value(cls);
    QStringList marks;
    QList<int> markOf(kSubjectSlots + 1, 0);
    for (int s = 1; s <= kMarkedSlots; ++s) {
      const QString subject = s <= names.size() ? names[s - 1] : QString();
      if (hasPaper(subject, plan.unscored)) {
        markOf[s] = fullMarkOf(plan.fullMark, cls, subject);
        marks << QString::number(markOf[s]);
      } else {
        marks << QString();
      }
    }
    QStringList totals(kTotalSlots);
    // Rules of every class of this category and grade; when distinct rows share a field, the last
    // one read sets that total.
    db::Result rules = db.query(QStringLiteral("select distinct TotalField,ComputingMethod from 总分统计法 where Class in "
                                               "(select distinct Class from 班级表 where TypeOfClass=%1 and GradeID=%2);")
                                    .arg(db.quoted(type), db.quoted(gradeId)));
    if (!rules) return failed(error, QStringLiteral("总分统计法: ") + db.lastError());
    while (rules.next()) {
      const QString field = rules.value(0), method = rules.value(1);
      if (!isTotalColumn(field) || !isTotalMethod(method)) continue;
      int sum = 0;
      // Each "SubjectN" term adds markOf[N], and an N outside 1..16 adds 0: "+Subject1+Subject2"
      // over two 150-mark papers gives 300.
      for (const QString& term : method.split(QLatin1Char('+'), Qt::SkipEmptyParts)) sum += markOf.value(term.mid(7).toInt());
      // "TotalN" fills totals[N-1].
      totals[field.mid(5).toInt() - 1] = QString::number(sum);
    }
    db::Result classes = db.query(QStringLiteral("select Class from 班级表 where TypeOfClass=%1 order by GradeID+0,ClassID+0,Class;")
                                      .arg(db.quoted(type)));
    if (!classes) return failed(error, QStringLiteral("班级表: ") + db.lastError());
    QString joined;
    while (classes.next()) joined += QLatin1Char('|') + classes.value(0);
    QStringList columns{QStringLiteral("TypeOfClass"), QStringLiteral("TestName")};
    columns << slotColumns(QStringLiteral("Subject"), kMarkedSlots) << slotColumns(QStringLiteral("Total"), kTotalSlots)
            << QStringLiteral("Class");
    QStringList values{type, table};
    values << marks << totals << joined;
    if (!insertRows(db, QStringLiteral("最高分记录"), columns, {values}, error)) return false;
  }
  return true;
}

void removeSheet(db::Connection& db, const QStringList& tables) {
  QStringList quoted;
  for (const QString& t : tables) quoted << db.quoted(t);
  // Clean-up after a failure: the results of these statements are not checked, so it removes what
  // it can.
  db.execute(QStringLiteral("delete from 登分表记录 where TableEnglishName in (%1);").arg(quoted.join(QLatin1Char(','))));
  db.execute(QStringLiteral("delete from 最高分记录 where TestName in (%1);").arg(quoted.join(QLatin1Char(','))));
  dropTables(db, tables);
}

}  // namespace

// ---- Sheets ----------------------------------------------------------------------------------

std::optional<GeneratedSheet> addScoredSheet(db::Connection& db, const ScoredSheetPlan& plan, const QDate& day,
                                             QString* error) {
  // Pupils are read and checked before any sheet exists, so a read failure or an empty selection
  // creates nothing.
  const std::optional<QList<Candidate>> read = readCandidates(db, plan.pupils);
  const std::optional<QHash<QString, QStringList>> subjects = classSubjects(db);
  if (!read || !subjects) {
    failed(error, QStringLiteral("读取学籍表或班级表失败: ") + db.lastError());
    return std::nullopt;
  }
  QList<Candidate> candidates = *read;
  if (candidates.isEmpty()) {
    failed(error, QStringLiteral("没有符合条件的学生: ") + plan.pupils);
    return std::nullopt;
  }
  scoreCandidates(candidates, *subjects, plan);

  ui::QuietPrompt prompt;  // its last text tells what went wrong
  NewSheet wanted;
  wanted.examName = plan.examName;
  wanted.level = plan.level;
  wanted.remark = plan.remark;
  wanted.twoBatches = plan.twoBatches;
  // The sheet is created before the transaction below opens, so every later failure goes through
  // removeSheet.
  const std::optional<SheetNames> names = createSheet(db, prompt, wanted, day);
  if (!names) {
    failed(error, prompt.last());
    return std::nullopt;
  }
  GeneratedSheet sheet{*names, plan.twoBatches, int(candidates.size())};
  // A two-batch sheet also has parts A and B; all its tables are marked together and removed
  // together on failure.
  const QStringList tables = plan.twoBatches ? QStringList{sheet.names.table, sheet.partA(), sheet.partB()}
                                             : QStringList{sheet.names.table};

  // Seats in a shuffled order, so rooms mix the classes.
  QList<int> seating(candidates.size());
  for (int i = 0; i < seating.size(); ++i) seating[i] = i;
  Rng rng(mix(plan.seed) ^ 0x5EA7ULL);
  // Fisher–Yates shuffle: every seat order is equally likely, and the same seed gives the same
  // order.
  for (int i = int(seating.size()) - 1; i > 0; --i) std::swap(seating[i], seating[rng.below(i + 1)]);
  const QString prefix = termPrefix(day);
  QList<QStringList> own, partA, partB;
  for (int seat = 0; seat < seating.size(); ++seat) {
    const Candidate& c = candidates[seating[seat]];
    // Term prefix, 3-digit room and 2-digit desk: seat 45 gives the prefix followed by "002" and
    // "16".
    const QString examCode = prefix + QStringLiteral("%1%2").arg(seat / 30 + 1, 3, 10, QLatin1Char('0')).arg(seat % 30 + 1, 2, 10, QLatin1Char('0'));
    // In two-batch mode the main sheet's rows carry no scores; the batches carry the split scores.
    own << sheetRow(c, examCode, seat, !plan.twoBatches, 0);
    if (plan.twoBatches) {
      partA << sheetRow(c, examCode, seat, true, 1);
      partB << sheetRow(c, examCode, seat, true, 2);
    }
  }
  // The second batch is entered in another order: its rows must be found by
  // admission number, not by position.
  std::reverse(partB.begin(), partB.end());

  QString why;
  bool ok = false;
  {
    db::Transaction tx(db);
    // Steps run in order and stop at the first failure; the full marks and the EmptyOrNot mark
    // share the transaction with the rows.
    ok = tx.started() && insertRows(db, sheet.names.table, sheetColumns(!plan.twoBatches), own, &why) &&
         (!plan.twoBatches || (insertRows(db, sheet.partA(), sheetColumns(true), partA, &why) &&
                               insertRows(db, sheet.partB(), sheetColumns(true), partB, &why))) &&
         writeFullMarks(db, sheet.names.table, candidates, *subjects, plan, &why) &&
         run(db, QStringLiteral("update 登分表记录 set EmptyOrNot='no' where TableEnglishName in %1;").arg(db.quotedList(tables)), &why);
    ok = ok && tx.commit();
    // Statements write their own error into why; a failed start or commit leaves it empty, so the
    // connection's error is used.
    if (!ok && why.isEmpty()) why = db.lastError();
  }
  // Totals and positions as ranking gives them (which marks the sheet ranked).
  if (ok && plan.rank && !plan.twoBatches) {
    ui::QuietPrompt quiet;
    const auto row = readSheet(db, sheet.names.table);
    // rankSheet runs only when the sheet's record reads back.
    const RankOutcome ranked = row ? rankSheet(db, quiet, *row, true) : RankOutcome{};
    // Ranking succeeds only when every part is ranked and no candidate is left out.
    ok = ranked.allRanked && !ranked.candidatesLeftOut;
    if (!ok) why = QStringLiteral("ranking: ") + (ranked.lines.isEmpty() ? db.lastError() : ranked.lines.join(QLatin1Char(' ')));
  }
  if (!ok) {
    // Removes the sheet even after its rows were committed, so a failed call leaves no partial
    // sheet.
    removeSheet(db, tables);
    failed(error, why);
    return std::nullopt;
  }
  return sheet;
}

// ---- Total rules for an existing school -------------------------------------------------------

namespace {

struct ClassRule {
  QString cls, classId, gradeId;
  QString field, name, method, description;
};

QString today(const QDate& day) { return dateText(day); }

bool insertRules(db::Connection& db, const QList<ClassRule>& rules, const QDate& day, QString* error) {
  QList<QStringList> rows;
  for (const ClassRule& r : rules)
    rows << QStringList{r.field, r.method, r.name + QLatin1Char('=') + r.description, today(day), r.classId, r.gradeId, r.cls};
  return insertRows(db, QStringLiteral("总分统计法"),
                    {QStringLiteral("TotalField"), QStringLiteral("ComputingMethod"), QStringLiteral("Description"),
                     QStringLiteral("Time"), QStringLiteral("ClassID"), QStringLiteral("GradeID"), QStringLiteral("Class")},
                    rows, error);
}

// A rule over the given slots (1-based): "+Subject1+Subject2", "+语文+数学".
ClassRule ruleOver(const QString& cls, const QString& classId, const QString& gradeId, const QString& field,
                   const QString& name, const QStringList& subjects, const QList<int>& picked) {
  // A slot beyond the subject list adds an empty name to the description.
  ClassRule r{cls, classId, gradeId, field, name, {}, {}};
  for (int s : picked) {
    r.method += QStringLiteral("+Subject%1").arg(s);
    r.description += QLatin1Char('+') + subjects.value(s - 1);
  }
  return r;
}

// A basis 总分 (Total1) for every grade and category of 班级表 without one.
bool insertMissingBases(db::Connection& db, QString* error) {
  // One row for each grade and category pair that has no basis yet; ClassID is "0".
  return run(db, QStringLiteral("insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo) "
                                "select distinct b.TypeOfClass,'总分','Total1',b.GradeID,'0','' from 班级表 b where not exists "
                                "(select 1 from 排序依据表 e where e.GradeID=b.GradeID and e.TypeOfClass=b.TypeOfClass);"),
             error);
}

}  // namespace

bool writeMissingTotalRules(db::Connection& db, const QStringList& unscored,
                            const std::function<int(const QString&, const QString&)>& fullMark, const QDate& day,
                            QString* error) {
  // Result columns 3 onward hold slots 1..kSubjectSlots, hence value(2+s) below.
  db::Result r = db.query(QStringLiteral("select Class,ClassID,GradeID,%1 from 班级表 where Total1='' order by GradeID+0,ClassID+0,Class;")
                              .arg(slotColumns().join(QLatin1Char(','))));
  if (!r) return failed(error, QStringLiteral("读取班级表失败: ") + db.lastError());
  constexpr int kTotalWidth = 999;  // decimal(4,1): a total must stay below 1000
  QList<ClassRule> rules;
  QStringList classes;
  while (r.next()) {
    const QString cls = r.value(0);
    QStringList subjects;
    for (int s = 1; s <= kSubjectSlots; ++s) subjects << r.value(2 + s);
    QList<int> all, main;
    int sum = 0;
    for (int s = 1; s <= 13; ++s) {  // totals can hold slots 1..13
      const QString subject = subjects[s - 1];
      if (!hasPaper(subject, unscored)) continue;
      const int mark = fullMarkOf(fullMark, cls, subject);
      // A subject that would push the sum past 999 is skipped, but later ones may still fit: 150×3
      // plus six 100s stops at 950 and skips the sixth 100.
      if (sum + mark > kTotalWidth) continue;
      sum += mark;
      all << s;
      // Total2 takes only the main subjects that Total1 kept.
      if (subject == QStringLiteral("语文") || subject == QStringLiteral("数学") || subject == QStringLiteral("英语")) main << s;
    }
    // A class without a scorable paper gets no rules and keeps its empty Total1.
    if (all.isEmpty()) continue;
    classes << cls;
    rules << ruleOver(cls, r.value(1), r.value(2), QStringLiteral("Total1"), QStringLiteral("总分"), subjects, all);
    if (!main.isEmpty())
      rules << ruleOver(cls, r.value(1), r.value(2), QStringLiteral("Total2"), QStringLiteral("语数英"), subjects, main);
  }
  db::Transaction tx(db);
  if (!tx.started()) return failed(error, db.lastError());
  for (const QString& cls : classes) {
    // Total2's caption is left empty for a class without a main subject, so the class row matches
    // its rules.
    const bool withMain = std::any_of(rules.cbegin(), rules.cend(), [&](const ClassRule& x) {
      return x.cls == cls && x.field == QLatin1String("Total2");
    });
    if (!run(db, QStringLiteral("update 班级表 set Total1='总分',Total2=%1 where Class=%2;")
                     .arg(db.quoted(withMain ? QStringLiteral("语数英") : QString()), db.quoted(cls)),
             error))
      return false;
  }
  // Rules of these classes are replaced; other classes keep theirs.
  if (!classes.isEmpty() &&
      !run(db, QStringLiteral("delete from 总分统计法 where Class in %1;").arg(db.quotedList(classes)), error))
    return false;
  if (!insertRules(db, rules, day, error) || !insertMissingBases(db, error)) return false;
  return tx.commit() || failed(error, db.lastError());
}

// ---- The generated school ------------------------------------------------------------------

QStringList ExamSchoolSize::defaultGrades() {
  return {QStringLiteral("初中1年级"), QStringLiteral("初中2年级"), QStringLiteral("初中3年级"),
          QStringLiteral("高中1年级"), QStringLiteral("高中2年级"), QStringLiteral("高中3年级")};
}

namespace {
// Class names begin with their grade name, so these tests work on either.
bool senior(const QString& gradeOrClass) { return gradeOrClass.startsWith(QStringLiteral("高中")); }
bool junior(const QString& gradeOrClass) { return gradeOrClass.startsWith(QStringLiteral("初中")); }
}  // namespace

QStringList generatedSubjects(const QString& gradeName) {
  if (senior(gradeName))
    return QStringLiteral("语文,数学,英语,物理,化学,生物,政治,历史,地理,信息技术,通用技术,体育,音乐").split(QLatin1Char(','));
  return QStringLiteral("语文,数学,英语,物理,化学,生物,道德与法治,历史,地理,信息技术,体育,音乐,美术").split(QLatin1Char(','));
}

int generatedFullMark(const QString& className, const QString& subject) {
  static const QStringList main{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")};
  static const QStringList hundred{QStringLiteral("物理"), QStringLiteral("化学"), QStringLiteral("生物"),
                                   QStringLiteral("政治"), QStringLiteral("道德与法治"), QStringLiteral("历史"),
                                   QStringLiteral("地理")};
  // Main subjects are 150 for senior classes, 120 for junior and 100 otherwise; the listed
  // subjects are 100 and all others 50.
  if (main.contains(subject)) return senior(className) ? 150 : junior(className) ? 120 : 100;
  return hundred.contains(subject) ? 100 : 50;
}

namespace {

const QStringList& surnames() {
  // Splitting on the empty string gives one entry per character; SkipEmptyParts drops the empty
  // ends.
  static const QStringList list = QStringLiteral(
      "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛")
                                      .split(QString(), Qt::SkipEmptyParts);
  return list;
}
const QStringList& givenCharacters(bool male) {
  static const QStringList boys = QStringLiteral("浩宇轩子博文俊杰明志晨阳嘉豪天佑思远一鸣家乐泽睿哲皓熙宏伟建华晓东鹏飞梓承墨逸锦程凯振鑫磊海洋奕辰昊涛强斌超毅航")
                                      .split(QString(), Qt::SkipEmptyParts);
  static const QStringList girls = QStringLiteral("欣怡梓涵雨萱诗琪梦瑶佳慧思彤桐可馨语嫣晓雯婉婷若曦然静雅心紫萌一诺晨雪莹丽娜依舒美琳芷艺文安颖悦璐菲洁倩")
                                       .split(QString(), Qt::SkipEmptyParts);
  return male ? boys : girls;
}

QString idCheckDigit(const QString& first17) {
  static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  // The weighted sum of the first 17 digits mod 11 picks the check character from the table;
  // first17 must hold at least 17 digits.
  for (int i = 0; i < 17; ++i) sum += first17[i].digitValue() * weights[i];
  return QString(QStringLiteral("10X98765432")[sum % 11]);
}

struct GradePlan {
  QString name, gradeId;
  int classes = 0;
};

// The school year of the day: from August on the year itself.
int schoolYear(const QDate& day) { return day.month() >= 8 ? day.year() : day.year() - 1; }

// Age at entry: 15 for senior grades, 12 for junior, otherwise 6.
int entryAge(const QString& gradeName) { return senior(gradeName) ? 15 : junior(gradeName) ? 12 : 6; }

}  // namespace

ExamSchool generateExamSchool(db::Connection& db, const ExamSchoolSize& size) {
  ExamSchool out;
  auto fail = [&](const QString& why) {
    out.error = why;
    return out;
  };
  // Each grade needs a class and each class a pupil: 10 classes over 6 grades pass, 5 do not.
  if (size.grades.isEmpty() || size.classes < size.grades.size() || size.candidates < size.classes)
    return fail(QStringLiteral("每个年级至少一个班、每班至少一名学生：%1名学生，%2个班，%3个年级")
                    .arg(size.candidates).arg(size.classes).arg(size.grades.size()));
  QList<GradePlan> grades;
  for (int g = 0; g < size.grades.size(); ++g) {
    // The grade number is taken from the digits in the grade's name; a name without digits fails.
    const QString gradeId = joinedDigitRuns(size.grades[g]);
    if (gradeId.isEmpty()) return fail(QStringLiteral("年级名称里没有年级号：") + size.grades[g]);
    grades.append({size.grades[g], gradeId,
                   int(size.classes / size.grades.size() + (g < size.classes % size.grades.size() ? 1 : 0))});
    // The sheet's ClassID is a tinyint.
    if (grades.last().classes > 127) return fail(QStringLiteral("一个年级最多127个班：") + size.grades[g]);
  }
  {
    // Generation needs an empty database: any class, pupil or sheet record stops it.
    db::Result used = db.query(QStringLiteral("select (select count(*) from 班级表)+(select count(*) from 学籍表)+"
                                              "(select count(*) from 登分表记录);"));
    if (!used) return fail(db.lastError());
    if (used.value(0) != QLatin1String("0")) return fail(QStringLiteral("数据库里已有班级、学生或登分表，不能生成示范学校。"));
  }

  Rng rng(mix(size.seed));
  const int year = schoolYear(size.day);
  const QString date = dateText(size.day);
  QList<QStringList> classRows, pupilRows;
  QList<ClassRule> rules;
  QHash<QString, int> serials;  // per grade number
  QSet<QString> names, idCards;
  // Pupils per class: the remainder goes to the first classes.
  int classIndex = 0;
  for (const GradePlan& g : grades) {
    // Number of 理本 classes in a senior grade: (2c+1)/3, at least 1, leaving one class for 文本 when
    // c>1. 4 classes give 3 and 1; a single class is 理本.
    const int science = std::clamp(int((g.classes * 2 + 1) / 3), 1, std::max(1, g.classes - 1));
    // Grade 1 entered in this school year, grade 3 two years earlier.
    const int entryYear = year - (g.gradeId.toInt() - 1);
    const QStringList subjects = generatedSubjects(g.name);
    for (int k = 1; k <= g.classes; ++k, ++classIndex) {
      const QString cls = g.name + QString::number(k) + QStringLiteral("班");
      const QString type = !senior(g.name) ? QStringLiteral("无分类") : k <= science ? QStringLiteral("理本") : QStringLiteral("文本");
      out.classNames << cls;
      if (!out.categories.contains(type)) out.categories << type;
      QStringList row{cls, QStringLiteral("通用"), type, QString::number(k), g.gradeId};
      row << subjects << QStringLiteral("总分") << QStringLiteral("语数英");
      classRows << row;

      // Senior slots 4..6 hold 物理,化学,生物 and 7..9 hold 政治,历史,地理, so each category totals its own
      // six papers and other classes total all nine.
      const QList<int> totalSlots = type == QStringLiteral("理本")   ? QList<int>{1, 2, 3, 4, 5, 6}
                                    : type == QStringLiteral("文本") ? QList<int>{1, 2, 3, 7, 8, 9}
                                                                    : QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
      rules << ruleOver(cls, QString::number(k), g.gradeId, QStringLiteral("Total1"), QStringLiteral("总分"), subjects, totalSlots)
            << ruleOver(cls, QString::number(k), g.gradeId, QStringLiteral("Total2"), QStringLiteral("语数英"), subjects, {1, 2, 3});

      // classIndex counts across all grades: 100 pupils over 6 classes give 17,17,17,17,16,16.
      const int pupils = size.candidates / size.classes + (classIndex < size.candidates % size.classes ? 1 : 0);
      for (int seat = 1; seat <= pupils; ++seat) {
        const bool male = rng.below(100) < 52;
        QString name;
        // Names are drawn again until unused in the whole school; one in ten names has a single
        // given character.
        do {
          name = surnames()[rng.below(int(surnames().size()))];
          const QStringList& given = givenCharacters(male);
          name += given[rng.below(int(given.size()))];
          if (rng.below(10) != 0) name += given[rng.below(int(given.size()))];
        } while (names.contains(name));
        names.insert(name);
        // Serials are keyed by grade number, so junior and senior grades with the same number
        // share one counter and, having the same entry year, never repeat a code.
        const int serial = ++serials[g.gradeId];
        const QString code = QString::number(entryYear) + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
        // The birthday falls within the year from 1 September, entryAge+1 years before the entry
        // year.
        const QDate birthday = QDate(entryYear - entryAge(g.name) - 1, 9, 1).addDays(rng.below(365));
        static const QStringList regions{QStringLiteral("330702"), QStringLiteral("330703"), QStringLiteral("330782"),
                                         QStringLiteral("330723")};
        QString idCard;
        // The order's parity carries the sex, odd for boys; a collision steps it by 2, keeping the
        // parity, and the region is drawn again.
        int order = rng.below(500) * 2 + (male ? 1 : 0);
        do {
          const QString first = regions[rng.below(int(regions.size()))] + birthday.toString(QStringLiteral("yyyyMMdd")) +
                                QStringLiteral("%1").arg(order % 1000, 3, 10, QLatin1Char('0'));
          idCard = first + idCheckDigit(first);
          order += 2;
        } while (idCards.contains(idCard));
        idCards.insert(idCard);
        pupilRows << QStringList{code,
                                 QStringLiteral("%1%2%3%4").arg(entryYear).arg(senior(g.name) ? 2 : 1).arg(k, 2, 10, QLatin1Char('0')).arg(seat, 2, 10, QLatin1Char('0')),
                                 idCard,
                                 name,
                                 male ? QStringLiteral("男") : QStringLiteral("女"),
                                 QStringLiteral("汉族"),
                                 dateText(birthday),
                                 QStringLiteral("%1年9月1日").arg(entryYear),
                                 cls,
                                 QString::number(k),
                                 g.gradeId,
                                 type};
      }
    }
  }

  QStringList classColumns{QStringLiteral("Class"), QStringLiteral("ClassCategories"), QStringLiteral("TypeOfClass"),
                           QStringLiteral("ClassID"), QStringLiteral("GradeID")};
  // The class table gets 13 subject columns, matching generatedSubjects.
  classColumns << slotColumns(QStringLiteral("Subject"), 13) << QStringLiteral("Total1") << QStringLiteral("Total2");
  const QStringList pupilColumns{QStringLiteral("PersonalCode"), QStringLiteral("StudentNumber"), QStringLiteral("IDcardNo"),
                                 QStringLiteral("name"), QStringLiteral("sex"), QStringLiteral("nationality"),
                                 QStringLiteral("birthday"), QStringLiteral("EntranceDate"), QStringLiteral("class"),
                                 QStringLiteral("ClassID"), QStringLiteral("GradeID"), QStringLiteral("TypeOfClass")};
  QString why;
  {
    db::Transaction tx(db);
    // Classes, pupils, rules and bases go in one transaction that stops at the first failing step.
    const bool ok = tx.started() && insertRows(db, QStringLiteral("班级表"), classColumns, classRows, &why) &&
                    insertRows(db, QStringLiteral("学籍表"), pupilColumns, pupilRows, &why) &&
                    insertRules(db, rules, size.day, &why) && insertMissingBases(db, &why) && tx.commit();
    if (!ok) return fail(why.isEmpty() ? db.lastError() : why);
  }
  // Counts are set once the school is committed, so a failing sheet below still returns them with
  // its error.
  out.classes = int(classRows.size());
  out.pupils = int(pupilRows.size());

  ScoredSheetPlan plan;
  // The sheet's level is the first grade's number, and full marks follow generatedFullMark, as the
  // class rows' papers do.
  plan.level = grades.first().gradeId;
  plan.fullMark = generatedFullMark;
  plan.examName = QStringLiteral("期中考试");
  plan.remark = QStringLiteral("全校统一考试");
  // Each examination gets its own seed derived from the school's, so the two score differently.
  plan.seed = size.seed + 1;
  const std::optional<GeneratedSheet> ordinary = addScoredSheet(db, plan, size.day, &why);
  if (!ordinary) return fail(why);
  out.ordinary = *ordinary;
  plan.examName = QStringLiteral("期末考试");
  plan.remark = QStringLiteral("答题卷一、二分开登分");
  // The second examination is entered in two batches and scored into its parts A and B.
  plan.twoBatches = true;
  plan.seed = size.seed + 2;
  const std::optional<GeneratedSheet> combined = addScoredSheet(db, plan, size.day, &why);
  if (!combined) return fail(why);
  out.combined = *combined;
  return out;
}

}  // namespace sa::exams
