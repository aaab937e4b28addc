// The local score cache: a typed score is on disk and marked unsent before it
// goes to the server, survives a killed program, is sent only to the row it
// belongs to, and the cache is opened by one program at a time.
#include <QProcess>
#include <QTemporaryDir>

#include "app/exams/score_cache.h"
#include "app/exams/score_cache_layout.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/server_control.h"

namespace sa::exams {
namespace {

class Cache : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dir.isValid());
    sheet = make(QStringLiteral("期中"));
    for (const char* name : {"甲", "乙", "丙"})
      candidate(sheet.table, QStringLiteral("1"), QString::fromUtf8(name), QStringLiteral("高中1年级1班"),
                QStringLiteral("00%1").arg(++n));
    path = dir.filePath(QStringLiteral("2601期中-高中1年级1班.wdb"));
  }
  // The scope as the server has it, in the cache's layout.
  QVector<QStringList> scope() {
    QVector<QStringList> out;
    db::Result r = db.query(QStringLiteral("select * from `%1` order by ID").arg(sheet.table));
    while (r.next()) {
      QStringList rec;
      for (const records::Field& f : scoreCacheLayout().fields()) rec << r.value(f.name);
      out << rec;
    }
    return out;
  }
  QString score(const char* name) {
    return scalar(QStringLiteral("select Subject2 from `%1` where name='%2'").arg(sheet.table, QString::fromUtf8(name)));
  }

  QTemporaryDir dir;
  SheetRow sheet;
  QString path;
  int n = 0;
};

TEST_F(Cache, ScoresStayMarkedUntilTheServerTookThemAcrossAnEndedProgram) {
  {
    ScoreCache cache;
    ASSERT_EQ(cache.open(path), ScoreCache::Open::Opened);
    ASSERT_TRUE(cache.replaceRecords(scope()));
    ASSERT_TRUE(cache.enter(QStringLiteral("1382"), QStringLiteral("Subject2"), QStringLiteral("88.5")));
    ASSERT_TRUE(cache.enter(QStringLiteral("1383"), QStringLiteral("Subject2"), QStringLiteral("70")));
    ASSERT_TRUE(cache.enter(QStringLiteral("1383"), QStringLiteral("Subject2"), QStringLiteral("75")));  // corrected
    EXPECT_FALSE(cache.enter(QStringLiteral("9999"), QStringLiteral("Subject2"), QStringLiteral("1")));
    // A second program on this machine cannot open the same cache.
    ScoreCache other;
    EXPECT_EQ(other.open(path), ScoreCache::Open::InUse);
  }  // the program ends without sending
  ScoreCache cache;
  ASSERT_EQ(cache.open(path), ScoreCache::Open::Opened);
  ASSERT_EQ(cache.unsent().size(), 2);
  // A refresh from the server does not overwrite them.
  ASSERT_TRUE(cache.replaceRecords(scope()));
  EXPECT_EQ(cache.value(1, QStringLiteral("Subject2")), QStringLiteral("75"));

  // 丙's row was renamed on another workstation meanwhile: its score stays unsent.
  ASSERT_TRUE(cache.enter(QStringLiteral("1384"), QStringLiteral("Subject2"), QStringLiteral("60")));
  exec(QStringLiteral("update `%1` set name='丙改' where name='丙'").arg(sheet.table));
  exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed='1',BakOrNot='yes'"));
  const SendReport report = sendUnsent(db, sheet.table, cache);
  EXPECT_EQ(report.sent, (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
  EXPECT_EQ(report.notSent, QStringList{QStringLiteral("丙")});
  EXPECT_FALSE(report.connectionLost);
  EXPECT_EQ(score("甲"), QStringLiteral("88.5"));
  EXPECT_EQ(score("乙"), QStringLiteral("75.0"));
  EXPECT_EQ(score("丙改"), QStringLiteral("0.0"));
  ASSERT_EQ(cache.unsent().size(), 1);
  EXPECT_EQ(cache.unsent().front().id, QStringLiteral("1384"));
  EXPECT_EQ(scalar(QStringLiteral("select concat(Sequenced,Analyzed,BakOrNot) from 登分表记录")), QStringLiteral("00no"));
}

TEST_F(Cache, AProgramKilledRightAfterTypingLeavesItsScoresUnsent) {
  {
    ScoreCache cache;
    ASSERT_EQ(cache.open(path), ScoreCache::Open::Opened);
    ASSERT_TRUE(cache.replaceRecords(scope()));
  }
  QProcess writer;
  writer.start(QStringLiteral(SA_CACHE_WRITER), {path, QStringLiteral("Subject2"), QStringLiteral("91.5"), QStringLiteral("1382"),
                                                 QStringLiteral("1383"), QStringLiteral("1384")});
  ASSERT_TRUE(writer.waitForFinished(30000));
  ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);  // it aborted, its lock file left behind
  ScoreCache cache;
  ASSERT_EQ(cache.open(path), ScoreCache::Open::Opened);  // the dead program's lock is taken over
  ASSERT_EQ(cache.unsent().size(), 3);
  EXPECT_EQ(cache.value(2, QStringLiteral("Subject2")), QStringLiteral("91.5"));
  EXPECT_EQ(sendUnsent(db, sheet.table, cache).sent.size(), 3);
  EXPECT_EQ(score("乙"), QStringLiteral("91.5"));
}

TEST_F(Cache, AStoppedServerEndsTheBatchAndNothingIsLost) {
  if (test::testServerDir().isEmpty()) GTEST_SKIP() << "needs the server of scripts/test.sh";
  ScoreCache cache;
  ASSERT_EQ(cache.open(path), ScoreCache::Open::Opened);
  ASSERT_TRUE(cache.replaceRecords(scope()));
  for (const char* id : {"1382", "1383", "1384"}) ASSERT_TRUE(cache.enter(QString::fromLatin1(id), QStringLiteral("Subject2"), QStringLiteral("66")));
  db::Connection teacher;
  ASSERT_TRUE(teacher.open(test::serverParams(QStringLiteral("didododederaz"))));
  auto server = [](const char* command) { return test::controlTestServer(command); };
  ASSERT_TRUE(server("stop"));
  const SendReport down = sendUnsent(teacher, sheet.table, cache);
  EXPECT_TRUE(down.connectionLost);
  EXPECT_EQ(down.notSent.size(), 3);  // none reached it, none is acknowledged
  EXPECT_EQ(cache.unsent().size(), 3);
  ASSERT_TRUE(server("start"));
  const SendReport up = sendUnsent(teacher, sheet.table, cache);
  EXPECT_EQ(up.sent.size(), 3);
  EXPECT_TRUE(cache.unsent().isEmpty());
  ASSERT_TRUE(db.open(test::serverParams(QStringLiteral("didododederaz"))));
  EXPECT_EQ(score("丙"), QStringLiteral("66.0"));
}

}  // namespace
}  // namespace sa::exams
