// The second mode's working table: names made from headings, filling it from
// a database table, and the export.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/exams/score_table.h"
#include "app/periphery/working_table_service.h"
#include "common/spreadsheet_reader.h"
#include "tests/support/test_database.h"

namespace sa::periphery {
namespace {

// Headings the server mangles between backquotes on the gbk connection: a
// two-byte character ending in 0x60 (誤, 違), a NUL, more than 64 characters.
TEST(ColumnCaptionsTest, WhichHeadingsCanBeNames) {
  // Each case says whether keepsAsColumnName accepts the heading exactly as it stands.
  const struct {
    QString heading;
    bool keeps;
  } cases[] = {
      {QStringLiteral("姓名"), true},
      {QStringLiteral("李俓"), true},  // trail byte 0x5C is harmless here
      {QStringLiteral("a`b'c\"d"), true},
      {QStringLiteral("%1"), true},
      {QString(64, QChar(0x540D)), true},
      {QStringLiteral("誤差"), false},
      {QStringLiteral("違反"), false},
      {QStringLiteral("总分靈"), false},
      {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
      {QString(65, QChar(0x540D)), false},
      {QStringLiteral("分数 "), false},
      {QStringLiteral("分😀数"), false},
      {QString(), false},
  };
  // The heading is printed with any failed case so it can be told apart from the others.
  for (const auto& c : cases) EXPECT_EQ(db::keepsAsColumnName(c.heading), c.keeps) << c.heading.toStdString();
}

TEST(ColumnCaptionsTest, WorkingColumnsAreNamedByPositionAndKeepTheHeadingsAsCaptions) {
  // A heading ending in NUL, which keepsAsColumnName refuses.
  const QString nul = QStringLiteral("a") + QChar(0);
  // Longer than the 64 characters accepted above.
  const QString long70(70, QChar(0x540D));
  // Only the plain Latin headings keep their text as a name here. 姓名 and 成绩 are named by position
  // even though keepsAsColumnName accepts 姓名. Names clash without regard to case: score takes its
  // name, so Score falls back to c3. In the third case, C1 takes position 1's name, which moves
  // aside to c1_2.
  const struct {
    QStringList headings;
    QStringList names;
    QStringList captions;
  } cases[] = {
      {{QStringLiteral("姓名"), QStringLiteral("Score2"), QStringLiteral("誤差"), nul, long70},
       {QStringLiteral("c1"), QStringLiteral("Score2"), QStringLiteral("c3"), QStringLiteral("c4"), QStringLiteral("c5")},
       {QStringLiteral("姓名"), QStringLiteral("Score2"), QStringLiteral("誤差"), nul, long70}},
      // `id` is the table's own; repeated headings stay as they are, as captions.
      {{QStringLiteral("ID"), QStringLiteral("score"), QStringLiteral("Score"), QStringLiteral("成绩"), QStringLiteral("成绩")},
       {QStringLiteral("c1"), QStringLiteral("score"), QStringLiteral("c3"), QStringLiteral("c4"), QStringLiteral("c5")},
       {QStringLiteral("ID"), QStringLiteral("score"), QStringLiteral("Score"), QStringLiteral("成绩"), QStringLiteral("成绩")}},
      // A heading that is a position's name keeps it; the position moves aside.
      {{QStringLiteral("誤差"), QStringLiteral("C1"), QString(), QStringLiteral(" x ")},
       {QStringLiteral("c1_2"), QStringLiteral("C1"), QStringLiteral("c3"), QStringLiteral("c4")},
       {QStringLiteral("誤差"), QStringLiteral("C1"), QStringLiteral("列3"), QStringLiteral(" x ")}},
  };
  for (const auto& c : cases) {
    // names() gives the column names in order, and captions() gives the text shown for each; an
    // empty heading is shown as 列 plus its position.
    const db::ColumnCaptions columns = workingColumns(c.headings);
    EXPECT_EQ(columns.names(), c.names) << c.headings.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(columns.captions(), c.captions);
  }
}

// Uses the shared test database as it is; it adds nothing of its own.
class WorkingTableTest : public test::DatabaseTest {};

TEST_F(WorkingTableTest, FillsFromADatabaseTableByKeyAndExportsTheResult) {
  exec(QStringLiteral("insert into 学籍表 (ID,name,IDcardNo) values (1,'王小明','33010'),(2,'李俓','33020');"));
  ImportList list;
  // The empty third heading is shown with the caption 列3.
  list.headings = {QStringLiteral("姓名"), QStringLiteral("身份证号"), QString()};
  list.rows = {{QStringLiteral("李俓"), QString(), QStringLiteral("甲")},
               {QStringLiteral("O'Neil"), QStringLiteral("keep"), QString()},
               {QStringLiteral("王小明"), QString(), QString()}};
  // Builds temptable on this connection from the list's headings and rows.
  const WorkingTableOutcome built = buildWorkingTable(db, list);
  ASSERT_TRUE(built.ok) << built.error.toStdString();
  EXPECT_EQ(built.columns.names(), (QStringList{QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")}));
  EXPECT_EQ(built.columns.captions(), (QStringList{QStringLiteral("姓名"), QStringLiteral("身份证号"), QStringLiteral("列3")}));
  // Private to this connection: another workstation never sees it.
  db::Connection other;
  ASSERT_TRUE(other.open(test::serverParams(QStringLiteral("didododederaz"))));
  // The query fails on another connection because temptable exists only on db's connection.
  EXPECT_FALSE(other.query(QStringLiteral("select * from temptable")));

  // The request is given in this order: source table, working column to fill, source column,
  // working key column, source key column.
  const FillOutcome filled = fillWorkingTable(db, {QStringLiteral("学籍表"), QStringLiteral("c2"), QStringLiteral("IDcardNo"),
                                                   QStringLiteral("c1"), QStringLiteral("name")});
  ASSERT_TRUE(filled.ok) << filled.error.toStdString();
  // Two working rows found a 学籍表 row by name; O'Neil found none.
  EXPECT_EQ(filled.rows, 2);
  const std::optional<ImportList> back = readWorkingTable(db);
  ASSERT_TRUE(back);
  // Rows come back in list order.
  EXPECT_EQ(back->rows[0][1], QStringLiteral("33020"));
  // A row with no match keeps the value it already had.
  EXPECT_EQ(back->rows[1][1], QStringLiteral("keep"));
  EXPECT_EQ(back->rows[2][1], QStringLiteral("33010"));

  QTemporaryDir dir;
  const QString path = dir.filePath(workingExportName(QStringLiteral("学籍表")));
  // The export name is the table name followed by 校对.xlsx.
  EXPECT_TRUE(path.endsWith(QStringLiteral("学籍表校对.xlsx")));
  QString error;
  ASSERT_TRUE(exportWorkingTable(db, path, &error)) << error.toStdString();
  sheet::Sheet sheet;
  ASSERT_TRUE(sheet::readFirstSheet(path, &sheet, &error)) << error.toStdString();
  // The exported headings are the captions, not the c1, c2, c3 names.
  EXPECT_EQ(sheet.headings, built.columns.captions());
  EXPECT_EQ(sheet.rows[0], (QStringList{QStringLiteral("李俓"), QStringLiteral("33020"), QStringLiteral("甲")}));
}

TEST_F(WorkingTableTest, FillsFromAScoreSheetOfAnotherCharacterSet) {
  exec(exams::scoreTableDefinition(QStringLiteral("1101E5")));
  exec(QStringLiteral("insert into `1101E5` (name,Subject1) values ('李俓','88.5');"));
  ImportList list;
  list.headings = {QStringLiteral("姓名"), QStringLiteral("语文")};
  list.rows = {{QStringLiteral("李俓"), QString()}, {QStringLiteral("无名"), QString()}};
  ASSERT_TRUE(buildWorkingTable(db, list).ok);
  const FillOutcome filled = fillWorkingTable(db, {QStringLiteral("1101E5"), QStringLiteral("c2"), QStringLiteral("Subject1"),
                                                   QStringLiteral("c1"), QStringLiteral("name")});
  ASSERT_TRUE(filled.ok) << filled.error.toStdString();
  const std::optional<ImportList> back = readWorkingTable(db);
  ASSERT_TRUE(back);
  // The score is filled in as 88.5, with its decimal part kept.
  EXPECT_EQ(back->rows[0][1], QStringLiteral("88.5"));
  // A working row without a match stays empty.
  EXPECT_EQ(back->rows[1][1], QString());
}

TEST_F(WorkingTableTest, NamesThatDoNotExistOrAreHiddenAreRefused) {
  ImportList list;
  list.headings = {QStringLiteral("姓名")};
  list.rows = {{QStringLiteral("a")}};
  // The working table exists before the requests, so each refusal comes from the request itself.
  ASSERT_TRUE(buildWorkingTable(db, list).ok);
  const std::optional<QStringList> tables = secondModeTables(db);
  ASSERT_TRUE(tables);
  // The listed hidden tables are not among the tables the second mode offers.
  for (const char* hidden : {"users", "ftpserver", "operatinglist"}) EXPECT_FALSE(tables->contains(QString::fromUtf8(hidden)));
  EXPECT_TRUE(tables->contains(QStringLiteral("学籍表")));
  struct Case {
    FillRequest request;
  } cases[] = {
      {{QStringLiteral("users"), QStringLiteral("c1"), QStringLiteral("Password"), QStringLiteral("c1"), QStringLiteral("User")}},
      {{QStringLiteral("学籍表"), QStringLiteral("c1"), QStringLiteral("name`;drop table 学籍表;"), QStringLiteral("c1"), QStringLiteral("name")}},
      {{QStringLiteral("学籍表"), QStringLiteral("无此列"), QStringLiteral("name"), QStringLiteral("c1"), QStringLiteral("name")}},
      // A caption is no column name.
      {{QStringLiteral("学籍表"), QStringLiteral("姓名"), QStringLiteral("name"), QStringLiteral("c1"), QStringLiteral("name")}},
  };
  // Each request must be refused with a reason. The cases are a hidden table, a source column name
  // holding a backquote and a further statement, a working column that does not exist, and a
  // caption used in place of a working column's name.
  for (const Case& c : cases) {
    const FillOutcome out = fillWorkingTable(db, c.request);
    EXPECT_FALSE(out.ok) << c.request.table.toStdString() << ' ' << c.request.tableField.toStdString();
    EXPECT_FALSE(out.error.isEmpty());
  }
  // 学籍表 still exists, so the statement text inside the refused column name was never run.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.TABLES where TABLE_NAME='学籍表'")), QStringLiteral("1"));
}

TEST_F(WorkingTableTest, TextTheConnectionCannotCarryIsRefusedBeforeBuilding) {
  const struct {
    QStringList headings;
    QVector<QStringList> rows;
    const char* error;
  } cases[] = {
      {{QStringLiteral("a")}, {{QStringLiteral("ok")}, {QStringLiteral("x😀")}}, "第2行第1列含有不能保存的字符：😀"},
      {{QStringLiteral("a"), QStringLiteral("分😀数")}, {{QStringLiteral("ok"), QString()}}, "第2列的标题含有不能保存的字符：😀"},
  };
  // Data rows in the messages are counted from 1, and a bad heading is reported by its column
  // number.
  for (const auto& c : cases) {
    ImportList list;
    list.headings = c.headings;
    list.rows = c.rows;
    const WorkingTableOutcome built = buildWorkingTable(db, list);
    // The list is refused before any table is built, and the message names the character.
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.error, QString::fromUtf8(c.error));
  }
}

// Any heading a spreadsheet can have: the column is named by position, the
// heading shows as it was, and filling by such columns works.
TEST_F(WorkingTableTest, HeadingsOfAnyKindFillAndExportUnchanged) {
  exec(QStringLiteral("insert into 学籍表 (ID,name,IDcardNo) values (1,'王小明','33010'),(2,'李俓','33020');"));
  const QString nul = QStringLiteral("号") + QChar(0) + QStringLiteral("码");
  ImportList list;
  // Every heading here except Plain1 is named by position. Among them are ones keepsAsColumnName
  // refuses, quotes and backslash, a placeholder-like %1, a repeated heading, an empty one and one
  // of 70 characters.
  list.headings = {QStringLiteral("違反"),   QStringLiteral("誤差"), nul,           QStringLiteral("引'号`\"\\"),
                   QStringLiteral("%1"),     QStringLiteral("成绩"), QStringLiteral("成绩"), QString(),
                   QString(70, QChar(0x540D)), QStringLiteral("Plain1")};
  list.rows = {{QStringLiteral("李俓"), QString(), QStringLiteral("n"), QStringLiteral("q"), QStringLiteral("%2"), QStringLiteral("1"),
                QStringLiteral("2"), QString(), QString(), QStringLiteral("p")},
               {QStringLiteral("王小明"), QStringLiteral("旧"), QString(), QString(), QString(), QString(), QString(), QString(),
                QString(), QString()}};
  const WorkingTableOutcome built = buildWorkingTable(db, list);
  ASSERT_TRUE(built.ok) << built.error.toStdString();
  QStringList expected = list.headings;
  // The empty eighth heading is shown as 列8; every other caption stays as typed.
  expected[7] = QStringLiteral("列8");
  EXPECT_EQ(built.columns.captions(), expected);
  // Plain1 keeps its own text as the column name.
  EXPECT_EQ(built.columns.names()[9], QStringLiteral("Plain1"));

  // 更新临时表: 誤差 filled by 違反.
  const FillOutcome filled = fillWorkingTable(db, {QStringLiteral("学籍表"), built.columns.name(QStringLiteral("誤差")),
                                                   QStringLiteral("IDcardNo"), built.columns.name(QStringLiteral("違反")),
                                                   QStringLiteral("name")});
  ASSERT_TRUE(filled.ok) << filled.error.toStdString();
  // Both rows were matched by name through the column captioned 違反.
  EXPECT_EQ(filled.rows, 2);
  const std::optional<ImportList> back = readWorkingTable(db);
  ASSERT_TRUE(back);
  // Reading back returns the captions as headings, 列8 included.
  EXPECT_EQ(back->headings, expected);
  EXPECT_EQ(back->rows[0][1], QStringLiteral("33020"));
  EXPECT_EQ(back->rows[1][1], QStringLiteral("33010"));
  // The cell value %2 comes back as written, not filled in as a placeholder.
  EXPECT_EQ(back->rows[0][4], QStringLiteral("%2"));

  QTemporaryDir dir;
  const QString path = dir.filePath(workingExportName(QStringLiteral("学籍表")));
  QString error;
  ASSERT_TRUE(exportWorkingTable(db, path, &error)) << error.toStdString();
  sheet::Sheet sheet;
  ASSERT_TRUE(sheet::readFirstSheet(path, &sheet, &error)) << error.toStdString();
  ASSERT_EQ(sheet.headings.size(), expected.size());
  // Every heading is compared except the one at index 2, which holds the NUL.
  for (int c = 0; c < expected.size(); ++c)
    if (c != 2) {
      EXPECT_EQ(sheet.headings[c], expected[c]) << c;  // a spreadsheet cannot hold a NUL
    }
  // The filled value survives the export as well.
  EXPECT_EQ(sheet.rows[0][1], QStringLiteral("33020"));
}

}  // namespace
}  // namespace sa::periphery
