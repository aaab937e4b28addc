// Score entry on one teacher's machine against the real server: who sees
// which sheets, batches of 20, the last row, bad score texts, local-only mode
// after 50 failures and its flag, the question on reopening, sending only
// what changed here, moves, a missed candidate, averages, the workbook and the
// close guards.
#include <QFile>
#include <QFileInfo>
#include <unzip.h>

#include "app/exams/score_sheet_service.h"
#include "tests/exams/entry_fixture.h"
#include "tests/support/server_control.h"

namespace sa::exams {
namespace {

using test::EntryTest;

// Adds to the entry fixture a helper that types scores and one that counts the server rows holding
// a given score.
class Entry : public EntryTest {
 protected:
  // Types `scores` from the current row on.
  void type(ScoreEntry& e, int count, const QString& score = QStringLiteral("88")) {
    // An ASSERT inside this helper returns only from the helper. On failure it reports the last
    // prompt's text.
    for (int i = 0; i < count; ++i) ASSERT_TRUE(e.enterScore(score)) << prompt.last().text.toStdString();
  }
  int onServer(const QString& score) {
    // The score is placed unquoted, so Subject2 compares as a number and "88" matches the stored
    // 88.0.
    return scalar(QStringLiteral("select count(*) from %1 where Subject2=%2").arg(db::quoteName(sheet.table), score)).toInt();
  }
};

TEST_F(Entry, EachUserSeesTheVisibleSheetsOfHisGrades) {
  // make takes the sheet name, whether it is a combined sheet, and its grade.
  make(QStringLiteral("月考"), false, QStringLiteral("2"));
  const SheetRow hidden = make(QStringLiteral("周测"), false, QStringLiteral("1"));
  // Setting Operating to 'no' keeps this sheet out of every user's list below.
  exec(QStringLiteral("update 登分表记录 set Operating='no' where TableEnglishName='%1'").arg(hidden.table));
  make(QStringLiteral("期末"), true, QStringLiteral("1"));  // combined sheet: only its parts are offered
  // Level 1111 sees every sheet, and so does 1110 in 教导处. Level 1110 in another office and level
  // 1100 see only sheets of the grades in their list, and 1000 sees none. Combined 期末 appears only
  // as its A and B parts, and each list is compared in the order returned.
  const struct {
    const char* level;
    const char* office;
    const char* grades;
    QStringList displays;
  } cases[] = {
      {"1111", "", "", {"2601期末B", "2601期末A", "2601月考", "2601期中"}},
      {"1110", "教导处", "", {"2601期末B", "2601期末A", "2601月考", "2601期中"}},
      {"1110", "总务处", "'2'", {"2601月考"}},
      {"1100", "", "'1'", {"2601期末B", "2601期末A", "2601期中"}},
      {"1000", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    core::LoggedInUser user;
    user.levelText = QString::fromLatin1(c.level);
    user.office = QString::fromUtf8(c.office);
    user.gradeList = QString::fromLatin1(c.grades);
    const auto sheets = entrySheets(state.db, user);
    ASSERT_TRUE(sheets.has_value());
    QStringList shown;
    for (const SheetRow& s : *sheets) shown << s.display;
    EXPECT_EQ(shown, c.displays);
  }
}

TEST_F(Entry, TheTwentiethScoreSendsABatchAndTheLastRowSendsTheRest) {
  auto e = session();
  ASSERT_EQ(e->rowCount(), 30);
  ASSERT_TRUE(e->start());
  type(*e, 19);
  // The first 19 scores stay queued locally, and the 20th sends all 20 as one batch.
  EXPECT_EQ(onServer(QStringLiteral("88")), 0);
  EXPECT_EQ(e->pendingCount(), 19);
  type(*e, 1);
  EXPECT_EQ(onServer(QStringLiteral("88")), 20);
  EXPECT_EQ(e->pendingCount(), 0);
  EXPECT_TRUE(statuses.contains(QStringLiteral("成功向服务器发送学生001同学的成绩")));
  type(*e, 10, QStringLiteral("66.5"));
  // These ten never fill a batch. Entering at the last row sends what is queued and ends with the
  // last-row message.
  EXPECT_EQ(onServer(QStringLiteral("66.5")), 10);
  EXPECT_EQ(prompt.last().text, QStringLiteral("这是最后一位学生，下面没有啦。"));
  e->finish();
  EXPECT_EQ(statuses.last(), QStringLiteral("你已经完成成绩的发送"));
  // After finishing with no failures, the sheet's flag is empty.
  EXPECT_EQ(flag(*e), QString());
}

TEST_F(Entry, TextsThatAreNotScoresChangeNothing) {
  auto e = session();
  ASSERT_TRUE(e->start());
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"", "  请输入分数。"},
      {"abc", "  “abc”不是有效的分数，请输入-999.9到999.9之间的数字。"},
      {"85x", "  “85x”不是有效的分数，请输入-999.9到999.9之间的数字。"},
      {"1000", "  “1000”不是有效的分数，请输入-999.9到999.9之间的数字。"},
      {"0,Subject9=0 #", "  “0,Subject9=0 #”不是有效的分数，请输入-999.9到999.9之间的数字。"},
  };
  // Subject9 is set to 50 first, so the final count catches any text that changed a column other
  // than Subject2.
  exec(QStringLiteral("update %1 set Subject9=50").arg(db::quoteName(sheet.table)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each refused text leaves the cursor on row 0 and queues nothing.
    EXPECT_FALSE(e->enterScore(QString::fromUtf8(c.typed)));
    EXPECT_EQ(prompt.last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(e->currentRow(), 0);
  }
  e->finish();
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where Subject9<>50 or Subject2<>0").arg(db::quoteName(sheet.table))),
            QStringLiteral("0"));
  // The .unsent file beside the cache stays empty because no score was accepted.
  EXPECT_TRUE(QFile(e->cacheFile() + QStringLiteral(".unsent")).size() == 0);
}

class ManyFailures : public Entry {
 protected:
  // With 40 per class there are more rows than the 66 scores typed below.
  ManyFailures() { perClass = 40; }
};

TEST_F(ManyFailures, AfterFiftyFailedScoresEntryGoesOnLocallyAndTheFlagTellsTheNextSession) {
  auto e = session();
  ASSERT_TRUE(e->start());
  refuseUpdates(true);
  type(*e, 60);  // three batches refused
  EXPECT_EQ(e->failedCount(), 60);
  // After 60 failures, more than 50, entry is still not local-only. The switch comes on the next
  // score typed.
  EXPECT_FALSE(e->localOnly());
  type(*e, 1);
  EXPECT_TRUE(e->localOnly());
  EXPECT_TRUE(prompt.messages().contains(
      QStringLiteral("  向服务器发送成绩连续失败\r\n  为了释放内存空间，成绩只保存在本地  但可以继续登分")));
  // The flag 真 on the sheet tells the next session that scores still wait in the cache.
  EXPECT_EQ(flag(*e), QStringLiteral("真"));
  type(*e, 5);
  // In local-only mode scores go only to the cache, so nothing is queued for sending.
  EXPECT_EQ(e->pendingCount(), 0);  // nothing is queued any more
  e->finish();
  EXPECT_TRUE(e->canSendAll());
  EXPECT_EQ(onServer(QStringLiteral("88")), 0);

  // The server takes updates again: "发送成绩" sends all 66 and clears the flag.
  refuseUpdates(false);
  // The 60 failed scores plus the 6 typed locally make 66 sent in one go, and the flag turns to 假.
  e->sendWholeList();
  EXPECT_EQ(onServer(QStringLiteral("88")), 66);
  EXPECT_EQ(flag(*e), QStringLiteral("假"));
  EXPECT_FALSE(e->canSendAll());
}

TEST_F(Entry, UnsentScoresOfAnEndedSessionAreOfferedAndKeptOrReplacedAsTheTeacherSays) {
  // false keeps the local scores, and true lets the server's scores replace them.
  for (bool serverWins : {false, true}) {
    SCOPED_TRACE(serverWins);
    {
      auto e = session();
      ASSERT_TRUE(e->start());
      // Five scores is below the batch size, so none is sent before the session ends.
      type(*e, 5, QStringLiteral("71"));
    }  // the program ends with five scores unsent
    // Changing 1001 on the server makes the two answers differ: 12 from the server, or 71 from the
    // cache.
    exec(QStringLiteral("update %1 set Subject2=12 where ExamCode='1001'").arg(db::quoteName(sheet.table)));
    prompt.clear();
    prompt.answer(serverWins);
    auto e = session();
    ASSERT_EQ(prompt.shown().front().text,
              QStringLiteral("  你上次向服务器发送成绩失败或没有发送，成绩被保存在本地。\r\n  是否要让服务器的成绩替换本地的成绩？"));
    EXPECT_EQ(e->row(0).score, serverWins ? QStringLiteral("12") : QStringLiteral("71"));
    // When the server wins nothing is left to send, so no 71 reaches the server. When the cache
    // wins, all five are sent.
    EXPECT_EQ(e->canSendAll(), !serverWins);
    e->sendWholeList();
    EXPECT_EQ(onServer(QStringLiteral("71")), serverWins ? 0 : 5);
      // Resets the sheet so that the second pass starts from zeros.
      exec(QStringLiteral("update %1 set Subject2=0").arg(db::quoteName(sheet.table)));
    prompt.clear();
  }
}

TEST_F(Entry, AScoreForACandidateRenamedElsewhereIsNotLostButFlagged) {
  auto e = session();
  ASSERT_TRUE(e->start());
  type(*e, 3, QStringLiteral("93"));
  // Renaming 1002 on the server after its score was typed means that one row no longer matches
  // when sent.
  exec(QStringLiteral("update %1 set name='学生二改' where ExamCode='1002'").arg(db::quoteName(sheet.table)));
  e->finish();
  EXPECT_EQ(statuses.last(), QStringLiteral("发送完毕，错误次数：1"));
  EXPECT_TRUE(statuses.contains(QStringLiteral("学生002同学的成绩发送失败")));
  // 1001 is sent, while 1002's row keeps 0.0 and its score stays in the failed list with the flag
  // set to 真.
  EXPECT_EQ(score(1001), QStringLiteral("93.0"));
  EXPECT_EQ(score(1002), QStringLiteral("0.0"));
  EXPECT_EQ(flag(*e), QStringLiteral("真"));
  ASSERT_EQ(e->failedCount(), 1);
  EXPECT_TRUE(e->canSendAll());
  // Still there, still unsent, when the teacher closes and comes back.
  prompt.answer(true);
  EXPECT_TRUE(e->canClose());
  EXPECT_EQ(prompt.last().text, QStringLiteral("你没完成向服务器发送登分表成绩，要勉强退出？"));
}

TEST_F(Entry, SendingTheWholeListKeepsWhatOtherTeachersEnteredMeanwhile) {
  auto e = session();
  ASSERT_TRUE(e->start());
  type(*e, 2, QStringLiteral("80"));  // 1001 and 1002, pending
  e->finish();
  // Another teacher corrects 1003 and 1002 after this cache was read.
  exec(QStringLiteral("update %1 set Subject2=77 where ExamCode in ('1003')").arg(db::quoteName(sheet.table)));
  e->sendWholeList();
  // 1003 was never typed here, so sending the whole list must leave the server's 77. 1004 likewise
  // keeps its 0.0.
  EXPECT_EQ(score(1001), QStringLiteral("80.0"));
  EXPECT_EQ(score(1003), QStringLiteral("77.0"));
  EXPECT_EQ(score(1004), QStringLiteral("0.0"));
}

TEST_F(Entry, EveryBatchMarksTheSheetAsNotRankedAgain) {
  auto e = session();
  ASSERT_TRUE(e->start());
  auto marks = [&] {
    return scalar(QStringLiteral("select concat(Sequenced,Analyzed,BakOrNot) from 登分表记录 where TableEnglishName='%1'")
                      .arg(sheet.table));
  };
  for (int batch = 0; batch < 2; ++batch) {
    // The marks are set to ranked before each batch, so each batch must itself reset them to 0,
    // '0' and 'no'.
    exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed='1',BakOrNot='yes'"));
    type(*e, ScoreEntry::kBatch);
    EXPECT_EQ(marks(), QStringLiteral("00no")) << batch;
  }
}

TEST_F(Entry, AStoppedServerMovesTheBatchToTheFailedListAndSendingWorksWhenItIsBack) {
  if (test::testServerDir().isEmpty()) GTEST_SKIP() << "needs the server of scripts/test.sh";
  auto e = session();
  ASSERT_TRUE(e->start());
  // With 19 scores queued, the server stops, and the 20th score's batch fails. All 20 move to the
  // failed list and the server counts as unreachable.
  type(*e, 19);
  ASSERT_TRUE(test::controlTestServer("stop"));
  type(*e, 1);
  EXPECT_EQ(e->failedCount(), 20);
  EXPECT_FALSE(e->serverReachable());
  EXPECT_TRUE(statuses.contains(QStringLiteral("学生020同学的成绩发送失败")));
  // Three more scores are typed after the failure, so 20 plus 3 gives 23 rows with 88 once
  // everything is sent.
  type(*e, 3);
  e->finish();
  EXPECT_EQ(flag(*e), QStringLiteral("真"));
  ASSERT_TRUE(test::controlTestServer("start"));
  e->sendWholeList();
  EXPECT_TRUE(e->serverReachable());
  // The fixture's own connection lost the server when it stopped, so it is opened again before
  // counting.
  ASSERT_TRUE(db.open(test::serverParams(QStringLiteral("didododederaz"))));
  EXPECT_EQ(onServer(QStringLiteral("88")), 23);
  EXPECT_EQ(flag(*e), QStringLiteral("假"));
}

TEST_F(Entry, BatchMoveChecksItsLimitsAndShiftsScoresOnServerAndCache) {
  // Each row starts at 50 plus its LastPlace, so 1003 holds 53 and 1011 holds 61.
  exec(QStringLiteral("update %1 set Subject2=50+LastPlace").arg(db::quoteName(sheet.table)));
  auto e = session();
  const struct {
    int start, end;
    const char* direction;
    const char* rows;
    const char* message;
  } refused[] = {
      {7, 2, "下移", "2", "开始和结尾倒置了。"},
      {2, 5, "下移", "2", "批量移动总数至少需要4个。"},
      {2, 6, "", "2", "请选择移动方向。"},
      {2, 6, "下移", "", "请填写移动行数。"},
      {2, 6, "下移", "11", "移动行数只能是1到10之间的数字。"},
      {2, 6, "上移", "3", "要移到表格外顶部去，那怎么行呢？！"},
      {20, 26, "下移", "4", "要移到表格外底部去，那怎么行呢？！"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    e->markMoveStart(c.start);
    e->markMoveEnd(c.end);
    EXPECT_FALSE(e->moveScores(QString::fromUtf8(c.direction), QString::fromLatin1(c.rows)));
    EXPECT_EQ(prompt.last().text, QString::fromUtf8(c.message));
  }
  // Marking a start names its candidate in a message.
  e->markMoveStart(2);
  EXPECT_EQ(prompt.last().text, QStringLiteral("您选择了学生003作为批量移动的开始"));
  e->markMoveEnd(7);
  // The move asks for confirmation, and yes lets it go ahead.
  prompt.answer(true);
  ASSERT_TRUE(e->moveScores(QStringLiteral("下移"), QStringLiteral("2")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("根据你的要求，成功移动成绩！"));
  // Rows 3..8 (1003..1008) held 53..58: now rows 5..10 hold them, 1003 and 1004 are 0.
  QStringList server;
  for (int code = 1002; code <= 1011; ++code) server << score(code);
  // Moving 1003 to 1008 down 2 shifts 53 to 58 onto 1005 to 1010 and leaves 0 in 1003 and 1004.
  // 1002 and 1011 lie outside the span and keep 52 and 61.
  EXPECT_EQ(server, (QStringList{"52.0", "0.0", "0.0", "53.0", "54.0", "55.0", "56.0", "57.0", "58.0", "61.0"}));
  // Row index 4 (1005) shows 53 in the session too, and nothing is left to send.
  EXPECT_EQ(e->row(4).score, QStringLiteral("53"));
  EXPECT_FALSE(e->canSendAll());
}

TEST_F(Entry, AMissedCandidateIsInsertedIntoTheSheetTheListAndTheLog) {
  state.user.levelText = QStringLiteral("1110");
  state.user.level = 1110;
  state.user.name = QStringLiteral("王老师");
  state.user.gradeList = QStringLiteral("'1'");
  // With the operation log on, the insert must also add a row to operatinglist, which is checked
  // below.
  state.operationLogOn = true;
  auto e = session();
  prompt.answer(true);
  ASSERT_TRUE(e->insertMissing(QStringLiteral("补考生"), QStringLiteral("1"), QStringLiteral("高中1年级2班")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("你确定把漏掉的学生补考生（班级：高中1年级2班，年级：1）插入到登分表《2601期中》吗？"));
  // The new sheet row gets exam code 无编号, category 文本, and ClassID 2 and GradeID 1 for the chosen
  // class and grade.
  EXPECT_EQ(rows(sheet.table, QStringLiteral("name,class,ClassID,GradeID,ExamCode,TypeOfClass"), QStringLiteral("ID desc limit 1")),
            QStringList{QStringLiteral("补考生|高中1年级2班|2|1|无编号|文本")});
  ASSERT_EQ(e->rowCount(), 31);
  // The list grows to 31 and the cursor moves to the inserted candidate, so the next score typed
  // goes to it.
  EXPECT_EQ(e->row(e->currentRow()).name, QStringLiteral("补考生"));
  EXPECT_NE(scalar(QStringLiteral("select count(*) from operatinglist")), QStringLiteral("0"));
  // And a score for it reaches its row.
  ASSERT_TRUE(e->start());
  ASSERT_TRUE(e->enterScore(QStringLiteral("64")));
  e->finish();
  EXPECT_EQ(scalar(QStringLiteral("select Subject2 from %1 where name='补考生'").arg(db::quoteName(sheet.table))), QStringLiteral("64.0"));

  const struct {
    const char* name;
    const char* grade;
    const char* klass;
    const char* message;
  } refused[] = {{"", "1", "高中1年级2班", "请输入漏编学生姓名"}, {"某", "", "高中1年级2班", "请选择年级和班级"}};
  for (const auto& c : refused) {
    EXPECT_FALSE(e->insertMissing(QString::fromUtf8(c.name), QString::fromUtf8(c.grade), QString::fromUtf8(c.klass)));
    EXPECT_EQ(prompt.last().text, QString::fromUtf8(c.message));
  }
}

TEST_F(Entry, AveragesLeaveOutZeroScores) {
  // Rows with LastPlace 1 to 4 or 16 to 17 get 60 in class 1 and 90 in class 2. Every other row
  // keeps 0, which the averages leave out.
  exec(QStringLiteral("update %1 set Subject2=if(ClassID=1, 60, 90) where LastPlace<=4 or LastPlace between 16 and 17")
           .arg(db::quoteName(sheet.table)));
  auto e = session();
  e->showAverages(false);
  // The overall 70 weights scores, not classes. It is 70 only because twice as many 60s as 90s
  // count, whereas the mean of the two class means would be 75.
  EXPECT_EQ(prompt.last().text, QStringLiteral("高中1年级1班：60.00\r\n高中1年级2班：90.00\r\n总平：70.00\r\n\r\n该结果仅供参考"));
  e->chooseClass(QStringLiteral("高中1年级2班"));
  e->chooseSubject(1);
  e->showAverages(true);
  // The second call, after choosing class 2 and subject 1 and passing true, gives the same text.
  EXPECT_EQ(prompt.last().text, QStringLiteral("高中1年级1班：60.00\r\n高中1年级2班：90.00\r\n总平：70.00\r\n\r\n该结果仅供参考"));
}

// The texts of the first worksheet's shared strings.
QString sharedStrings(const QString& path) {
  // The 0 asks for a case-insensitive match of the entry name. A missing file or entry gives an
  // empty string.
  unzFile zip = unzOpen(QFile::encodeName(path).constData());
  if (!zip) return {};
  QByteArray xml;
  if (unzLocateFile(zip, "xl/sharedStrings.xml", 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char buf[4096];
    int n;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) xml.append(buf, n);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return QString::fromUtf8(xml);
}

TEST_F(Entry, TheWorkbookHoldsTheSheetWithTheClassSubjects) {
  exec(QStringLiteral("update %1 set Subject2=75.5 where ExamCode='1001'").arg(db::quoteName(sheet.table)));
  auto e = session();
  // The teacher picks a name ending in .xls, and the export saves under .xlsx and reports that
  // path.
  prompt.choose(dir.filePath(QStringLiteral("期中成绩.xls")));
  ASSERT_TRUE(e->exportWorkbook());
  const QString path = dir.filePath(QStringLiteral("期中成绩.xlsx"));
  EXPECT_EQ(prompt.last().text, QStringLiteral("文件保存在：\r\n") + path);
  EXPECT_EQ(prompt.lastSuffix(), QStringLiteral("xlsx"));
  const QString strings = sharedStrings(path);
  for (const char* text : {"识别码", "姓名", "班级", "考号", "语文", "数学", "英语", "学生001", "高中1年级2班"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
  // 75.5 must be written as a numeric cell, so it never appears among the shared strings.
  EXPECT_FALSE(strings.contains(QStringLiteral("75.5")));  // scores are numbers, not texts
}

TEST_F(Entry, DeletingLocalCopiesAsksWhenScoresAreUnsentAndKeepsACacheInUse) {
  auto e = session();
  ASSERT_TRUE(e->start());
  type(*e, 2);
  const QString file = QFileInfo(e->cacheFile()).fileName();
  const QString question = QStringLiteral("  以下本地登分表中还有没发送到服务器的成绩：\r\n%1\r\n  删除后这些成绩将丢失，确定要删除吗？").arg(file);
  prompt.clear();
  prompt.answer(true);
  // The open session still holds the cache, so even after the teacher agrees, the file is reported
  // as not deletable.
  deleteLocalCopies(prompt, dir.path());  // the window still has it open
  EXPECT_EQ(prompt.shown().front().text, question);
  EXPECT_EQ(prompt.last().text, QStringLiteral("  以下本地登分表不能删除：\r\n") + file);
  // Ending the session releases the cache. Then "no" keeps both the cache and its .unsent file,
  // and "yes" removes both.
  e.reset();
  for (bool yes : {false, true}) {
    prompt.answer(yes);
    deleteLocalCopies(prompt, dir.path());
    EXPECT_EQ(QFile::exists(dir.filePath(file)), !yes);
    EXPECT_EQ(QFile::exists(dir.filePath(file + QStringLiteral(".unsent"))), !yes);
  }
  EXPECT_EQ(prompt.last().text, QStringLiteral("  所有本地登分表（*.wdb）被成功删除。"));
}

TEST_F(Entry, ClosingIsGuardedWhileScoresAreNotSent) {
  auto e = session();
  ASSERT_TRUE(e->start());
  type(*e, 2);
  // Two queued scores block closing, and the message gives their count.
  EXPECT_FALSE(e->canClose());
  EXPECT_EQ(prompt.last().text, QStringLiteral("有 2 位学生没有保存成绩\r\n请先按结束登分发送成绩。"));
  e->finish();
  // An entry that is running blocks closing even with nothing queued.
  ASSERT_TRUE(e->start());
  EXPECT_FALSE(e->canClose());
  EXPECT_EQ(prompt.last().text, QStringLiteral("请先按结束登分，才能关闭。"));
  e->finish();
  // Once entry is finished the window asks first, and "no" keeps it open.
  prompt.answer(false);
  EXPECT_FALSE(e->canClose());
  EXPECT_EQ(prompt.last().text, QStringLiteral("是否要退出本窗口？"));
}

}  // namespace
}  // namespace sa::exams
