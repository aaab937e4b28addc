/*
 * Backs up the three summary tables, then the score sheets of the grade that now holds the highest
 * GradeID, removing each sheet only after its copy has been checked, and finally raises the grade
 * number of every remaining record by one. No step stops the run: each success or failure adds a
 * line to the returned report. The grade is looked up before the final update, so that update must
 * stay last.
 */
#include "app/students/graduation_sheets.h"

#include <optional>

#include "app/core/day_backup.h"

namespace sa::students {

namespace {

struct Sheet {
  QString name;   // TableName, as users know it
  QString table;  // TableEnglishName
};

// The table name must already be quoted by the caller. Gives nullopt when the query fails, returns
// no row, or the count is not a number.
std::optional<long long> rowCount(db::Connection& db, const QString& table) {
  db::Result r = db.query(QStringLiteral("select count(*) from ") + table + QLatin1Char(';'));
  if (!r || !r.atRow()) return std::nullopt;
  bool ok = false;
  const long long n = r.value(0).toLongLong(&ok);
  return ok ? std::optional<long long>(n) : std::nullopt;
}

// The copy exists in `backup` and holds every row of the sheet.
bool copyHoldsSheet(db::Connection& db, const QString& table) {
  // If either count cannot be read, the copy does not count as holding the sheet, so the sheet
  // stays. For example, 40 live rows against 40 copied gives true, and 40 against 39 gives false.
  const std::optional<long long> live = rowCount(db, db::quoteName(table));
  const std::optional<long long> copy =
      rowCount(db, db::quoteName(QStringLiteral("backup"), core::dayBackupCopyName(table)));
  return live && copy && *live == *copy;
}

// The record is deleted first, and if that fails neither table is dropped. With "if exists", a
// sheet that has no analysis_ table still counts as removed.
bool removeSheet(db::Connection& db, const QString& table) {
  if (!db.execute(QStringLiteral("delete from  登分表记录 where TableEnglishName=") + db.quoted(table) +
                  QLatin1Char(';')))
    return false;
  return db.execute(QStringLiteral("drop table if exists ") + db::quoteName(table) + QLatin1Char(';')) &&
         db.execute(QStringLiteral("drop table if exists ") + db::quoteName(QStringLiteral("analysis_") + table) +
                    QLatin1Char(';'));
}

}  // namespace

QString retireGraduatedSheets(core::AppState& state) {
  db::Connection& db = state.db;
  QString lines;
  // Each table is backed up on its own. A success line starts with a line break, and a failure
  // text ends with "; ".
  for (const char* t : {"总分统计法", "排序依据表", "最高分记录"}) {
    const QString table = QString::fromUtf8(t);
    lines += core::backupTables(state, {table}) ? QStringLiteral("\r\n") + table + QStringLiteral("表备份成功！")
                                                : table + QStringLiteral("表备份失败; ");
  }
  // After the promotion the highest grade number is the one the leavers had.
  db::Result g = db.query(QStringLiteral("select MAX(GradeID+0) as aa from 班级表;"));
  QList<Sheet> sheets;
  // When 班级表 has no grade, no sheet is looked at, but the record backup and the grade update below
  // still run.
  if (g && g.atRow() && !g.isNull(0)) {
    db::Result r = db.query(QStringLiteral("select TableName,TableEnglishName from 登分表记录 where GradeID=") +
                            db.quoted(g.value(0)) + QLatin1Char(';'));
    while (r && r.next()) sheets.push_back({r.value(0), r.value(1)});
  }
  // Without a backup of the record table, no sheet is touched.
  if (!core::backupTables(state, {QStringLiteral("登分表记录")})) {
    lines += QStringLiteral("登分表记录表备份失败,毕业班登分表不予理睬; ");
  } else {
    for (const Sheet& s : sheets) {
      if (!core::backupTables(state, {s.table}) || !copyHoldsSheet(db, s.table)) {
        lines += QStringLiteral("\r\n备份《") + s.name + QStringLiteral("》失败！自己手动备份并删除。");
        continue;
      }
      if (!removeSheet(db, s.table))
        lines += QStringLiteral("\r\n删除《") + s.name + QStringLiteral("》失败！自己手动删除。");
    }
  }
  // This runs whatever happened above, including when sheets could not be removed.
  if (!db.execute(db::lenient(QStringLiteral("update 登分表记录 set GradeID=GradeID+1;"))))
    lines += QStringLiteral("\r\n登分表记录的年级号升级失败！");
  return lines;
}

}  // namespace sa::students
