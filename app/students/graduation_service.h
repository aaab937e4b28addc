#pragma once
// The yearly graduation and promotion: the top grade of every school level
// moves from 学籍表 to 毕业表, every other standard class takes the next
// grade's name and number; and the graduation of custom classes, whose new
// names the user gives. The moves of either run are one transaction: after
// any failure every pupil and class is where it was. Backups come before the
// transaction, config.ini, the score sheets and the log after the commit.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/core/app_state.h"
#include "app/students/class_rename_plan.h"
#include "app/ui/prompt.h"

namespace sa::students {

// config.ini keys of the last runs (section "Graduate").
enum class GraduationKind { Standard, Custom };

// The six-month question: when the last run of this kind lies less than six
// months before `today`, asks whether to run again. True when the run may go on.
bool confirmGraduationAgain(core::AppState& state, ui::Prompt& prompt, GraduationKind kind,
                            const QDate& today = QDate::currentDate());

// ---- Standard classes ----------------------------------------------------------

// The standard classes that move up, in class order, each with its new name
// (empty for a class without a promotion rule, which keeps its name). Nothing
// when 班级表 cannot be read.
std::optional<std::vector<ClassRename>> standardPromotions(db::Connection& db);

struct StandardGraduation {
  QDate date;                // the graduation date, stored as date text
  bool backupPupils = true;  // back up the pupil tables and 班级表 first
  bool backupSheets = true;  // back up and remove the graduated grade's score sheets
};

enum class GraduationOutcome { Done, Stopped, Failed };

// Runs the standard graduation. `started` is called once the run is under
// way (the window disables its buttons). Refusals and failures are shown
// with their texts; Failed means nothing was moved.
GraduationOutcome graduateStandardClasses(core::AppState& state, ui::Prompt& prompt, const StandardGraduation& run,
                                          const std::function<void()>& started = {});

// ---- Custom classes --------------------------------------------------------------

// The custom classes (班级表.ClassCategories '自设'); nothing on a read failure.
std::optional<QStringList> customClasses(db::Connection& db);

struct CustomGraduation {
  QStringList graduating;           // classes whose pupils graduate
  std::vector<ClassRename> renames; // classes that move on under a new name
  QDate date;
  bool backupPupils = false;
};

GraduationOutcome graduateCustomClasses(core::AppState& state, ui::Prompt& prompt, const CustomGraduation& run);

}  // namespace sa::students
