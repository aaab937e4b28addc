/*
 * Reads and writes a class's timetable, which is held as one column per day and period in that
 * class's 班级表 row, and supplies the title, headings and messages a timetable page shows. The
 * readers return nullopt after telling the user of a failure. The writer updates a single cell and
 * reports a failure in an error box. Reading and writing both get column names from
 * timetableColumn, so they use the same columns.
 */
#include "app/students/timetable_service.h"

#include "app/core/levels.h"
#include "app/students/class_naming.h"
#include "app/students/course_subjects_service.h"
#include "common/chinese_numerals.h"

namespace sa::students {

std::optional<Timetable> readTimetable(db::Connection& db, ui::Prompt& prompt, const QString& className) {
  // The class name is escaped before it goes into the quoted SQL; a name with no row is treated
  // like a failed query.
  db::Result r = db.query(QStringLiteral("select * from 班级表 where class='%1';").arg(db.esc(className)));
  if (!r || r.rowCount() == 0) {
    prompt.message(QStringLiteral("载入课程表数据失败！"));
    return std::nullopt;
  }
  Timetable t;
  t.className = r.value(QStringLiteral("Class"));
  t.tutor = r.value(QStringLiteral("ClassTutor"));
  // Days and periods are 1-based in column names but 0-based in cells; day 2, period 3 lands in
  // cells[1][2].
  for (int d = 1; d <= kTimetableDays; ++d)
    for (int p = 1; p <= kTimetablePeriods; ++p) t.cells[size_t(d - 1)][size_t(p - 1)] = r.value(timetableColumn(d, p));
  return t;
}

std::optional<QStringList> readTimetableSubjects(db::Connection& db, ui::Prompt& prompt, const QString& className) {
  // Subjects keep the order readSubjectSlots gives; only each slot's subject text is kept.
  const auto subjectSlots = readSubjectSlots(db, className);
  if (!subjectSlots) {
    prompt.message(QStringLiteral("载入课程科目数据失败！"));
    return std::nullopt;
  }
  QStringList subjects;
  for (const SubjectSlot& s : *subjectSlots) subjects << s.subject;
  return subjects;
}

bool writeTimetableCell(db::Connection& db, ui::Prompt& prompt, const QString& className, int day, int period,
                        const QString& subject) {
  // An out-of-range day or period returns false without a message, so no column name is ever built
  // for it.
  if (day < 1 || day > kTimetableDays || period < 1 || period > kTimetablePeriods) return false;
  const QString sql = QStringLiteral("update 班级表 set %1='%2' where class='%3';")
                          .arg(timetableColumn(day, period), db.esc(subject), db.esc(className));
  // A failed statement and any affected-row count other than one both count as a save failure, so
  // a missing class row is not taken as saved.
  if (!db.execute(sql) || db.affectedRows() != 1) {
    prompt.message(QStringLiteral("保存课程表数据失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  return true;
}

bool mayEditTimetable(const core::LoggedInUser& user) {
  // Both conditions are needed: a level of at least 1110 by core::levelAtLeast, and one of the two
  // named offices.
  return core::levelAtLeast(user.levelText, 1110) &&
         (user.office == QStringLiteral("教务处") || user.office == QStringLiteral("教导处"));
}

QString timetableTitle(const QString& schoolName, const QString& className) {
  return schoolName + shortClassLabel(className) + QStringLiteral("课程表");
}

QString noClassesForTimetable() { return QStringLiteral("目前没有班级数据，请先进行校务设置！"); }
QString leaveEditingFirst() { return QStringLiteral("请先退出编辑状态！"); }
// Both headings spell their number with chineseNumeral, the day after 星期 and the period between 第
// and 节课.
QString weekdayHeading(int day) { return QStringLiteral("星期") + chineseNumeral(day); }
QString periodHeading(int period) { return QStringLiteral("第") + chineseNumeral(period) + QStringLiteral("节课"); }

}  // namespace sa::students
