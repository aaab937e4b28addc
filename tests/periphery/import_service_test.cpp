// Correcting and filling tables from an imported column: what reaches the
// tables, what is counted and logged, and that a broken run changes nothing.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include "app/exams/score_table.h"
#include "app/periphery/import_service.h"
#include "common/gbk.h"
#include "tests/support/fault_injection.h"
#include "tests/support/test_database.h"

namespace sa::periphery {
namespace {

using test::DatabaseTest;

// Builds an ImportList from headings and rows as given; the rows are not checked against the
// number of headings.
ImportList listOf(const QStringList& headings, const QVector<QStringList>& rows) {
  ImportList l;
  l.headings = headings;
  l.rows = rows;
  return l;
}

// Each ImportTable is written as table name, shown name and kind, in that order; the score sheet
// tests below read .shown back to confirm it.
const ImportTable kPupils{QStringLiteral("学籍表"), QStringLiteral("学籍表"), TableKind::Pupils};
const ImportTable kStaff{QStringLiteral("教员表"), QStringLiteral("教员表"), TableKind::Staff};
// A FieldChoice pairs the caption shown to the user with the database column it stands for.
const FieldChoice kName{QStringLiteral("姓名"), QStringLiteral("name")};
const FieldChoice kIdCard{QStringLiteral("身份证号"), QStringLiteral("IDcardNo")};

class ImportServiceTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Returning here keeps the inserts below from running against a database the base fixture
    // failed to prepare.
    if (HasFatalFailure()) return;
    // A grade of five pupils; one has no name yet, which an empty key cell
    // must not reach.
    exec(QStringLiteral(
        "insert into 学籍表 (ID,PersonalCode,name,class,ClassID,GradeID,IDcardNo) values "
        "(1,'101','王小明','一(1)班','1','1','old1'),(2,'102','O''Neil','一(1)班','1','1','old2'),"
        "(3,'103','李俓','一(2)班','2','1','old3'),(4,'104','','一(2)班','2','1','keep'),"
        "(5,'105','王小明','一(2)班','2','1','old5');"));
  }

  // The default job corrects 学籍表.IDcardNo keyed by name, reading the key from list column 0 and
  // the new value from valueColumn; no second key is set.
  Reconciliation idCardsByName(int valueColumn = 1) {
    Reconciliation job;
    job.table = kPupils;
    job.field = kIdCard;
    job.key = kName;
    job.keyColumn = 0;
    job.valueColumn = valueColumn;
    return job;
  }

  // Reads one pupil's IDcardNo back through the fixture's scalar query, so each check sees what
  // the server stored rather than what the report says.
  QString idCard(int id) { return scalar(QStringLiteral("select IDcardNo from 学籍表 where ID=%1").arg(id)); }
};

TEST_F(ImportServiceTest, ReconcileCorrectsMatchedRowsAndLogsEveryOtherRow) {
  const ImportList list = listOf({QStringLiteral("姓名"), QStringLiteral("身份证号")},
                                 {{QStringLiteral("O'Neil"), QStringLiteral("330102200801011234")},
                                  {QStringLiteral("李俓"), QStringLiteral("3301淺\\'x")},
                                  {QString(), QStringLiteral("999")},
                                  {QStringLiteral("张三"), QStringLiteral("111")},
                                  {QStringLiteral("李俓"), QStringLiteral("bad😀")},
                                  {QStringLiteral("王小明"), QString(40, QLatin1Char('9'))}});
  // Collects the done count from every progress callback; the total argument is ignored here.
  QVector<int> seen;
  // The rows are chosen as follows: O'Neil and 李俓 each match one pupil; the empty key and 张三 reach
  // nothing; bad😀 holds a character that cannot be stored; the 40-digit value fails for both 王小明
  // rows (IDs 1 and 5).
  const ImportReport r = reconcile(db, list, idCardsByName(), [&](int done, int) { seen << done; });

  ASSERT_TRUE(r.applied) << r.failure.toStdString();
  EXPECT_EQ(idCard(2), QStringLiteral("330102200801011234"));
  EXPECT_EQ(idCard(3), QStringLiteral("3301淺\\'x"));  // the GBK byte 0x5C and the quote stored as typed
  EXPECT_EQ(idCard(4), QStringLiteral("keep"));        // the empty key reached nothing
  EXPECT_EQ(idCard(1), QStringLiteral("old1"));        // too long for the column: both rows kept
  EXPECT_EQ(idCard(5), QStringLiteral("old5"));
  // Every list row is counted, whether it was logged or not: 2 applied + 2 errors + 1 unmatched +
  // 1 empty key = 6.
  EXPECT_EQ(r.rows, 6);
  EXPECT_EQ(r.errors, 2);
  EXPECT_EQ(r.unmatched, 1);
  EXPECT_EQ(r.emptyKeys, 1);
  // There is one callback per row, in list order, so progress ends exactly at the row count.
  EXPECT_EQ(seen, (QVector<int>{1, 2, 3, 4, 5, 6}));
  // Only the four failed rows are logged, numbered from 1 in list order. An empty key, a missing
  // record and an unstorable character each give a reason in brackets; the over-long value gives
  // none.
  EXPECT_EQ(r.log, QStringLiteral("导入错误的数据如下：\r\n"
                                  "第3行：999（关键字段为空，没有校对）\r\n"
                                  "第4行：111（库内没有姓名为张三的记录）\r\n"
                                  "第5行：bad😀（含有不能保存的字符：U+1F600）\r\n"
                                  "第6行：") +
                       QString(40, QLatin1Char('9')) + QStringLiteral("\r\n"));
  // The hint quotes the key column's heading and, as the next test also shows, the last row's key
  // value. Each nonzero count gets a sentence of its own.
  EXPECT_EQ(r.hint, QStringLiteral("   总共进行了6个数据的检查，校对数据库表格--<学籍表>中的王小明的姓名字段值结束，"
                                   "有2一个数据导入错误，可能是因为数据过长。有1个数据在库内找不到对应的记录。"
                                   "有1个数据的关键字段为空，没有校对。"));
  // The question counts every logged row: 2 errors + 1 unmatched + 1 empty key = 4.
  EXPECT_EQ(saveLogQuestion(r), QStringLiteral("有4个数据导入错误，是否保存成文本文件进行查看？"));
}

TEST_F(ImportServiceTest, CleanReconcileSaysSoAndWritesNoLogLines) {
  const ImportReport r = reconcile(
      db, listOf({QStringLiteral("学生"), QStringLiteral("证号")}, {{QStringLiteral("李俓"), QStringLiteral("A3")}}),
      idCardsByName());
  ASSERT_TRUE(r.applied);
  // logged() is zero when no row was counted as an error, unmatched or an empty key.
  EXPECT_EQ(r.logged(), 0);
  // A clean run gets the success wording instead of the counts. 学生 is the key column's own
  // heading, not the field caption 姓名.
  EXPECT_EQ(r.hint, QStringLiteral("   校对数据库表格--<学籍表>中的李俓的学生字段值成功结束,没有发现执行错误。"));
  EXPECT_EQ(idCard(3), QStringLiteral("A3"));
}

TEST_F(ImportServiceTest, SecondKeyNarrowsTheMatchWhetherTypedOrTakenFromAColumn) {
  const FieldChoice cls{QStringLiteral("班级名称"), QStringLiteral("class")};
  {
    Reconciliation job = idCardsByName();
    job.secondKey = cls;
    job.secondText = QStringLiteral("一(2)班");  // typed: the same for every row
    // Only ID 5 is in 一(2)班, so the typed class narrows the two 王小明 pupils to one.
    ASSERT_TRUE(reconcile(db, listOf({QStringLiteral("姓名"), QStringLiteral("号")}, {{QStringLiteral("王小明"), QStringLiteral("T")}}), job)
                    .applied);
    EXPECT_EQ(idCard(1), QStringLiteral("old1"));
    EXPECT_EQ(idCard(5), QStringLiteral("T"));
  }
  {
    Reconciliation job = idCardsByName();
    job.secondKey = cls;
    // With secondColumn set, the class is read from list column 2 for each row instead of from a
    // typed text.
    job.secondColumn = 2;
    // The first row names 一(1)班 and so reaches only ID 1. The second row has an empty class cell.
    const ImportReport r = reconcile(db,
                                     listOf({QStringLiteral("姓名"), QStringLiteral("号"), QStringLiteral("班")},
                                            {{QStringLiteral("王小明"), QStringLiteral("C1"), QStringLiteral("一(1)班")},
                                             {QStringLiteral("王小明"), QStringLiteral("C2"), QString()}}),
                                     job);
    ASSERT_TRUE(r.applied);
    EXPECT_EQ(idCard(1), QStringLiteral("C1"));
    EXPECT_EQ(idCard(5), QStringLiteral("T"));  // an empty second key is no key
    // An empty second key is counted as an empty key, just as an empty first key is.
    EXPECT_EQ(r.emptyKeys, 1);
  }
}

TEST_F(ImportServiceTest, ReconcilingAScoreSheetAsksForRankingAndAnalysisAgain) {
  // Creates the sheet from the shared score table definition, so its columns are the ones the
  // service expects.
  exec(exams::scoreTableDefinition(QStringLiteral("1101E5")));
  exec(QStringLiteral("insert into `1101E5` (name,PersonalCode,Subject1) values ('王小明','101','80');"));
  // The record marks the sheet as ranked, analysed and backed up, so the test can see all three
  // flags cleared.
  exec(QStringLiteral("insert into 登分表记录 (TableName,TableEnglishName,Sequenced,Analyzed,BakOrNot) "
                      "values ('期中考试','1101E5','1','1','yes');"));
  // The shown name comes from 登分表记录.TableName, not from the sheet's own table name.
  const std::optional<QVector<ImportTable>> sheets = scoreSheetTables(db);
  ASSERT_TRUE(sheets && sheets->size() == 1);
  EXPECT_EQ(sheets->first().shown, QStringLiteral("期中考试"));
  Reconciliation job;
  job.table = sheets->first();
  job.field = {QStringLiteral("语文"), QStringLiteral("Subject1")};
  job.key = {QStringLiteral("识别码"), QStringLiteral("PersonalCode")};
  job.keyColumn = 0;
  job.valueColumn = 1;
  ASSERT_TRUE(reconcile(db, listOf({QStringLiteral("码"), QStringLiteral("分")}, {{QStringLiteral("101"), QStringLiteral("95")}}), job)
                  .applied);
  // The corrected score reads back as 95.0, in the stored column's own format rather than as the
  // typed 95.
  EXPECT_EQ(scalar(QStringLiteral("select Subject1 from `1101E5`")), QStringLiteral("95.0"));
  // Correcting a score sets Sequenced and Analyzed to 0 and BakOrNot to no, so ranking, analysis
  // and backup are asked for again.
  EXPECT_EQ(scalar(QStringLiteral("select concat(Sequenced,Analyzed,BakOrNot) from 登分表记录")), QStringLiteral("00no"));
}

TEST_F(ImportServiceTest, InsertionSkipsBlanksAndDuplicatesAndNumbersNewStaff) {
  // A retired member holds the highest number; the counter lags behind.
  exec(QStringLiteral("insert into 教员表 (ID,Name) values (3,'周老师');"));
  exec(QStringLiteral("insert into 退休表 (ID,Name) values (40,'吴老师');"));
  // The counter in 教员记号表 says 3, well below the retired member's 40.
  exec(QStringLiteral("update 教员记号表 set TeacherNO='3' where ID=1;"));
  // The rows are a new name, a blank, a name already on the staff, a name with a quote, a repeat
  // of the first row, and a 31-character name that the column refuses.
  const ImportList list = listOf({QStringLiteral("姓名")}, {{QStringLiteral("陈俓")},
                                                            {QString()},
                                                            {QStringLiteral("周老师")},
                                                            {QStringLiteral("O'Hara")},
                                                            {QStringLiteral("陈俓")},
                                                            {QString(31, QChar(0x5218))}});
  // The insertion job is given as table, field and key column, in that order.
  const ImportReport r = insertColumn(db, list, {kStaff, {QStringLiteral("姓名"), QStringLiteral("Name")}, 0});
  ASSERT_TRUE(r.applied) << r.failure.toStdString();
  // New staff get 41 and 42. Both are above the highest ID across 教员表 and 退休表, not above the
  // lagging counter, and the refused row takes no number.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(ID,':',Name order by ID) from 教员表")),
            QStringLiteral("3:周老师,41:陈俓,42:O'Hara"));
  // The counter is raised to the last number given out.
  EXPECT_EQ(scalar(QStringLiteral("select TeacherNO from 教员记号表 where ID=1")), QStringLiteral("42"));
  // One duplicate is already in the table; the other repeats an earlier row of the list.
  EXPECT_EQ(r.duplicates, 2);
  EXPECT_EQ(r.blanks, 1);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.hint, QStringLiteral("    结果：本操作分析了6个数据，其中2个重复，没导入，1个导入错误，可能字段值太长,1个空白，不予理睬。"));
  // Only the refused row is logged. Duplicates and blanks are counted but never written to the
  // log.
  EXPECT_EQ(r.log, QStringLiteral("导入错误的数据如下：\r\n第6行：") + QString(31, QChar(0x5218)) + QStringLiteral("\r\n"));
}

TEST_F(ImportServiceTest, InsertionIntoALeaversTableTakesIdsAboveAllPupilTables) {
  // 转退表 is given the Pupils kind, so its IDs are drawn from the same range as 学籍表.
  const ImportReport r = insertColumn(db, listOf({QStringLiteral("姓名")}, {{QStringLiteral("赵一")}}),
                                      {{QStringLiteral("转退表"), QStringLiteral("转退表"), TableKind::Pupils}, kName, 0});
  ASSERT_TRUE(r.applied) << r.failure.toStdString();
  // With no blanks, this hint uses its own wording and spells out the zero counts.
  EXPECT_EQ(r.hint, QStringLiteral("    结果：本次操作分析了1个数据，其中0个是重复的，没有导入，0个导入错误，可能是字段值太长。"));
  // 6 is one above the highest 学籍表 ID, which is 5 from SetUp.
  EXPECT_EQ(scalar(QStringLiteral("select ID from 转退表 where name='赵一'")), QStringLiteral("6"));
  // The next pupil of the register cannot take that ID.
  exec(QStringLiteral("insert into 学籍表 (name) values ('新生');"));
  // 学籍表's automatic numbering was moved past 6, so its next ID is 7.
  EXPECT_EQ(scalar(QStringLiteral("select ID from 学籍表 where name='新生'")), QStringLiteral("7"));
}

TEST_F(ImportServiceTest, InsertingTheSpareFieldClearsItFirstAndFillingASheetMarksItNotEmpty) {
  // Gives every pupil an old spare value that the insertion must wipe.
  exec(QStringLiteral("update 学籍表 set SpareField='x';"));
  ASSERT_TRUE(insertColumn(db, listOf({QStringLiteral("备用")}, {{QStringLiteral("新")}}),
                           {kPupils, {QStringLiteral("备用字段"), QStringLiteral("SpareField")}, 0})
                  .applied);
  // All five existing pupils lose their spare value, and the imported value arrives as a new sixth
  // row.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表 where SpareField is null")), QStringLiteral("5"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表 where SpareField='新'")), QStringLiteral("1"));

  exec(exams::scoreTableDefinition(QStringLiteral("1101E6")));
  exec(QStringLiteral("insert into 登分表记录 (TableName,TableEnglishName) values ('期末','1101E6');"));
  ASSERT_TRUE(insertColumn(db, listOf({QStringLiteral("名")}, {{QStringLiteral("王")}}),
                           {{QStringLiteral("1101E6"), QStringLiteral("期末"), TableKind::ScoreSheet}, kName, 0})
                  .applied);
  // Filling a score sheet sets its record's EmptyOrNot to no.
  EXPECT_EQ(scalar(QStringLiteral("select EmptyOrNot from 登分表记录")), QStringLiteral("no"));
}

TEST_F(ImportServiceTest, AStatementRefusedByTheServerIsCountedAndTheOthersGoIn) {
  // The trigger makes the server refuse only the update that writes boom.
  test::FaultTrigger fault(QStringLiteral("学籍表"), test::Statement::Update, test::FaultAction::Fail,
                           QStringLiteral("NEW.IDcardNo='boom'"));
  ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
  const ImportReport r = reconcile(db,
                                   listOf({QStringLiteral("姓名"), QStringLiteral("号")},
                                          {{QStringLiteral("O'Neil"), QStringLiteral("boom")}, {QStringLiteral("李俓"), QStringLiteral("ok")}}),
                                   idCardsByName());
  // A single refused statement does not fail the run: the run is still applied, with that row
  // counted as an error.
  ASSERT_TRUE(r.applied);
  EXPECT_EQ(r.errors, 1);
  // A row refused by the server gets a log line with no reason in brackets.
  EXPECT_EQ(r.log, QStringLiteral("导入错误的数据如下：\r\n第1行：boom\r\n"));
  // The refused row keeps its old value, and the row after it is still written.
  EXPECT_EQ(idCard(2), QStringLiteral("old2"));
  EXPECT_EQ(idCard(3), QStringLiteral("ok"));
}

TEST_F(ImportServiceTest, AConnectionKilledHalfWayLeavesEveryRowAsItWas) {
  // Snapshots the whole table so it can be compared after the connection dies.
  const test::TableState before = test::tableState(db, {QStringLiteral("学籍表")});
  test::FaultGate gate;
  // The trigger pauses the second row's update, after the first row's update has already run.
  test::FaultTrigger pause(QStringLiteral("学籍表"), test::Statement::Update, test::FaultAction::Pause,
                           QStringLiteral("NEW.IDcardNo='second'"));
  ASSERT_TRUE(pause.installed()) << pause.error().toStdString();
  // Taken before the run so the killer thread can find this connection on the server.
  const unsigned long thread = db.threadId();
  std::thread killer([&] {
    // Kills the connection only once it is seen paused in the trigger; if the wait fails, nothing
    // is killed.
    if (test::waitUntilPaused(thread)) test::killConnection(thread);
  });
  const ImportReport r = reconcile(db,
                                   listOf({QStringLiteral("姓名"), QStringLiteral("号")},
                                          {{QStringLiteral("O'Neil"), QStringLiteral("first")},
                                           {QStringLiteral("李俓"), QStringLiteral("second")},
                                           {QStringLiteral("王小明"), QStringLiteral("third")}}),
                                   idCardsByName());
  // The gate opens only after the killer has finished, so the paused statement cannot complete
  // before the connection is gone.
  killer.join();
  gate.open();
  // A lost connection fails the whole run and gives a reason.
  EXPECT_FALSE(r.applied);
  EXPECT_FALSE(r.failure.isEmpty());
  // A fresh connection is needed because the test's own connection was killed.
  db::Connection check;
  ASSERT_TRUE(check.open(test::serverParams(QStringLiteral("didododederaz"))));
  // The first row's update is undone as well, so the run's writes stand or fall together.
  EXPECT_EQ(test::tableState(check, {QStringLiteral("学籍表")}), before);
}

TEST_F(ImportServiceTest, FieldMapsNameTheColumnsTheOtherWindowsUse) {
  struct Case {
    TableKind kind;
    const char* caption;
    const char* column;
  } cases[] = {
      {TableKind::Staff, "籍贯", "NativePlace"},          {TableKind::Staff, "户口所在地", "Residence"},
      {TableKind::Staff, "参加工作时间", "WorkingTime"},   {TableKind::Staff, "调入本校时间", "JoiningTime"},
      {TableKind::Pupils, "籍贯", "Residence"},           {TableKind::Pupils, "户口所在地", "NativePlace"},
      {TableKind::AddressBook, "职务", "Position"},       {TableKind::AddressBook, "是否教育局人员", "Higher"},
  };
  // For each case the last FieldChoice with a matching caption wins; a caption that is absent
  // leaves found empty and fails the check.
  for (const Case& c : cases) {
    QString found;
    for (const FieldChoice& f : fieldMap(c.kind))
      if (f.caption == QString::fromUtf8(c.caption)) found = f.column;
    EXPECT_EQ(found, QString::fromUtf8(c.column)) << c.caption;
  }
  // Subject slots come from the reference class; empty slots are not offered.
  exec(QStringLiteral("insert into 班级表 (Class,ClassID,GradeID,Subject1,Subject3) values ('一(1)班','1','1','语文','英语');"));
  // The sheet's table name x is not looked up; its subject fields come from the 班级表 row inserted
  // above.
  const auto sheet = fieldsOf(db, {QStringLiteral("x"), QStringLiteral("x"), TableKind::ScoreSheet});
  const auto classes = fieldsOf(db, {QStringLiteral("班级表"), QStringLiteral("班级表"), TableKind::Classes});
  ASSERT_TRUE(sheet && classes);
  // Subject2 is empty in the reference class, so the last slot offered is Subject3.
  EXPECT_EQ(sheet->last().caption, QStringLiteral("英语"));
  EXPECT_EQ(sheet->last().column, QStringLiteral("Subject3"));
  // For the classes table each subject slot is offered as its teacher column: the caption gains 老师
  // and the column gains T.
  EXPECT_EQ(classes->last().caption, QStringLiteral("英语老师"));
  EXPECT_EQ(classes->last().column, QStringLiteral("Subject3T"));
}

TEST(ImportLogTest, IsWrittenAsGbkText) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("log.txt"));
  // With no error pointer passed, writeLog reports success only by its return value.
  ASSERT_TRUE(writeLog(path, QStringLiteral("导入错误的数据如下：\r\n第1行：俓\r\n")));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file holds exactly the GBK bytes of the text, with the CRLF line ends kept.
  EXPECT_EQ(f.readAll(), gbk::encode(QStringLiteral("导入错误的数据如下：\r\n第1行：俓\r\n")));
  QString error;
  // A path inside a directory that does not exist makes writeLog fail and fill in the error text.
  EXPECT_FALSE(writeLog(dir.filePath(QStringLiteral("no/such/dir/log.txt")), QStringLiteral("x"), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace sa::periphery
