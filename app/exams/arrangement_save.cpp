/*
 * Writes the arrangement list into a score sheet and its part sheets, and reads a sheet back into
 * list rows. saveArrangement checks, in order, the target, the rows, whether any table holds
 * scores, the admission numbers, seats, rooms and personal codes, and then asks for confirmation.
 * Inside one transaction it checks the scores again with the rows locked, deletes the old rows
 * when replacing, inserts the new ones in batches built by insertStatements, fills the remaining
 * tables and marks each table in 登分表记录 as not empty. readSheetBack maps the selected columns to
 * Candidate fields by position.
 */
#include "app/exams/arrangement_save.h"

#include "app/exams/score_table.h"

namespace sa::exams {

namespace {

// Rows per multi-row insert: 2500 candidates give three statements, of 1000, 1000 and 500 rows.
constexpr int kRowsPerInsert = 1000;

// Empty numbers are stored as NULL (the columns' default), never as ''.
QString number(db::Connection& db, const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("NULL") : db.quoted(v.trimmed()); }
// Class and grade IDs that are blank are stored as '0' rather than NULL.
QString numberOrZero(db::Connection& db, const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("'0'") : db.quoted(v.trimmed()); }

// Builds a condition that is true for a row where any column from slotColumns() is not 0, by
// joining "<column><>0" terms with "or".
QString anyScore() {
  QStringList parts;
  for (const QString& c : slotColumns()) parts << c + QStringLiteral("<>0");
  return parts.join(QStringLiteral(" or "));
}

// The order of the values must match the column list in the statement. flush runs each time a
// batch reaches kRowsPerInsert and once after the loop, so an empty list of rows gives no
// statements at all.
QStringList insertStatements(db::Connection& db, const QString& table, const QVector<Candidate>& rows) {
  QStringList out;
  QStringList values;
  auto flush = [&] {
    if (values.isEmpty()) return;
    out << QStringLiteral("insert into %1 (name,LastPlace,TypeOfClass,ExamCode,DeskNo,ExamRoom,OtherInfo,PersonalCode,ClassID,"
                          "GradeID,IDcardNo,class) values %2;")
               .arg(db::quoteName(table), values.join(QLatin1Char(',')));
    values.clear();
  };
  for (const Candidate& c : rows) {
    values << QStringLiteral("(%1)").arg(QStringList{db.quoted(c.name), number(db, c.lastPlace), db.quoted(c.category), db.quoted(c.examCode),
                                                     number(db, c.desk), db.quoted(c.room), db.quoted(c.otherInfo), db.quoted(c.personalCode),
                                                     numberOrZero(db, c.classId), numberOrZero(db, c.gradeId), db.quoted(c.idCard),
                                                     db.quoted(c.className)}
                                             .join(QLatin1Char(',')));
    if (values.size() == kRowsPerInsert) flush();
  }
  flush();
  return out;
}

}  // namespace

std::optional<bool> sheetHoldsScores(db::Connection& db, const SheetRow& sheet) {
  for (const QString& t : sheetTables(sheet)) {
    db::Result r = db.query(QStringLiteral("select count(*) from %1 where %2;").arg(db::quoteName(t), anyScore()));
    // A failed query, or one that returns no row, makes the answer unknown. The loop stops at the
    // first table whose count is not "0".
    if (!r || !r.atRow()) return std::nullopt;
    if (r.value(0) != QLatin1String("0")) return true;
  }
  return false;
}

bool saveArrangement(db::Connection& db, ui::Prompt& prompt, const std::optional<SheetRow>& target,
                     const QVector<Candidate>& rows, bool replace) {
  if (!target || target->table.isEmpty()) {
    prompt.message(QStringLiteral("没有选择目标表格"));
    return false;
  }
  if (rows.isEmpty()) {
    prompt.message(QStringLiteral("空白内容不需保存。"));
    return false;
  }
  const SheetRow& sheet = *target;
  const QString scoresText = QStringLiteral("你选择的目标表格是登过分数的表格，不能替换。");
  const std::optional<bool> scored = sheetHoldsScores(db, sheet);
  // An unreadable sheet and a sheet that holds scores both stop the save. The message depends on
  // whether the check returned a value.
  if (!scored || *scored) {
    prompt.message(scored ? scoresText : QStringLiteral("读取登分表失败！"));
    return false;
  }
  // Each required field is paired with its message. The checks go field by field over all rows, so
  // a missing admission number on any row is reported before a missing seat on an earlier row.
  const struct {
    QString Candidate::*field;
    const char* message;
  } required[] = {{&Candidate::examCode, "还有些学生没有准考证号，请安排。"},
                  {&Candidate::desk, "还有些学生没有座位号，请安排。"},
                  {&Candidate::room, "还有些学生没有试场，请安排。"}};
  for (const auto& r : required)
    for (const Candidate& c : rows)
      if ((c.*r.field).trimmed().isEmpty()) {
        prompt.message(QString::fromUtf8(r.message));
        return false;
      }
  // A personal code of "0" counts as missing, the same as a blank one.
  for (const Candidate& c : rows)
    if (c.personalCode.trimmed().isEmpty() || c.personalCode.trimmed() == QLatin1String("0")) {
      prompt.message(QStringLiteral("还有些学生没有识别码，不允许保存。"));
      return false;
    }
  const QString question = replace ? QStringLiteral("你确认所有需要安排的都安排好了\r\n且要替换<") + sheet.display + QStringLiteral(">吗？")
                                   : QStringLiteral("你确认所有需要安排的都安排好了吗？\r\n且要插入<") + sheet.display +
                                         QStringLiteral(">吗？");
  if (!prompt.askYesNo(question, QStringLiteral("询问"), ui::Icon::Question)) return false;

  const QStringList tables = sheetTables(sheet);
  bool deleteFailed = false;
  bool ok = false;
  {
    db::Transaction tx(db);
    ok = tx.started();
    // Again, with the rows locked: a teacher may have entered a score since.
    for (const QString& t : tables) {
      if (!ok) break;
      db::Result locked = db.query(QStringLiteral("select count(*) from %1 where %2 for update;").arg(db::quoteName(t), anyScore()));
      // ok stays true only when the locked count is exactly "0". A failed query shows no scores
      // message; it falls through to the general failure message after the block.
      ok = locked && locked.atRow() && locked.value(0) == QLatin1String("0");
      if (locked && locked.atRow() && !ok) {
        prompt.message(scoresText);
        return false;
      }
    }
    if (ok && replace) {
      for (const QString& t : tables) ok = ok && db.execute(QStringLiteral("DELETE FROM %1;").arg(db::quoteName(t)));
      // Remembers that the deletion failed, so the failure message can say the old data could not
      // be removed.
      deleteFailed = !ok;
    }
    if (ok)
      for (const QString& sql : insertStatements(db, sheet.table, rows)) ok = ok && db.execute(sql);
    // Tables after the first are filled after sheet.table. When replacing, they copy its freshly
    // inserted rows; when inserting, each gets its own statements built from the list.
    for (int i = 1; ok && i < tables.size(); ++i) {
      // Replacing copies the sheet's rows whole, so all three share their IDs.
      if (replace)
        ok = db.execute(QStringLiteral("insert into %1 select * from %2;").arg(db::quoteName(tables[i]), db::quoteName(sheet.table)));
      else
        for (const QString& sql : insertStatements(db, tables[i], rows)) ok = ok && db.execute(sql);
    }
    for (const QString& t : tables)
      ok = ok && db.execute(QStringLiteral("update 登分表记录 set EmptyOrNot='no' where TableEnglishName=%1;").arg(db.quoted(t)));
    ok = ok && tx.commit();
  }
  if (!ok) {
    prompt.message(deleteFailed ? QStringLiteral("删除原来数据失败，不能继续操作。") : QStringLiteral("保存试场安排失败！登分表没有改变。"),
                   {}, ui::Icon::Error);
    return false;
  }
  return true;
}

// ID becomes sourceId, which the edit functions use to find the row again. Values are read by
// index, so they must follow the select list. A sheet with no rows gives an empty list, not
// nullopt.
std::optional<QVector<Candidate>> readSheetBack(db::Connection& db, ui::Prompt& prompt, const QString& table) {
  db::Result r = db.query(QStringLiteral("select ID,name,class,LastPlace,TypeOfClass,ExamCode,DeskNo,ExamRoom,OtherInfo,IDcardNo,"
                                         "ClassID,GradeID,PersonalCode from %1 order by ID;").arg(db::quoteName(table)));
  if (!r) {
    prompt.message(QStringLiteral("读取登分表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return std::nullopt;
  }
  QVector<Candidate> out;
  while (r.next()) {
    Candidate c;
    c.sourceId = r.value(0);
    c.name = r.value(1);
    c.className = r.value(2);
    c.lastPlace = r.value(3);
    c.category = r.value(4);
    c.examCode = r.value(5);
    c.desk = r.value(6);
    c.room = r.value(7);
    c.otherInfo = r.value(8);
    c.idCard = r.value(9);
    c.classId = r.value(10);
    c.gradeId = r.value(11);
    c.personalCode = r.value(12);
    out << c;
  }
  return out;
}

}  // namespace sa::exams
