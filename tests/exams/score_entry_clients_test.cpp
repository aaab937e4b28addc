// Several teachers' machines entering one sheet at once, each a program of
// its own driving the score-entry window: every score ends on the server,
// also when one program is killed and the server stops meanwhile.
#include <QDir>
#include <QProcess>
#include <QThread>
#include <memory>

#include "tests/exams/entry_fixture.h"
#include "tests/support/server_control.h"

namespace sa::exams {
namespace {

class Clients : public test::EntryTest {
 protected:
  Clients() { perClass = 30; }
  void SetUp() override {
    EntryTest::SetUp();
    if (HasFatalFailure()) return;
    for (int m = 0; m < 3; ++m) ASSERT_TRUE(QDir(dir.path()).mkpath(machine(m)));
  }
  QString machine(int m) const { return dir.filePath(QStringLiteral("machine%1").arg(m)); }
  // Teacher m types the candidates 1001+m, 1004+m, ... (every third), score 40 + candidate.
  static QStringList share(int m) {
    QStringList out;
    for (int n = 1 + m; n <= 60; n += 3) out << QStringLiteral("%1=%2").arg(1000 + n).arg(40 + n);
    return out;
  }
  std::unique_ptr<QProcess> client(int m, int dieAfter, int pauseAt) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(SA_ENTRY_CLIENT), QStringList{machine(m), sheet.table, QStringLiteral("1"), QString::number(dieAfter),
                                                          QString::number(pauseAt)} +
                                                  share(m));
    return p;
  }
  // Candidates whose 数学 score is not what their teacher typed.
  QStringList wrong() {
    QStringList out;
    db::Result r = db.query(QStringLiteral("select ExamCode from %1 where Subject2 <> ExamCode-1000+40 order by ID")
                                .arg(db::quoteName(sheet.table)));
    while (r.next()) out << r.value(0);
    return out;
  }
  // Opens teacher m's machine again, keeps the local scores and sends them.
  void sendWhatIsLeft(int m) {
    state.appDir = machine(m);
    prompt.answer(false);  // keep the local scores
    auto e = session();
    e->sendWholeList();
    EXPECT_FALSE(e->canSendAll()) << m;
  }
};

TEST_F(Clients, ThreeTeachersEnteringOneSheetAtOnceEndWithEveryScore) {
  std::vector<std::unique_ptr<QProcess>> teachers;
  for (int m = 0; m < 3; ++m) teachers.push_back(client(m, 0, 0));
  for (int m = 0; m < 3; ++m) {
    ASSERT_TRUE(teachers[m]->waitForFinished(60000)) << m;
    EXPECT_EQ(teachers[m]->exitStatus(), QProcess::NormalExit) << m;
    EXPECT_EQ(teachers[m]->exitCode(), 0) << m;
  }
  EXPECT_EQ(wrong(), QStringList());
}

TEST_F(Clients, NothingIsLostAcrossAKilledProgramAndAStoppedServer) {
  if (test::testServerDir().isEmpty()) GTEST_SKIP() << "needs the server of scripts/test.sh";
  // Teacher 0 is killed after 7 scores (none sent yet); teachers 1 and 2 stop
  // after 8 and type the rest while the server is down.
  auto killed = client(0, 7, 0);
  auto one = client(1, 0, 8);
  auto two = client(2, 0, 8);
  ASSERT_TRUE(killed->waitForFinished(60000));
  EXPECT_EQ(killed->exitStatus(), QProcess::CrashExit);
  for (int waited = 0; !(QFile::exists(machine(1) + "/paused") && QFile::exists(machine(2) + "/paused")); waited += 20) {
    ASSERT_LT(waited, 60000) << "the teachers never got to their pause";
    QThread::msleep(20);
  }
  ASSERT_TRUE(test::controlTestServer("stop"));
  for (int m : {1, 2}) {
    QFile go(machine(m) + "/go");
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  }
  for (QProcess* p : {one.get(), two.get()}) {
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 5);  // scores left unsent, and they know it
  }
  ASSERT_TRUE(test::controlTestServer("start"));
  ASSERT_TRUE(db.open(test::serverParams(QStringLiteral("didododederaz"))));
  // This connection saw the server go a moment ago: checked before use, it
  // comes back at once instead of failing its first statement.
  state.db.setIdleCheckSeconds(0);
  // Every machine offers its unsent scores again; sent, nothing is missing
  // but what the killed teacher never typed.
  for (int m = 0; m < 3; ++m) sendWhatIsLeft(m);
  QStringList neverTyped;
  for (const QString& item : share(0).mid(7)) neverTyped << item.section(QLatin1Char('='), 0, 0);
  EXPECT_EQ(wrong(), neverTyped);
}

}  // namespace
}  // namespace sa::exams
