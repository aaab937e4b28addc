#pragma once
// Moving one pupil: leaving the school early, changing class, and coming back
// after leaving or graduating. Each move is one transaction over the pupil
// tables, addressed by the pupil's code and row ID together (a code may be
// shared, or still "0"), and every statement must match exactly that row;
// anything else rolls the move back whole. Messages, the operation log and
// the callers' list updates follow only a committed move.
#include <QDate>
#include <QString>
#include <QStringList>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::students {

// The pupil as the main window's selection gives it.
struct MovingPupil {
  QString id;         // the row's ID, which whole-row copies keep
  QString code;       // PersonalCode, "0" while unassigned
  QString name;
  QString className;  // the class the pupil is (or was last) in
};

// The reasons the leaving page offers, in order.
QStringList leavingReasons();

// Moves the pupil from 学籍表 to 转退表 with the leaving date and reason.
// An empty reason is refused ("请选择学生离校的原因！"); any failure shows
// "学生转学退学离校操作失败！" and changes nothing. After the commit the
// operation log gets "执行学生<name>的离校操作。" and "完成学生转学退学离校操作！"
// is shown. True when the pupil left.
bool leaveSchool(core::AppState& state, ui::Prompt& prompt, const MovingPupil& pupil, const QDate& leavingDate,
                 const QString& reason);

// Puts the pupil into `targetClass`. Within a grade the code stays; into
// another grade the pupil gets the next free code of that grade (numbered
// under the grade's code lock). TypeOfClass is left to the table
// synchronisation. Refusals: "该生目前已在<target>，无须调整！";
// "读取班级表失败！" (error, "错误") when either class cannot be read; any
// failure of the move itself "调班操作失败！". After the commit the log gets
// "<name>被调到<target>" and "完成调班操作！" is shown.
bool changeClass(core::AppState& state, ui::Prompt& prompt, const MovingPupil& pupil, const QString& targetClass);

// Where a returning pupil is found.
enum class FormerPupils { Graduates, Leavers };  // 毕业表, 转退表
QString formerPupilsTable(FormerPupils from);

// Brings a graduate or leaver back into `targetClass` under the next free code
// of its grade, with LeavingDate "-"; LeavingCause and TypeOfClass stay as they
// were. Pupils who share the old code are not touched. Any failure shows
// "学生复学操作失败！" (error, "错误") and changes nothing; success
// "学生复学操作完成！" (information).
bool resumePupil(core::AppState& state, ui::Prompt& prompt, const MovingPupil& pupil, FormerPupils from,
                 const QString& targetClass);

}  // namespace sa::students
