// The session the application works in: strict whatever the server's default,
// matched rows as affected rows, and a connection that comes back after the
// server dropped it, but never inside a transaction.
#include <QThread>

#include "common/gbk.h"
#include "tests/support/test_database.h"

namespace sa::test {
namespace {

class Session : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(admin.open(serverParams(QStringLiteral("didododederaz"))));
    exec(QStringLiteral("create table t (ID int auto_increment primary key, Name varchar(30) not null default '', "
                        "Score int not null default 0) default charset=gbk"));
  }
  void kill(db::Connection& victim) {
    ASSERT_TRUE(admin.execute(QStringLiteral("kill %1").arg(victim.threadId())));
  }

  db::Connection admin;
};

TEST_F(Session, IsStrictAndCountsMatchedRowsOnALenientServer) {
  const LenientServer lenient;
  db::Connection app;
  ASSERT_TRUE(app.open(serverParams(QStringLiteral("didododederaz"))));
  db::Result mode = app.query(QStringLiteral("select @@session.sql_mode"));
  ASSERT_TRUE(mode);
  EXPECT_TRUE(mode.value(0).contains(QStringLiteral("STRICT_TRANS_TABLES"))) << mode.value(0).toStdString();

  // Too long, not a number: refused, nothing clipped or zeroed.
  const QString statements[] = {
      QStringLiteral("insert into t (Name) values ('%1')").arg(QString(31, QChar(u'张'))),
      QStringLiteral("insert into t (Score) values ('八十')"),
  };
  for (const QString& sql : statements) {
    SCOPED_TRACE(sql.toStdString());
    EXPECT_FALSE(app.execute(sql));
  }
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")), QStringLiteral("0"));

  // An update that changes nothing still reports the row it matched.
  ASSERT_TRUE(app.execute(QStringLiteral("insert into t (Name) values ('甲')")));
  ASSERT_TRUE(app.execute(QStringLiteral("update t set Name='甲' where Name='甲'")));
  EXPECT_EQ(app.affectedRows(), 1u);
  ASSERT_TRUE(app.execute(QStringLiteral("update t set Name='乙' where Name='丙'")));
  EXPECT_EQ(app.affectedRows(), 0u);
}

TEST_F(Session, ALostConnectionIsReopenedWithItsSettingsBeforeTheNextStatement) {
  const LenientServer lenient;
  enum class Loss { Killed, IdledPastTheServerTimeout };
  for (const Loss loss : {Loss::Killed, Loss::IdledPastTheServerTimeout}) {
    SCOPED_TRACE(loss == Loss::Killed ? "killed" : "idle");
    db::Connection app;
    ASSERT_TRUE(app.open(serverParams(QStringLiteral("didododederaz"))));
    const unsigned long before = app.threadId();
    if (loss == Loss::Killed) {
      kill(app);
      // The statement that finds the connection gone is reported, not repeated.
      EXPECT_FALSE(app.execute(QStringLiteral("insert into t (Name) values ('丢失')")));
    } else {
      ASSERT_TRUE(app.execute(QStringLiteral("set session wait_timeout=1")));
      app.setIdleCheckSeconds(1);
      QThread::msleep(2500);
    }
    EXPECT_TRUE(app.isOpen());
    ASSERT_TRUE(app.execute(QStringLiteral("insert into t (Name) values ('回来')"))) << app.lastError().toStdString();
    EXPECT_NE(app.threadId(), before);
    // Still gbk and still strict after the reconnect.
    EXPECT_EQ(scalar(QStringLiteral("select Name from t where Name='回来'")), QStringLiteral("回来"));
    EXPECT_FALSE(app.execute(QStringLiteral("insert into t (Name) values ('%1')").arg(QString(31, QChar(u'李')))));
    exec(QStringLiteral("delete from t"));
  }
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from t where Name='丢失'")), QStringLiteral("0"));
}

TEST_F(Session, AConnectionLostInsideATransactionSendsNothingUntilRolledBack) {
  db::Connection app;
  ASSERT_TRUE(app.open(serverParams(QStringLiteral("didododederaz"))));
  {
    db::Transaction tx(app);
    ASSERT_TRUE(tx.started());
    ASSERT_TRUE(app.execute(QStringLiteral("insert into t (Name) values ('第一步')")));
    kill(app);
    EXPECT_FALSE(app.execute(QStringLiteral("insert into t (Name) values ('第二步')")));
    // Reconnecting here would run the rest of the move on its own.
    EXPECT_FALSE(app.execute(QStringLiteral("insert into t (Name) values ('第三步')")));
    EXPECT_FALSE(tx.commit());
  }
  EXPECT_FALSE(app.inTransaction());
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")), QStringLiteral("0"));
  // After the transaction is over, work goes on in a new session.
  ASSERT_TRUE(app.execute(QStringLiteral("insert into t (Name) values ('之后')"))) << app.lastError().toStdString();
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")), QStringLiteral("1"));
}

TEST_F(Session, NamesFromDataAreQuoted) {
  const QString names[] = {QStringLiteral("1101"), QStringLiteral("2026年期中`考试"), QStringLiteral("a b;drop")};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    exec(QStringLiteral("create table %1 (ID int primary key) default charset=gbk").arg(db::quoteName(name)));
    exec(QStringLiteral("insert into %1 values (7)").arg(db::quoteName(name)));
    EXPECT_EQ(scalar(QStringLiteral("select ID from %1").arg(db::quoteName(name))), QStringLiteral("7"));
  }
  EXPECT_EQ(db::quoteName(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
}

// Every character of the Basic Multilingual Plane through the gbk connection
// of a lenient session: the check passes exactly those the server gives back
// unchanged, so a refusal is never needless and a pass never turns into "?".
TEST_F(Session, TheGbkCheckPassesExactlyWhatTheServerStoresUnchanged) {
  exec(QStringLiteral("set session sql_mode=''"));
  exec(QStringLiteral("create table chars (Code int primary key, C varchar(2) not null) default charset=gbk"));
  QList<char16_t> all;
  for (char32_t u = 0x20; u <= 0xFFFD; ++u)
    if (!QChar::isSurrogate(u) && u != 0x7F && QChar(char16_t(u)).isPrint()) all << char16_t(u);
  for (qsizetype from = 0; from < all.size(); from += 4000) {
    QStringList rows;
    for (qsizetype i = from; i < std::min(all.size(), from + 4000); ++i)
      rows << QStringLiteral("(%1,'%2')").arg(int(all[i])).arg(db.esc(QString(QChar(all[i]))));
    exec(QStringLiteral("insert into chars values ") + rows.join(QLatin1Char(',')));
  }
  db::Result r = db.query(QStringLiteral("select Code,C from chars order by Code"));
  ASSERT_TRUE(r);
  ASSERT_EQ(r.rowCount(), all.size());
  int passed = 0, mismatches = 0;
  while (r.next()) {
    const QString c(QChar(char16_t(r.value(0).toInt())));
    const bool checkPasses = gbk::unencodable(c).isEmpty();
    const bool serverKeeps = r.value(1) == c;
    passed += checkPasses;
    if (checkPasses != serverKeeps && ++mismatches <= 10)
      ADD_FAILURE() << "U+" << std::hex << int(c[0].unicode()) << " check " << checkPasses << " server "
                    << serverKeeps;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(passed, 21000);  // GBK holds some 21,800 characters
}

}  // namespace
}  // namespace sa::test
