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

TEST(WorkingColumnNamesTest, HeadingsBecomeUsableDistinctNames) {
  const QString long70(70, QChar(0x540D));
  struct Case {
    QStringList headings;
    QStringList names;
  } cases[] = {
      {{QStringLiteral(" 姓名 "), QString(), QStringLiteral("姓名")}, {QStringLiteral("姓名"), QStringLiteral("列2"), QStringLiteral("姓名_2")}},
      {{QStringLiteral("ID"), QStringLiteral("Id")}, {QStringLiteral("ID_2"), QStringLiteral("Id_3")}},
      {{QStringLiteral("a`b"), QStringLiteral("分😀数")}, {QStringLiteral("a`b"), QStringLiteral("分__数")}},
      {{long70, long70}, {long70.left(64), long70.left(62) + QStringLiteral("_2")}},
  };
  for (const Case& c : cases) EXPECT_EQ(workingColumnNames(c.headings), c.names) << c.headings.join(QLatin1Char('|')).toStdString();
}

class WorkingTableTest : public test::DatabaseTest {};

TEST_F(WorkingTableTest, FillsFromADatabaseTableByKeyAndExportsTheResult) {
  exec(QStringLiteral("insert into 学籍表 (ID,name,IDcardNo) values (1,'王小明','33010'),(2,'李俓','33020');"));
  ImportList list;
  list.headings = {QStringLiteral("姓名"), QStringLiteral("身份证号"), QString()};
  list.rows = {{QStringLiteral("李俓"), QString(), QStringLiteral("甲")},
               {QStringLiteral("O'Neil"), QStringLiteral("keep"), QString()},
               {QStringLiteral("王小明"), QString(), QString()}};
  const WorkingTableOutcome built = buildWorkingTable(db, list);
  ASSERT_TRUE(built.ok) << built.error.toStdString();
  EXPECT_EQ(built.columns, (QStringList{QStringLiteral("姓名"), QStringLiteral("身份证号"), QStringLiteral("列3")}));
  // Private to this connection: another workstation never sees it.
  db::Connection other;
  ASSERT_TRUE(other.open(test::serverParams(QStringLiteral("didododederaz"))));
  EXPECT_FALSE(other.query(QStringLiteral("select * from temptable")));

  const FillOutcome filled = fillWorkingTable(db, {QStringLiteral("学籍表"), QStringLiteral("身份证号"), QStringLiteral("IDcardNo"),
                                                   QStringLiteral("姓名"), QStringLiteral("name")});
  ASSERT_TRUE(filled.ok) << filled.error.toStdString();
  EXPECT_EQ(filled.rows, 2);
  const std::optional<ImportList> back = readWorkingTable(db);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rows[0][1], QStringLiteral("33020"));
  EXPECT_EQ(back->rows[1][1], QStringLiteral("keep"));
  EXPECT_EQ(back->rows[2][1], QStringLiteral("33010"));

  QTemporaryDir dir;
  const QString path = dir.filePath(workingExportName(QStringLiteral("学籍表")));
  EXPECT_TRUE(path.endsWith(QStringLiteral("学籍表校对.xlsx")));
  QString error;
  ASSERT_TRUE(exportWorkingTable(db, path, &error)) << error.toStdString();
  sheet::Sheet sheet;
  ASSERT_TRUE(sheet::readFirstSheet(path, &sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.headings, built.columns);
  EXPECT_EQ(sheet.rows[0], (QStringList{QStringLiteral("李俓"), QStringLiteral("33020"), QStringLiteral("甲")}));
}

TEST_F(WorkingTableTest, FillsFromAScoreSheetOfAnotherCharacterSet) {
  exec(exams::scoreTableDefinition(QStringLiteral("1101E5")));
  exec(QStringLiteral("insert into `1101E5` (name,Subject1) values ('李俓','88.5');"));
  ImportList list;
  list.headings = {QStringLiteral("姓名"), QStringLiteral("语文")};
  list.rows = {{QStringLiteral("李俓"), QString()}, {QStringLiteral("无名"), QString()}};
  ASSERT_TRUE(buildWorkingTable(db, list).ok);
  const FillOutcome filled = fillWorkingTable(db, {QStringLiteral("1101E5"), QStringLiteral("语文"), QStringLiteral("Subject1"),
                                                   QStringLiteral("姓名"), QStringLiteral("name")});
  ASSERT_TRUE(filled.ok) << filled.error.toStdString();
  const std::optional<ImportList> back = readWorkingTable(db);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rows[0][1], QStringLiteral("88.5"));
  EXPECT_EQ(back->rows[1][1], QString());
}

TEST_F(WorkingTableTest, NamesThatDoNotExistOrAreHiddenAreRefused) {
  ImportList list;
  list.headings = {QStringLiteral("姓名")};
  list.rows = {{QStringLiteral("a")}};
  ASSERT_TRUE(buildWorkingTable(db, list).ok);
  const std::optional<QStringList> tables = secondModeTables(db);
  ASSERT_TRUE(tables);
  for (const char* hidden : {"users", "ftpserver", "operatinglist"}) EXPECT_FALSE(tables->contains(QString::fromUtf8(hidden)));
  EXPECT_TRUE(tables->contains(QStringLiteral("学籍表")));
  struct Case {
    FillRequest request;
  } cases[] = {
      {{QStringLiteral("users"), QStringLiteral("姓名"), QStringLiteral("Password"), QStringLiteral("姓名"), QStringLiteral("User")}},
      {{QStringLiteral("学籍表"), QStringLiteral("姓名"), QStringLiteral("name`;drop table 学籍表;"), QStringLiteral("姓名"), QStringLiteral("name")}},
      {{QStringLiteral("学籍表"), QStringLiteral("无此列"), QStringLiteral("name"), QStringLiteral("姓名"), QStringLiteral("name")}},
  };
  for (const Case& c : cases) {
    const FillOutcome out = fillWorkingTable(db, c.request);
    EXPECT_FALSE(out.ok) << c.request.table.toStdString() << ' ' << c.request.tableField.toStdString();
    EXPECT_FALSE(out.error.isEmpty());
  }
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.TABLES where TABLE_NAME='学籍表'")), QStringLiteral("1"));
}

TEST_F(WorkingTableTest, TextTheConnectionCannotCarryIsRefusedBeforeBuilding) {
  ImportList list;
  list.headings = {QStringLiteral("a")};
  list.rows = {{QStringLiteral("ok")}, {QStringLiteral("x😀")}};
  const WorkingTableOutcome built = buildWorkingTable(db, list);
  EXPECT_FALSE(built.ok);
  EXPECT_EQ(built.error, QStringLiteral("第2行第1列含有不能保存的字符：😀"));
}

}  // namespace
}  // namespace sa::periphery
