/*
 * Backs up groups of live tables into the `backup` database under names that start with the day,
 * records each copy in a register table, copies numbered wage files into a month folder, and
 * restores from those copies. backupSelection and backupTables both go through backupGroup, which
 * builds the copies with copyTables and then writes the register rows with record.
 * readRestorePoints reads the register back as the lists a restore offers, and restoreChoice
 * refills live tables from a chosen point while it holds the maintenance lock. kGroups ties each
 * fixed group to its tables, register column and texts, and installDayBackup hands backupTables to
 * the core.
 */
#include "app/maintenance/day_backup_service.h"

#include <QDir>
#include <QFile>

#include "app/core/day_backup.h"
#include "app/core/maintenance_lock.h"
#include "app/core/operation_log.h"
#include "app/maintenance/live_database.h"
#include "app/staff/wage_file.h"
#include "app/students/pupil_ids.h"
#include "common/date_text.h"
#include "common/whole_file.h"

namespace sa::maintenance {

namespace {

// Quotes a table name inside the `backup` database; every copy and every temporary copy is
// addressed through this.
QString copy(const QString& name) { return db::quoteName(QStringLiteral("backup"), name); }
// The register table, addressed through liveTable like the live tables; record writes one row per
// copied table into it.
const QString kRegister = liveTable(QStringLiteral("backup"));

// One fixed group: its tables are always copied and refilled together, and its register column
// marks which rows belong to it.
struct GroupInfo {
  Group group;
  QStringList tables;
  const char* column;      // register column
  const char* label;       // {G} of the log lines
  const char* logOk;       // operation log
  const char* logFailed;
};

// Code elsewhere reads this by position, so entries 0, 1 and 2 must stay Students, Staff and
// Managers: they match the chosen[] flags in backupSelection and kGroups[0..2] in restoreChoice.
// The texts are UTF-8 and are converted with fromUtf8 where they are used.
const GroupInfo kGroups[] = {
    {Group::Students, {QStringLiteral("学籍表"), QStringLiteral("毕业表"), QStringLiteral("转退表")}, "students",
     "学生数据文件", "成功备份了学生数据", "备学生数据失败"},
    {Group::Staff, {QStringLiteral("教员表"), QStringLiteral("退休表"), QStringLiteral("调离表")}, "teachers",
     "教员数据文件", "成功备份了教工数据", "备份教工数据失败"},
    {Group::Managers, {QStringLiteral("users")}, "managers", "管理员数据文件", "成功备份了管理员数据",
     "备份管理员数据失败"},
};

// True only when the query succeeds and the count is exactly 1. A failed query reads as absent, so
// copyTables then treats the day's copy as new and refill refuses to run.
bool tableExists(db::Connection& db, const QString& schema, const QString& table) {
  db::Result r = db.query(QStringLiteral("select count(*) from information_schema.TABLES where TABLE_SCHEMA=") +
                          db.quoted(schema) + QStringLiteral(" and TABLE_NAME=") + db.quoted(table) + QLatin1Char(';'));
  return r && r.atRow() && r.value(0) == QStringLiteral("1");
}

// Copies `tables` of the live database into `backup` as "<date><table>",
// reading all of them in one transaction so the set is consistent. Each copy
// is built under a new name and swapped in whole: a failure leaves the day's
// earlier copies as they were.
bool copyTables(db::Connection& db, const QStringList& tables, const QString& date) {
  // fresh holds the temporary names, e.g. "<date>学籍表#新" for 学籍表. made holds only those actually
  // created, so dropFresh removes just what this call built.
  QStringList fresh, made;
  for (const QString& t : tables) fresh << date + t + QStringLiteral("#新");
  // Drop failures here are ignored; the caller only learns that the copy failed.
  const auto dropFresh = [&] {
    for (const QString& f : made) db.execute(QStringLiteral("drop table if exists ") + copy(f));
  };
  for (int i = 0; i < tables.size(); ++i) {
    // A temporary left over from an earlier failed run is dropped first, then an empty table with
    // the live structure is created under the temporary name.
    if (!db.execute(QStringLiteral("drop table if exists ") + copy(fresh[i])) ||
        !db.execute(QStringLiteral("create table ") + copy(fresh[i]) + QStringLiteral(" like ") + liveTable(tables[i]))) {
      dropFresh();
      return false;
    }
    made << fresh[i];
  }
  {
    // All inserts run in one transaction, so the group's copies reflect one moment. On failure the
    // temporaries are dropped, and backupGroup returns before any register row is written.
    db::Transaction tx(db);
    bool ok = tx.started();
    for (int i = 0; ok && i < tables.size(); ++i)
      ok = db.execute(QStringLiteral("insert into ") + copy(fresh[i]) + QStringLiteral(" select * from ") +
                      liveTable(tables[i]));
    if (!ok || !tx.commit()) {
      dropFresh();
      return false;
    }
  }
  // One RENAME moves every old copy aside and every new one in, atomically.
  QStringList renames, old;
  // A table that already has a copy today gets its current copy renamed to "#旧" in the same
  // statement, just before the new copy takes its name. For example, with two tables of which only
  // the first has a copy, the list reads name1 to 旧1, new1 to name1, new2 to name2.
  for (int i = 0; i < tables.size(); ++i) {
    const QString name = date + tables[i];
    if (tableExists(db, QStringLiteral("backup"), name)) {
      old << name + QStringLiteral("#旧");
      db.execute(QStringLiteral("drop table if exists ") + copy(old.last()));
      renames << copy(name) + QStringLiteral(" to ") + copy(old.last());
    }
    renames << copy(fresh[i]) + QStringLiteral(" to ") + copy(name);
  }
  // If the rename fails, the temporaries are dropped and the day's existing copies keep their
  // names.
  if (!db.execute(QStringLiteral("rename table ") + renames.join(QLatin1Char(',')))) {
    dropFresh();
    return false;
  }
  // The moved-aside copies are dropped only after the swap succeeded; failures of these drops are
  // not reported.
  for (const QString& o : old) db.execute(QStringLiteral("drop table if exists ") + copy(o));
  return true;
}

// Sets only `column` and `time` in a new register row. On a duplicate key it rewrites only time,
// so backing up the same day again does not add a second row.
bool record(db::Connection& db, const QString& column, const QString& name, const QString& date) {
  return db.execute(QStringLiteral("insert into ") + kRegister + QStringLiteral(" (") + column +
                    QStringLiteral(",time) values (") + db.quoted(name) + QLatin1Char(',') + db.quoted(date) +
                    QStringLiteral(") on duplicate key update time=values(time);"));
}

// Copies and records one group; the register changes only when every copy
// succeeded.
bool backupGroup(db::Connection& db, const QStringList& tables, const QString& column, const QString& date) {
  // Register rows are written one at a time after the copies are swapped in. A failure stops at
  // that table, so rows written for earlier tables of the group stay.
  if (!copyTables(db, tables, date)) return false;
  for (const QString& t : tables)
    if (!record(db, column, date + t, date)) return false;
  return true;
}

// Writes the wage file `from` to `to` through a temporary file, so a failed
// copy leaves the old file; salaries are readable by the owner only.
bool copyFile(const QString& from, const QString& to) {
  // Reads the whole source into memory; an open or read error returns false before the target is
  // touched.
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = in.readAll();
  if (in.error() != QFile::NoError) return false;
  return writeWholeFile(to, bytes, FileAccess::OwnerOnly);
}

// Label for an other table in the log: 班级表 already ends in 表 and is used as it is, while any other
// name gets 表 appended, e.g. 最高分记录 becomes 最高分记录表.
QString otherLabel(const QString& table) {
  return table == QStringLiteral("班级表") ? table : table + QStringLiteral("表");
}

// Refills the live tables from their copies in one transaction: all of them
// hold the copies afterwards, or all are as they were.
bool refill(db::Connection& db, const QStringList& tables, const QString& point) {
  // Every copy at the point must exist before the transaction starts, so a missing one changes
  // nothing.
  for (const QString& t : tables)
    if (!tableExists(db, QStringLiteral("backup"), point + t)) return false;
  db::Transaction tx(db);
  if (!tx.started()) return false;
  // An early return here skips commit and leaves the transaction to end without it.
  for (const QString& t : tables)
    if (!db.execute(QStringLiteral("delete from ") + liveTable(t)) ||
        !db.execute(QStringLiteral("insert into ") + liveTable(t) + QStringLiteral(" select * from ") + copy(point + t)))
      return false;
  return tx.commit();
}

// Each distinct `time` of the register rows whose given column is set, newest first by their
// highest id. ok is only ever cleared, never set, so one flag can collect the result of several
// calls.
QStringList distinctTimes(db::Connection& db, const char* column, bool& ok) {
  db::Result r = db.query(QStringLiteral("select time from ") + kRegister + QStringLiteral(" where ") +
                          QString::fromLatin1(column) +
                          QStringLiteral(" is not null group by time order by max(id) desc;"));
  QStringList out;
  if (!r) ok = false;
  while (r && r.next()) out << r.value(0);
  return out;
}

}  // namespace

// Built once on first use. Its order is the order in which backupSelection and restoreChoice walk
// the other tables.
const QStringList& otherTables() {
  static const QStringList t = {QStringLiteral("班级表"), QStringLiteral("总分统计法"), QStringLiteral("排序依据表"),
                                QStringLiteral("最高分记录"), QStringLiteral("登分表记录")};
  return t;
}

// The fixed groups come from kGroups; Others yields otherTables(), and Wages, which has no tables,
// an empty list.
QStringList groupTables(Group group) {
  for (const GroupInfo& g : kGroups)
    if (g.group == group) return g.tables;
  return group == Group::Others ? otherTables() : QStringList();
}

// Only a failure to create the `backup` database stops the run at once. After that, each chosen
// group is tried and logged in turn, and every group that failed is added to the returned text.
QString backupSelection(core::AppState& state, const Selection& selection, const QDate& day, const Log& log) {
  db::Connection& db = state.db;
  if (!db.execute(QStringLiteral("create database if not exists `backup`;"))) {
    log(QStringLiteral("★★★备份学生数据文件失败！★★★"));
    return QStringLiteral("备份学生数据文件失败！\r\n");
  }
  const QString date = dateText(day);
  log(QStringLiteral("正在准备备份系统数据...\r\n备份系统数据可能需要几分钟的时间，请稍侯...    \r\n\r\n"));
  QString failures;
  // Backs up one group, logs its progress, adds a line to failures on error, and writes the
  // success or failure text to the operation log in either case.
  const auto group = [&](const QStringList& tables, const QString& column, const QString& label, const QString& logOk,
                         const QString& logFailed) {
    log(QStringLiteral("正在备份") + label + QStringLiteral("...\r\n"));
    const bool ok = backupGroup(db, tables, column, date);
    if (ok) {
      log(QStringLiteral("√完成") + label + QStringLiteral("的备份\r\n"));
    } else {
      log(QStringLiteral("\r\n★★★备份") + label + QStringLiteral("失败！★★★\r\n"));
      failures += QStringLiteral("备份") + label + QStringLiteral("失败！\r\n");
    }
    core::writeOperationLog(state, ok ? logOk : logFailed);
  };
  // Indexed together with kGroups, so the flags must stay in the same order as its entries.
  const bool chosen[] = {selection.students, selection.staff, selection.managers};
  for (int i = 0; i < 3; ++i)
    if (chosen[i])
      group(kGroups[i].tables, QString::fromLatin1(kGroups[i].column), QString::fromUtf8(kGroups[i].label),
            QString::fromUtf8(kGroups[i].logOk), QString::fromUtf8(kGroups[i].logFailed));
  // Each chosen other table is backed up as a group of its own under the OtherTables column. The
  // walk follows otherTables(), so names in selection.others that are not in that list are
  // ignored.
  for (const QString& t : otherTables())
    if (selection.others.contains(t))
      group({t}, QStringLiteral("OtherTables"), t, QStringLiteral("成功备份了") + t, QStringLiteral("备份") + t + QStringLiteral("失败"));

  // Wage copies go into a folder per month. The register query checks whether that month already
  // has a wdb row.
  if (!selection.wageFiles.isEmpty()) {
    const QString month = monthFolderText(day);
    const QString folder = state.localPath(QStringLiteral("backup/") + month);
    db::Result known = db.query(QStringLiteral("select * from ") + kRegister + QStringLiteral(" where wdb=") +
                                db.quoted(month) + QLatin1Char(';'));
    // A failed register read skips all wage copying.
    if (!known) {
      log(QStringLiteral("\r\n★★★备份工资表格失败！★★★\r\n"));
      failures += QStringLiteral("备份工资表格失败！\r\n");
    } else {
      QDir().mkpath(folder);
      bool all = true;
      for (int n : selection.wageFiles) {
        log(QStringLiteral("正在备份教员工资表%1的数据...\r\n").arg(n));
        if (copyFile(staff::wageFilePath(state.appDir, n), staff::backupWageFilePath(state.appDir, month, n))) {
          log(QStringLiteral("√完成教员工资表%1数据的备份\r\n").arg(n));
        } else {
          all = false;
          log(QStringLiteral("\r\n★★★备份教员工资表%1数据失败！★★★\r\n").arg(n));
          failures += QStringLiteral("备份教员工资表%1数据失败！\r\n").arg(n);
        }
      }
      // The month is offered for restore only once its files are there.
      if (all && known.rowCount() == 0 && !record(db, QStringLiteral("wdb"), month, date))
        failures += QStringLiteral("备份工资表格失败！\r\n");
    }
  }
  log(QStringLiteral("备份系统数据完成！"));
  return failures;
}

// Each kGroups group whose tables are all requested is backed up as that group; any table left
// over, including part of a group, is backed up alone under OtherTables. E.g. 学籍表, 毕业表, 转退表 and
// 班级表 give one Students backup, then 班级表 alone. The first failure returns false and later tables
// are not copied.
bool backupTables(core::AppState& state, const QStringList& tables, const QDate& day) {
  db::Connection& db = state.db;
  if (!db.execute(QStringLiteral("create database if not exists `backup`;"))) return false;
  const QString date = dateText(day);
  QStringList rest = tables;
  for (const GroupInfo& g : kGroups) {
    bool whole = true;
    for (const QString& t : g.tables) whole = whole && rest.contains(t);
    if (!whole) continue;
    if (!backupGroup(db, g.tables, QString::fromLatin1(g.column), date)) return false;
    for (const QString& t : g.tables) rest.removeAll(t);
  }
  for (const QString& t : rest)
    if (!backupGroup(db, {t}, QStringLiteral("OtherTables"), date)) return false;
  return true;
}

// ok starts true and any failed read clears it; the lists gathered by the other reads are still
// returned.
RestorePoints readRestorePoints(db::Connection& db) {
  RestorePoints p;
  p.ok = true;
  p.students = distinctTimes(db, "students", p.ok);
  p.staff = distinctTimes(db, "teachers", p.ok);
  p.managers = distinctTimes(db, "managers", p.ok);
  p.others = distinctTimes(db, "OtherTables", p.ok);
  // Wage points are month folder names from the wdb column, not days.
  db::Result r = db.query(QStringLiteral("select wdb from ") + kRegister +
                          QStringLiteral(" where wdb is not null group by wdb order by max(id) desc;"));
  if (!r) p.ok = false;
  while (r && r.next()) p.wages << r.value(0);
  return p;
}

// The maintenance lock is held for the whole restore. Without it nothing changes, and the busy
// text is both logged and returned.
RestoreOutcome restoreChoice(core::AppState& state, const RestoreChoice& choice, const Log& log) {
  db::Connection& db = state.db;
  RestoreOutcome out;
  const core::MaintenanceLock lock(db);
  if (!lock.held()) {
    log(core::maintenanceBusyText() + QStringLiteral("\r\n"));
    out.failures = core::maintenanceBusyText() + QStringLiteral("\r\n");
    return out;
  }
  log(QStringLiteral("正在准备还原系统数据...\r\n这一过程可能需要几分钟的时间，请稍侯...    \r\n\r\n"));

  // An empty point means the group was not chosen: the absent text is logged and nothing else
  // runs. After the students group is refilled, the pupil id counter is raised; if that fails, the
  // failure is reported but the refill stays.
  const auto group = [&](const QString& point, const GroupInfo& g, const QString& absent, const QString& label,
                         const QString& done) {
    if (point.isEmpty()) {
      log(absent);
      return;
    }
    log(QStringLiteral("正在还原") + label + QStringLiteral("...\r\n"));
    if (refill(db, g.tables, point)) {
      log(done);
      if (g.group == Group::Students && !students::raisePupilIdCounter(db))
        out.failures += QStringLiteral("学籍表的编号计数器调整失败！\r\n");
      log(QStringLiteral("√完成") + label + QStringLiteral("的还原\r\n"));
    } else {
      log(QStringLiteral("还原数据失败，请稍候再试.....\r\n"));
      log(QStringLiteral("\r\n★★★还原") + label + QStringLiteral("失败！★★★\r\n"));
      out.failures += QStringLiteral("还原") + label + QStringLiteral("失败！\r\n");
    }
  };
  group(choice.students, kGroups[0], QStringLiteral("学生数据没有备份，不需还原...\r\n"),
        QStringLiteral("学生数据文件"), QStringLiteral("还原学籍表、毕业表、转退表成功\r\n"));
  group(choice.staff, kGroups[1], QStringLiteral("教工数据没有备份，不需还原...\r\n"), QStringLiteral("教员数据文件"),
        QStringLiteral("还原教员表、退休表、调离表成功\r\n"));
  if (!choice.managers.isEmpty() && state.user.level < 1111) {
    // Old accounts could bring back levels and passwords an administrator
    // below the top level may not grant.
    log(QStringLiteral("\r\n★★★还原管理员数据文件失败！★★★\r\n"));
    out.failures += QStringLiteral("  抱歉！您没有当前的操作权限！  \r\n");
  } else if (!choice.managers.isEmpty()) {
    // The register must hold this point's users row. An empty result logs that there is no copy,
    // while a failed query falls through to group, where refill's existence check decides.
    db::Result r = db.query(QStringLiteral("select * from ") + kRegister + QStringLiteral(" where time=") +
                            db.quoted(choice.managers) + QStringLiteral(" and managers=") +
                            db.quoted(choice.managers + QStringLiteral("users")) + QLatin1Char(';'));
    if (r && r.rowCount() == 0)
      log(QStringLiteral("管理员数据没有备份，不需还原...\r\n"));
    else
      group(choice.managers, kGroups[2], {}, QStringLiteral("管理员数据文件"), QStringLiteral("还原管理员数据成功\r\n"));
  }
  // Logged once when other tables were picked but no point was chosen.
  if (choice.others.isEmpty() && !choice.otherTables.isEmpty()) log(QStringLiteral("其他数据表没有备份，不需还原...\r\n"));
  for (const QString& t : otherTables()) {
    if (choice.others.isEmpty() || !choice.otherTables.contains(t)) continue;
    const QString label = otherLabel(t);
    // Each picked table needs its own register row at the point; a table without one is skipped
    // with a message.
    db::Result r = db.query(QStringLiteral("select * from ") + kRegister + QStringLiteral(" where time=") +
                            db.quoted(choice.others) + QStringLiteral(" and OtherTables=") +
                            db.quoted(choice.others + t) + QLatin1Char(';'));
    if (r && r.rowCount() == 0) {
      log(label + QStringLiteral("没有备份，不需还原...\r\n"));
      continue;
    }
    // A failed register query counts as a failed restore of that table.
    if (r && refill(db, {t}, choice.others)) {
      log(QStringLiteral("还原") + label + QStringLiteral("成功\r\n"));
      log(QStringLiteral("√完成") + label + QStringLiteral("的还原\r\n"));
    } else {
      log(QStringLiteral("还原数据失败，请稍候再试.....\r\n"));
      log(QStringLiteral("\r\n★★★还原") + label + QStringLiteral("失败！★★★\r\n"));
      out.failures += QStringLiteral("还原") + label + QStringLiteral("失败！\r\n");
    }
  }

  // When files are chosen but no month is, nothing is restored.
  if (!choice.wageFiles.isEmpty()) {
    if (choice.wages.isEmpty()) {
      log(QStringLiteral("**找不到备份文件，不需要还原。"));
    } else {
      // Every copy is checked before any file is replaced.
      for (int n : choice.wageFiles) {
        // The first missing copy ends the whole restore with its path set and before any file is
        // replaced; the database groups restored above stay restored.
        const QString path = staff::backupWageFilePath(state.appDir, choice.wages, n);
        if (!QFile::exists(path)) {
          log(QStringLiteral("\r\n★★★还原数据操作非正常终止！找不到备份数据文件：\r\n") + path + QStringLiteral("\r\n"));
          out.missingWageFile = path;
          return out;
        }
      }
      for (int n : choice.wageFiles) {
        log(QStringLiteral("正在还原教员工资表%1的数据...\r\n").arg(n));
        // Each file is copied on its own; a failure is reported and the remaining files are still
        // copied.
        if (copyFile(staff::backupWageFilePath(state.appDir, choice.wages, n), staff::wageFilePath(state.appDir, n))) {
          log(QStringLiteral("√完成教员工资表%1数据的还原\r\n").arg(n));
        } else {
          log(QStringLiteral("\r\n★★★还原教员工资表%1数据失败！★★★\r\n").arg(n));
          out.failures += QStringLiteral("还原教员工资表%1数据失败！\r\n").arg(n);
        }
      }
    }
  }
  log(QStringLiteral("\r\n还原系统数据完成！"));
  return out;
}

// The lambda leaves out the day, so backupTables uses its default, the current date.
void installDayBackup() {
  core::installTableBackup([](core::AppState& state, const QStringList& tables) { return maintenance::backupTables(state, tables); });
}

}  // namespace sa::maintenance
