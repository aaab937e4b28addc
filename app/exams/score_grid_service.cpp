/*
 * Reads and writes one class's term results in 学籍表, and the class's subjects in 班级表, for the score
 * grid page. Reading runs from the class list to one class's tutor, grade and non-blank subject
 * slots, then to its pupils' rows for one term in a chosen order; each term has its own score and
 * rank columns. A single edit checks the user's right to the class, normalises the typed value and
 * updates exactly one pupil, returning a hint and the stored value. Batch setting and clearing ask
 * for confirmation, then update the whole class. Values such as class names and typed text go
 * through db.quoted.
 */
#include "app/exams/score_grid_service.h"

#include <QRegularExpression>
#include <algorithm>

#include "app/core/levels.h"
#include "app/exams/entry_rules.h"
#include "app/students/class_naming.h"
#include "app/ui/storable_text.h"

namespace sa::exams {

namespace {

constexpr int kRewardLength = 255;  // 学籍表.Reward
constexpr int kCountDigits = 6;     // 学籍表.LateArrival .. SickLeave

// The pupil as the grid read it: code and name as the statement always named
// them, the row's ID so that a shared or unassigned code cannot reach another
// pupil, and the class so that a pupil moved away meanwhile is not changed
// from this class's grid.
QString pupilCondition(db::Connection& db, const QString& className, const GridPupil& p) {
  // All four parts must match, so a pupil renamed, recoded or moved since the read gives no match.
  return QStringLiteral("PersonalCode=%1 and name=%2 and ID=%3 and class=%4")
      .arg(db.quoted(p.code), db.quoted(p.name), db.quoted(p.id), db.quoted(className));
}

// Runs an update meant for exactly one pupil; an update that matched no row
// (the pupil was renamed, moved or removed on another workstation) failed.
bool updateOnePupil(db::Connection& db, const QString& className, const GridPupil& p, const QString& column,
                    const QString& valueSql) {
  const QString sql = QStringLiteral("update 学籍表 set %1=%2 where %3;")
                          .arg(db::quoteName(column), valueSql, pupilCondition(db, className, p));
  // Any count other than one fails, so both no match and several matches report failure.
  return db.execute(sql) && db.affectedRows() == 1;
}

// Shows the refusal message itself; callers only return.
bool refuseUnlessAllowed(ui::Prompt& prompt, const core::LoggedInUser& user, const QString& className) {
  if (mayEditClass(user, className)) return true;
  prompt.message(core::refusalMessage());
  return false;
}

// Hint texts for the grid's hint line; the refused forms echo what was typed.
QString itemSaved(const QString& name, const QString& item, const QString& value) {
  return QStringLiteral("  提示：学生【%1】的【%2】已经修改为【%3】。").arg(name, item, value);
}
QString itemRefused(const QString& name, const QString& item, const QString& value) {
  return QStringLiteral("  提示：学生【%1】的【%2】不能修改为【%3】。").arg(name, item, value);
}
QString scoreSaved(const QString& name, const QString& subject, const QString& value) {
  return QStringLiteral("  提示：学生【%1】的【%2】成绩已经修改为【%3】分。").arg(name, subject, value);
}
QString scoreRefused(const QString& name, const QString& subject, const QString& value) {
  return QStringLiteral("  提示：学生【%1】的【%2】成绩不能修改为【%3】分。      修改失败！").arg(name, subject, value);
}

// Index i holds the word for digit i+1, e.g. 合格 is 3.
const QStringList& moralityWords() {
  static const QStringList w = {QStringLiteral("优秀"), QStringLiteral("良好"), QStringLiteral("合格"), QStringLiteral("不合格")};
  return w;
}

// "1".."4" from "2", "2--良好" or "良好"; "" for anything else.
QString moralityDigit(const QString& typed) {
  const QString t = typed.trimmed();
  static const QRegularExpression digitFirst(QStringLiteral("^([1-4])(--.*)?$"));
  const auto m = digitFirst.match(t);
  if (m.hasMatch()) {
    // "2--合格" names two different grades: accepted only when they agree.
    const QString digit = m.captured(1);
    if (m.captured(2).isEmpty() || m.captured(2) == QStringLiteral("--") + moralityWords()[digit.toInt() - 1]) return digit;
    return {};
  }
  // Without a digit form the bare word is looked up, e.g. 良好 at index 1 gives "2". "5" and "优"
  // both give "".
  const int i = moralityWords().indexOf(t);
  return i >= 0 ? QString::number(i + 1) : QString();
}

// A count as stored: a whole number of at most six digits, without leading zeros.
QString countText(const QString& typed) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,%1}$").arg(kCountDigits));
  const QString t = typed.trimmed();
  if (!digits.match(t).hasMatch()) return {};
  // Converting through a number drops leading zeros, e.g. "007" becomes "7". Seven digits fail the
  // pattern.
  return QString::number(t.toLongLong());
}

QString batchQuestionTitle() { return QStringLiteral("询问"); }
QString batchFailureTitle() { return QStringLiteral("系统提示"); }

}  // namespace

// ---- Terms -------------------------------------------------------------

TermColumns termColumns(Term term) {
  // Each term has its own score columns and rank columns. Other is also the result for any value
  // outside the switch.
  switch (term) {
    case Term::Mid: return {QStringLiteral("MidTerm"), QStringLiteral("MidClassPlace"), QStringLiteral("MidGradePlace")};
    case Term::End: return {QStringLiteral("TermEnd"), QStringLiteral("EndClassPlace"), QStringLiteral("EndGradePlace")};
    case Term::Other: break;
  }
  return {QStringLiteral("Other"), QStringLiteral("OtherClassPlace"), QStringLiteral("OtherGradePlace")};
}

const QString& midTermCaption() {
  static const QString s = QStringLiteral("期中考试成绩");
  return s;
}
const QString& endTermCaption() {
  static const QString s = QStringLiteral("期末考试成绩");
  return s;
}
const QString& otherTermFallback() {
  static const QString s = QStringLiteral("其他考试成绩");
  return s;
}

// nullopt when the query fails. An empty string when the grade has no row, which termCaptions
// turns into 其他考试成绩.
std::optional<QString> otherExamName(db::Connection& db, const QString& gradeId) {
  db::Result r = db.query(QStringLiteral("select TestName from 到学籍表 where GradeID=%1;").arg(db.quoted(gradeId)));
  if (!r) return std::nullopt;
  return r.rowCount() > 0 ? r.value(0).trimmed() : QString();
}

QStringList termCaptions(const QString& otherExam) {
  return {midTermCaption(), endTermCaption(), otherExam.isEmpty() ? otherTermFallback() : otherExam};
}

// ---- The class ---------------------------------------------------------

std::optional<QStringList> gridClassNames(db::Connection& db) {
  // Class names in the order that classOrderNumeric() gives.
  db::Result r = db.query(QStringLiteral("select Class from 班级表 %1;").arg(students::classOrderNumeric()));
  if (!r) return std::nullopt;
  QStringList names;
  while (r.next()) names << r.value(0);
  return names;
}

// Reads the tutor, grade ID and subject names in one row. Returns nullopt when the query fails or
// the class has no row.
std::optional<GridClass> readGridClass(db::Connection& db, const QString& className, int maxSlots) {
  QStringList columns = {QStringLiteral("ClassTutor"), QStringLiteral("GradeID")};
  // At least slot 1 is read, even when maxSlots is 0 or less, and never more than kSubjectSlots.
  const int lastSlot = std::clamp(maxSlots, 1, students::kSubjectSlots);
  for (int slot = 1; slot <= lastSlot; ++slot) columns << students::subjectColumn(slot);
  db::Result r = db.query(
      QStringLiteral("select %1 from 班级表 where Class=%2;").arg(columns.join(QLatin1Char(',')), db.quoted(className)));
  if (!r || r.rowCount() == 0) return std::nullopt;
  GridClass c;
  c.name = className;
  c.tutor = r.value(0);
  c.gradeId = r.value(1);
  for (int slot = 1; slot <= lastSlot; ++slot) {
    // Values 0 and 1 are tutor and grade, so slot s is value s+1. Blank slots are skipped, so
    // subject indexes can differ from slots: with slot 2 blank, subjects[1] is slot 3.
    const QString name = r.value(slot + 1).trimmed();
    if (!name.isEmpty()) c.subjects.push_back({slot, name});
  }
  return c;
}

// ---- Rows --------------------------------------------------------------

QVector<OrderChoice> orderChoices(const QVector<GridSubject>& subjects) {
  // Two choices per subject, descending first, then the four name and code orders; two subjects
  // give eight choices.
  QVector<OrderChoice> out;
  for (const GridSubject& s : subjects) {
    out.push_back({s.name + QStringLiteral("降序"), {SortKey::SubjectDesc, s.slot}});
    out.push_back({s.name + QStringLiteral("升序"), {SortKey::SubjectAsc, s.slot}});
  }
  out.push_back({QStringLiteral("姓名升序"), {SortKey::NameAsc, 0}});
  out.push_back({QStringLiteral("姓名降序"), {SortKey::NameDesc, 0}});
  out.push_back({QStringLiteral("识别码升序"), {SortKey::CodeAsc, 0}});
  out.push_back({QStringLiteral("识别码降序"), {SortKey::CodeDesc, 0}});
  return out;
}

// ID is the last key, so rows with equal keys keep a fixed order between reads.
QString orderClause(Term term, const GridOrder& order) {
  const QString& name = students::pupilNameKey();
  QString by;
  switch (order.key) {
    case SortKey::SubjectDesc:
    case SortKey::SubjectAsc: {
      // A slot outside 1..kSubjectSlots is clamped into that range.
      const int slot = std::clamp(order.slot, 1, students::kSubjectSlots);
      // Scores are text: compared as numbers, with missing scores after every score.
      const QString column = termColumns(term).subject(slot);
      const QString dir = order.key == SortKey::SubjectDesc ? QStringLiteral("desc") : QStringLiteral("asc");
      by = QStringLiteral("%1 is null asc,%1+0 %2").arg(column, dir);
      break;
    }
    case SortKey::NameAsc: by = name + QStringLiteral(" asc"); break;
    case SortKey::NameDesc: by = name + QStringLiteral(" desc"); break;
    // Numeric order first, then text order to break ties between codes with the same numeric
    // value.
    case SortKey::CodeAsc: by = QStringLiteral("PersonalCode+0 asc,PersonalCode asc"); break;
    case SortKey::CodeDesc: by = QStringLiteral("PersonalCode+0 desc,PersonalCode desc"); break;
  }
  return QStringLiteral("order by ") + by + QStringLiteral(",ID asc");
}

std::optional<QVector<GridRow>> readGridRows(db::Connection& db, const QString& className, Term term,
                                             const QVector<GridSubject>& subjects, const GridOrder& order) {
  const TermColumns t = termColumns(term);
  QStringList columns = {QStringLiteral("ID"),          QStringLiteral("PersonalCode"), QStringLiteral("name"),
                         QStringLiteral("sex"),         QStringLiteral("Morality"),     QStringLiteral("LateArrival"),
                         QStringLiteral("ClassCutting"), QStringLiteral("PersonalLeave"), QStringLiteral("SickLeave"),
                         QStringLiteral("CommentOfThisTerm"), QStringLiteral("Reward"), t.classPlace, t.gradePlace};
  // Values 0..12 are fixed fields, so scores start at 13, one per subject in the order of
  // subjects; row.scores[i] therefore belongs to subjects[i].
  const int firstScore = int(columns.size());
  for (const GridSubject& s : subjects) columns << t.subject(s.slot);
  db::Result r = db.query(QStringLiteral("select %1 from 学籍表 where class=%2 %3;")
                              .arg(columns.join(QLatin1Char(',')), db.quoted(className), orderClause(term, order)));
  if (!r) return std::nullopt;
  QVector<GridRow> rows;
  rows.reserve(r.rowCount());
  while (r.next()) {
    GridRow row;
    row.id = r.value(0);
    row.code = r.value(1);
    row.name = r.value(2);
    row.sex = r.value(3);
    row.morality = r.value(4);
    row.lateArrival = r.value(5);
    row.classCutting = r.value(6);
    row.personalLeave = r.value(7);
    row.sickLeave = r.value(8);
    row.comment = r.value(9);
    row.reward = r.value(10);
    row.classPlace = r.value(11);
    row.gradePlace = r.value(12);
    for (int i = 0; i < subjects.size(); ++i) row.scores << r.value(firstScore + i);
    rows.push_back(row);
  }
  return rows;
}

// Only "1".."4" after trimming become words; anything else, blank included, comes back as stored.
QString moralityWord(const QString& stored) {
  const QString t = stored.trimmed();
  static const QRegularExpression digit(QStringLiteral("^[1-4]$"));
  return digit.match(t).hasMatch() ? moralityWords()[t.toInt() - 1] : stored;
}

// The digit before "--" is what batchSetItems stores and what moralityDigit accepts.
const QStringList& moralityChoices() {
  static const QStringList c = {QStringLiteral("1--优秀"), QStringLiteral("2--良好"), QStringLiteral("3--合格"),
                                QStringLiteral("4--不合格")};
  return c;
}

// The name, a blank line, then morality and the four attendance counts on two lines, all separated
// by "\r\n".
QString rowTip(const GridRow& row) {
  return QStringLiteral("%1\r\n\r\n思品：%2,迟到：%3,旷课：%4\r\n事假：%5,病假：%6")
      .arg(row.name, moralityWord(row.morality), row.lateArrival, row.classCutting, row.personalLeave, row.sickLeave);
}

// ---- Editing -----------------------------------------------------------

QString itemColumn(GridItem item) {
  switch (item) {
    case GridItem::Morality: return QStringLiteral("Morality");
    case GridItem::LateArrival: return QStringLiteral("LateArrival");
    case GridItem::ClassCutting: return QStringLiteral("ClassCutting");
    case GridItem::PersonalLeave: return QStringLiteral("PersonalLeave");
    case GridItem::SickLeave: return QStringLiteral("SickLeave");
    case GridItem::Reward: break;
  }
  return QStringLiteral("Reward");
}

QString itemCaption(GridItem item) {
  switch (item) {
    case GridItem::Morality: return QStringLiteral("思品");
    case GridItem::LateArrival: return QStringLiteral("迟到");
    case GridItem::ClassCutting: return QStringLiteral("旷课");
    case GridItem::PersonalLeave: return QStringLiteral("事假");
    case GridItem::SickLeave: return QStringLiteral("病假");
    case GridItem::Reward: break;
  }
  return QStringLiteral("奖惩");
}

// A level of 1110 or more, within kLevelEpsilon, may edit any class. Anyone else may edit only the
// class they tutor, and never an empty class name.
bool mayEditClass(const core::LoggedInUser& user, const QString& className) {
  if (user.level - 1110 >= -core::kLevelEpsilon) return true;
  return !className.isEmpty() && user.classTutor == className;
}

// The hint starts as the refusal, so every early return reports one with saved false.
EditOutcome setGridItem(db::Connection& db, ui::Prompt& prompt, const core::LoggedInUser& user,
                        const QString& className, const GridPupil& pupil, GridItem item, const QString& typed) {
  const QString caption = itemCaption(item);
  EditOutcome out;
  out.hint = itemRefused(pupil.name, caption, typed);
  if (!refuseUnlessAllowed(prompt, user, className)) return out;
  QString stored;
  QString shown;
  switch (item) {
    case GridItem::Morality:
      // Morality stores the digit and reports its word.
      stored = moralityDigit(typed);
      shown = moralityWord(stored);
      break;
    // The reward is stored trimmed and may be empty. Text that checkStorable rejects against
    // kRewardLength is refused.
    case GridItem::Reward:
      stored = typed.trimmed();
      shown = stored;
      if (!ui::checkStorable(prompt, {{caption, stored, kRewardLength}})) return out;
      break;
    default:
      stored = countText(typed);
      shown = stored;
      break;
  }
  // An empty result is a rejected value for morality and counts, but a cleared value for the
  // reward.
  if (stored.isEmpty() && item != GridItem::Reward) return out;
  if (!updateOnePupil(db, className, pupil, itemColumn(item), db.quoted(stored))) return out;
  out.saved = true;
  out.stored = stored;
  out.hint = itemSaved(pupil.name, caption, shown);
  return out;
}

// A blank score stores NULL and reports an empty value. Otherwise scoreText must accept the text,
// and its result is what is stored.
EditOutcome setGridScore(db::Connection& db, ui::Prompt& prompt, const core::LoggedInUser& user,
                         const QString& className, const GridPupil& pupil, Term term, const GridSubject& subject,
                         const QString& typed) {
  EditOutcome out;
  out.hint = scoreRefused(pupil.name, subject.name, typed);
  if (!refuseUnlessAllowed(prompt, user, className)) return out;
  if (subject.slot < 1 || subject.slot > students::kSubjectSlots) return out;
  QString valueSql = QStringLiteral("NULL");
  QString stored;
  if (!typed.trimmed().isEmpty()) {
    const auto score = scoreText(typed);
    if (!score) return out;
    stored = *score;
    valueSql = db.quoted(stored);
  }
  if (!updateOnePupil(db, className, pupil, termColumns(term).subject(subject.slot), valueSql)) return out;
  out.saved = true;
  out.stored = stored;
  out.hint = scoreSaved(pupil.name, subject.name, stored);
  return out;
}

// ---- Batch setting and clearing ------------------------------------------

const QStringList& batchTypes() {
  static const QStringList t = {QStringLiteral("全部"), QStringLiteral("思品"), QStringLiteral("迟到"), QStringLiteral("旷课"),
                                QStringLiteral("事假"), QStringLiteral("病假"), QStringLiteral("奖惩")};
  return t;
}

// The only values a batch may set, by type: the four morality choices, "0" for counts, 无 for the
// reward, and nothing for 全部.
QStringList batchValues(const QString& type) {
  if (type == QStringLiteral("思品")) return moralityChoices();
  if (type == QStringLiteral("迟到") || type == QStringLiteral("旷课") || type == QStringLiteral("事假") ||
      type == QStringLiteral("病假"))
    return {QStringLiteral("0")};
  if (type == QStringLiteral("奖惩")) return {QStringLiteral("无")};
  return {};
}

int batchDefaultValue(const QString& type) {
  if (type == QStringLiteral("思品")) return 1;  // 2--良好
  return batchValues(type).isEmpty() ? -1 : 0;
}

// Checks the type, the right to the class and, for a single type, the value before asking. A
// declined question returns false without a message.
bool batchSetItems(db::Connection& db, ui::Prompt& prompt, const core::LoggedInUser& user, const QString& className,
                   const QString& type, const QString& value) {
  if (className.isEmpty() || !batchTypes().contains(type)) return false;
  if (!refuseUnlessAllowed(prompt, user, className)) return false;
  QString sql;
  if (type == QStringLiteral("全部")) {
    if (!prompt.askYesNo(QStringLiteral("您确定要将当前成绩表中的非考分数据都设置成默认值吗？"), batchQuestionTitle(),
                         ui::Icon::Question))
      return false;
    // 全部 resets all six items for every pupil in the class: morality 2, counts 0, reward 无.
    sql = QStringLiteral("update 学籍表 set Morality=2,LateArrival=0,ClassCutting=0,PersonalLeave=0,SickLeave=0,Reward='无'  "
                         "where class=%1;")
              .arg(db.quoted(className));
  } else {
    // Only the values the list offers are set.
    if (!batchValues(type).contains(value)) {
      prompt.message(QStringLiteral("批量设置失败！"), batchFailureTitle());
      return false;
    }
    if (!prompt.askYesNo(QStringLiteral("您确定要将当前成绩表中的%1都批量设置成%2吗？").arg(type, value),
                         batchQuestionTitle(), ui::Icon::Question))
      return false;
    // The types after "全部" are listed in the order of GridItem.
    const GridItem item = GridItem(batchTypes().indexOf(type) - 1);
    // Morality choices store only the leading digit, e.g. "2--良好" stores "2"; counts and rewards
    // store the value itself. For example, 病假 at index 5 gives GridItem(4).
    const QString stored = item == GridItem::Morality ? value.left(1) : value;
    sql = QStringLiteral("update 学籍表 set %1=%2 where class=%3;").arg(itemColumn(item), db.quoted(stored), db.quoted(className));
  }
  // The class-wide update does not check affected rows, so a class with no pupils also succeeds.
  if (!db.execute(sql)) {
    prompt.message(QStringLiteral("批量设置失败！"), batchFailureTitle());
    return false;
  }
  return true;
}

// After confirmation, sets the term's column for that slot to NULL for every pupil in the class.
// Returns true only when the update ran.
bool clearGridSubject(db::Connection& db, ui::Prompt& prompt, const core::LoggedInUser& user,
                      const QString& className, Term term, const GridSubject& subject) {
  if (className.isEmpty() || subject.slot < 1 || subject.slot > students::kSubjectSlots) return false;
  if (!refuseUnlessAllowed(prompt, user, className)) return false;
  if (!prompt.askYesNo(QStringLiteral("您确定要将当前成绩表中的%1数据全部清空吗？清除的数据将不能恢复！").arg(subject.name),
                       batchQuestionTitle(), ui::Icon::Question))
    return false;
  if (!db.execute(QStringLiteral("update 学籍表 set %1=NULL where class=%2;")
                      .arg(termColumns(term).subject(subject.slot), db.quoted(className)))) {
    prompt.message(QStringLiteral("%1成绩清除失败！").arg(subject.name), batchFailureTitle());
    return false;
  }
  return true;
}

}  // namespace sa::exams
