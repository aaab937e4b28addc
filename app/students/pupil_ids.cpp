/*
 * Finds the highest pupil ID over the three pupil tables and moves 学籍表's AUTO_INCREMENT just past
 * it.
 */
#include "app/students/pupil_ids.h"

namespace sa::students {

std::optional<long long> highestPupilId(db::Connection& db) {
  db::Result r = db.query(QStringLiteral(
      "select greatest(ifnull((select max(ID) from `didododederaz`.`学籍表`),0),ifnull((select max(ID) from "
      "`didododederaz`.`毕业表`),0),ifnull((select max(ID) from `didododederaz`.`转退表`),0));"));
  // A failed query, or one with no row or no number, gives nullopt, so no counter is set from a
  // read that did not happen.
  if (!r || !r.atRow()) return std::nullopt;
  bool ok = false;
  const long long v = r.value(0).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

bool raisePupilIdCounter(db::Connection& db) {
  const std::optional<long long> top = highestPupilId(db);
  // Example: highest ID 57 sets AUTO_INCREMENT to 58; a failed read skips the statement and
  // returns false.
  return top && db.execute(QStringLiteral("alter table `didododederaz`.`学籍表` auto_increment=") +
                           QString::number(*top + 1) + QLatin1Char(';'));
}

}  // namespace sa::students
