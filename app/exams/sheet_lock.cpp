/*
 * Locks one register row of 登分表记录 with SELECT … FOR UPDATE, capping the wait for this statement
 * alone through SET STATEMENT at db::lockWaitSeconds().
 */
#include "app/exams/sheet_lock.h"

#include "app/db/whole_transaction.h"

namespace sa::exams {

bool lockSheet(db::Connection& db, const QString& table) {
  db::Result r = db.query(QStringLiteral("SET STATEMENT innodb_lock_wait_timeout=%1 FOR "
                                         "SELECT ID FROM 登分表记录 WHERE TableEnglishName=%2 FOR UPDATE;")
                              .arg(QString::number(db::lockWaitSeconds(db)), db.quoted(table)));
  return r && r.rowCount() == 1;
}

}  // namespace sa::exams
