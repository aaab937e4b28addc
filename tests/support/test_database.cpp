/*
 * Reads the test server's settings from SA_TEST_DB_* variables, falling back to fixed defaults.
 * installFreshSchema rebuilds didododederaz in GBK from sql/schema.sql, using a connection that
 * has no database selected. DatabaseTest::SetUp calls it and only then opens its own `db` on the
 * new database. LenientServer saves the global sql_mode when built, clears it, and writes the
 * saved text back through the same admin connection when destroyed.
 */
#include "tests/support/test_database.h"

#include <QFile>
#include <QProcessEnvironment>

#include "common/gbk.h"

namespace sa::test {

namespace {
// An empty variable counts as unset, so a variable set to "" yields the fallback.
QString env(const char* name, const QString& fallback) {
  const QString v = qEnvironmentVariable(name);
  return v.isEmpty() ? fallback : v;
}

QString schemaText() {
  QFile f(QStringLiteral(SA_SQL_DIR "/schema.sql"));
  // An unreadable file yields an empty text, which installFreshSchema reports as a missing schema.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}
}  // namespace

db::ConnectionParams serverParams(const QString& database) {
  db::ConnectionParams p;
  p.host = env("SA_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
  // A port text that is not a number becomes 0.
  p.port = env("SA_TEST_DB_PORT", QStringLiteral("3306")).toUInt();
  p.user = env("SA_TEST_DB_USER", QStringLiteral("root"));
  p.password = env("SA_TEST_DB_PASSWORD", QStringLiteral("schooladmin-root"));
  p.database = database;
  return p;
}

void installFreshSchema() {
  db::Connection admin;
  ASSERT_TRUE(admin.open(serverParams()))
      << "cannot reach the test server (run the tests through scripts/test.sh): "
      << admin.lastError().toStdString();
  ASSERT_TRUE(admin.execute(QStringLiteral("drop database if exists didododederaz")))
      << admin.lastError().toStdString();
  ASSERT_TRUE(admin.execute(QStringLiteral("create database didododederaz default character set gbk")))
      << admin.lastError().toStdString();
  ASSERT_TRUE(admin.selectDatabase(QStringLiteral("didododederaz")));
  const QString schema = schemaText();
  ASSERT_FALSE(schema.isEmpty()) << "sql/schema.sql not found";
  ASSERT_TRUE(admin.executeScript(schema)) << admin.lastError().toStdString();
}

LenientServer::LenientServer() {
  EXPECT_TRUE(admin_.open(serverParams())) << admin_.lastError().toStdString();
  db::Result r = admin_.query(QStringLiteral("select @@global.sql_mode"));
  EXPECT_TRUE(r.ok());
  mode_ = r.value(0);
  EXPECT_TRUE(admin_.execute(QStringLiteral("set global sql_mode=''")));
}

LenientServer::~LenientServer() {
  // The saved mode is escaped before it is put back between quotes in the statement.
  EXPECT_TRUE(admin_.execute(QStringLiteral("set global sql_mode='%1'").arg(admin_.esc(mode_))));
}

void DatabaseTest::SetUp() {
  installFreshSchema();
  // An ASSERT_* inside installFreshSchema only returns from that function, so its fatal failure
  // must be checked here before `db` is opened.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(db.open(serverParams(QStringLiteral("didododederaz")))) << db.lastError().toStdString();
}

void DatabaseTest::exec(const QString& sql) {
  ASSERT_TRUE(db.execute(sql)) << sql.toStdString() << ": " << db.lastError().toStdString();
}

QString DatabaseTest::scalar(const QString& sql) {
  db::Result r = db.query(sql);
  EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << db.lastError().toStdString();
  return r.rowCount() > 0 ? r.value(0) : QString();
}

}  // namespace sa::test
