/*
 * Runs DivisionService against the test database through a whole division. importSheet() copies
 * the ticked columns into a working table 分班表 that other connections cannot see, and creates the
 * dated table. divide() labels pupils there, and save() copies them into the dated table and
 * records the division in the register 分班表记录. open() reloads a saved division for renaming, swaps,
 * ranking, pupil edits and inserting into the roll 学籍表. Status texts reach the sink the fixture
 * collects, while questions and messages go through the ScriptedPrompt, whose queued answers each
 * test sets before the call that asks. Triggers from the test support make one statement fail or
 * pause, to show that saves, swaps and roll inserts change all or nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <thread>

#include "app/core/maintenance_lock.h"
#include "app/division/division_report.h"
#include "app/division/division_service.h"
#include "app/ui/scripted_prompt.h"
#include "common/spreadsheet_reader.h"
#include "common/xlsx_writer.h"
#include "tests/support/fault_injection.h"
#include "tests/support/test_database.h"

using namespace sa;
using namespace sa::division;

namespace {

// kTable is the stored name with a leading "a"; open(), savedDivisions() and deleteDivision() use
// kDisplay, the same name without it.
const QDate kDay(2026, 9, 1);
const QString kTable = QStringLiteral("a2026年9月1日分班表");
const QString kDisplay = QStringLiteral("2026年9月1日分班表");

// Thirteen pupils: the Part's worked example (seven boys and five girls take
// the twelve fast seats) and one boy below them.
sheet::Sheet pupils() {
  sheet::Sheet s;
  // The spaces around " 姓名" and "总分 " are trimmed on import, as importedColumns() shows. order
  // runs 0 to 6 for boys and 0 to 4 for girls, so it has ties.
  s.headings = {QStringLiteral(" 姓名"), QStringLiteral("性别"), QStringLiteral("语文(120)"), QStringLiteral("order"),
                QStringLiteral("总分 "), QStringLiteral("备注")};
  for (int i = 0; i < 7; ++i)
    s.rows.append({QStringLiteral("男生%1").arg(i + 1), QStringLiteral("男"), QString::number(100 - i), QString::number(i),
                   QString::number(600 - i), QString()});
  for (int i = 0; i < 5; ++i)
    s.rows.append({QStringLiteral("女生%1").arg(i + 1), QStringLiteral("女"), QString::number(90 - i), QString::number(i),
                   QString::number(590 - i), QString()});
  // A quote and a backslash in the name and the remark check that statements quote cell text.
  s.rows.append({QStringLiteral("O'Brien"), QStringLiteral("男"), QStringLiteral("50"), QString(), QStringLiteral("300"),
                 QStringLiteral("引号'和\\")});
  return s;
}

// Ticked in this order: name, gender, total, Chinese, order.
const QList<int> kTicked{0, 1, 4, 2, 3};

// The fields in order are fast count, fast size, parallel count, parallel size (40), first basis
// 总分, no second basis, the gender column and its two values.
SettingsText settings(const QString& fast, const QString& size, const QString& parallel) {
  return {fast, size, parallel, QStringLiteral("40"), QStringLiteral("总分"), QString(), QStringLiteral("性别"),
          QStringLiteral("男"), QStringLiteral("女")};
}

class DivisionServiceTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    service.setStatusSink([this](const QString& s) { statuses << s; });
    // The four register classes match the names nameLabels() gives the four labels;
    // insertIntoRoll() takes GradeID, ClassID and TypeOfClass from them, as O'Brien's ClassID 4
    // shows.
    for (int c = 1; c <= 4; ++c)
      exec(QStringLiteral("insert into `班级表` (Class,ClassID,GradeID,TypeOfClass) values ('初一(%1)班','%1','1','普通');").arg(c));
  }

  // Imported, divided (3 fast classes of 4, 1 parallel class) and saved.
  void divided() {
    ASSERT_TRUE(service.importSheet(pupils(), kTicked, kDay));
    ASSERT_TRUE(service.divide(settings(QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("1"))));
    ASSERT_TRUE(service.save());
    ASSERT_TRUE(service.open(kDisplay));
  }
  // Gives the labels real class names.
  void named() {
    divided();
    nameLabels();
  }
  void nameLabels() {
    // labels() lists 快1, 快2, 快3 and 平1 after the standard division, so they become 初一(1)班 to
    // 初一(4)班 in that order.
    const QStringList labels = service.labels();
    for (int i = 0; i < labels.size(); ++i)
      ASSERT_TRUE(service.renameLabel(labels[i], QStringLiteral("初一(%1)班").arg(i + 1)));
  }
  // name is pasted into the statement unquoted, so callers double a quote themselves, as with
  // O''Brien.
  QString labelOf(const QString& table, const QString& name) {
    return scalar(QStringLiteral("select my_class_for_dividing from `%1` where `姓名`='%2'").arg(table, name));
  }
  // Pairs a division column with the roll column it fills; kClassField must be among them, or
  // insertIntoRoll() refuses.
  static QList<QPair<QString, QString>> mapping() {
    return {{QStringLiteral("姓名"), QStringLiteral("name")},
            {kClassField, QStringLiteral("class")},
            {QStringLiteral("性别"), QStringLiteral("sex")},
            {QStringLiteral("order"), QStringLiteral("StudentNumber")}};
  }

  // prompt is declared before service because service is built from it, and members are
  // initialised in declaration order.
  ui::ScriptedPrompt prompt;
  DivisionService service{db, prompt};
  QStringList statuses;
};

}  // namespace

TEST_F(DivisionServiceTest, ImportsAnXlsxDividesAndSaves) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("新生.xlsx"));
  const sheet::Sheet source = pupils();
  QVector<xlsx::Row> rows;
  for (const QStringList& r : source.rows) {
    xlsx::Row row;
    // Empty texts become empty cells, so O'Brien's order and the blank remarks read back as empty.
    for (const QString& cell : r) row.append(cell.isEmpty() ? xlsx::Cell() : xlsx::Cell(cell));
    rows.append(row);
  }
  ASSERT_TRUE(xlsx::writeWorkbook(path, QStringLiteral("Sheet1"), source.headings, rows));
  sheet::Sheet read;
  ASSERT_TRUE(sheet::readFirstSheet(path, &read));

  ASSERT_TRUE(service.importSheet(read, kTicked, kDay));
  EXPECT_EQ(service.importedColumns(), (QStringList{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("总分"),
                                                    QStringLiteral("语文(120)"), QStringLiteral("order")}));
  // Ids follow the sheet rows from 1, and order restarts for the girls, so the first boy (1) and
  // the first girl (8) share 0.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(`id` order by id) from `分班表` where `order`='0'")), QStringLiteral("1,8"));
  EXPECT_EQ(scalar(QStringLiteral("select `姓名` from `分班表` where id=13")), QStringLiteral("O'Brien"));
  // The dated table already exists after the import, before any save.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.tables where table_name='%1'").arg(kTable)), QStringLiteral("1"));
  EXPECT_TRUE(statuses.contains(QStringLiteral("选择相关的选项，点开始分班")));
  // Other workstations never see the working table.
  db::Connection other;
  ASSERT_TRUE(other.open(test::serverParams(QStringLiteral("didododederaz"))));
  // The working table belongs to this connection: a second connection cannot query it.
  EXPECT_FALSE(other.query(QStringLiteral("select * from `分班表`")));

  EXPECT_EQ(service.genderValues(QStringLiteral("性别")), (QStringList{QStringLiteral("男"), QStringLiteral("女")}));
  EXPECT_TRUE(service.genderValues(QStringLiteral("姓名")).isEmpty());
  // 性别 gives its two values, while a column holding names gives none, and the prompt then says the
  // gender choice is wrong.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  性别选择错误。")});

  ASSERT_TRUE(service.divide(settings(QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("1"))));
  EXPECT_EQ(statuses.last(), QStringLiteral("完成分班,请保存吧，免得数据丢失。"));
  // The worked example: boys 快1 快2 快3 快1 快2 快3 快1, girls 快2 快3 快1 快2 快3.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(my_class_for_dividing order by id) from `分班表`")),
            QStringLiteral("快1,快2,快3,快1,快2,快3,快1,快2,快3,快1,快2,快3,平1"));
  ASSERT_EQ(service.summary().size(), 4);
  EXPECT_EQ(service.summary()[0].average, QStringLiteral("594.75"));  // 600, 597, 594 and 588
  // divide() changes only the working table, so the division counts as unsaved until save().
  EXPECT_FALSE(service.saved());

  ASSERT_TRUE(service.save());
  EXPECT_EQ(statuses.last(), QStringLiteral("保存成功，请察看或者打印分班结果。"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `%1`").arg(kTable)), QStringLiteral("13"));
  // The register records the basis, the gender column and both values; insertornot stays empty
  // until the roll insert.
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',accordingly,sex,male,female,insertornot) from `分班表记录`")),
            QStringLiteral("总分|性别|男|女|"));
  // A second save with nothing changed is refused, with a status saying the data is already kept.
  EXPECT_FALSE(service.save());
  EXPECT_EQ(statuses.last(), QStringLiteral("数据已经保存备份。"));
}

TEST_F(DivisionServiceTest, RefusesHeadingsAndCellsThatCannotBeStored) {
  const struct {
    std::function<void(sheet::Sheet&)> change;
    QList<int> ticked;
    const char* message;
  } cases[] = {
      {[](sheet::Sheet&) {}, {}, "请选择需要导入的对象"},
      {[](sheet::Sheet& s) { s.headings[5] = QStringLiteral("  "); }, {0, 5}, "第6列的标题是空的，不能导入。"},
      {[](sheet::Sheet& s) { s.headings[5] = QStringLiteral("姓名"); }, {0, 5}, "标题“姓名”重复，不能导入。"},
      {[](sheet::Sheet& s) { s.headings[5] = QStringLiteral("ID"); }, {0, 5}, "标题“ID”是系统保留的名称，请改成其他的名称。"},
      {[](sheet::Sheet& s) { s.rows[3][5] = QString(41, QLatin1Char('x')); }, {0, 5}, "第5行“备注”的内容超过40个字，不能导入。"},
      {[](sheet::Sheet& s) { s.rows[0][0] = QStringLiteral("张😀"); }, {0, 5}, "第2行“姓名”含有不能保存的字符“😀”，不能导入。"},
  };
  // Each case breaks a fresh copy of pupils(). Positions in the messages count from 1 with the
  // heading as row 1, so rows[3] is 第5行 and headings[5] is 第6列.
  for (const auto& c : cases) {
    sheet::Sheet s = pupils();
    c.change(s);
    prompt.clear();
    EXPECT_FALSE(service.importSheet(s, c.ticked, kDay));
    EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(c.message)});
    // A refused import leaves neither the working table nor the dated table behind.
    EXPECT_FALSE(db.query(QStringLiteral("select * from `分班表`"))) << c.message;
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.tables where table_name='%1'").arg(kTable)), QStringLiteral("0"));
  }
}

// Headings the server cannot keep as column names (誤 and 違 end in the byte
// 0x60, a NUL ends the statement, more than 64 characters) are named by
// position in both tables and keep their text as captions, also for other
// workstations; every other heading stays its column's name, as before.
TEST_F(DivisionServiceTest, HeadingsThatCannotBeNamesAreNamedByPositionAndShownAsTheyAre) {
  const QString nul = QStringLiteral("备") + QChar(0) + QStringLiteral("注");
  const QString longHeading(70, QChar(0x540D));
  const QString quotes = QStringLiteral("引'号`\"\\");
  sheet::Sheet s = pupils();
  s.headings = {QStringLiteral("違反"), QStringLiteral("性别"), longHeading, QStringLiteral("order"), QStringLiteral("誤差"), nul, quotes};
  for (QStringList& r : s.rows) r << QStringLiteral("x");
  // Seven columns are ticked in the order 0, 1, 4, 2, 3, 5, 6.
  ASSERT_TRUE(service.importSheet(s, {0, 1, 4, 2, 3, 5, 6}, kDay)) << prompt.messages().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(statuses.contains(QStringLiteral("连接服务器失败")));
  // Replacement names count positions among the imported columns, not the sheet's. 違反 is first
  // (c1), 誤差 third (c3), the long heading fourth (c4) and the one with a NUL sixth (c6); quotes
  // keeps its text as a name.
  const QStringList names{QStringLiteral("c1"), QStringLiteral("性别"), QStringLiteral("c3"), QStringLiteral("c4"),
                          QStringLiteral("order"), QStringLiteral("c6"), quotes};
  const QStringList captions{QStringLiteral("違反"), QStringLiteral("性别"), QStringLiteral("誤差"), longHeading,
                             QStringLiteral("order"), nul, quotes};
  EXPECT_EQ(service.importedColumns(), names);
  EXPECT_EQ(service.importedCaptions().captions(), captions);

  // The window passes the basis as the user sees it.
  SettingsText chosen = settings(QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("1"));
  chosen.basis1 = QStringLiteral("誤差");
  EXPECT_EQ(service.genderValues(QStringLiteral("性别")), (QStringList{QStringLiteral("男"), QStringLiteral("女")}));
  // 誤差 took the fifth sheet column, which holds the totals, so the division comes out as in the
  // worked example.
  ASSERT_TRUE(service.divide(chosen));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(my_class_for_dividing order by id) from `分班表`")),
            QStringLiteral("快1,快2,快3,快1,快2,快3,快1,快2,快3,快1,快2,快3,平1"));
  ASSERT_TRUE(service.save());
  // The register names the column, which other workstations paste into statements.
  EXPECT_EQ(scalar(QStringLiteral("select accordingly from `分班表记录` where name='%1'").arg(kTable)), QStringLiteral("c3"));

  // Another workstation opens the saved table with its headings.
  db::Connection second;
  ASSERT_TRUE(second.open(test::serverParams(QStringLiteral("didododederaz"))));
  DivisionService other(second, prompt);
  ASSERT_TRUE(other.open(kDisplay));
  // Another workstation finds the fields as stored, id first and kClassField and comm last, and
  // fieldCaption() turns each back into its heading.
  EXPECT_EQ(other.fields(), (QStringList{QStringLiteral("id")} + names + QStringList{kClassField, QStringLiteral("comm")}));
  QStringList shown;
  for (const QString& f : other.fields()) shown << other.fieldCaption(f);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("id")} + captions + QStringList{QStringLiteral("班级"), QStringLiteral("comm")}));
  // The register's c3 is what open() reads as the basis.
  EXPECT_EQ(other.basis().basis1, QStringLiteral("c3"));
  ASSERT_EQ(other.summary().size(), 4);
  EXPECT_EQ(other.summary()[0].average, QStringLiteral("594.75"));

  // The division search by these columns.
  QVector<Candidate> found;
  ASSERT_TRUE(other.findPupils(QStringLiteral("c1"), QStringLiteral("男生3"), &found));
  ASSERT_EQ(found.size(), 1);
  // The name search runs on c1, and score is the basis c3, here the total 598.
  EXPECT_EQ(found[0].score, QStringLiteral("598"));
  QStringList near;
  for (const Candidate& c : other.candidates(QStringLiteral("c1"), QStringLiteral("c3"), QStringLiteral("597"), 2, QStringLiteral("快1"),
                                             Bounds::Between))
    near << c.name;
  // Between takes 595 < s < 599 outside 快1, so 男生4 (597, in 快1) is left out.
  EXPECT_EQ(near, (QStringList{QStringLiteral("男生3"), QStringLiteral("男生5")}));

  // The report names the subject by its heading.
  const QStringList labels = other.labels();
  for (int i = 0; i < labels.size(); ++i) ASSERT_TRUE(other.renameLabel(labels[i], QStringLiteral("初一(%1)班").arg(i + 1)));
  Report report;
  // The subject is passed by its column name c3, and the report row shows its caption.
  ASSERT_TRUE(buildReport(second, prompt, other.table(), other.basis(), other.labels(), {QStringLiteral("c3")}, QStringLiteral("学校"),
                          kDay, &report));
  EXPECT_EQ(report.rows[4][1], QStringLiteral("誤差"));
  EXPECT_EQ(report.rows[4][2], QStringLiteral("600"));
}

TEST_F(DivisionServiceTest, ASecondImportOfTheDayAsksBeforeReplacing) {
  divided();
  prompt.answer(false);
  // Answering no keeps the saved table with its 13 rows.
  EXPECT_FALSE(service.importSheet(pupils(), kTicked, kDay));
  EXPECT_EQ(prompt.last().text, QStringLiteral("这将替换早些时候保存的表，是否继续？"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `%1`").arg(kTable)), QStringLiteral("13"));
  prompt.answer(true);
  ASSERT_TRUE(service.importSheet(pupils(), kTicked, kDay));
  // An empty fast count and size with two parallel classes place all 13 pupils in 平 classes.
  ASSERT_TRUE(service.divide(settings(QString(), QString(), QStringLiteral("2"))));
  ASSERT_TRUE(service.save());
  // Replacing the same day's division keeps one register row.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `分班表记录`")), QStringLiteral("1"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `%1` where my_class_for_dividing like '平%'").arg(kTable)), QStringLiteral("13"));
}

TEST_F(DivisionServiceTest, DivisionSettingsAndTies) {
  ASSERT_TRUE(service.importSheet(pupils(), kTicked, kDay));
  // Without a parallel count nobody is left over, and no class 0 is made.
  EXPECT_FALSE(service.divide(settings(QStringLiteral("1"), QStringLiteral("2"), QString())));
  EXPECT_EQ(statuses.last(), QStringLiteral("请填写平行班数量"));
  // A zero parallel count is accepted: the single fast class takes two pupils and the other 11
  // keep "0".
  ASSERT_TRUE(service.divide(settings(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"))));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `分班表` where my_class_for_dividing='0'")), QStringLiteral("11"));
  // The first basis "order" has ties at the cut-off: 0 for the top boy and girl.
  SettingsText s = settings(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"));
  s.basis1 = QStringLiteral("order");
  prompt.answer(true);
  ASSERT_TRUE(service.divide(s));
  // Seats go to order 6, 5 and 4 (男生5); 女生5 also has 4.
  EXPECT_EQ(prompt.last().text, QStringLiteral("发现还有其他1个最低分为4的学生，是否加入快班？"));
  // Ids 1 and 2 keep 快1 from the earlier division by 总分, since divide() deals only pupils still at
  // "0"; the new seats add 7, 6 and 5 and, after the yes, 12.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(id order by id) from `分班表` where my_class_for_dividing='快1'")),
            QStringLiteral("1,2,5,6,7,12"));
}

TEST_F(DivisionServiceTest, SaveIsWholeOrNothing) {
  divided();
  prompt.answer(true);
  ASSERT_TRUE(service.importSheet(pupils(), kTicked, kDay));
  ASSERT_TRUE(service.divide(settings(QString(), QString(), QStringLiteral("2"))));
  // A stray row in the dated table shows whether the failed save replaced anything there.
  exec(QStringLiteral("insert into `%1` (id, `姓名`) values (99, '旧')").arg(kTable));
  const test::TableState before = test::tableState(db, {kTable, QStringLiteral("分班表记录")});
  {
    test::FaultTrigger fault(QStringLiteral("分班表记录"), test::Statement::Update, test::FaultAction::Fail);
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    // The trigger fails the register update, and save() returns false.
    EXPECT_FALSE(service.save());
  }
  EXPECT_EQ(statuses.last(), QStringLiteral("保存失败,可能是数据没有被导入"));
  // Both tables match their state before the save, stray row included; once the trigger is gone,
  // the same save succeeds.
  EXPECT_EQ(test::tableState(db, {kTable, QStringLiteral("分班表记录")}), before);
  EXPECT_TRUE(service.save());
}

TEST_F(DivisionServiceTest, SavedDivisionsOpenAndDelete) {
  divided();
  exec(QStringLiteral("insert into `分班表记录` (name,time) values ('a2026年10月1日分班表','2026年10月1日'),('a2026年9月30日分班表','2026年9月30日')"));
  // The register rows are listed by display name, without the leading "a", next to the division
  // saved here.
  EXPECT_EQ(service.savedDivisions(), (QStringList{QStringLiteral("2026年9月30日分班表"), QStringLiteral("2026年10月1日分班表"), kDisplay}));
  ASSERT_TRUE(service.open(kDisplay));
  EXPECT_EQ(service.labels(), (QStringList{QStringLiteral("快1"), QStringLiteral("快2"), QStringLiteral("快3"), QStringLiteral("平1")}));
  EXPECT_EQ(service.fields().first(), QStringLiteral("id"));
  EXPECT_EQ(service.basis().basis1, QStringLiteral("总分"));
  ASSERT_EQ(service.summary().size(), 4);
  EXPECT_EQ(service.summary()[0].boys, 3);
  EXPECT_EQ(service.summary()[0].girls, 1);
  EXPECT_EQ(service.summary()[0].average, QStringLiteral("594.75"));
  // Answers are queued: the first delete hears no and deletes nothing, the second hears yes.
  prompt.answer(false).answer(true);
  EXPECT_FALSE(service.deleteDivision(kDisplay));
  EXPECT_TRUE(service.deleteDivision(kDisplay));
  EXPECT_EQ(prompt.messages().last(), kDisplay + QStringLiteral("成功删除。"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `分班表记录` where name='%1'").arg(kTable)), QStringLiteral("0"));
  // Deleting removes the register row and drops the dated table.
  EXPECT_FALSE(db.query(QStringLiteral("select * from `%1`").arg(kTable)));
}

TEST_F(DivisionServiceTest, RenameAndSwaps) {
  divided();
  prompt.clear();
  // A label another class already has is refused.
  EXPECT_FALSE(service.renameLabel(QStringLiteral("快1"), QStringLiteral("快2")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("班级重名，请改成其他的字符。")});
  ASSERT_TRUE(service.renameLabel(QStringLiteral("快1"), QStringLiteral("初一(1)班")));
  EXPECT_EQ(service.labels()[0], QStringLiteral("初一(1)班"));

  // 男生2 (599, 快2) may change with pupils within 5 points in other classes.
  const QVector<Candidate> found =
      service.candidates(QStringLiteral("姓名"), QStringLiteral("总分"), QStringLiteral("599"), 5, QStringLiteral("快2"));
  // Without bounds, the window 594 to 604 includes both ends (男生7 at 594) and skips pupils of 快2
  // itself, so 男生5 (596) is missing.
  QStringList names;
  for (const Candidate& c : found) names << c.name;
  EXPECT_EQ(names, (QStringList{QStringLiteral("男生1"), QStringLiteral("男生3"), QStringLiteral("男生4"), QStringLiteral("男生6"),
                                QStringLiteral("男生7")}));
  const qint64 boy2 = 2, boy3 = 3;
  // A directed swap exchanges the two labels and locks the first pupil with comm 1.
  ASSERT_TRUE(service.swap(boy2, boy3, /*directed=*/true));
  EXPECT_EQ(labelOf(kTable, QStringLiteral("男生2")), QStringLiteral("快3"));
  EXPECT_EQ(labelOf(kTable, QStringLiteral("男生3")), QStringLiteral("快2"));
  EXPECT_EQ(scalar(QStringLiteral("select comm from `%1` where id=2").arg(kTable)), QStringLiteral("1"));
  // The locked pupil is never a partner again.
  EXPECT_FALSE(service.swap(boy3, boy2, false));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("  调换右边学生班级失败！"));

  // The second update failing takes the first back.
  const test::TableState before = test::tableState(db, {kTable});
  {
    // Only the update of row 5 fails, so row 4's change, made in the same swap, must be taken
    // back.
    test::FaultTrigger fault(kTable, test::Statement::Update, test::FaultAction::Fail, QStringLiteral("NEW.id=5"));
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    EXPECT_FALSE(service.swap(4, 5, false));
  }
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("  调换右边学生班级失败！"));
  EXPECT_EQ(test::tableState(db, {kTable}), before);

  prompt.answer(true);
  // clearLocks() asks first, then sets every comm back to 0.
  ASSERT_TRUE(service.clearLocks());
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `%1` where comm<>0").arg(kTable)), QStringLiteral("0"));
}

TEST_F(DivisionServiceTest, InsertIntoTheRoll) {
  divided();
  const test::TableState untouched = test::tableState(db, {QStringLiteral("学籍表")});
  prompt.clear();
  prompt.answer(true);
  // Before renaming, labels such as 快1 name no register class, so the insert is refused and the
  // roll stays as it was.
  EXPECT_FALSE(service.insertIntoRoll(mapping()));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("班级名称还没有修改完毕，不能导入。")});
  EXPECT_EQ(test::tableState(db, {QStringLiteral("学籍表")}), untouched);

  nameLabels();
  prompt.clear();
  prompt.answer(true);
  // A mapping without kClassField is refused before anything is written.
  EXPECT_FALSE(service.insertIntoRoll({{QStringLiteral("姓名"), QStringLiteral("name")}}));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("班级不能忘记了导入，请加入。")});

  // A pupil left unplaced stops the insert.
  exec(QStringLiteral("update `%1` set my_class_for_dividing='0' where id=13").arg(kTable));
  prompt.answer(true);
  EXPECT_FALSE(service.insertIntoRoll(mapping()));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("班级名称还没有修改完毕，不能导入。"));
  exec(QStringLiteral("update `%1` set my_class_for_dividing='初一(4)班' where id=13").arg(kTable));

  // The flag failing takes the inserted rows back.
  {
    test::FaultTrigger fault(QStringLiteral("分班表记录"), test::Statement::Update, test::FaultAction::Fail);
    ASSERT_TRUE(fault.installed());
    prompt.answer(true);
    // The failing update of the register flag takes back the roll rows inserted in the same step
    // and leaves the flag empty.
    EXPECT_FALSE(service.insertIntoRoll(mapping()));
  }
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("导入学籍表失败。"));
  EXPECT_EQ(test::tableState(db, {QStringLiteral("学籍表")}), untouched);
  EXPECT_EQ(scalar(QStringLiteral("select insertornot from `分班表记录`")), QString());

  prompt.answer(true);
  ASSERT_TRUE(service.insertIntoRoll(mapping()));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("您已成功的把分班表数据导入学籍表。"));
  // All 13 pupils arrive with GradeID, TypeOfClass and ClassID from the register row of their
  // class.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `学籍表` where GradeID='1' and TypeOfClass='普通' and ClassID<>''")),
            QStringLiteral("13"));
  // O'Brien had no "order": NULL goes in as ''.
  EXPECT_EQ(scalar(QStringLiteral("select concat(class,'|',StudentNumber,'|',ClassID) from `学籍表` where name='O''Brien'")),
            QStringLiteral("初一(4)班||4"));
  prompt.answer(true);
  // A second insert is refused once the flag reads 是.
  EXPECT_FALSE(service.insertIntoRoll(mapping()));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("您已经把该分班表导入到学籍表里去了，别重复导入。"));
  EXPECT_EQ(scalar(QStringLiteral("select insertornot from `分班表记录`")), QStringLiteral("是"));
}

TEST_F(DivisionServiceTest, TwoWorkstationsInsertTheDivisionOnce) {
  named();
  db::Connection otherDb;
  ASSERT_TRUE(otherDb.open(test::serverParams(QStringLiteral("didododederaz"))));
  ui::ScriptedPrompt otherPrompt;
  DivisionService other(otherDb, otherPrompt);
  ASSERT_TRUE(other.open(kDisplay));

  // pause stops the first insert inside 学籍表 until gate is opened.
  test::FaultGate gate;
  test::FaultTrigger pause(QStringLiteral("学籍表"), test::Statement::Insert, test::FaultAction::Pause);
  ASSERT_TRUE(pause.installed());
  prompt.answer(true);
  bool firstOk = false;
  std::thread first([&] { firstOk = service.insertIntoRoll(mapping()); });
  // Waits until the first workstation's session is paused mid-insert, so the second attempt meets
  // it still running.
  ASSERT_TRUE(test::waitUntilPaused(db.threadId()));
  otherPrompt.answer(true);
  EXPECT_FALSE(other.insertIntoRoll(mapping()));
  // While the first insert is under way, the second is refused at once with the shared
  // maintenance-busy text instead of waiting.
  EXPECT_EQ(otherPrompt.messages().last(), core::maintenanceBusyText());
  gate.open();
  first.join();
  EXPECT_TRUE(firstOk);
  otherPrompt.answer(true);
  EXPECT_FALSE(other.insertIntoRoll(mapping()));
  // After the first insert commits, the second sees the register flag and refuses a repeat, so the
  // roll holds each pupil once.
  EXPECT_EQ(otherPrompt.messages().last(), QStringLiteral("该分班表已经导入到学籍表，不能重复导入。"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `学籍表`")), QStringLiteral("13"));
}

TEST_F(DivisionServiceTest, ClosingTheWindow) {
  ASSERT_TRUE(service.importSheet(pupils(), kTicked, kDay));
  // mayClose(true) right after an import refuses, with the message that data is being imported.
  EXPECT_FALSE(service.mayClose(true));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  正在导入数据，不能关闭本窗口。")});
  ASSERT_TRUE(service.divide(settings(QString(), QString(), QStringLiteral("2"))));
  prompt.answer(false);
  // After a division that was not saved, the user is asked: no keeps the window open, yes lets it
  // close.
  EXPECT_FALSE(service.mayClose(false));
  EXPECT_EQ(prompt.last().text, QStringLiteral("您的分班表没有保存，是否真的退出？"));
  prompt.answer(true);
  EXPECT_TRUE(service.mayClose(false));
  // Imported but never saved: the empty saved table goes.
  EXPECT_FALSE(db.query(QStringLiteral("select * from `%1`").arg(kTable)));
}

TEST_F(DivisionServiceTest, RankingFillsTheRankColumnThenTheTotalRankColumn) {
  divided();
  // Empty and equal scores must not stop the ranking: ties go by id, empty last.
  exec(QStringLiteral("update `%1` set `总分`='' where id=3").arg(kTable));
  exec(QStringLiteral("update `%1` set `总分`='599' where id=1").arg(kTable));
  // Ids 1 and 2 tie at 599 and go by id (1, 2), id 3's empty score is ranked last (13), and
  // O'Brien's 300 is 12th.
  EXPECT_EQ(service.rank(), QStringLiteral("段序"));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("排序成功！"));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(`段序` order by id) from `%1`").arg(kTable)),
            QStringLiteral("1,2,13,3,4,5,6,7,8,9,10,11,12"));
  EXPECT_EQ(service.fields().last(), QStringLiteral("段序"));
  // The second call fills 总分段序, and a third reuses it instead of adding another column.
  EXPECT_EQ(service.rank(), QStringLiteral("总分段序"));
  EXPECT_EQ(service.rank(), QStringLiteral("总分段序"));
  // 总分段序 stands before 段序 among the columns after comm, and both hold the same ranks.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(column_name order by ordinal_position) from information_schema.columns "
                                  "where table_name='%1' and ordinal_position>7").arg(kTable)),
            QStringLiteral("comm,总分段序,段序"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `%1` where `总分段序`=`段序`").arg(kTable)), QStringLiteral("13"));
}

TEST_F(DivisionServiceTest, AddingAndDeletingPupils) {
  divided();
  prompt.clear();
  // The new pupil takes id 14, the next after 13, and the class given as the argument.
  ASSERT_TRUE(service.addPupil({{QStringLiteral("姓名"), QStringLiteral("新'生")}, {QStringLiteral("总分"), QStringLiteral("500")}},
                               QStringLiteral("快2")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("添加成功。")});
  EXPECT_EQ(scalar(QStringLiteral("select concat(id,'|',my_class_for_dividing) from `%1` where `姓名`='新''生'").arg(kTable)),
            QStringLiteral("14|快2"));
  // A value for kClassField wins over the class argument.
  ASSERT_TRUE(service.addPupil({{QStringLiteral("姓名"), QStringLiteral("插班生")}, {kClassField, QStringLiteral("平1")}}, QStringLiteral("快2")));
  EXPECT_EQ(labelOf(kTable, QStringLiteral("插班生")), QStringLiteral("平1"));
  // A value too long for its column is refused whole.
  EXPECT_FALSE(service.addPupil({{QStringLiteral("姓名"), QString(41, QLatin1Char('x'))}}, QStringLiteral("快2")));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("添加失败。"));
  // The refused add left no row: 13 pupils plus the two added.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `%1`").arg(kTable)), QStringLiteral("15"));

  prompt.answer(false).answer(true);
  // The question names the pupil when a name is given and the id otherwise; the first no keeps the
  // row.
  EXPECT_FALSE(service.deletePupil(14, QStringLiteral("新'生")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确实要删除名叫新'生的学生吗？"));
  EXPECT_TRUE(service.deletePupil(14, QString()));
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确实要删除ID为14的学生吗？"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `%1` where id=14").arg(kTable)), QStringLiteral("0"));
  prompt.answer(true);
  // A second delete of the row already gone fails with a message.
  EXPECT_FALSE(service.deletePupil(14, QString()));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("删除失败。"));
}

TEST_F(DivisionServiceTest, SwapSearchesNameSearchAndClassEdits) {
  divided();
  // 男生4 (597, 快1) with a difference of 2: each search has its own ends.
  const struct {
    Bounds bounds;
    QStringList names;
  } windows[] = {
      {Bounds::AboveUpTo, {QStringLiteral("男生2"), QStringLiteral("男生3"), QStringLiteral("男生5")}},  // 595 < s <= 599
      {Bounds::FromBelow, {QStringLiteral("男生3"), QStringLiteral("男生5"), QStringLiteral("男生6")}},  // 595 <= s < 599
      {Bounds::Between, {QStringLiteral("男生3"), QStringLiteral("男生5")}},                         // 595 < s < 599
  };
  for (const auto& w : windows) {
    QStringList names;
    for (const Candidate& c : service.candidates(QStringLiteral("姓名"), QStringLiteral("总分"), QStringLiteral("597"), 2,
                                                 QStringLiteral("快1"), w.bounds))
      names << c.name;
    EXPECT_EQ(names, w.names) << int(w.bounds);
  }

  QVector<Candidate> found;
  ASSERT_TRUE(service.findPupils(QStringLiteral("姓名"), QStringLiteral("男生3"), &found));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].id, 3);
  EXPECT_EQ(found[0].score, QStringLiteral("598"));
  EXPECT_EQ(found[0].label, QStringLiteral("快3"));
  EXPECT_EQ(found[0].gender, QStringLiteral("男"));
  // A name with a quote is found, so the search quotes its value.
  ASSERT_TRUE(service.findPupils(QStringLiteral("姓名"), QStringLiteral("O'Brien"), &found));
  EXPECT_EQ(found.size(), 1);
  // No match is still success with an empty list; an unknown column fails, with an error titled
  // 错误.
  ASSERT_TRUE(service.findPupils(QStringLiteral("姓名"), QStringLiteral("没有这个人"), &found));
  EXPECT_TRUE(found.isEmpty());
  prompt.clear();
  EXPECT_FALSE(service.findPupils(QStringLiteral("没有这列"), QStringLiteral("男生3"), &found));
  EXPECT_EQ(prompt.last().text, QStringLiteral("执行搜索分班表--%1失败！").arg(kDisplay));
  EXPECT_EQ(prompt.last().title, QStringLiteral("错误"));

  // The name column number stays with the table for the next opening.
  ASSERT_TRUE(service.storeNameColumn(2));
  // A fresh service on the same connection reads the stored name column when it opens the table.
  DivisionService again(db, prompt);
  ASSERT_TRUE(again.open(kDisplay));
  EXPECT_EQ(again.nameColumn(), 2);

  // The label is trimmed before it is stored, and labels() and the summary follow the new class.
  ASSERT_TRUE(service.setPupilLabel(13, QStringLiteral(" 平2 ")));
  EXPECT_EQ(scalar(QStringLiteral("select my_class_for_dividing from `%1` where id=13").arg(kTable)), QStringLiteral("平2"));
  EXPECT_EQ(service.labels(), (QStringList{QStringLiteral("快1"), QStringLiteral("快2"), QStringLiteral("快3"), QStringLiteral("平2")}));
  EXPECT_EQ(service.summary().last().label, QStringLiteral("平2"));
  // Blank and "0" both mean no class and are refused.
  for (const QString& bad : {QStringLiteral(" "), QStringLiteral("0")}) {
    EXPECT_FALSE(service.setPupilLabel(13, bad));
    EXPECT_EQ(prompt.messages().last(), QStringLiteral("请填写学生的班级名称。"));
  }
  // A label of 21 characters cannot be stored, so the update fails and 平2 stays.
  EXPECT_FALSE(service.setPupilLabel(13, QString(21, QLatin1Char('x'))));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("修改班级失败。"));
  EXPECT_EQ(scalar(QStringLiteral("select my_class_for_dividing from `%1` where id=13").arg(kTable)), QStringLiteral("平2"));
}

// "%N" in a heading, a cell, a class label or a value typed into the window is
// text: it is stored as typed, and every statement still reaches its row.
TEST_F(DivisionServiceTest, MarkersInTypedTextAreStoredAsTyped) {
  const QStringList hostile{QStringLiteral("%1 %2 %3 %99"), QStringLiteral("a%1b"), QStringLiteral("进步%2")};
  sheet::Sheet sheet = pupils();
  sheet.headings[5] = QStringLiteral("%1 %2");
  // Row index r gets hostile[r % 3], so id 2 (index 1) holds "a%1b".
  for (int r = 0; r < sheet.rows.size(); ++r) sheet.rows[r][5] = hostile[r % hostile.size()];
  ASSERT_TRUE(service.importSheet(sheet, {0, 1, 4, 2, 3, 5}, kDay));
  ASSERT_TRUE(service.divide(settings(QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("1"))));
  ASSERT_TRUE(service.save());
  ASSERT_TRUE(service.open(kDisplay));
  EXPECT_EQ(scalar(QStringLiteral("select `%1 %2` from `") + kTable + QStringLiteral("` where id=2")), hostile[1]);

  // Last the one no class below is renamed to.
  for (const QString& label : {hostile[2], hostile[1], hostile[0]}) {
    SCOPED_TRACE(label.toStdString());
    ASSERT_TRUE(service.setPupilLabel(13, label));
    // labelOf pastes the name unquoted, so O'Brien's quote is doubled here.
    EXPECT_EQ(labelOf(kTable, QStringLiteral("O''Brien")), label);
  }
  // The pupil is gone (deleted on another workstation): nothing matched, so no success.
  prompt.clear();
  // An update that matches no row counts as a failure.
  EXPECT_FALSE(service.setPupilLabel(99, QStringLiteral("平2")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("修改班级失败。")});

  // 男生2 in 快2 and 男生3 in 快3 swap classes named with markers.
  ASSERT_TRUE(service.renameLabel(QStringLiteral("快2"), hostile[1]));
  ASSERT_TRUE(service.renameLabel(QStringLiteral("快3"), hostile[2]));
  // The swap must reach both rows even though their labels contain %1 and %2.
  ASSERT_TRUE(service.swap(2, 3, /*directed=*/true)) << prompt.last().text.toStdString();
  EXPECT_EQ(labelOf(kTable, QStringLiteral("男生2")), hostile[2]);
  EXPECT_EQ(labelOf(kTable, QStringLiteral("男生3")), hostile[1]);
  EXPECT_EQ(scalar(QStringLiteral("select comm from `%1` where id=2").arg(kTable)), QStringLiteral("1"));

  // A column named "%1 %2" and values with markers are added; the new pupil gets id 14 and the
  // class argument.
  ASSERT_TRUE(service.addPupil({{QStringLiteral("%1 %2"), hostile[0]}, {QStringLiteral("姓名"), hostile[2]}}, hostile[1]));
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',id,`%1 %2`,my_class_for_dividing) from `") + kTable +
                   QStringLiteral("` where `姓名`='进步%2'")),
            QStringLiteral("14|") + hostile[0] + QLatin1Char('|') + hostile[1]);
}
