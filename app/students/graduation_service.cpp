/*
 * Runs the two graduations of the school database. For standard classes, the last grade of each
 * level graduates and every other standard class takes its promotion name. For custom classes, the
 * user chooses which classes graduate and which are renamed. Both runs check the date and take the
 * maintenance lock through readyToRun, may back up tables, and then change the tables inside one
 * db::Transaction: pupils move to 毕业表, graduating classes are deleted, and the new names are
 * checked with planClassRenames before classes and pupils are renamed. Only after the commit is
 * the run's date written under Graduate in the config file, where confirmGraduationAgain reads it.
 */
#include "app/students/graduation_service.h"

#include "app/core/day_backup.h"
#include "app/core/maintenance_lock.h"
#include "app/core/operation_log.h"
#include "app/students/class_naming.h"
#include "app/students/graduation_sheets.h"
#include "common/date_text.h"
#include "common/ini_file.h"

namespace sa::students {

namespace {

const QString kFailed = QStringLiteral("学生毕业升级操作失败！");
const QString kGoOn = QStringLiteral("是否继续执行学生毕业升级操作？");

const QStringList& pupilTables() {
  // The pupil tables backed up when backupPupils is set.
  static const QStringList t = {QStringLiteral("学籍表"), QStringLiteral("毕业表"), QStringLiteral("转退表")};
  return t;
}

QString dateKey(GraduationKind kind) {
  // Each kind keeps its last-run date under its own key, and the same key is used for reading and
  // writing.
  return kind == GraduationKind::Standard ? QStringLiteral("date1") : QStringLiteral("Date2");
}

// "(class like '6年级%' or ...)": the classes of the last grade of each level.
QString graduatingCondition(db::Connection& db) {
  QStringList parts;
  // Builds one like clause per prefix with % appended. Two prefixes P1 and P2 give (class like
  // 'P1%' or class like 'P2%').
  for (const QString& prefix : graduatingPrefixes())
    parts << QStringLiteral("class like ") + db.quoted(prefix + QLatin1Char('%'));
  return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

bool exactly(db::Connection& db, const QString& sql, unsigned long long rows) {
  // True only when the statement ran and touched exactly the expected number of rows.
  return db.execute(sql) && db.affectedRows() == rows;
}

// Moves the pupils `where` selects from 学籍表 to 毕业表, stamped with the
// graduation date. Copy, stamp and delete must meet the same pupils: a pupil
// added to a graduating class meanwhile would otherwise be deleted without a
// copy.
bool movePupilsToGraduates(db::Connection& db, const QString& where, const QString& date) {
  if (!db.execute(QStringLiteral("insert into 毕业表 select * from 学籍表 where ") + where + QLatin1Char(';')))
    return false;
  // The copied count becomes the expected count for the other two statements. If 30 pupils are
  // copied, the stamp and the delete must each touch 30 rows, or the run fails.
  const unsigned long long copied = db.affectedRows();
  return exactly(db,
                 QStringLiteral("update 毕业表 set LeavingDate=") + db.quoted(date) +
                     QStringLiteral(",LeavingCause='毕业' where ID in (select ID from 学籍表 where ") + where +
                     QStringLiteral(");"),
                 copied) &&
         exactly(db, QStringLiteral("delete  from 学籍表 where ") + where + QLatin1Char(';'), copied);
}

bool recordGraduationDate(db::Connection& db, const QString& date) {
  // Adds one row to 毕业时间表 for each call.
  return db.execute(QStringLiteral("insert into 毕业时间表 values (") + db.quoted(date) + QStringLiteral(");"));
}

// Why a run stopped short, shown once the transaction is rolled back.
struct RunError {
  QString text;
  QString title;
};

// Renames the classes of the plan in 班级表 (one row each, in the plan's order)
// and moves their pupils with them in one statement.
bool renameClasses(db::Connection& db, const std::vector<ClassRename>& wanted, const RenamePlan& plan) {
  // Each step of the plan must match exactly one row of 班级表, or the renaming stops with false.
  for (const ClassRename& step : plan.steps)
    if (!exactly(db, QStringLiteral("update 班级表 set class=") + db.quoted(step.to) + QStringLiteral(" where class=") +
                         db.quoted(step.from) + QLatin1Char(';'),
                 1))
      return false;
  QString cases;
  QStringList from;
  for (const ClassRename& r : wanted) {
    // Entries with an empty or unchanged name are skipped, so a class that keeps its name moves no
    // pupils.
    if (r.to.isEmpty() || r.to == r.from) continue;
    cases += QStringLiteral(" when ") + db.quoted(r.from) + QStringLiteral(" then ") + db.quoted(r.to);
    from << r.from;
  }
  // With nothing to rename, the case expression would have no when clause, so the update is
  // skipped.
  if (from.isEmpty()) return true;
  // A single case statement maps each pupil by the class they were in before the statement, so
  // with A→B and B→C an A pupil ends in B, not C.
  return db.execute(QStringLiteral("update 学籍表 set class=case class") + cases + QStringLiteral(" end where class in ") +
                    db.quotedList(from) + QLatin1Char(';'));
}

// The names two classes would share after the renames.
RunError renameConflict(const QStringList& names) {
  return {QStringLiteral("升级后的班级名称“") + names.join(QStringLiteral("”、“")) +
              QStringLiteral("”仍被其他班级使用，请先修改班级名称再进行毕业升级操作！"),
          QStringLiteral("错误")};
}

std::optional<QStringList> allClassNames(db::Connection& db) {
  // The for update clause locks the class rows for the rest of the surrounding transaction.
  db::Result r = db.query(QStringLiteral("select Class from 班级表 for update;"));
  if (!r) return std::nullopt;
  QStringList names;
  while (r.next()) names << r.value(0);
  return names;
}

// A valid date and the maintenance lock, or the reason why not.
bool readyToRun(const QString& date, std::optional<core::MaintenanceLock>& lock, core::AppState& state,
                ui::Prompt& prompt) {
  if (date.isEmpty()) {
    prompt.message(QStringLiteral("请选择正确的毕业日期！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  // The lock is built in the caller's optional, so it stays held until the caller returns. If
  // held() is false, the message tells the user the maintenance lock is busy.
  lock.emplace(state.db);
  if (lock->held()) return true;
  prompt.message(core::maintenanceBusyText(), QStringLiteral("提示"), ui::Icon::Exclamation);
  return false;
}

GraduationOutcome failed(ui::Prompt& prompt, const std::optional<RunError>& error) {
  // Only rename conflicts set error. Every other failure shows the general kFailed text.
  if (error)
    prompt.message(error->text, error->title, ui::Icon::Error);
  else
    prompt.message(kFailed, QStringLiteral("错误"), ui::Icon::Error);
  return GraduationOutcome::Failed;
}

}  // namespace

bool confirmGraduationAgain(core::AppState& state, ui::Prompt& prompt, GraduationKind kind, const QDate& today) {
  const QString last = IniFile(state.configIniPath()).read(QStringLiteral("Graduate"), dateKey(kind));
  const QDate lastDate = parseDateText(last);
  // A missing or unreadable date counts as long ago.
  if (!lastDate.isValid() || lastDate.addMonths(6) <= today) return true;
  const QString what = kind == GraduationKind::Standard ? QStringLiteral("通用") : QStringLiteral("自设");
  return prompt.askYesNo(QStringLiteral("  在") + last + QStringLiteral("已经进行了") + what +
                             QStringLiteral("班级的毕业升级操作！现在还要进行毕业升级操作吗？   "),
                         QStringLiteral("询问"), ui::Icon::Exclamation);
}

// ---- Standard classes ----------------------------------------------------------

std::optional<std::vector<ClassRename>> standardPromotions(db::Connection& db) {
  // Returns the standard classes in classOrderNumeric order, leaving out graduating ones, each
  // with its promotion name.
  db::Result r = db.query(QStringLiteral("SELECT Class FROM 班级表 where ClassCategories=") +
                          db.quoted(standardClassCategory()) + QLatin1Char(' ') + classOrderNumeric() +
                          QLatin1Char(';'));
  if (!r) return std::nullopt;
  std::vector<ClassRename> list;
  while (r.next()) {
    const QString name = r.value(0);
    if (!isGraduatingClass(name)) list.push_back({name, promotionName(name)});
  }
  return list;
}

GraduationOutcome graduateStandardClasses(core::AppState& state, ui::Prompt& prompt, const StandardGraduation& run,
                                          const std::function<void()>& started) {
  db::Connection& db = state.db;
  const QDate today = QDate::currentDate();
  // The run refuses to start until this year's data has been saved as history.
  if (!core::historyYearExists(state, today.year())) {
    prompt.message(QStringLiteral("请先把今年的资料备份成历史资料，方便以后查找。"), QStringLiteral("提示"),
                   ui::Icon::Information);
    return GraduationOutcome::Stopped;
  }
  const QString date = dateText(run.date);
  std::optional<core::MaintenanceLock> lock;
  if (!readyToRun(date, lock, state, prompt)) return GraduationOutcome::Stopped;
  // started is called only after the date check and the lock succeed, before any backup.
  if (started) started();

  if (run.backupPupils) {
    const bool pupils = core::backupTables(state, pupilTables());
    const bool classes = core::backupTables(state, {QStringLiteral("班级表")});
    const QString successes = QString(pupils ? QStringLiteral("\r\n学生数据备份成功！") : QString()) +
                              (classes ? QStringLiteral("\r\n班级表备份成功！") : QString());
    const QString failures = QString(pupils ? QString() : QStringLiteral("学生数据备份失败; ")) +
                             (classes ? QString() : QStringLiteral("班级表备份失败; "));
    prompt.message(successes + QStringLiteral("\r\n\r\n") + failures, QStringLiteral("提示"),
                   failures.isEmpty() ? ui::Icon::Information : ui::Icon::Exclamation);
    // Any backup failure is shown, and the run asks whether to continue. A no stops it before any
    // table changes.
    if (!failures.isEmpty() &&
        !prompt.askYesNo(failures + QStringLiteral("，") + kGoOn, QStringLiteral("询问"), ui::Icon::Question))
      return GraduationOutcome::Stopped;
  }

  std::optional<RunError> error;
  // The changes run in a lambda, so every early return leaves tx uncommitted and the whole run is
  // rolled back.
  const auto moved = [&] {
    db::Transaction tx(db);
    if (!tx.started()) return false;
    const QString graduating = graduatingCondition(db);
    if (!movePupilsToGraduates(db, graduating, date) || !recordGraduationDate(db, date) ||
        !db.execute(QStringLiteral("delete  from 班级表 where ") + graduating + QLatin1Char(';')))
      return false;

    // Names are read after the graduating classes are deleted, so their freed names count as
    // available for the renames.
    const std::optional<QStringList> remaining = allClassNames(db);
    // Called again inside the transaction, so only the classes that remain are promoted.
    const std::optional<std::vector<ClassRename>> promotions = standardPromotions(db);
    if (!remaining || !promotions) return false;
    const RenamePlan plan = planClassRenames(*remaining, *promotions);
    if (!plan.conflicts.isEmpty()) {
      error = renameConflict(plan.conflicts);
      return false;
    }
    // GradeID goes up by one for every row of both tables, after the renames and in the same
    // transaction.
    return renameClasses(db, *promotions, plan) &&
           db.execute(db::lenient(QStringLiteral("update 班级表 set GradeID=GradeID+1;"))) &&
           db.execute(db::lenient(QStringLiteral("update 学籍表 set GradeID=GradeID+1;"))) && tx.commit();
  };
  if (!moved()) return failed(prompt, error);

  // Records today's date, not the chosen graduation date, as the last run.
  IniFile(state.configIniPath()).write(QStringLiteral("Graduate"), dateKey(GraduationKind::Standard), dateText(today));
  if (run.backupSheets) {
    // Sheets are retired after the commit, outside the transaction, and the result lines are shown
    // to the user.
    const QString lines = retireGraduatedSheets(state);
    prompt.message(lines, QStringLiteral("提示"), ui::Icon::Information);
  }
  core::writeOperationLog(state, QStringLiteral("进行了毕业升级"));
  return GraduationOutcome::Done;
}

// ---- Custom classes --------------------------------------------------------------

std::optional<QStringList> customClasses(db::Connection& db) {
  db::Result r = db.query(QStringLiteral("select * from 班级表 where ClassCategories=") +
                          db.quoted(customClassCategory()) + QLatin1Char(' ') + classOrderNumeric() + QLatin1Char(';'));
  if (!r) return std::nullopt;
  QStringList names;
  while (r.next()) names << r.value(QStringLiteral("Class"));
  return names;
}

GraduationOutcome graduateCustomClasses(core::AppState& state, ui::Prompt& prompt, const CustomGraduation& run) {
  db::Connection& db = state.db;
  bool anyRename = false;
  // An empty new name or a new name equal to the old one does not count as a rename.
  for (const ClassRename& r : run.renames) anyRename = anyRename || (!r.to.isEmpty() && r.to != r.from);
  // With nothing to graduate and nothing to rename, the run stops before it takes the lock.
  if (run.graduating.isEmpty() && !anyRename) {
    prompt.message(QStringLiteral("没有找到需要毕业升级的班级！"));
    return GraduationOutcome::Stopped;
  }
  const QString date = dateText(run.date);
  std::optional<core::MaintenanceLock> lock;
  if (!readyToRun(date, lock, state, prompt)) return GraduationOutcome::Stopped;
  if (run.backupPupils) {
    if (core::backupTables(state, pupilTables()))
      prompt.message(QStringLiteral("学生数据备份成功！现在执行学生毕业升级操作。"));
    else if (!prompt.askYesNo(kGoOn, QStringLiteral("询问"), ui::Icon::Question))
      return GraduationOutcome::Stopped;
  }

  std::optional<RunError> error;
  const auto moved = [&] {
    db::Transaction tx(db);
    if (!tx.started()) return false;
    // Each chosen class must delete exactly one 班级表 row after its pupils move, or the whole run
    // rolls back.
    for (const QString& c : run.graduating) {
      const QString inClass = QStringLiteral("class=") + db.quoted(c);
      if (!movePupilsToGraduates(db, inClass, date) ||
          !exactly(db, QStringLiteral("delete  from 班级表 where ") + inClass + QLatin1Char(';'), 1))
        return false;
    }
    // One date row per run: the graduates' year lists would show it once per class otherwise.
    if (!run.graduating.isEmpty() && !recordGraduationDate(db, date)) return false;
    const std::optional<QStringList> remaining = allClassNames(db);
    if (!remaining) return false;
    // Renames are planned against the names left after the deletes, using the user's list.
    const RenamePlan plan = planClassRenames(*remaining, run.renames);
    if (!plan.conflicts.isEmpty()) {
      error = renameConflict(plan.conflicts);
      return false;
    }
    return renameClasses(db, run.renames, plan) && tx.commit();
  };
  if (!moved()) return failed(prompt, error);
  IniFile(state.configIniPath()).write(QStringLiteral("Graduate"), dateKey(GraduationKind::Custom),
                                       dateText(QDate::currentDate()));
  prompt.message(QStringLiteral("    完成自设班级的毕业升级操作！　　"));
  return GraduationOutcome::Done;
}

}  // namespace sa::students
