/*
 * Runs the two statements that bring 学籍表 in line with 班级表 through one helper, which executes the
 * SQL and then shows either the success or the failure text in a box titled kTitle, with an
 * information or error icon to match. Each public function only supplies its statement and its two
 * texts, and passes the execution result back to its caller.
 */
#include "app/students/table_sync_service.h"

namespace sa::students {

namespace {

const QString kTitle = QStringLiteral("结果提示");

// Returns db.execute's result unchanged, so callers learn whether the statement ran; exactly one
// box is shown either way.
bool report(db::Connection& db, ui::Prompt& prompt, const QString& sql, const QString& success,
            const QString& failure) {
  const bool ok = db.execute(sql);
  if (ok)
    prompt.message(success, kTitle, ui::Icon::Information);
  else
    prompt.message(failure, kTitle, ui::Icon::Error);
  return ok;
}

}  // namespace

bool syncClassesByName(db::Connection& db, ui::Prompt& prompt) {
  return report(db, prompt,
                QStringLiteral("update 学籍表,班级表 set 学籍表.ClassID=班级表.ClassID,学籍表.GradeID=班级表.GradeID,"
                               "学籍表.TypeOfClass=班级表.TypeOfClass where 学籍表.class=班级表.Class;"),
                QStringLiteral("根据班级名称校对班级号、年级号、分类，学籍表和班级表同步成功！"),
                // A failure must not pass in silence; worded like its sibling.
                QStringLiteral("根据班级名称校对班级号、年级号、分类，学籍表和班级表同步失败！"));
}

// For example, two 班级表 rows both with GradeID 1 and ClassID 2 give count(*)=2 in the subquery, so
// neither row updates any pupil.
bool syncClassesByNumbers(db::Connection& db, ui::Prompt& prompt) {
  return report(
      db, prompt,
      QStringLiteral(
          "update 学籍表,班级表 set 学籍表.class=班级表.class,学籍表.TypeOfClass=班级表.TypeOfClass "
          "where 学籍表.ClassID=班级表.ClassID and 学籍表.GradeID=班级表.GradeID "
          "and 班级表.ClassCategories<>'自设' and not (班级表.ClassID='0' and 班级表.GradeID='0') "
          "and (班级表.GradeID,班级表.ClassID) in "
          "(select GradeID,ClassID from 班级表 group by GradeID,ClassID having count(*)=1);"),
      QStringLiteral("根据班级号、年级号校对班级名称、分类，学籍表和班级表同步成功！"),
      QStringLiteral("根据班级号、年级号校对班级名称、分类，学籍表和班级表同步失败！"));
}

}  // namespace sa::students
