// What moves a sheet's rows: backup and restore (never leaving the sheet
// emptier than before), import into 学籍表, and checking against 学籍表 and
// 班级表.

#include "tests/exams/exam_fixture.h"
#include "tests/support/server_control.h"

namespace sa::exams {
namespace {

using test::ExamTest;

// Calls the sheet data operations directly on the database with a scripted prompt: backUpSheet,
// restoreSheet, importIntoRoll, checkCaptions and checkSheet. Every test starts from a 期中 sheet
// with three candidates in two classes, each with two subject scores. kNow is the fixed clock
// passed to backups, so the copy's name and its recorded time are known in advance. The failure
// tests use server triggers, an account without rights, or killing the client or the server. They
// check that the operation returns false, shows one message and leaves the sheet or roll as it
// was.
const QDateTime kNow(QDate(2026, 9, 20), QTime(10, 5, 0));

class SheetData : public ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    sheet = make(QStringLiteral("期中"));
    candidate(sheet.table, QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("高中1年级1班"), QStringLiteral("001"), {90.5, 80});
    candidate(sheet.table, QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("高中1年级1班"), QStringLiteral("002"), {70, 60});
    candidate(sheet.table, QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("高中1年级2班"), QStringLiteral("003"), {50, 40});
  }
  // Reads the whole sheet as name and both scores, one string per row, so states before and after
  // an operation can be compared directly.
  QStringList scores() { return rows(sheet.table, QStringLiteral("name,Subject1,Subject2")); }
  // Reloads the sheet's record, using a default-built SheetRow when no record is found.
  SheetRow reread() { return readSheet(db, sheet.table).value_or(SheetRow{}); }
  // The copy's name is the date text followed by the table name, e.g. the checked prefix plus
  // 2601QiZhong.
  QString copyName() const { return backupCopyName(sheet.table, kNow.date()); }

  SheetRow sheet;
};

TEST_F(SheetData, ABackupIsACompleteCopyAndARestoreBringsItBack) {
  ASSERT_TRUE(backUpSheet(db, prompt, sheet, kNow)) << prompt.messages().join(QLatin1Char('/')).toStdString();
  // The notice about AB sheets appears even for this plain sheet, and the backup still succeeds.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请注意：登分表AB表不予备份。")});
  EXPECT_EQ(copyName(), QStringLiteral("2026年9月20日2601QiZhong"));
  // The copy is a table in the backup database holding all three rows, and a backup row records
  // its name and date text.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from backup.`%1`").arg(copyName())), QStringLiteral("3"));
  EXPECT_EQ(scalar(QStringLiteral("select time from backup where OtherTables='%1'").arg(copyName())), QStringLiteral("2026年9月20日"));
  sheet = reread();
  EXPECT_TRUE(sheet.backedUp);
  // The record keeps the backup time to the second, taken from kNow.
  EXPECT_EQ(sheet.backupTime, QStringLiteral("2026-09-20 10:05:00"));
  const QStringList before = scores();

  // Zeroed scores, a deleted row and set flags: everything restore must undo.
  exec(QStringLiteral("update `%1` set Subject1=0").arg(sheet.table));
  exec(QStringLiteral("delete from `%1` where name='丙'").arg(sheet.table));
  exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed='1'"));
  prompt.clear();
  prompt.answer(true);
  EXPECT_TRUE(restoreSheet(db, prompt, sheet));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("还原成功。")});
  EXPECT_EQ(scores(), before);
  // Restore also resets Sequenced and Analyzed, so their concat reads 00.
  EXPECT_EQ(scalar(QStringLiteral("select concat(Sequenced,Analyzed) from 登分表记录")), QStringLiteral("00"));

  // A second backup of the day asks first and replaces the copy.
  exec(QStringLiteral("update `%1` set Subject2=99").arg(sheet.table));
  prompt.clear();
  prompt.answer(true);
  ASSERT_TRUE(backUpSheet(db, prompt, sheet, kNow));
  // A second backup on the same day first asks to redo, and the reply true lets it go ahead.
  EXPECT_EQ(prompt.shown().front().text, QStringLiteral("操作失败！可能备份数据库已经存在\r\n是否重新进行备份数据处理？"));
  // The copy now has Subject2 at 99 for all three rows, and there is still only one backup row for
  // that name.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(Subject2) from backup.`%1`").arg(copyName())), QStringLiteral("99.0,99.0,99.0"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from backup where OtherTables='%1'").arg(copyName())), QStringLiteral("1"));
}

TEST_F(SheetData, ABackupThatCannotBeMadeIsNotMarked) {
  // An account without rights on the backup database.
  exec(QStringLiteral("drop user if exists 'clerk'@'127.0.0.1'"));
  exec(QStringLiteral("create user 'clerk'@'127.0.0.1' identified by 'clerk-pw'"));
  // Rights are given only on the main database, so writing the copy into the backup database is
  // refused.
  exec(QStringLiteral("grant all on didododederaz.* to 'clerk'@'127.0.0.1'"));
  db::ConnectionParams p = test::serverParams(QStringLiteral("didododederaz"));
  p.user = QStringLiteral("clerk");
  p.password = QStringLiteral("clerk-pw");
  db::Connection clerk;
  ASSERT_TRUE(clerk.open(p)) << clerk.lastError().toStdString();
  EXPECT_FALSE(backUpSheet(clerk, prompt, sheet, kNow));
  // The failure message comes before the AB notice.
  EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("备份失败。"), QStringLiteral("请注意：登分表AB表不予备份。")}));
  EXPECT_FALSE(reread().backedUp);
  exec(QStringLiteral("drop user 'clerk'@'127.0.0.1'"));
}

TEST_F(SheetData, ARestoreThatCannotFinishLeavesTheSheetAsItWas) {
  ASSERT_TRUE(backUpSheet(db, prompt, sheet, kNow));
  sheet = reread();
  exec(QStringLiteral("update `%1` set Subject1=1").arg(sheet.table));
  const QStringList edited = scores();
  enum class Fault { NotBackedUp, CopyMissing, RowRefused };
  // The order matters: the trigger made for RowRefused is dropped in the CopyMissing case before
  // the copy table is removed.
  for (const Fault fault : {Fault::NotBackedUp, Fault::RowRefused, Fault::CopyMissing}) {
    SCOPED_TRACE(int(fault));
    SheetRow target = sheet;
    QString expected = QStringLiteral("还原失败。");
    if (fault == Fault::NotBackedUp) {
      // A target not marked as backed up is refused with its own message, and the table is not
      // touched.
      target.backedUp = false;
      expected = QStringLiteral("2601期中没有备份，不需还原。");
    } else if (fault == Fault::RowRefused) {
      // The trigger refuses 丙's row after the earlier rows of the copy have gone in. The sheet
      // still equals edited, so no partial restore is kept.
      exec(QStringLiteral("create trigger refuse_row before insert on `%1` for each row if NEW.name='丙' then "
                          "signal sqlstate '45000' set message_text='refused'; end if").arg(sheet.table));
    } else {
      exec(QStringLiteral("drop trigger if exists refuse_row"));
      exec(QStringLiteral("drop table backup.`%1`").arg(copyName()));
    }
    prompt.clear();
    prompt.answer(true);
    EXPECT_FALSE(restoreSheet(db, prompt, target));
    EXPECT_EQ(prompt.messages(), QStringList{expected});
    // In every case the sheet must still hold exactly the edited scores.
    EXPECT_EQ(scores(), edited);
  }
}

// The restoring program or the server dies while the copy's rows go in.
TEST_F(SheetData, ARestoreKilledMidwayLeavesTheSheetAsItWas) {
  ASSERT_TRUE(backUpSheet(db, prompt, sheet, kNow));
  sheet = reread();
  exec(QStringLiteral("update `%1` set Subject1=1").arg(sheet.table));
  const QStringList edited = scores();
  // The last row of the copy takes its time going in.
  exec(QStringLiteral("create trigger slow_row before insert on `%1` for each row if NEW.name='丙' then "
                      "do sleep(5); end if").arg(sheet.table));
  for (const test::Death death : {test::Death::Client, test::Death::Server}) {
    SCOPED_TRACE(death == test::Death::Client ? "client" : "server");
    // Killing the server needs the test server's directory; without it the case is recorded as a
    // failure and skipped.
    if (death == test::Death::Server && test::testServerDir().isEmpty()) {
      ADD_FAILURE() << "needs the server of scripts/test.sh (SA_TEST_DB_DIR) to kill it";
      continue;
    }
    prompt.clear();
    prompt.answer(true);
    // dieDuring runs the restore on its own connection, and the restore must report failure.
    EXPECT_FALSE(test::dieDuring(death, std::chrono::milliseconds(1500),
                                 [&](db::Connection& restorer) { return restoreSheet(restorer, prompt, sheet); }));
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("还原失败。")});
    // The fixture's connection is opened again, because a server death drops it.
    ASSERT_TRUE(db.open(test::serverParams(QStringLiteral("didododederaz"))));
    EXPECT_EQ(scores(), edited);
  }
}

TEST_F(SheetData, ImportFillsTheSheetsClassesOnlyAndRecordsOtherExams) {
  // Each roll pupil starts with MidTerm1 77 and MidClassPlace 9, so it is visible which values the
  // import overwrote, cleared or left.
  auto pupil = [&](const char* cls, const char* name, const char* code) {
    return school.addPupil(QStringLiteral("学籍表"),
                           test::PupilRow(QString::fromUtf8(cls), QString::fromUtf8(name), QStringLiteral("男"), QString::fromLatin1(code),
                                          {{QStringLiteral("MidTerm1"), QStringLiteral("77")},
                                           {QStringLiteral("MidClassPlace"), QStringLiteral("9")}}));
  };
  pupil("高中1年级1班", "甲", "1");
  pupil("高中1年级1班", "乙改", "2");  // renamed since: no longer the candidate
  pupil("初中1年级1班", "丁", "1");    // the other section of grade 1
  // Places on 甲 so that the import's place columns can be checked.
  exec(QStringLiteral("update `%1` set ClassPlace=1,GradePlace=2 where name='甲'").arg(sheet.table));

  prompt.clear();
  // With no target, the import only asks for a position and returns false.
  EXPECT_FALSE(importIntoRoll(db, prompt, sheet, ImportTarget::None, {}));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择要导入的位置")});

  prompt.clear();
  ASSERT_TRUE(importIntoRoll(db, prompt, sheet, ImportTarget::MidTerm, {}));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你已成功把登分表《2601期中》中的成绩导入到学籍表相关的位置中。")});
  // 甲 gets 90.5, 80.0, 0.0 and places 1 and 2. 乙改, in the sheet's class but no longer matching, is
  // cleared to 0. 丁, in a class outside the sheet, keeps 77 and 9.
  EXPECT_EQ(rows(QStringLiteral("学籍表"), QStringLiteral("name,MidTerm1,MidTerm2,MidTerm3,MidClassPlace,MidGradePlace")),
            (QStringList{QStringLiteral("甲|90.5|80.0|0.0|1|2"), QStringLiteral("乙改|0|0|0"), QStringLiteral("丁|77|9")}));
  EXPECT_TRUE(reread().imported);

  // 其他 twice: one row for the grade with the latest name.
  const SheetRow later = make(QStringLiteral("月考"));
  ASSERT_TRUE(importIntoRoll(db, prompt, sheet, ImportTarget::Other, {}));
  // Two 其他 imports for grade 1 leave one row in 到学籍表, holding the later sheet's name.
  ASSERT_TRUE(importIntoRoll(db, prompt, later, ImportTarget::Other, QStringLiteral("1")));
  EXPECT_EQ(rows(QStringLiteral("到学籍表"), QStringLiteral("GradeID,TestName"), QStringLiteral("GradeID")),
            QStringList{QStringLiteral("1|2601月考")});
}

TEST_F(SheetData, AFailedImportChangesNothingInTheRoll) {
  school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("高中1年级1班"), QStringLiteral("甲"), QStringLiteral("男"),
                                                         QStringLiteral("1"), {{QStringLiteral("TermEnd1"), QStringLiteral("66")}}));
  school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("高中1年级1班"), QStringLiteral("乙"), QStringLiteral("男"),
                                                         QStringLiteral("2"), {{QStringLiteral("TermEnd1"), QStringLiteral("55")}}));
  // The server refuses 乙's new score, after the clearing went through.
  exec(QStringLiteral("create trigger refuse_score before update on 学籍表 for each row if NEW.name='乙' and NEW.TermEnd1='70.0' "
                      "then signal sqlstate '45000' set message_text='refused'; end if"));
  // The refusal comes after the clearing, yet both pupils keep 66 and 55, so the clearing is
  // undone along with the refused update.
  EXPECT_FALSE(importIntoRoll(db, prompt, sheet, ImportTarget::TermEnd, {}));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("导入学籍表失败！学籍表中的成绩没有改变。")});
  EXPECT_EQ(rows(QStringLiteral("学籍表"), QStringLiteral("name,TermEnd1")), (QStringList{QStringLiteral("甲|66"), QStringLiteral("乙|55")}));
  // After the failed import, the sheet is still not marked as imported.
  EXPECT_FALSE(reread().imported);
}

TEST_F(SheetData, CheckingCorrectsTheSheetFromTheRollAndSkipsRowsWithoutAKey) {
  // Sheet rows: 甲 with the right identity number but a stale class; two
  // rows without identity numbers; the roll also holds a pupil without one.
  exec(QStringLiteral("update `%1` set IDcardNo='330702201001010011',class='旧班',PersonalCode=0 where name='甲'").arg(sheet.table));
  // Blanks 丙's ID card, so 丙 has no key to match on.
  exec(QStringLiteral("update `%1` set IDcardNo='' where name='丙'").arg(sheet.table));
  school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("高中1年级2班"), QStringLiteral("甲"), QStringLiteral("男"),
                                                         QStringLiteral("11"), {{QStringLiteral("IDcardNo"), QStringLiteral("330702201001010011")}}));
  // 戊 and 己 have the ID cards "0" and empty; none of the sheet's rows may match them.
  school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("戊"), QStringLiteral("女"),
                                                         QStringLiteral("12"), {{QStringLiteral("IDcardNo"), QStringLiteral("0")}}));
  school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("己"), QStringLiteral("女"),
                                                         QStringLiteral("13"), {{QStringLiteral("IDcardNo"), QString()}}));

  const CheckCaptions captions = checkCaptions(db, sheet);
  ASSERT_TRUE(captions.ok);
  EXPECT_EQ(captions.byIdCard, QStringLiteral("根据学生身份证号号码(不推荐)"));
  EXPECT_EQ(captions.byCode, QStringLiteral("根据学生个人识别码(不推荐)"));
  EXPECT_EQ(captions.byName, QStringLiteral("根据学生姓名"));

  // With the reply false, only the roll pass reports. 甲 takes class, code, ClassID and category
  // from the roll by ID card. 乙 and 丙, with no match, keep their class and code, with ClassID 0
  // and 无分类.
  prompt.answer(false);
  ASSERT_TRUE(checkSheet(db, prompt, sheet, CheckKey::IdCard));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("校对成功！\r\n你要勤于校对最新的表格，才能使\r\n数据库的数据保持高度的一致性。")});
  EXPECT_EQ(rows(sheet.table, QStringLiteral("name,class,PersonalCode,ClassID,TypeOfClass")),
            (QStringList{QStringLiteral("甲|高中1年级2班|11|2|文本"), QStringLiteral("乙|高中1年级1班|2|0|无分类"),
                         QStringLiteral("丙|高中1年级2班|3|0|无分类")}));

  // Then 班级表: numbers and categories by class name; 乙's numbers 1/1 are
  // shared by 初中1年级1班 and 高中1年级1班 and do not rename it.
  prompt.clear();
  prompt.answer(true);
  // With the reply true, the check goes on to 班级表 by class name and fills ClassID, GradeID and
  // category for all three rows.
  ASSERT_TRUE(checkSheet(db, prompt, sheet, CheckKey::Code));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("根据班级名称和班级表校对成功！\r\n根据班级和年级编号和班级表校对成功！"));
  EXPECT_EQ(rows(sheet.table, QStringLiteral("name,class,ClassID,GradeID,TypeOfClass")),
            (QStringList{QStringLiteral("甲|高中1年级2班|2|1|文本"), QStringLiteral("乙|高中1年级1班|1|1|理本"),
                         QStringLiteral("丙|高中1年级2班|2|1|文本")}));

  prompt.clear();
  // With no key chosen, the check only asks for an option and returns false.
  EXPECT_FALSE(checkSheet(db, prompt, sheet, CheckKey::None));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("   请选择一个选项")});
}

TEST_F(SheetData, NameCaptionsWarnOfTwinsAndCombinedSheetsPassCorrectionsToTheirParts) {
  // A second 甲 in the same grade, with GradeID 1 on every row, makes the name caption warn of 2
  // pupils sharing a name in grade 1.
  candidate(sheet.table, QStringLiteral("4"), QStringLiteral("甲"), QStringLiteral("高中1年级2班"), QStringLiteral("004"));
  exec(QStringLiteral("update `%1` set GradeID=1").arg(sheet.table));
  EXPECT_EQ(checkCaptions(db, sheet).byName, QStringLiteral("根据学生姓名(不推荐，1年级2人重名)"));

  const SheetRow combined = make(QStringLiteral("月考"), true);
  for (const QString& t : {combined.table, combined.table + QStringLiteral("_a"), combined.table + QStringLiteral("_b")})
    candidate(t, QStringLiteral("0"), QStringLiteral("甲"), QStringLiteral("旧班"), QStringLiteral("001"), {}, QStringLiteral("X1"));
  school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("高中1年级1班"), QStringLiteral("甲"), QStringLiteral("男"),
                                                         QStringLiteral("21"), {{QStringLiteral("IDcardNo"), QStringLiteral("X1")}}));
  prompt.answer(false);
  // A Combined check on the combined sheet corrects its main table and both parts from the roll's
  // 甲 with ID card X1.
  ASSERT_TRUE(checkSheet(db, prompt, combined, CheckKey::Combined));
  EXPECT_EQ(prompt.messages().first(), QStringLiteral("根据身份证号码校对成功！\r\n根据个人识别码校对成功！"));
  for (const QString& t : {combined.table, combined.table + QStringLiteral("_a"), combined.table + QStringLiteral("_b")})
    EXPECT_EQ(rows(t, QStringLiteral("class,PersonalCode")), QStringList{QStringLiteral("高中1年级1班|21")}) << t.toStdString();
}

}  // namespace
}  // namespace sa::exams
