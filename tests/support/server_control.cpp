/*
 * Drives the test server from outside. controlTestServer runs scripts/db.sh with a command and the
 * data folder. dieDuring runs `work` on its own connection to didododederaz while a second thread
 * waits `delay` and then kills either that connection, through an admin connection, or the server
 * process named in mysqld.pid. After a server kill it starts the server again before returning
 * what `work` returned.
 */
#include "tests/support/server_control.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <thread>

#include "tests/support/test_database.h"

namespace sa::test {

QString testServerDir() { return qEnvironmentVariable("SA_TEST_DB_DIR"); }

bool controlTestServer(const char* command) {
  if (testServerDir().isEmpty()) return false;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("SA_DB_FAST"), QStringLiteral("1"));
  // Started again on the port the tests use, not the script's default.
  if (const QString port = qEnvironmentVariable("SA_TEST_DB_PORT"); !port.isEmpty())
    env.insert(QStringLiteral("SA_DB_PORT"), port);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("bash"), {QStringLiteral(SA_SQL_DIR "/../scripts/db.sh"), QString::fromLatin1(command), testServerDir()});
  // Waits up to two minutes; a timeout, a crash or a nonzero exit code all count as failure.
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool dieDuring(Death death, std::chrono::milliseconds delay, const std::function<bool(db::Connection&)>& work) {
  db::Connection victim;
  EXPECT_TRUE(victim.open(serverParams(QStringLiteral("didododederaz"))));
  // The id is read before the thread starts, because the killer needs it while `work` has the
  // connection.
  const unsigned long id = victim.threadId();
  std::thread killer([&] {
    std::this_thread::sleep_for(delay);
    if (death == Death::Client) {
      db::Connection admin;
      if (admin.open(serverParams())) admin.execute(QStringLiteral("kill %1").arg(id));
      return;
    }
    // Gone for good before the restart below.
    QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("pid=$(cat '%1/mysqld.pid'); kill -9 $pid; "
                                                                                    "while kill -0 $pid 2>/dev/null; do sleep 0.1; done")
                                                                         .arg(testServerDir())});
  });
  const bool result = work(victim);
  // The join makes sure the kill has happened, even if `work` returned early.
  killer.join();
  if (death == Death::Server) {
    EXPECT_TRUE(controlTestServer("start"));
  }
  return result;
}

}  // namespace sa::test
