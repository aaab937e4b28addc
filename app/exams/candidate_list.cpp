/*
 * Builds the candidate rows of one grade and category for the arrangement list. listCandidates
 * first checks the request, then takes one of two paths: it reads 学籍表 alone in the chosen order,
 * or it reads an earlier sheet and matches its rows against 学籍表 by PersonalCode. That match can
 * drop sheet rows missing from 学籍表 and can offer the 学籍表 pupils the sheet lacks. numberFrom gives
 * every row its 顺序号 from its place in the result, and appended pupils carry the numbering on.
 */
#include "app/exams/candidate_list.h"

#include <QRegularExpression>
#include <QSet>

#include "app/students/class_naming.h"

namespace sa::exams {

namespace {

const QString& kNameKey = students::pupilNameKey();

bool byName(const QString& order) { return order == QLatin1String("name"); }

// An order column read from a chooser is pasted into the statement: only the
// sheet's own score columns are accepted.
bool scoreColumn(const QString& order) {
  // Accepts exactly Subject1..Subject20 and Total1..Total10: "Subject21", "Total0" or anything
  // holding spaces or punctuation fails. Only such a column name can reach the statement.
  static const QRegularExpression shape(QStringLiteral("^(Subject([1-9]|1[0-9]|20)|Total([1-9]|10))$"));
  return shape.match(order).hasMatch();
}

// The sheet query uses the same column names, so sheet rows are read with this too; their score is
// then replaced by the caller from the Score column.
Candidate fromRoll(const db::Result& r) {
  Candidate c;
  c.sourceId = r.value(QStringLiteral("ID"));
  c.name = r.value(QStringLiteral("name"));
  c.className = r.value(QStringLiteral("class"));
  c.score = r.value(QStringLiteral("Total"));
  c.category = r.value(QStringLiteral("TypeOfClass"));
  c.idCard = r.value(QStringLiteral("IDcardNo"));
  c.classId = r.value(QStringLiteral("ClassID"));
  c.gradeId = r.value(QStringLiteral("GradeID"));
  c.personalCode = r.value(QStringLiteral("PersonalCode"));
  return c;
}

// Gives rows from `from` on their 1-based place: with 3 rows numbered and 2 appended,
// numberFrom(out, 3) writes "4" and "5". An empty ClassID or GradeID becomes "0".
void numberFrom(QVector<Candidate>& rows, int from) {
  for (int i = from; i < rows.size(); ++i) {
    rows[i].lastPlace = QString::number(i + 1);
    if (rows[i].classId.isEmpty()) rows[i].classId = QStringLiteral("0");
    if (rows[i].gradeId.isEmpty()) rows[i].gradeId = QStringLiteral("0");
  }
}

QString rollSelect(db::Connection& db, const CandidateRequest& r) {
  return QStringLiteral("select ID,name,class,Total,TypeOfClass,IDcardNo,ClassID,GradeID,PersonalCode from 学籍表 where GradeID=%1 "
                        "and TypeOfClass=%2")
      .arg(db.quoted(r.grade), db.quoted(r.category));
}

}  // namespace

std::optional<QVector<Candidate>> listCandidates(db::Connection& db, ui::Prompt& prompt, const CandidateRequest& r) {
  if (r.order.isEmpty()) {
    prompt.message(QStringLiteral("请选择排序依据。"));
    return std::nullopt;
  }
  if (r.source.isEmpty()) {
    prompt.message(QStringLiteral("请选择上次表格即源表格。"));
    return std::nullopt;
  }
  // A category already present in the list is refused before anything is read.
  if (r.listed.contains(r.category)) {
    prompt.message(r.category + QStringLiteral("好像已经安排过了。"));
    return std::nullopt;
  }
  // With 学籍表 any chosen order other than "name" means 学籍表.Total, so only a sheet source needs
  // scoreColumn.
  const bool fromRollOnly = r.source == QString::fromUtf8(kRollSource);
  if (!byName(r.order) && !fromRollOnly && !scoreColumn(r.order)) {
    prompt.message(QStringLiteral("请选择排序依据。"));
    return std::nullopt;
  }
  QVector<Candidate> out;

  // 学籍表 alone takes one statement in the final order; ID breaks ties between equal names.
  if (fromRollOnly) {
    // Totals are text: ordered as numbers ("100" above "95"), then by name.
    const QString order = byName(r.order) ? kNameKey + QStringLiteral(",ID")
                                          : QStringLiteral("Total+0 desc,") + kNameKey + QStringLiteral(",ID");
    db::Result rows = db.query(rollSelect(db, r) + QStringLiteral(" order by ") + order + QLatin1Char(';'));
    if (!rows) {
      prompt.message(QStringLiteral("读取学籍表失败"));
      return std::nullopt;
    }
    while (rows.next()) out << fromRoll(rows);
    numberFrom(out, 0);
    return out;
  }

  // Asked before reading. Yes skips sheet rows whose PersonalCode is not in 学籍表.
  const bool onlyInRoll = prompt.askYesNo(
      QStringLiteral("是否不安排学籍表里不存在的学生？\r\n选择<是>则为不安排，<否>表示全部安排。"), QStringLiteral("请选择"), ui::Icon::Question);
  // The pupils of the grade and category in 学籍表, read once: the sheet is
  // utf8 and 学籍表 gbk, so they are matched here rather than in a join.
  db::Result roll = db.query(rollSelect(db, r) + QStringLiteral(" order by ") + kNameKey + QStringLiteral(",ID;"));
  if (!roll) {
    prompt.message(QStringLiteral("读取学籍表失败"));
    return std::nullopt;
  }
  QVector<Candidate> rollRows;
  QSet<qlonglong> rollCodes;
  while (roll.next()) {
    rollRows << fromRoll(roll);
    // Codes are compared as numbers; text that is not a number becomes 0, so such codes all match
    // one another.
    rollCodes.insert(rollRows.back().personalCode.toLongLong());
  }

  // In name order the score is the literal '', so every row's Score comes back empty.
  const QString scoreOf = byName(r.order) ? QStringLiteral("''") : r.order;
  // r.order passed scoreColumn above, so only a known column name is pasted into the order.
  const QString order = byName(r.order) ? kNameKey + QStringLiteral(",ID") : r.order + QStringLiteral(" desc,") + kNameKey + QStringLiteral(",ID");
  db::Result sheet = db.query(QStringLiteral("select ID,name,class,%1 as Score,TypeOfClass,IDcardNo,ClassID,GradeID,PersonalCode from %2 "
                                             "where GradeID=%3 and TypeOfClass=%4 order by %5;")
                                  .arg(scoreOf, db::quoteName(r.source), db.quoted(r.grade), db.quoted(r.category), order));
  if (!sheet) {
    prompt.message(QStringLiteral("读取表-%1失败").arg(r.source));
    return std::nullopt;
  }
  QSet<qlonglong> listedCodes;
  while (sheet.next()) {
    const qlonglong code = sheet.value(QStringLiteral("PersonalCode")).toLongLong();
    // Every sheet code is recorded, skipped rows included. The missing list is therefore only 学籍表
    // pupils absent from the sheet.
    listedCodes.insert(code);
    if (onlyInRoll && !rollCodes.contains(code)) continue;
    Candidate c = fromRoll(sheet);
    c.score = sheet.value(QStringLiteral("Score"));
    out << c;
  }
  numberFrom(out, 0);

  // The missing pupils keep 学籍表's name order.
  QVector<Candidate> missing;
  for (const Candidate& c : rollRows)
    if (!listedCodes.contains(c.personalCode.toLongLong())) missing << c;
  // Asked only when some are missing. Yes appends them after the sheet rows, numbered on; No
  // leaves them out.
  if (!missing.isEmpty() &&
      prompt.askYesNo(QStringLiteral("学籍表还有%1位学生没有安排，是否继续安排?").arg(missing.size()), QStringLiteral("请慎重对待："),
                      ui::Icon::Question)) {
    const int from = int(out.size());
    out += missing;
    numberFrom(out, from);
  }
  return out;
}

}  // namespace sa::exams
