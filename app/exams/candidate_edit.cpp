/*
 * Applies a CandidateEdit, whose empty fields mean "unchanged", to a row of the arrangement list
 * or to a row of a score sheet, and deletes sheet rows. numbersOf looks up a class's ClassID and
 * GradeID in 班级表 by class name. The list edit works on a copy and writes it back only after every
 * check has passed; the sheet edit runs its updates in one transaction.
 */
#include "app/exams/candidate_edit.h"

#include "app/db/column_lengths.h"
#include "app/ui/storable_text.h"

namespace sa::exams {

namespace {

// ok stays false when the lookup fails or finds no class.
struct ClassNumbers {
  bool ok = false;
  QString classId, gradeId;
};

ClassNumbers numbersOf(db::Connection& db, const QString& className) {
  db::Result r = db.query(QStringLiteral("select ClassID,GradeID from 班级表 where Class=%1;").arg(db.quoted(className)));
  // A failed query or no matching class gives ok false. When several classes match, the first row
  // is used.
  if (!r || !r.atRow()) return {};
  return {true, r.value(0), r.value(1)};
}

}  // namespace

bool CandidateEdit::empty() const {
  return className.isEmpty() && category.isEmpty() && position.isEmpty() && room.isEmpty() && examCode.isEmpty() &&
         desk.isEmpty() && afterId.isEmpty();
}

bool editListCandidate(db::Connection& db, ui::Prompt& prompt, QVector<Candidate>& rows, int index, const CandidateEdit& e) {
  if (index < 0 || index >= rows.size()) return false;
  if (e.empty()) {
    prompt.message(QStringLiteral("请至少选择或填写一项。"));
    return false;
  }
  int target = -1;
  // afterId is matched against sourceId; if several rows share the ID, the last one wins.
  if (!e.afterId.isEmpty()) {
    for (int i = 0; i < rows.size(); ++i)
      if (rows[i].sourceId == e.afterId.trimmed()) target = i;
    if (target < 0) {
      prompt.message(QStringLiteral("表格不存在这个ID，请重新输入！"));
      return false;
    }
  }
  if (!ui::checkStorable(prompt, {{QStringLiteral("试场"), e.room}, {QStringLiteral("准考证号"), e.examCode}})) return false;
  Candidate c = rows[index];
  if (!e.className.isEmpty()) {
    const ClassNumbers n = numbersOf(db, e.className);
    if (!n.ok) {
      prompt.message(QStringLiteral("修改年级编号、班级编号失败"), QStringLiteral("错误"), ui::Icon::Error);
      return false;
    }
    c.className = e.className;
    c.classId = n.classId;
    c.gradeId = n.gradeId;
  }
  if (!e.category.isEmpty()) c.category = e.category;
  if (!e.position.isEmpty()) c.lastPlace = e.position;
  if (!e.room.isEmpty()) c.room = e.room;
  if (!e.examCode.isEmpty()) c.examCode = e.examCode;
  if (!e.desk.isEmpty()) c.desk = e.desk;
  // A missing personal code is looked up in 学籍表 by name and class. When none is found or it is
  // "0", the code becomes "999999", which saveArrangement's code check accepts.
  if (c.personalCode.trimmed().isEmpty() || c.personalCode.trimmed() == QLatin1String("0")) {
    db::Result code = db.query(QStringLiteral("select PersonalCode from 学籍表 where name=%1 and class=%2;").arg(db.quoted(c.name), db.quoted(c.className)));
    if (!code) {
      prompt.message(QStringLiteral("  获取考生%1的识别码失败。").arg(c.name));
      return false;
    }
    const QString found = code.atRow() ? code.value(0) : QString();
    c.personalCode = found.isEmpty() || found == QLatin1String("0") ? QStringLiteral("999999") : found;
  }
  rows[index] = c;
  // Moves the row to just after the target. For example, with index 2 and target 5, removing row 2
  // shifts the target to 4, and inserting at 5 puts the row right after it. With index 5 and
  // target 2, the row is inserted at 3.
  if (target >= 0 && target != index) {
    rows.remove(index);
    if (target > index) --target;
    rows.insert(target + 1, c);
  }
  return true;
}

bool editSheetCandidate(db::Connection& db, ui::Prompt& prompt, const QString& table, const QString& id, const CandidateEdit& e) {
  if (e.className.isEmpty() && e.position.isEmpty() && e.category.isEmpty()) {
    prompt.message(QStringLiteral("请至少选择或填写一项。"));
    return false;
  }
  // The new name is checked against the length of the table's name column.
  const QHash<QString, int> lengths = db::textColumnLengths(db, table);
  if (!ui::checkStorable(prompt, {{QStringLiteral("姓名"), e.position, lengths.value(QStringLiteral("name"))}})) return false;
  QStringList sets;
  if (!e.className.isEmpty()) sets << QStringLiteral("class=%1").arg(db.quoted(e.className));
  if (!e.position.isEmpty()) sets << QStringLiteral("name=%1").arg(db.quoted(e.position));
  if (!e.category.isEmpty()) sets << QStringLiteral("TypeOfClass=%1").arg(db.quoted(e.category));
  bool ok = false;
  {
    db::Transaction tx(db);
    // The update must change exactly one row, or the edit counts as failed.
    ok = tx.started() &&
         db.execute(QStringLiteral("update %1 set %2 where ID=%3;").arg(db::quoteName(table), sets.join(QLatin1Char(',')), db.quoted(id))) &&
         db.affectedRows() == 1;
    // The class's ID numbers are updated in the same transaction as the class name.
    if (ok && !e.className.isEmpty()) {
      const ClassNumbers n = numbersOf(db, e.className);
      ok = n.ok && db.execute(QStringLiteral("update %1  set  ClassID=%2,GradeID=%3 where ID=%4;")
                                  .arg(db::quoteName(table), db.quoted(n.classId), db.quoted(n.gradeId), db.quoted(id)));
    }
    ok = ok && tx.commit();
  }
  if (!ok) prompt.message(QStringLiteral("修改失败。"), QStringLiteral("错误"), ui::Icon::Error);
  return ok;
}

bool deleteSheetCandidate(db::Connection& db, ui::Prompt& prompt, const QString& table, const QString& id, const QString& name) {
  if (!prompt.askYesNo(QStringLiteral(" 您确定要删除考生：%1吗？").arg(name), QStringLiteral("请确定选择"), ui::Icon::Question)) return false;
  // Deletion succeeds only when exactly one row with that ID was removed.
  if (!db.execute(QStringLiteral("delete from %1 where id=%2;").arg(db::quoteName(table), db.quoted(id))) || db.affectedRows() != 1) {
    prompt.message(QStringLiteral("  删除失败。"));
    return false;
  }
  return true;
}

}  // namespace sa::exams
