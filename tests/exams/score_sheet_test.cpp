// Score sheets: their names, creating ordinary and A/B sheets, the manage
// list, visibility, entry permission and remarks, deleting, and merging the
// part sheets.
#include "app/db/column_lengths.h"
#include "app/exams/score_cache_layout.h"
#include "app/exams/sheet_naming.h"
#include "common/gbk.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

using test::ExamTest;
using ui::Icon;

// A prefix is the school year's starting year in two digits followed by 01 or 02: a July day still
// falls in the previous year's second term, an August day starts a new first term, and a starting
// year below ten gives a three-digit prefix with no leading zero.
TEST(SheetNaming, TermPrefixAndTableName) {
  const struct {
    QDate day;
    const char* prefix;
  } cases[] = {{QDate(2011, 9, 1), "1101"}, {QDate(2012, 1, 20), "1201"}, {QDate(2012, 3, 1), "1102"},
               {QDate(2010, 3, 1), "902"},  {QDate(2026, 8, 1), "2601"},  {QDate(2026, 7, 31), "2502"}};
  for (const auto& c : cases) EXPECT_EQ(termPrefix(c.day), QString::fromLatin1(c.prefix)) << c.day.toString().toStdString();
  // The table name spells the display name's characters in pinyin syllables after the same prefix;
  // part sheets add a capital letter to the display name and a lowercase _a or _b to the table.
  const SheetNames n = sheetNames(QStringLiteral("1101"), QStringLiteral("期中考试"));
  EXPECT_EQ(n.display, QStringLiteral("1101期中考试"));
  EXPECT_EQ(n.table, QStringLiteral("1101QiZhongKaoShi"));
  EXPECT_EQ(partSheet(n, 'B').display, QStringLiteral("1101期中考试B"));
  EXPECT_EQ(partSheet(n, 'A').table, QStringLiteral("1101QiZhongKaoShi_a"));
}

// The cache record has a fixed width: 31 fields in 590 bytes, with Subject1 at index 7 and
// TypeOfClass last at index 30.
TEST(ScoreCache, ThirtyOneFieldsInFiveHundredNinetyBytes) {
  const records::Layout& layout = scoreCacheLayout();
  EXPECT_EQ(layout.fields().size(), 31);
  EXPECT_EQ(layout.recordSize(), 590);
  EXPECT_EQ(layout.index(QStringLiteral("Subject1")), 7);
  EXPECT_EQ(layout.index(QStringLiteral("TypeOfClass")), 30);
}

TEST_F(ExamTest, AnOrdinarySheetGetsItsTableAndAFreshRegisterRow) {
  // The fields are the exam name, the grade level, the remark and whether the exam has two
  // batches.
  NewSheet s{QStringLiteral("期中考试"), QStringLiteral("3"), QStringLiteral("第一次"), false};
  ASSERT_TRUE(createSheet(db, prompt, s, day()));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("登分表2601期中考试已经建立完毕！\r\n请安排试场，并且把安排好的内容导入该登分表")});
  // A new ordinary sheet's register row has Two 0 (combined sheets get 2, parts 1), BakOrNot no,
  // EmptyOrNot yes, and Sequenced and Analyzed 0.
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',Time,TableName,TableEnglishName,ExtraInfo,GradeID,Two,BakOrNot,"
                                  "OpenOrNot,EmptyOrNot,Sequenced,Analyzed) from 登分表记录")),
            QStringLiteral("2026年9月15日|2601期中考试|2601QiZhongKaoShi|第一次|3|0|no|no|yes|0|0"));
  // The table's IDs start at 1382, the value the other tests subtract to turn IDs into places, and
  // the table uses the utf8mb3 collation.
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',AUTO_INCREMENT,TABLE_COLLATION) from information_schema.TABLES "
                                  "where TABLE_SCHEMA='didododederaz' and TABLE_NAME='2601QiZhongKaoShi'")),
            QStringLiteral("1382|utf8mb3_general_ci"));
  // The keys that merging, importing and checking join on.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(distinct COLUMN_NAME order by COLUMN_NAME) from "
                                  "information_schema.STATISTICS where TABLE_SCHEMA='didododederaz' and "
                                  "TABLE_NAME='2601QiZhongKaoShi'")),
            QStringLiteral("class,ExamCode,GradeID,ID,IDcardNo,name,PersonalCode,TypeOfClass"));
  candidate(QStringLiteral("2601QiZhongKaoShi"), QStringLiteral("7"), QStringLiteral("甲"), QStringLiteral("高中1年级1班"),
            QStringLiteral("001"), {98.5});
  // Unset subjects read back as 0.0, the class type defaults to 无分类 and OtherInfo to empty.
  EXPECT_EQ(rows(QStringLiteral("2601QiZhongKaoShi"), QStringLiteral("ID,Subject1,Subject2,TypeOfClass,OtherInfo")),
            QStringList{QStringLiteral("1382|98.5|0.0|无分类|")});
}

TEST_F(ExamTest, AnABExaminationGetsThreeSheetsAndThePartsStayOffTheManageList) {
  // Passing true builds the combined sheet together with its A and B parts.
  const SheetRow combined = make(QStringLiteral("月考"), true);
  EXPECT_TRUE(combined.combined());
  EXPECT_EQ(rows(QStringLiteral("登分表记录"), QStringLiteral("TableName,TableEnglishName,Two")),
            (QStringList{QStringLiteral("2601月考|2601YueKao|2"), QStringLiteral("2601月考A|2601YueKao_a|1"),
                         QStringLiteral("2601月考B|2601YueKao_b|1")}));
  for (const char* t : {"2601YueKao", "2601YueKao_a", "2601YueKao_b"})
    EXPECT_TRUE(tableExists(QStringLiteral("didododederaz"), QString::fromLatin1(t))) << t;
  // A second ordinary sheet, at grade level 2, for the level filter below.
  make(QStringLiteral("期末"), false, QStringLiteral("2"));
  const auto all = readManageList(db);
  ASSERT_TRUE(all);
  QStringList shown;
  for (const SheetRow& r : *all) shown << r.display;
  // The manage list leaves out the part rows, so it shows one line per examination.
  EXPECT_EQ(shown, (QStringList{QStringLiteral("2601期末"), QStringLiteral("2601月考")}));
  // Filtering by level 2 leaves only the sheet made at that level.
  EXPECT_EQ(readManageList(db, QStringLiteral("2"))->size(), 1);
  // Score entry offers ordinary and part sheets, never the combined one.
  EXPECT_EQ(readEntrySheets(db, QStringLiteral("1")).shown, (QStringList{QStringLiteral("2601月考B"), QStringLiteral("2601月考A")}));
}

TEST_F(ExamTest, CreatingRefusesBadEntriesAndCollisions) {
  // Existing sheets for the collision cases: 期中, a name of digits only, and a combined exam, which
  // makes five register rows in all.
  make(QStringLiteral("期中"));
  make(QStringLiteral("2024"));
  make(QStringLiteral("月考"), true);
  const struct {
    const char* name;
    const char* level;
    QString message;
    bool twoBatches = false;
  } cases[] = {
      {"", "1", QStringLiteral("请输入登分表所对应的考试名称。")},
      {"一二三四五六七a", "1", QStringLiteral("您输入的登分表名称太长。")},  // 15 bytes
      {"期末", "", QStringLiteral("请选择级段。")},
      {"期中", "2", QStringLiteral("《2601期中》已存在，请换个名称")},
      // The same table name: the message names the sheet that holds it.
      {"旗钟", "1", QStringLiteral("《2601期中》已存在，请换个名称")},  // the same pinyin
      {"2025", "1", QStringLiteral("《26012024》已存在，请换个名称")},  // digits give the bare prefix
      {"\\", "1", QStringLiteral("《26012024》已存在，请换个名称")},  // so do marks
      {"、。%1", "1", QStringLiteral("《26012024》已存在，请换个名称")},
      {"月考", "1", QStringLiteral("《2601月考》已存在，请换个名称"), true},
      {"王😀", "1", QStringLiteral("“考试名称”中有不能保存的字符：😀\r\n\r\n请删除这些字符或改用其他写法后再保存。")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.clear();
    // Each refusal shows exactly one message and creates nothing.
    EXPECT_FALSE(createSheet(db, prompt, {QString::fromUtf8(c.name), QString::fromLatin1(c.level), {}, c.twoBatches}, day()));
    EXPECT_EQ(prompt.messages(), QStringList{c.message});
  }
  // Still five rows (one for 期中, one for 2024 and three for 月考), so no refused attempt wrote a
  // row.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 登分表记录")), QStringLiteral("5"));
  // Exactly 14 bytes is accepted; quotes, backslashes and a GBK character
  // whose second byte is a backslash are stored as typed.
  EXPECT_TRUE(createSheet(db, prompt, {QStringLiteral("一二三四五六七"), QStringLiteral("1"), {}, false}, day()));
  // Built from raw GBK bytes, so the test checks that exact byte sequence round-trips through the
  // table name.
  const QString tricky = QStringLiteral("期'") + gbk::decode(QByteArray("\xBF\x5C")) + QStringLiteral("\\");
  prompt.clear();
  ASSERT_TRUE(createSheet(db, prompt, {tricky, QStringLiteral("1"), QStringLiteral("备'注\\"), false}, day()))
      << prompt.last().text.toStdString();
  // In the LIKE pattern '' is SQL's escaped quote, which matches the ' typed in the name.
  EXPECT_EQ(scalar(QStringLiteral("select concat(TableName,'/',ExtraInfo) from 登分表记录 where TableName like '%%期''%%'")),
            QStringLiteral("2601") + tricky + QStringLiteral("/备'注\\"));
}

TEST_F(ExamTest, AFailedRegisterWriteLeavesNoTableAndNoRow) {
  // The server refuses the part sheets' register rows.
  exec(QStringLiteral("create trigger refuse_parts before insert on 登分表记录 for each row "
                      "if NEW.Two='1' then signal sqlstate '45000' set message_text='refused'; end if"));
  // Only the part rows are refused, yet nothing may remain: the combined row that the trigger
  // allows must be undone together with the three tables.
  EXPECT_FALSE(createSheet(db, prompt, {QStringLiteral("月考"), QStringLiteral("1"), {}, true}, day()));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("写入登分表记录失败")});
  EXPECT_EQ(prompt.last().title, QStringLiteral("错误3"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 登分表记录")), QStringLiteral("0"));
  for (const char* t : {"2601YueKao", "2601YueKao_a", "2601YueKao_b"})
    EXPECT_FALSE(tableExists(QStringLiteral("didododederaz"), QString::fromLatin1(t))) << t;
  // A table left by some earlier failure blocks the name, and nothing is registered.
  exec(QStringLiteral("drop trigger refuse_parts"));
  // An empty table with a part sheet's name is left in place, so creating the exam hits a name
  // that is already taken.
  exec(QStringLiteral("create table `2601YueKao_b` (ID int primary key)"));
  prompt.clear();
  EXPECT_FALSE(createSheet(db, prompt, {QStringLiteral("月考"), QStringLiteral("1"), {}, true}, day()));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("创建登分表空表失败")});
  // The combined table does not remain, even though its own name was free.
  EXPECT_FALSE(tableExists(QStringLiteral("didododederaz"), QStringLiteral("2601YueKao")));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 登分表记录")), QStringLiteral("0"));
}

TEST_F(ExamTest, VisibilityPermissionAndRemarkReachThePartSheets) {
  const SheetRow s = make(QStringLiteral("月考"), true);
  // answer(false) is the reply to the next question; No hides the sheet.
  prompt.answer(false);
  EXPECT_EQ(setVisibility(db, prompt, s), QStringLiteral("你已成功把《2601月考》设置成隐藏。"));
  // All three rows, the combined one and both parts, get Operating 'no'.
  EXPECT_EQ(rows(QStringLiteral("登分表记录"), QStringLiteral("Operating")),
            (QStringList{QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no")}));
  prompt.answer(true);
  EXPECT_EQ(setVisibility(db, prompt, s), QStringLiteral("你已成功把《2601月考》设置成可视。"));
  // The question is asked on every call; Yes makes the sheet visible.
  EXPECT_EQ(prompt.last().text, QStringLiteral("选择[是]设置成可视，选择[否]设置成隐藏"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("请选择操作"));

  // The office and the level are stored together as one '|'-joined value on all three rows.
  EXPECT_TRUE(setWritingLevel(db, prompt, s, QStringLiteral("教务处"), 3));
  EXPECT_EQ(rows(QStringLiteral("登分表记录"), QStringLiteral("WritingLevel")),
            (QStringList{QStringLiteral("教务处|3"), QStringLiteral("教务处|3"), QStringLiteral("教务处|3")}));
  // The remark is saved without its surrounding spaces, and the saved text is returned.
  EXPECT_EQ(setRemark(db, prompt, s, QStringLiteral("  补考  ")), QStringLiteral("补考"));

  // A sheet deleted meanwhile on another workstation is not "set".
  exec(QStringLiteral("delete from 登分表记录"));
  prompt.clear();
  prompt.answer(true);
  // With the register row gone, each update finds no row, and each setter reports failure with its
  // own message.
  EXPECT_FALSE(setVisibility(db, prompt, s));
  EXPECT_EQ(prompt.last().text, QStringLiteral("操作失败！！"));
  EXPECT_FALSE(setWritingLevel(db, prompt, s, {}, 2));
  EXPECT_EQ(prompt.last().text, QStringLiteral("修改登分表登分权限失败！"));
  EXPECT_FALSE(setRemark(db, prompt, s, QStringLiteral("x")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("修改登分表备注失败！"));
}

TEST_F(ExamTest, DeletingACombinedSheetRemovesAllThreeAndAsksWhenNotBackedUp) {
  const SheetRow s = make(QStringLiteral("月考"), true);
  // The sheet has no backup, so deleting asks first; No leaves all three register rows.
  prompt.answer(false);
  EXPECT_FALSE(deleteSheet(db, prompt, s));
  EXPECT_EQ(prompt.last().text, QStringLiteral("登分表<2601月考>还没有备份，你是否决定删除？"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 登分表记录")), QStringLiteral("3"));
  prompt.answer(true);
  // Yes removes the three rows and the three tables.
  EXPECT_TRUE(deleteSheet(db, prompt, s));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("你已经把登分表《2601月考》彻底删除了！！"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 登分表记录")), QStringLiteral("0"));
  for (const char* t : {"2601YueKao", "2601YueKao_a", "2601YueKao_b"})
    EXPECT_FALSE(tableExists(QStringLiteral("didododederaz"), QString::fromLatin1(t))) << t;
}

TEST_F(ExamTest, MergingAddsThePartsWhereTheCandidateIsInBoth) {
  const SheetRow s = make(QStringLiteral("月考"), true);
  const QString t = s.table, a = t + QStringLiteral("_a"), b = t + QStringLiteral("_b");
  for (const QString& sheet : {t, a, b}) {
    candidate(sheet, QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("高中1年级1班"), QStringLiteral("001"));
    // Two inserted candidates share "无编号": told apart by name.
    candidate(sheet, QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("高中1年级1班"), QStringLiteral("无编号"));
    candidate(sheet, QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("高中1年级1班"), QStringLiteral("无编号"));
  }
  // This candidate is in the combined sheet and in A only, with different scores in each.
  candidate(t, QStringLiteral("4"), QStringLiteral("丁"), QStringLiteral("高中1年级1班"), QStringLiteral("004"), {50});
  candidate(a, QStringLiteral("4"), QStringLiteral("丁"), QStringLiteral("高中1年级1班"), QStringLiteral("004"), {60});
  exec(QStringLiteral("update `%1` set Subject1=40,Subject2=1.5 where name='甲'").arg(a));
  exec(QStringLiteral("update `%1` set Subject1=45.5 where name='甲'").arg(b));
  exec(QStringLiteral("update `%1` set Subject1=10 where name='乙'").arg(a));
  exec(QStringLiteral("update `%1` set Subject1=20 where name='丙'").arg(b));
  // Marks the combined sheet as ranked, analysed and backed up, so the test can see merging reset
  // these flags.
  exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed='1',BakOrNot='yes' where TableEnglishName='%1'").arg(t));

  // Each subject becomes A plus B: 40 + 45.5 = 85.5 and 1.5 + 0 = 1.5 for the first candidate; the
  // two 无编号 candidates get 10 and 20 from the one part that scores each of them.
  EXPECT_TRUE(mergeParts(db, prompt, s));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  合并成绩成功。")});
  EXPECT_EQ(rows(t, QStringLiteral("name,Subject1,Subject2")),
            (QStringList{QStringLiteral("甲|85.5|1.5"), QStringLiteral("乙|10.0|0.0"), QStringLiteral("丙|20.0|0.0"),
                         QStringLiteral("丁|50.0|0.0")}));  // 丁 is missing from B: unchanged
  // Merging clears the ranked, analysed and backup flags, because the combined scores have
  // changed.
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',Sequenced,Analyzed,BakOrNot) from 登分表记录 where TableEnglishName='%1'").arg(t)),
            QStringLiteral("0|0|no"));

  // A sum beyond the column's width fails whole.
  exec(QStringLiteral("update `%1` set Subject3=600 where name='甲'").arg(a));
  exec(QStringLiteral("update `%1` set Subject3=600 where name='甲'").arg(b));
  prompt.clear();
  EXPECT_FALSE(mergeParts(db, prompt, s));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  合并成绩失败。")});
  // After the failed merge the first candidate's Subject1 still reads 85.5.
  EXPECT_EQ(rows(t, QStringLiteral("Subject1")).first(), QStringLiteral("85.5"));
}

TEST_F(ExamTest, DeletingLocalCopiesTakesOnlyTheWdbFilesOfTheFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder with no .wdb file gets a not-found message instead of a delete.
  deleteLocalCopies(prompt, dir.path());
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  本地登分表（*.wdb）不存在。")});
  QDir(dir.path()).mkpath(QStringLiteral("Data"));
  // Two .wdb files at the top, one other file, and one .wdb file inside a subfolder.
  for (const char* f : {"2601YueKao.wdb", "2601QiMo.wdb", "notes.txt", "Data/1.wdb"}) {
    QFile file(dir.filePath(QString::fromLatin1(f)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  prompt.clear();
  deleteLocalCopies(prompt, dir.path());
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  所有本地登分表（*.wdb）被成功删除。")});
  // Only the top-level .wdb files are deleted; the text file stays, and the subfolder's file is
  // left alone.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")});
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Data/1.wdb"))));
}

}  // namespace
}  // namespace sa::exams
