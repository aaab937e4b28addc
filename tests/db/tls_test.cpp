// Encrypted connections: a second MariaDB with a certificate of its own CA,
// started here, and the ordinary test server, which offers no TLS.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/db/connection.h"
#include "app/db/tls.h"
#include "tests/support/test_database.h"

namespace sa::db {
namespace {

const QString kScripts = QStringLiteral(SA_SQL_DIR "/../scripts");

// Runs a script of scripts/; its output goes into `log`.
bool runScript(const QString& script, const QStringList& args, const QProcessEnvironment& env, QString* log) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("bash"), QStringList{kScripts + QLatin1Char('/') + script} + args);
  const bool done = p.waitForFinished(180000);
  *log += QString::fromLocal8Bit(p.readAll());
  return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A MariaDB of its own with a certificate for 127.0.0.1 signed by a test CA,
// on the test server's port + 1000, stopped when it goes.
class TlsServer {
 public:
  TlsServer() {
    const ConnectionParams plain = test::serverParams();
    port_ = qEnvironmentVariableIsSet("SA_TEST_TLS_DB_PORT") ? qEnvironmentVariableIntValue("SA_TEST_TLS_DB_PORT")
                                                             : int(plain.port) + 1000;
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("SA_DB_PORT"), QString::number(port_));
    env_.insert(QStringLiteral("SA_DB_FAST"), QStringLiteral("1"));
    env_.insert(QStringLiteral("SA_DB_ROOT_PASSWORD"), plain.password);
    env_.insert(QStringLiteral("DAYS"), QStringLiteral("2"));
    env_.insert(QStringLiteral("SA_DB_SERVER_OPTIONS"),
                QStringLiteral("--ssl-cert=%1 --ssl-key=%2").arg(file("certs/server.pem"), file("certs/server.key")));
    if (!dir_.isValid()) return;
    started_ = runScript(QStringLiteral("make-tls-certs.sh"), {file("certs"), QStringLiteral("127.0.0.1")}, env_, &log_) &&
               runScript(QStringLiteral("make-tls-certs.sh"), {file("other"), QStringLiteral("127.0.0.1")}, env_, &log_) &&
               runScript(QStringLiteral("db.sh"), {QStringLiteral("start"), file("db")}, env_, &log_);
  }
  ~TlsServer() {
    if (started_) runScript(QStringLiteral("db.sh"), {QStringLiteral("stop"), file("db")}, env_, &log_);
  }
  bool started() const { return started_; }
  const QString& log() const { return log_; }
  QString file(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  ConnectionParams params() const {
    ConnectionParams p = test::serverParams();
    p.port = unsigned(port_);
    p.requireTls = true;
    return p;
  }

 private:
  QTemporaryDir dir_;
  QProcessEnvironment env_;
  int port_ = 0;
  bool started_ = false;
  QString log_;
};

QString cipher(Connection& c) {
  Result r = c.query(QStringLiteral("show session status like 'Ssl_cipher'"));
  return r && r.atRow() ? r.value(1) : QString();
}

class Tls : public ::testing::Test {
 protected:
  void TearDown() override { setTlsCaFile({}); }
};

// One server start for every case against it: starting one costs seconds.
TEST_F(Tls, SessionsWithTheSwitchAreEncryptedAndCertificatesChecked) {
  TlsServer server;
  ASSERT_TRUE(server.started()) << server.log().toStdString();

  // Encrypted without a CA; texts travel unchanged; a reconnect stays encrypted.
  Connection c;
  ASSERT_TRUE(c.open(server.params())) << c.lastError().toStdString();
  EXPECT_FALSE(cipher(c).isEmpty());
  const QString text = QStringLiteral("淺運'\\%1`乣");
  Result r = c.query(QStringLiteral("select ") + c.quoted(text));
  ASSERT_TRUE(r && r.atRow());
  EXPECT_EQ(r.value(0), text);
  const unsigned long first = c.threadId();
  {
    Connection killer;
    ASSERT_TRUE(killer.open(server.params()));
    ASSERT_TRUE(killer.execute(QStringLiteral("kill %1").arg(first)));
  }
  c.setIdleCheckSeconds(0);
  EXPECT_FALSE(cipher(c).isEmpty());
  EXPECT_NE(c.threadId(), first);
  c.close();

  // With a CA only a server whose certificate it signed is accepted.
  const struct {
    const char* ca;
    bool accepted;
    const char* message;
  } cases[] = {
      {"certs/ca.pem", true, ""},
      {"other/ca.pem", false, "加密连接（TLS）失败："},
      {"missing/ca.pem", false, "加密连接（TLS）的CA证书文件不能读取："},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ca);
    setTlsCaFile(server.file(k.ca));
    Connection v;
    EXPECT_EQ(v.open(server.params()), k.accepted) << v.lastError().toStdString();
    if (k.accepted) {
      EXPECT_FALSE(cipher(v).isEmpty());
    } else {
      EXPECT_TRUE(isTlsFailure(v.lastErrno()));
      EXPECT_TRUE(v.lastError().startsWith(QString::fromUtf8(k.message))) << v.lastError().toStdString();
    }
  }
  setTlsCaFile({});

  // Without the switch the same server is used as before.
  ConnectionParams off = server.params();
  off.requireTls = false;
  Connection plain;
  ASSERT_TRUE(plain.open(off)) << plain.lastError().toStdString();
  EXPECT_TRUE(plain.query(QStringLiteral("select 1")));
}

// The ordinary test server offers no TLS: with the switch on nothing is sent,
// now or on a later attempt, and the reason is named.
TEST_F(Tls, AServerWithoutTlsIsRefused) {
  ConnectionParams p = test::serverParams();
  p.requireTls = true;
  Connection c;
  EXPECT_FALSE(c.open(p, Connection::OnFailure::RetryLater));
  EXPECT_TRUE(isTlsFailure(c.lastErrno()));
  EXPECT_TRUE(c.lastError().startsWith(QStringLiteral("服务器没有开启加密连接（TLS），而本机要求加密连接，所以没有连接。")))
      << c.lastError().toStdString();
  EXPECT_FALSE(c.query(QStringLiteral("select 1")));
  EXPECT_TRUE(isTlsFailure(c.lastErrno()));
  // With a CA the library refuses it itself, before logging in.
  QTemporaryDir dir;
  const QString ca = dir.filePath(QStringLiteral("ca.pem"));
  QFile f(ca);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("any CA");
  f.close();
  setTlsCaFile(ca);
  EXPECT_FALSE(c.open(p));
  EXPECT_TRUE(c.lastError().startsWith(QStringLiteral("服务器没有开启加密连接（TLS）"))) << c.lastError().toStdString();
  setTlsCaFile({});
  // Other failures are not taken for TLS ones.
  p.requireTls = false;
  p.password += QStringLiteral("-wrong");
  EXPECT_FALSE(c.open(p));
  EXPECT_FALSE(isTlsFailure(c.lastErrno()));
}

}  // namespace
}  // namespace sa::db
