/*
 * Copies every table of the live database into a database for the year, h<year>h, and copies such
 * a year back into the live tables. backupAsHistory builds the year in a _new database, fills it
 * in one transaction, and swaps it in with one RENAME, moving any earlier copy of the year aside
 * to _old. restoreFromHistory refills the live tables from the year in one transaction, using only
 * the columns both sides share. Both functions need level 1111 or more and hold the maintenance
 * lock while they change data.
 */
#include "app/maintenance/history_service.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include "app/core/day_backup.h"
#include "app/core/maintenance_lock.h"
#include "app/maintenance/day_backup_service.h"
#include "app/maintenance/live_database.h"
#include "app/students/pupil_ids.h"

namespace sa::maintenance {

namespace {

const QString kChoose = QStringLiteral("请选择");
const QString kNotAllowed = QStringLiteral("  你的权限不够。");
// The failed count is total minus ok, e.g. 12 tables with 9 copied gives 12, 9 and 3.
QString countsText(const char* verb, int total, int ok) {
  return QStringLiteral("  您%1了%2个数据表，其中%3个成功，%4个失败。")
      .arg(QString::fromUtf8(verb))
      .arg(total)
      .arg(ok)
      .arg(total - ok);
}

// The columns both copies of each table have, in the live table's order: a
// year kept under an older layout still comes back.
QHash<QString, QStringList> commonColumns(db::Connection& db, const QString& history) {
  // One entry per table, listing each column that exists under the same name in both schemas.
  // Names are quoted as they are collected, ready to be joined into a column list. A table with no
  // shared column gets no entry.
  QHash<QString, QStringList> out;
  db::Result r = db.query(
      QStringLiteral("select l.TABLE_NAME,l.COLUMN_NAME from information_schema.COLUMNS l join "
                     "information_schema.COLUMNS h on h.TABLE_NAME=l.TABLE_NAME and h.COLUMN_NAME=l.COLUMN_NAME "
                     "where l.TABLE_SCHEMA='didododederaz' and h.TABLE_SCHEMA=") +
      db.quoted(history) + QStringLiteral(" order by l.TABLE_NAME,l.ORDINAL_POSITION;"));
  while (r && r.next()) out[r.value(0)] << db::quoteName(r.value(1));
  return out;
}

}  // namespace

QString historyItem(int year) { return QStringLiteral("%1学年资料").arg(year); }

// Accepts only four digits followed by 学年资料; anything else, the empty string included, gives 0.
int historyYearOf(const QString& item) {
  static const QRegularExpression re(QStringLiteral("^(\\d{4})学年资料$"));
  const auto m = re.match(item);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// e.g. 2026 gives h2026h.
QString historyDatabase(int year) { return QStringLiteral("h%1h").arg(year); }

std::optional<QStringList> historyItems(db::Connection& db) {
  db::Result r = db.query(QStringLiteral(
      "select SCHEMA_NAME from information_schema.SCHEMATA where SCHEMA_NAME regexp '^h[0-9]{4}h$' "
      "order by SCHEMA_NAME desc;"));
  if (!r) return std::nullopt;
  const int last = QDate::currentDate().year() + 1;
  QStringList items;
  while (r.next()) {
    // Characters 1 to 4 of "h2026h" are the year. Years before 2001 or after next year are
    // dropped: in 2026, h2027h is kept and h2028h is not.
    const int year = r.value(0).mid(1, 4).toInt();
    if (year >= 2001 && year <= last) items << historyItem(year);
  }
  return items;
}

bool backupAsHistory(core::AppState& state, ui::Prompt& prompt, bool viewingHistory, const HistoryProgress& progress) {
  if (state.user.level < 1111) {
    prompt.message(kNotAllowed);
    return false;
  }
  if (viewingHistory && !prompt.askYesNo(QStringLiteral(" 该功能是把当前数据备份成历史资料。是否继续？"), kChoose,
                                         ui::Icon::Question))
    return false;
  db::Connection& db = state.db;
  const QString target = historyDatabase(QDate::currentDate().year());
  // Decides both whether to ask about overwriting and, later, whether the earlier copy must be
  // moved aside.
  const bool replacing = core::historyYearExists(state, QDate::currentDate().year());
  if (replacing &&
      !prompt.askYesNo(QStringLiteral("本年度的历史资料已经备份，是否覆盖？"), kChoose, ui::Icon::Question))
    return false;
  // The lock is taken only after every question has been answered.
  const core::MaintenanceLock lock(db);
  if (!lock.held()) {
    prompt.message(core::maintenanceBusyText());
    return false;
  }
  // The year is built under another name; the old copy stays until the new
  // one is whole.
  const QString fresh = target + QStringLiteral("_new");
  const QString old = target + QStringLiteral("_old");
  // A _new database left over from an earlier run is dropped first.
  if (!db.execute(QStringLiteral("drop database if exists ") + db::quoteName(fresh)) ||
      !db.execute(QStringLiteral("create database ") + db::quoteName(fresh) + QStringLiteral(" default character set gbk"))) {
    prompt.message(QStringLiteral("  创建历史资料库失败。"));
    return false;
  }
  const std::optional<QStringList> tables = tablesOf(db, liveDatabase());
  if (!tables) {
    db.execute(QStringLiteral("drop database if exists ") + db::quoteName(fresh));
    prompt.message(QStringLiteral("  获取当前数据表失败。"));
    return false;
  }
  int copied = 0;
  bool whole = true;
  // Every table is created even after one fails, but no rows are copied unless all of them were
  // created.
  for (const QString& t : *tables)
    if (!db.execute(QStringLiteral("create table ") + db::quoteName(fresh, t) + QStringLiteral(" like ") + liveTable(t)))
      whole = false;
  if (whole) {
    db::Transaction tx(db);
    whole = tx.started();
    // Progress is reported after each table. copied counts the inserts that succeeded, and the
    // summary uses it when the run is not whole.
    for (const QString& t : *tables) {
      if (!whole) break;
      whole = db.execute(QStringLiteral("insert into ") + db::quoteName(fresh, t) + QStringLiteral(" select * from ") + liveTable(t));
      if (whole) ++copied;
      if (progress) progress(copied, int(tables->size()));
    }
    whole = whole && tx.commit();
  }
  // One RENAME moves the old year aside and the new one in.
  QStringList renames;
  // When replacing, the earlier year's tables are renamed into a fresh _old database in the same
  // statement that moves the new tables in; otherwise the target database is created first.
  if (whole && replacing) {
    const std::optional<QStringList> previous = tablesOf(db, target);
    whole = previous && db.execute(QStringLiteral("drop database if exists ") + db::quoteName(old)) &&
            db.execute(QStringLiteral("create database ") + db::quoteName(old));
    for (const QString& t : previous.value_or(QStringList())) renames << db::quoteName(target, t) + QStringLiteral(" to ") + db::quoteName(old, t);
  } else if (whole) {
    whole = db.execute(QStringLiteral("create database ") + db::quoteName(target) + QStringLiteral(" default character set gbk"));
  }
  // These renames are added even when whole is false, but the statement runs only while whole is
  // still true.
  for (const QString& t : *tables) renames << db::quoteName(fresh, t) + QStringLiteral(" to ") + db::quoteName(target, t);
  whole = whole && db.execute(QStringLiteral("rename table ") + renames.join(QLatin1Char(',')));
  // Both temporary databases are dropped on every path; after a success _new is empty and _old
  // holds the replaced year.
  db.execute(QStringLiteral("drop database if exists ") + db::quoteName(fresh));
  db.execute(QStringLiteral("drop database if exists ") + db::quoteName(old));
  prompt.message(countsText("备份", int(tables->size()), whole ? int(tables->size()) : copied));
  return whole;
}

bool restoreFromHistory(core::AppState& state, ui::Prompt& prompt, const QString& item, bool viewingHistory,
                        const HistoryProgress& progress) {
  if (state.user.level < 1111) {
    prompt.message(kNotAllowed);
    return false;
  }
  // Checks run in this order: level, a readable item, the question for viewing mode, the question
  // for an older year, that the year exists, and the lock.
  const int year = historyYearOf(item);
  if (item.isEmpty() || year == 0) {
    prompt.message(QStringLiteral("  请选择需要还原的数据。"));
    return false;
  }
  if (viewingHistory && !prompt.askYesNo(QStringLiteral(" 您将把的") + item + QStringLiteral("数据替换当前的数据。是否继续？"),
                                         kChoose, ui::Icon::Question))
    return false;
  if (year != QDate::currentDate().year() &&
      !prompt.askYesNo(QStringLiteral("  您将还原的是") + item + QStringLiteral("，属于比较早的备份。决心要继续？"), kChoose,
                       ui::Icon::Question))
    return false;
  db::Connection& db = state.db;
  const QString source = historyDatabase(year);
  if (!core::historyYearExists(state, year)) {
    prompt.message(QStringLiteral("系统找不到") + item + QStringLiteral("库！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  const core::MaintenanceLock lock(db);
  if (!lock.held()) {
    prompt.message(core::maintenanceBusyText());
    return false;
  }
  const std::optional<QStringList> tables = tablesOf(db, source);
  if (!tables) {
    prompt.message(QStringLiteral("  获取当前数据表失败。"));
    return false;
  }
  // A table is restored only when it shares columns with the live table, and the `backup` register
  // is never restored. Skipped tables do not count in the summary.
  const QHash<QString, QStringList> columns = commonColumns(db, source);
  QStringList restored;
  for (const QString& t : *tables)
    // The backup register stays: it lists today's copies, not the year's.
    if (t != QStringLiteral("backup") && columns.contains(t)) restored << t;
  bool whole = false;
  {
    db::Transaction tx(db);
    whole = tx.started();
    int done = 0;
    for (const QString& t : restored) {
      if (!whole) break;
      // Naming the columns on both sides lets a year with extra or missing columns load; live
      // columns that have no match get their defaults.
      const QString list = columns.value(t).join(QLatin1Char(','));
      whole = db.execute(QStringLiteral("delete from ") + liveTable(t)) &&
              db.execute(QStringLiteral("insert into ") + liveTable(t) + QStringLiteral(" (") + list +
                         QStringLiteral(") select ") + list + QStringLiteral(" from ") + db::quoteName(source, t));
      if (progress) progress(++done, int(restored.size()));
    }
    whole = whole && tx.commit();
  }
  // The pupil id counter is raised only after a whole restore, and its result is not checked.
  if (whole) students::raisePupilIdCounter(db);
  // The summary reports either all tables restored or none, to match the single transaction.
  prompt.message(countsText("还原", int(restored.size()), whole ? int(restored.size()) : 0));
  return whole;
}

}  // namespace sa::maintenance
