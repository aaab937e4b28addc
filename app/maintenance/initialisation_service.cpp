/*
 * Empties the live database so the school can start again, after the user confirms.
 * initialiseSystem takes the maintenance lock and reads the score-sheet and division registers and
 * the live table list before anything changes. It then backs up every group, the wage files that
 * exist and every registered table that exists. Only when that backup reports no failure text does
 * it drop the registered tables, empty what remains in one transaction and write the five wage
 * files afresh. A failed step shows a message and returns false, and true comes back only after
 * the last step.
 */
#include "app/maintenance/initialisation_service.h"

#include <QDir>
#include <QFile>

#include "app/core/maintenance_lock.h"
#include "app/maintenance/day_backup_service.h"
#include "app/maintenance/installed_tables.h"
#include "app/maintenance/live_database.h"
#include "app/staff/wage_file.h"
#include "common/whole_file.h"

namespace sa::maintenance {

namespace {

// Shared text for the drop step and the emptying step, so the user sees the same failure either
// way.
const QString kFailed = QStringLiteral("系统数据初始化失败！");
const QString kError = QStringLiteral("错误");

// The tables the registers name that the run drops: saved divisions, score
// sheets with their analysis and part sheets. Tables of the installed schema
// are never among them. Nothing on a failed read.
std::optional<QStringList> registeredTables(db::Connection& db) {
  QStringList out;
  // Both registers are named with the live schema explicitly, so history mode's default database
  // cannot be read by mistake.
  db::Result divisions = db.query(QStringLiteral("select name from `didododederaz`.`分班表记录`;"));
  db::Result sheets = db.query(QStringLiteral("select TableEnglishName,Two from `didododederaz`.`登分表记录`;"));
  // A failure in either read gives nullopt, which initialiseSystem reports as a connection failure
  // before anything is touched.
  if (!divisions || !sheets) return std::nullopt;
  while (divisions.next()) out << divisions.value(0);
  while (sheets.next()) {
    const QString e = sheets.value(0);
    // Each score sheet owns its own table plus an "analysis_" table of the same name.
    out << e << QStringLiteral("analysis_") + e;
    // Sheets whose second column is "2" also own an "_a" and a "_b" table, e.g. sheet "s1" gives
    // s1, analysis_s1, s1_a and s1_b.
    if (sheets.value(1) == QStringLiteral("2")) out << e + QStringLiteral("_a") << e + QStringLiteral("_b");
  }
  QStringList kept;
  for (const QString& t : out)
    if (!t.isEmpty() && !installedTables().contains(t, Qt::CaseInsensitive) && !kept.contains(t)) kept << t;
  return kept;
}

// Everything that would be lost, copied into `backup` first.
QString backUpEverything(core::AppState& state, const QStringList& registered, const QStringList& existing) {
  // All three groups and every other table, with the wage files added just below.
  Selection all{true, true, true, otherTables(), {}};
  // Only wage files present on disk are selected.
  for (int n = 1; n <= 5; ++n)
    if (QFile::exists(staff::wageFilePath(state.appDir, n))) all.wageFiles << n;
  // No progress is shown during this backup, so the log callback does nothing.
  QString failures = backupSelection(state, all, QDate::currentDate(), [](const QString&) {});
  // A registered name with no live table is skipped rather than counted as a failure; each failed
  // table adds one line to the text the caller shows.
  for (const QString& t : registered)
    if (existing.contains(t) && !backupTables(state, {t}))
      failures += QStringLiteral("备份") + t + QStringLiteral("失败！\r\n");
  return failures;
}

// Empties every table but the backup register, keeping the running
// administrator's account and staff row, and puts the seed rows back; one
// transaction.
bool emptyTables(core::AppState& state, const QStringList& tables) {
  db::Connection& db = state.db;
  // Every early return below leaves the transaction without a commit, so no partial emptying is
  // committed.
  db::Transaction tx(db);
  if (!tx.started()) return false;
  const QString me = db.quoted(state.user.name);
  for (const QString& t : tables) {
    // The backup register survives, so the restore points made just before stay usable.
    if (t == QStringLiteral("backup")) continue;
    QString sql = QStringLiteral("delete from ") + liveTable(t);
    // The running user's own account row is kept, compared against the quoted name.
    if (t == QStringLiteral("users")) sql += QStringLiteral(" where User<>") + me;
    if (t == QStringLiteral("教员表")) sql += QStringLiteral(" where Name<>") + me;
    if (!db.execute(sql + QLatin1Char(';'))) return false;
  }
  // The seed rows go back only after every table is emptied, so their fixed ids do not collide
  // with old rows.
  for (const QString& seed : seedStatements())
    if (!db.execute(seed)) return false;
  // The staff numbers go on above the administrator's own.
  return db.execute(QStringLiteral(
             "update `didododederaz`.`教员记号表` set TeacherNO=(select ifnull(max(ID),0) from "
             "`didododederaz`.`教员表`) where ID=1;")) &&
         db.execute(QStringLiteral("update `didododederaz`.`users` set Online='0';")) && tx.commit();
}

bool writeInitialWageFiles(const QString& appDir) {
  // Creates the Data folder under the application folder when it is missing.
  if (!QDir(appDir).mkpath(QStringLiteral("Data"))) return false;
  const QByteArray bytes = staff::initialWageFileBytes();
  for (int n = 1; n <= 5; ++n)
    if (!writeWholeFile(staff::wageFilePath(appDir, n), bytes, FileAccess::OwnerOnly)) return false;
  return true;
}

}  // namespace

const QStringList& seedStatements() {
  static const QStringList s = {
      QStringLiteral("insert into `didododederaz`.`record` (`id`,`record`) values (1,'1');"),
      QStringLiteral("insert into `didododederaz`.`db_version` (`id`,`db_version`) values (1,'1.0');"),
      QStringLiteral("insert into `didododederaz`.`ftpserver` (`id`,`server`,`user`,`password`,`port`,`passive`) "
                     "values (1,'','','','21','1');"),
      QStringLiteral("insert into `didododederaz`.`教员记号表` (`ID`,`TeacherNO`) values (1,'0');"),
      QStringLiteral("insert into `didododederaz`.`formula` (`FormulaName`,`ForTable`,`FormulaRule`) select "
                     "concat('Formula',f.seq),t.seq,'' from seq_1_to_3 f join seq_0_to_4 t;"),
      QStringLiteral("insert into `didododederaz`.`成绩单信息` (`id`,`class`,`info`) values (1,'','');"),
  };
  return s;
}

bool initialiseSystem(core::AppState& state, ui::Prompt& prompt) {
  // Nothing is read or changed unless the user answers OK.
  if (!prompt.askOkCancel(
          QStringLiteral("★★★注意★★★\r\n\r\n系统数据初始化将会删除系统内当前的所有数据！！！    \r\n\r\n由于本操作不可逆转，"
                         "建议先备份当前数据后再进行本操作！\r\n\r\n您确定要清空系统当前的所有数据吗？"),
          QStringLiteral("警告：系统数据初始化将会删除系统内当前的所有数据！！！"), ui::Icon::Exclamation))
    return false;
  db::Connection& db = state.db;
  // The lock object lives until the function returns, so it spans the whole run.
  const core::MaintenanceLock lock(db);
  if (!lock.held()) {
    prompt.message(core::maintenanceBusyText(), QStringLiteral("提示"), ui::Icon::Exclamation);
    return false;
  }
  const std::optional<QStringList> registered = registeredTables(db);
  // Both lists are read before the backup, so the backup covers only tables that exist now.
  const std::optional<QStringList> existing = tablesOf(db, liveDatabase());
  if (!registered || !existing) {
    prompt.message(QStringLiteral("  连接数据库失败"), kError, ui::Icon::Error);
    return false;
  }
  // Any backup failure stops the run before anything is dropped.
  const QString failures = backUpEverything(state, *registered, *existing);
  if (!failures.isEmpty()) {
    prompt.message(QStringLiteral("初始化前备份当前数据没有成功，系统数据没有被清空。\r\n\r\n") + failures, kError,
                   ui::Icon::Error);
    return false;
  }
  for (const QString& t : *registered)
    if (!db.execute(QStringLiteral(" DROP TABLE IF EXISTS ") + liveTable(t) + QLatin1Char(';'))) {
      prompt.message(kFailed, kError, ui::Icon::Error);
      return false;
    }
  // Re-reading after the drops means emptyTables sees only the tables that are still there.
  const std::optional<QStringList> remaining = tablesOf(db, liveDatabase());
  if (!remaining || !emptyTables(state, *remaining)) {
    prompt.message(kFailed, kError, ui::Icon::Error);
    return false;
  }
  // By this point the database is committed, hence the message saying the data was already
  // cleared.
  if (!writeInitialWageFiles(state.appDir)) {
    prompt.message(QStringLiteral("系统数据已清空，但工资表数据文件没有写成功！"), kError, ui::Icon::Error);
    return false;
  }
  prompt.message(QStringLiteral("系统数据初始化完成，即将重新启动本系统！"));
  return true;
}

}  // namespace sa::maintenance
