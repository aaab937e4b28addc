#pragma once
// Day backups and their restore: groups of tables copied into the database
// `backup` under names that start with the day ("2026年12月12日学籍表") and
// recorded in the register `backup`; the wage files copied into a month
// folder. A group is copied whole or not recorded at all; a copy that
// replaces an earlier one of the same day is built under another name and
// swapped in only when complete. A restore checks every copy of a group
// first, then refills the group's live tables in one transaction.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::maintenance {

// The groups in the order they run.
enum class Group { Students, Staff, Managers, Others, Wages };

struct Selection {
  bool students = true;
  bool staff = true;
  bool managers = true;
  QStringList others;    // of otherTables(), in that order
  QList<int> wageFiles;  // 1..5
};

// "班级表", "总分统计法", "排序依据表", "最高分记录", "登分表记录".
const QStringList& otherTables();
// The tables of a group (Others: otherTables()).
QStringList groupTables(Group group);

using Log = std::function<void(const QString&)>;

// Runs a backup of the selected groups, writing the progress lines to `log`.
// Returns the collected failures ("" when everything was backed up).
QString backupSelection(core::AppState& state, const Selection& selection, const QDate& day, const Log& log);

// Copies the tables under the day's names and records them: the groups'
// own tables as their group, any other table as one of the other tables.
// What the graduation and the staff pages ask for before they move rows.
bool backupTables(core::AppState& state, const QStringList& tables, const QDate& day = QDate::currentDate());

// The restore points, newest first, each list a distinct `time` of the
// register rows that hold that group ("" on a failed read is told by ok).
struct RestorePoints {
  bool ok = false;
  QStringList students, staff, managers, others, wages;
};
RestorePoints readRestorePoints(db::Connection& db);

struct RestoreChoice {
  QString students;  // a restore point, or "" when the group is not restored
  QString staff;
  QString managers;
  QString others;
  QStringList otherTables;  // which of otherTables() to restore
  QString wages;            // a month folder "2026_12"
  QList<int> wageFiles;
};

// Restores the chosen groups. Returns the collected failures; `aborted` is
// set when a missing wage copy ended the run (its box is the caller's).
struct RestoreOutcome {
  QString failures;
  QString missingWageFile;  // the path that was not found
};
RestoreOutcome restoreChoice(core::AppState& state, const RestoreChoice& choice, const Log& log);

// Installs backupTables() as the application's day backup (core/day_backup.h).
void installDayBackup();

}  // namespace sa::maintenance
