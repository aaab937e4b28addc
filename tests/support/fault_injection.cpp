/*
 * Test helpers that make writes to a table fail or stop on demand, and that record what the pupil
 * tables hold afterwards. FaultTrigger uses its own admin connection to install a BEFORE-row
 * trigger on one table. The trigger either raises SQLSTATE 45000 or waits for the named lock that
 * a FaultGate holds, and FaultTrigger's destructor drops it again. A test closes the gate, starts
 * the write on another connection and calls waitUntilPaused with that connection's thread id; it
 * then opens the gate or calls killConnection. tableState and idsNotInExactlyOnePupilTable read
 * checksums and IDs across the pupil tables, so the states before and after can be compared.
 */
#include "tests/support/fault_injection.h"

#include <QThread>
#include <QElapsedTimer>
#include <atomic>

#include "tests/support/test_database.h"

namespace sa::test {

namespace {

const QString kGate = QStringLiteral("didododederaz.test.fault-gate");

const char* statementWord(Statement s) {
  switch (s) {
    case Statement::Insert: return "INSERT";
    case Statement::Update: return "UPDATE";
    case Statement::Delete: return "DELETE";
  }
  return "";
}

}  // namespace

// The static counter makes each trigger name unique within the process: the first is sa_fault_1.
// If the admin connection can't open, the error is kept and no trigger is created.
FaultTrigger::FaultTrigger(const QString& table, Statement statement, FaultAction action, const QString& when) {
  static std::atomic<int> counter{0};
  name_ = QStringLiteral("sa_fault_%1").arg(++counter);
  if (!admin_.open(serverParams(QStringLiteral("didododederaz")))) {
    error_ = admin_.lastError();
    return;
  }
  // Waiting at the gate ends when the test opens it; the lock is given back at
  // once so that later rows and statements pass too.
  const QString body = action == FaultAction::Fail
                           ? QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='injected fault';")
                           : QStringLiteral("DO GET_LOCK('%1',60); DO RELEASE_LOCK('%1');").arg(kGate);
  // A blank condition becomes TRUE, so every row of that statement fires.
  const QString condition = when.trimmed().isEmpty() ? QStringLiteral("TRUE") : when;
  const QString sql = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF (%4) THEN %5 END IF; END")
                          .arg(db::quoteName(name_), QString::fromLatin1(statementWord(statement)),
                               db::quoteName(table), condition, body);
  // installed_ is true only when the CREATE succeeded, and the destructor drops only such a
  // trigger.
  installed_ = admin_.execute(sql);
  if (!installed_) error_ = admin_.lastError();
}

FaultTrigger::~FaultTrigger() {
  if (installed_) admin_.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + db::quoteName(name_));
}

FaultGate::FaultGate() {
  // closed_ stays false when the connection fails or the lock isn't won within 5 seconds; open()
  // and the destructor then do nothing.
  if (!holder_.open(serverParams())) return;
  db::Result r = holder_.query(QStringLiteral("select get_lock('%1',5)").arg(kGate));
  closed_ = r && r.atRow() && r.value(0) == QLatin1String("1");
}

FaultGate::~FaultGate() { open(); }

// Only a held lock is released, so calling open() again, or the destructor after it, has no
// effect.
void FaultGate::open() {
  if (!closed_) return;
  holder_.execute(QStringLiteral("do release_lock('%1')").arg(kGate));
  closed_ = false;
}

bool waitUntilPaused(unsigned long threadId, std::chrono::milliseconds timeout) {
  db::Connection watcher;
  if (!watcher.open(serverParams())) return false;
  QElapsedTimer clock;
  clock.start();
  // Polls every 20 ms until the thread shows the 'User lock' state or the timeout ends; it returns
  // false if its own connection can't open.
  while (clock.elapsed() < timeout.count()) {
    db::Result r = watcher.query(
        QStringLiteral("select count(*) from information_schema.processlist where ID=%1 and STATE='User lock'")
            .arg(threadId));
    if (r && r.atRow() && r.value(0) == QLatin1String("1")) return true;
    QThread::msleep(20);
  }
  return false;
}

// Uses a separate connection, because the paused one can't run anything while it waits.
bool killConnection(unsigned long threadId) {
  db::Connection admin;
  return admin.open(serverParams()) && admin.execute(QStringLiteral("kill %1").arg(threadId));
}

QStringList pupilMoveTables() {
  return {QStringLiteral("学籍表"), QStringLiteral("毕业表"), QStringLiteral("转退表"), QStringLiteral("班级表"),
          QStringLiteral("operatinglist")};
}

TableState tableState(db::Connection& db, const QStringList& tables) {
  TableState out;
  for (const QString& table : tables) {
    db::Result r = db.query(QStringLiteral("checksum table ") + db::quoteName(table));
    // An unreadable table is recorded as "unreadable" rather than left out, so the two states
    // still differ.
    out.checksums.insert(table, r && r.atRow() ? r.value(QStringLiteral("Checksum")) : QStringLiteral("unreadable"));
  }
  db::Result ids = db.query(
      QStringLiteral("select ID from (select ID from 学籍表 union all select ID from 毕业表 union all select ID from 转退表) "
                     "t order by ID"));
  while (ids && ids.next()) out.pupilIds << ids.value(0);
  return out;
}

// Lists IDs found in more than one pupil table, or twice in one table. A failed query returns the
// single entry "unreadable", so an empty list only comes from a query that ran.
QStringList idsNotInExactlyOnePupilTable(db::Connection& db) {
  QStringList out;
  db::Result r = db.query(
      QStringLiteral("select ID from (select ID from 学籍表 union all select ID from 毕业表 union all select ID from 转退表) "
                     "t group by ID having count(*)<>1 order by ID"));
  if (!r) return {QStringLiteral("unreadable")};
  while (r.next()) out << r.value(0);
  return out;
}

}  // namespace sa::test
