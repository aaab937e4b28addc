/*
 * Reads rows of the score-sheet register 登分表记录 into SheetRow values. Every row reader selects the
 * same kColumns list, and rowOf maps the columns by position, turning the yes/no flag columns into
 * booleans. The manage list, the filtered read and the single lookup share that pair. The chooser
 * reads go through readPairs, which splits each result row into a shown and a hidden name.
 */
#include "app/exams/sheet_register.h"

namespace sa::exams {

namespace {

// The order here is the positions rowOf reads, so adding or moving a column means changing both.
const QString kColumns = QStringLiteral(
    "ID,Time,TableName,TableEnglishName,ExtraInfo,GradeID,Two,Operating,BakOrNot,BakTime,EmptyOrNot,OpenOrNot,"
    "WritingLevel");

SheetRow rowOf(const db::Result& r) {
  SheetRow s;
  s.id = r.value(0);
  s.time = r.value(1);
  s.display = r.value(2);
  s.table = r.value(3);
  s.remark = r.value(4);
  s.gradeId = r.value(5);
  s.two = r.value(6);
  s.visible = r.value(7) == QLatin1String("yes");
  s.backedUp = r.value(8) == QLatin1String("yes");
  s.backupTime = r.value(9);
  // Any value but 'no', an empty one included, counts as empty, while the other flags need an
  // exact 'yes' to be true.
  s.empty = r.value(10) != QLatin1String("no");
  s.imported = r.value(11) == QLatin1String("yes");
  s.writingLevel = r.value(12);
  return s;
}

}  // namespace

QStringList sheetTables(const SheetRow& sheet) {
  QStringList out{sheet.table};
  // A combined sheet (Two = '2') gives three tables, e.g. Exam1, Exam1_a and Exam1_b; any other
  // sheet gives only its own.
  if (sheet.combined()) out << sheet.table + QStringLiteral("_a") << sheet.table + QStringLiteral("_b");
  return out;
}

std::optional<QVector<SheetRow>> readManageList(db::Connection& db, const QString& level) {
  QString sql = QStringLiteral("select %1 from 登分表记录 where Two<>'1'").arg(kColumns);
  if (!level.isEmpty()) sql += QStringLiteral(" and GradeID='%1'").arg(db.esc(level));
  // Time is date text: as text, as the list always sorted it; ID keeps sheets
  // of one day in a fixed order.
  db::Result r = db.query(sql + QStringLiteral(" order by Time desc,ID desc;"));
  if (!r) return std::nullopt;
  QVector<SheetRow> out;
  while (r.next()) out << rowOf(r);
  return out;
}

std::optional<QVector<SheetRow>> readSheetsWhere(db::Connection& db, const QString& filter) {
  db::Result r = db.query(QStringLiteral("select %1 from 登分表记录 %2;").arg(kColumns, filter));
  if (!r) return std::nullopt;
  QVector<SheetRow> out;
  while (r.next()) out << rowOf(r);
  return out;
}

std::optional<SheetRow> readSheet(db::Connection& db, const QString& table) {
  db::Result r = db.query(QStringLiteral("select %1 from 登分表记录 where TableEnglishName='%2';")
                              .arg(kColumns, db.esc(table)));
  // An empty result and a failed query both give nullopt, so a caller gets the same answer for a
  // missing sheet and a failed read.
  if (!r || r.rowCount() == 0) return std::nullopt;
  return rowOf(r);
}

QString visibilityText(const SheetRow& row) { return row.visible ? QStringLiteral("显示") : QStringLiteral("隐藏"); }
QString importText(const SheetRow& row) { return row.imported ? QStringLiteral("已导入") : QStringLiteral("未导入"); }
QString backupText(const SheetRow& row) { return row.backedUp ? QStringLiteral("已备份") : QStringLiteral("没备份"); }
QString emptyText(const SheetRow& row) { return row.empty ? QStringLiteral("空表") : QStringLiteral("非空"); }

namespace {
NamePairs readPairs(db::Connection& db, const QString& sql) {
  NamePairs out;
  db::Result r = db.query(sql);
  // On a failed query ok stays false and both lists stay empty; a query without rows gives ok true
  // with empty lists.
  if (!r) return out;
  out.ok = true;
  while (r.next()) {
    out.shown << r.value(0);
    out.hidden << r.value(1);
  }
  return out;
}
}  // namespace

NamePairs readNamePairs(db::Connection& db, const QString& table, const QString& shownColumn,
                        const QString& hiddenColumn, const QString& filter) {
  return readPairs(db, QStringLiteral("select distinct %1,%2 from %3 %4;")
                           .arg(db::quoteName(shownColumn), db::quoteName(hiddenColumn), db::quoteName(table), filter));
}

NamePairs readEntrySheets(db::Connection& db, const QString& level) {
  // Table names are unique, so no "distinct" is needed, and without it the
  // order by ID is valid on MySQL 8 as well.
  return readPairs(db, QStringLiteral("select TableName,TableEnglishName from 登分表记录 where GradeID='%1' and "
                                      "Two<>'2' order by ID desc;")
                           .arg(db.esc(level)));
}

}  // namespace sa::exams
