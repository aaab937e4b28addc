// A transaction run again whole after a lock conflict: a lock-wait time-out
// and a real deadlock against a second connection are rerun from the start
// (what the failed attempt wrote is gone), the tries end with the failure,
// other failures end at once, and inside an open transaction the body just
// runs once as part of it.
#include <QThread>
#include <atomic>
#include <thread>

#include "app/db/whole_transaction.h"
#include "tests/support/test_database.h"

namespace sa::db {
namespace {

class WholeTransaction : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    exec(QStringLiteral("create table probe (ID int primary key, n int not null) engine=InnoDB"));
    exec(QStringLiteral("insert into probe values (1,0),(2,0)"));
    ASSERT_TRUE(other.open(test::serverParams(QStringLiteral("didododederaz")))) << other.lastError().toStdString();
  }
  QString counts() { return scalar(QStringLiteral("select group_concat(n order by ID) from probe")); }
  // Adds one to row 2, then to row 1 waiting at most a second for its lock.
  bool addToBoth() {
    return db.execute(QStringLiteral("update probe set n=n+1 where ID=2")) &&
           db.execute(QStringLiteral("SET STATEMENT innodb_lock_wait_timeout=1 FOR update probe set n=n+1 where ID=1"));
  }
  static WholeOptions quick(int tries) { return {tries, 1, 5}; }

  Connection other;  // the other workstation
};

TEST_F(WholeTransaction, ALockWaitTimeOutIsRunAgainWholeUntilTheLockIsFree) {
  ASSERT_TRUE(other.begin());
  ASSERT_TRUE(other.execute(QStringLiteral("update probe set n=n where ID=1")));
  int runs = 0;
  const WholeOutcome r = runWhole(
      db,
      [&] {
        if (++runs == 3) other.rollback();  // the other workstation is done
        return addToBoth();
      },
      quick(5));
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.attempts, 3);
  EXPECT_EQ(runs, 3);
  // Row 2 was written by every attempt but counts once: each failed attempt was rolled back.
  EXPECT_EQ(counts(), QStringLiteral("1,1"));
  EXPECT_FALSE(db.inTransaction());
}

TEST_F(WholeTransaction, AfterTheTriesTheFailureIsReturnedOnceAndNothingIsWritten) {
  ASSERT_TRUE(other.begin());
  ASSERT_TRUE(other.execute(QStringLiteral("update probe set n=n where ID=1")));
  int runs = 0;
  const WholeOutcome r = runWhole(
      db,
      [&] {
        ++runs;
        return addToBoth();
      },
      quick(3));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.attempts, 3);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(r.errorCode, 1205u);
  EXPECT_FALSE(r.error.isEmpty());
  other.rollback();
  EXPECT_FALSE(db.inTransaction());
  EXPECT_EQ(counts(), QStringLiteral("0,0"));
}

// The other workstation takes row 2 and many more, then waits for row 1,
// which the body holds; the body then asks for row 2. The server picks the
// body, the smaller transaction, to roll back.
TEST_F(WholeTransaction, ADeadlockIsRunAgainWholeAfterTheOtherSideCommitted) {
  exec(QStringLiteral("create table bulk (ID int primary key) engine=InnoDB"));
  std::atomic<bool> bodyHoldsRow1{false}, otherHoldsRow2{false};
  bool otherOk = false;
  std::thread peer([&] {
    while (!bodyHoldsRow1) QThread::msleep(5);
    otherOk = other.begin() && other.execute(QStringLiteral("insert into bulk select seq from seq_1_to_2000")) &&
              other.execute(QStringLiteral("update probe set n=n+10 where ID=2"));
    otherHoldsRow2 = true;
    otherOk = otherOk && other.execute(QStringLiteral("update probe set n=n+10 where ID=1")) && other.commit();
    if (!otherOk) other.rollback();
    otherHoldsRow2 = true;
  });
  int runs = 0;
  const WholeOutcome r = runWhole(
      db,
      [&] {
        ++runs;
        if (!db.execute(QStringLiteral("update probe set n=n+1 where ID=1"))) return false;
        if (runs == 1) {
          bodyHoldsRow1 = true;
          while (!otherHoldsRow2) QThread::msleep(5);
          QThread::msleep(300);  // the other side is waiting for row 1 by now
        }
        return db.execute(QStringLiteral("update probe set n=n+1 where ID=2"));
      },
      quick(5));
  peer.join();
  EXPECT_TRUE(otherOk) << other.lastError().toStdString();
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.attempts, 2);
  EXPECT_EQ(counts(), QStringLiteral("11,11"));
}

TEST_F(WholeTransaction, OtherFailuresEndAtOnceAndUndoTheAttempt) {
  const struct {
    const char* name;
    const char* statement;  // after row 2 got one more
    unsigned errorCode;
  } cases[] = {
      {"a duplicate key", "insert into probe values (1,5)", 1062},
      {"a mistyped statement", "update probe set nothing=1", 1054},
      {"the body saying no", nullptr, 0},
  };
  for (const auto& c : cases) {
    int runs = 0;
    const WholeOutcome r = runWhole(
        db,
        [&] {
          ++runs;
          return db.execute(QStringLiteral("update probe set n=n+1 where ID=2")) && c.statement &&
                 db.execute(QString::fromUtf8(c.statement));
        },
        quick(5));
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(runs, 1) << c.name;
    EXPECT_EQ(r.errorCode, c.errorCode) << c.name;
    EXPECT_EQ(counts(), QStringLiteral("0,0")) << c.name;
    EXPECT_FALSE(db.inTransaction()) << c.name;
  }
}

TEST_F(WholeTransaction, InsideAnOpenTransactionTheBodyIsPartOfIt) {
  ASSERT_TRUE(db.begin());
  int runs = 0;
  const WholeOutcome r = runWhole(db, [&] {
    ++runs;
    return db.execute(QStringLiteral("update probe set n=n+1 where ID=1"));
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(db.inTransaction());  // not committed on its own
  ASSERT_TRUE(db.rollback());
  EXPECT_EQ(counts(), QStringLiteral("0,0"));
}

}  // namespace
}  // namespace sa::db
