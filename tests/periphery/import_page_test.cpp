// The import page in the real main window: files chosen through the menu,
// the table tree, the choosers and a click on a column heading.
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/division/division_window.h"
#include "app/periphery/import_operations.h"
#include "app/periphery/import_page.h"
#include "common/gbk.h"
#include "common/spreadsheet_reader.h"
#include "tests/core/main_window_fixture.h"
#include "tests/support/widget_helpers.h"
#include "tests/support/workbook_fixture.h"

namespace sa::periphery {
namespace {

using test::findNamed;

// Five pupil rows are inserted for every test. 王小明 appears in two classes, one row has an empty
// name and one pupil is in grade 2, which gives the reconcile cases their duplicate, empty and
// missing keys.
class ImportPageTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    registerImportOperations(*window, state, prompt);
    page = importPage(*window);
    ASSERT_NE(page, nullptr);
    window->resize(1280, 760);
    window->show();
    exec(QStringLiteral(
        "insert into 学籍表 (ID,PersonalCode,name,class,ClassID,GradeID,IDcardNo) values "
        "(1,'101','王小明','一(1)班','1','1','-'),(2,'102','王小明','一(2)班','2','1','-'),"
        "(3,'103','李俓','一(1)班','1','1','-'),(4,'104','','一(2)班','2','1','-'),"
        "(5,'105','赵六','二(1)班','1','2','-');"));
  }

  QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

  // Searches the whole tree for an exact text. When `under` is given, only an item whose parent
  // has that text qualifies; otherwise the first match is taken. Returns nullptr when nothing
  // qualifies.
  QTreeWidgetItem* treeItem(const QString& text, const QString& under = {}) {
    auto* tree = findNamed<QTreeWidget>(*page, "树型框1");
    for (QTreeWidgetItem* item : tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive))
      if (under.isEmpty() || (item->parent() && item->parent()->text(0) == under)) return item;
    return nullptr;
  }
  void chooseTable(const QString& text, const QString& under = {}) {
    QTreeWidgetItem* item = treeItem(text, under);
    ASSERT_NE(item, nullptr) << text.toStdString();
    findNamed<QTreeWidget>(*page, "树型框1")->setCurrentItem(item);
  }
  // Selects the entry by its caption and asserts that the box offers it.
  void choose(const char* box, const QString& caption) {
    auto* c = findNamed<QComboBox>(*page, box);
    const int i = c->findText(caption);
    ASSERT_GE(i, 0) << box << ' ' << caption.toStdString();
    c->setCurrentIndex(i);
  }
  // Clicks the middle of the section. sectionViewportPosition already accounts for scrolling, so
  // the point is in the header viewport's coordinates.
  void clickHeading(int column) {
    QHeaderView* h = findNamed<QTableWidget>(*page, "导入用超级列表框")->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
  }
  QString hint() { return findNamed<QLabel>(*page, "导入提示标签")->text(); }

  ImportPage* page = nullptr;
};

TEST_F(ImportPageTest, AnOfficeWorkerCorrectsAGradesIdentityNumbersFromASpreadsheet) {
  login(QStringLiteral("1110"));
  const QString book = path("一年级身份证.xlsx");
  // Four data rows: 王小明 of class 2, 李俓 of class 1, a row with no name, and 钱七, who is not in the
  // table.
  ASSERT_TRUE(test::writeXlsx(book, {{QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("身份证号")},
                                     {QStringLiteral("王小明"), QStringLiteral("一(2)班"), QStringLiteral("330102201801012222")},
                                     {QStringLiteral("李俓"), QStringLiteral("一(1)班"), QStringLiteral("330102201801013333")},
                                     {QString(), QStringLiteral("一(2)班"), QStringLiteral("330102201801014444")},
                                     {QStringLiteral("钱七"), QStringLiteral("一(1)班"), QStringLiteral("330102201801015555")}}));
  prompt.choose(book);
  window->runOperation(QStringLiteral("导入EXCEL数据"));
  EXPECT_EQ(window->currentPage(), kImportPage);
  EXPECT_EQ(window->statusText(2), QStringLiteral("   Excel导入系统"));
  EXPECT_EQ(findNamed<QTableWidget>(*page, "导入用超级列表框")->rowCount(), 4);

  chooseTable(QStringLiteral("学籍表"), QStringLiteral("学生表"));
  findNamed<QRadioButton>(*page, "字段值校对单选框")->click();
  // The identity number is corrected by matching the name with the sheet's name column. The class
  // name is a second key with the sheet's class column, which separates the two pupils named 王小明.
  choose("字段组合框", QStringLiteral("身份证号"));
  choose("库内字段组合框", QStringLiteral("姓名"));
  choose("表格列组合框", QStringLiteral("姓名"));
  choose("第二库字段组合框", QStringLiteral("班级名称"));
  choose("第二表格列组合框", QStringLiteral("班级"));
  test::saveScreenshot(*window, QStringLiteral("import_reconcile_ready"));

  const QString log = path("错误.txt");
  // Answers yes to saving the error log and gives its path.
  prompt.answer(true).choose(log);
  // Clicking heading 2, the identity-number column, starts the correction with the choices made
  // above.
  clickHeading(2);

  // Only IDs 2 and 3 change. ID 1, the other 王小明, and IDs 4 and 5 keep "-".
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(ID,':',IDcardNo order by ID) from 学籍表")),
            QStringLiteral("1:-,2:330102201801012222,3:330102201801013333,4:-,5:-"));
  EXPECT_EQ(hint(), QStringLiteral("   总共进行了4个数据的检查，校对数据库表格--<学籍表>中的钱七的姓名字段值结束，"
                                   "有0一个数据导入错误，可能是因为数据过长。有1个数据在库内找不到对应的记录。"
                                   "有1个数据的关键字段为空，没有校对。"));
  ASSERT_GE(prompt.shown().size(), 2u);
  // The question is the second-last prompt, so one more prompt follows it.
  const auto& question = prompt.shown()[prompt.shown().size() - 2];
  EXPECT_EQ(question.text, QStringLiteral("有2个数据导入错误，是否保存成文本文件进行查看？"));
  EXPECT_EQ(question.title, QStringLiteral("询问"));
  EXPECT_EQ(prompt.lastFilter(), QStringLiteral("文本文件(*.txt)|*.txt"));
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The log is GBK text with CRLF line ends. Rows are counted from the first data row, so row 3 is
  // the nameless one and row 4 is 钱七.
  EXPECT_EQ(gbk::decode(file.readAll()), QStringLiteral("导入错误的数据如下：\r\n"
                                                        "第3行：330102201801014444（关键字段为空，没有校对）\r\n"
                                                        "第4行：330102201801015555（库内没有姓名为钱七的记录）\r\n"));
  test::saveScreenshot(*window, QStringLiteral("import_reconcile"));
}

// The status line names the kind of file the page works on.
TEST_F(ImportPageTest, TheStatusLineNamesTheKindOfFile) {
  // The status text is set even though no file is chosen for this kind.
  login(QStringLiteral("1111"));
  window->runOperation(QStringLiteral("导入ACCESS数据"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("   ACCESS导入系统"));
}

TEST_F(ImportPageTest, NewStaffComeInFromADbaseFileWithNumbersAboveEveryStaffTable) {
  login(QStringLiteral("1111"));
  // Existing staff numbers are 7 in 教员表 and 12 in 调离表, and the mark table holds 7. New staff are
  // numbered above the largest of these.
  exec(QStringLiteral("insert into 教员表 (ID,Name) values (7,'周老师');"));
  exec(QStringLiteral("insert into 调离表 (ID,Name) values (12,'吴老师');"));
  exec(QStringLiteral("update 教员记号表 set TeacherNO='7' where ID=1;"));
  const QString table = path("新教师.dbf");
  // The third record is passed in the last argument, and the result below counts only four records
  // analysed, so that record is not read.
  ASSERT_TRUE(test::writeDbf(table,
                             {{QStringLiteral("XM"), 'C', 20}, {QStringLiteral("XB"), 'C', 2}, {QStringLiteral("CSRQ"), 'D', 8}},
                             {{QStringLiteral("陈俓"), QStringLiteral("女"), QStringLiteral("19900102")},
                              {QStringLiteral("周老师"), QStringLiteral("男"), QStringLiteral("19800304")},
                              {QStringLiteral("删掉的"), QStringLiteral("男"), QStringLiteral("19800304")},
                              {QString(), QStringLiteral("男"), QString()},
                              {QStringLiteral("O'Hara"), QStringLiteral("男"), QStringLiteral("19850506")}},
                             test::DbfText::Gbk, {2}));
  prompt.choose(table);
  window->runOperation(QStringLiteral("导入DBF数据"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("   DBF导入系统"));
  ASSERT_EQ(page->list().headings, (QStringList{QStringLiteral("XM"), QStringLiteral("XB"), QStringLiteral("CSRQ")}));

  chooseTable(QStringLiteral("教员表"), QStringLiteral("教师表"));
  findNamed<QRadioButton>(*page, "加入数据单选框")->click();
  EXPECT_EQ(findNamed<QLabel>(*page, "字段标签")->text(), QStringLiteral("插入字段"));
  choose("字段组合框", QStringLiteral("姓名"));
  // Clicking the XM heading inserts the names: 陈俓 becomes 13 and O'Hara 14 with the quote kept,
  // while 周老师 is a duplicate and the empty row is ignored.
  clickHeading(0);

  EXPECT_EQ(scalar(QStringLiteral("select group_concat(ID,':',Name order by ID) from 教员表")),
            QStringLiteral("7:周老师,13:陈俓,14:O'Hara"));
  // The mark table follows the last number given out.
  EXPECT_EQ(scalar(QStringLiteral("select TeacherNO from 教员记号表 where ID=1")), QStringLiteral("14"));
  EXPECT_EQ(hint(), QStringLiteral("    结果：本操作分析了4个数据，其中1个重复，没导入，0个导入错误，可能字段值太长,1个空白，不予理睬。"));
  // After an insert the reconcile choice is no longer offered.
  EXPECT_FALSE(findNamed<QRadioButton>(*page, "字段值校对单选框")->isEnabled());
  EXPECT_EQ(prompt.unscripted(), 0);  // nothing to log, nothing asked
  test::saveScreenshot(*window, QStringLiteral("import_dbf_staff"));
}

TEST_F(ImportPageTest, AColumnClickIsRefusedUntilTableOperationAndFieldsAreChosen) {
  login(QStringLiteral("1110"));
  const QString book = path("a.xlsx");
  ASSERT_TRUE(test::writeXlsx(book, {{QStringLiteral("姓名"), QStringLiteral("性别")}, {QStringLiteral("王小明"), QStringLiteral("M")}}));
  prompt.choose(book);
  window->runOperation(QStringLiteral("导入EXCEL数据"));
  auto* reconcileRadio = findNamed<QRadioButton>(*page, "字段值校对单选框");
  auto* insertRadio = findNamed<QRadioButton>(*page, "加入数据单选框");
  // setUp steps accumulate from case to case, so each click is refused for the next missing
  // choice. The last case reaches a value check because "M" is not an accepted sex.
  struct Case {
    std::function<void()> setUp;
    int column;
    const char* message;
  } cases[] = {
      {[] {}, 0, " 请选择待修改数据表"},
      {[&] { chooseTable(QStringLiteral("学生表")); }, 0, "  选择待修改数据表错误，这是栏目名称而已。"},
      {[&] { chooseTable(QStringLiteral("学籍表"), QStringLiteral("学生表")); }, 0, "  请选择操作类型"},
      {[&] { insertRadio->setChecked(true); }, 0, "  请选择待插入字段"},
      {[&] { reconcileRadio->setChecked(true); }, 0, "  请选择待修改字段"},
      {[&] { choose("字段组合框", QStringLiteral("性别")); }, 1, "  请选择表格字段"},
      {[&] { choose("表格列组合框", QStringLiteral("姓名")); }, 1, "  请选择库内字段"},
      {[&] { choose("库内字段组合框", QStringLiteral("姓名")); }, 1, "  性别必须是男或女"},
  };
  for (const Case& c : cases) {
    c.setUp();
    prompt.clear();
    clickHeading(c.column);
    ASSERT_EQ(prompt.messages().size(), 1) << c.message;
    EXPECT_EQ(prompt.messages().first(), QString::fromUtf8(c.message));
  }
  // None of the refused clicks wrote a sex into the table.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表 where sex<>''")), QStringLiteral("0"));
}

TEST_F(ImportPageTest, BelowLevel1110TheTablesAreNotOfferedAndAClickDoesNothing) {
  login(QStringLiteral("1100"));
  const QString book = path("a.xlsx");
  ASSERT_TRUE(test::writeXlsx(book, {{QStringLiteral("姓名")}, {QStringLiteral("新生")}}));
  prompt.choose(book);
  window->runOperation(QStringLiteral("导入EXCEL数据"));
  // Below level 1110 the tree stays empty and the temporary-table button is disabled, so the
  // heading click that follows shows nothing.
  EXPECT_EQ(findNamed<QTreeWidget>(*page, "树型框1")->topLevelItemCount(), 0);
  EXPECT_FALSE(findNamed<QPushButton>(*page, "建立临时表按钮")->isEnabled());
  prompt.clear();
  clickHeading(0);
  EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ImportPageTest, DamagedOrWrongFilesEndWithAMessage) {
  login(QStringLiteral("1110"));
  // Writes the bytes under the directory and returns the path used.
  auto write = [&](const char* name, const QByteArray& bytes) { return test::writeFile(path(name), bytes); };
  // Each file has the right extension but contents its reader cannot accept.
  const QString xlsx = write("坏.xlsx", QByteArray("PK\x03\x04 not really a workbook", 30));
  const QString dbf = write("坏.dbf", QByteArray(300, '\x03'));
  const QString mdb = write("坏.mdb", QByteArray(8192, 'x'));
  struct Case {
    std::function<void()> run;
    const char* startsWith;
    const char* title;
  } cases[] = {
      {[&] { prompt.choose(xlsx); window->runOperation(QStringLiteral("导入EXCEL数据")); }, "打开EXCEL工作薄失败，请仔细检查", "错误"},
      {[&] { prompt.choose(dbf); window->runOperation(QStringLiteral("导入DBF数据")); }, "读取DBF文件失败", "错误"},
      {[&] { findNamed<QLineEdit>(*page, "MDB数据库路径编辑框")->clear(); page->loadAccess(); }, "   请选择MDB数据库", "提示"},
      {[&] { findNamed<QLineEdit>(*page, "MDB数据库路径编辑框")->setText(xlsx); page->loadAccess(); }, "   你选择的不是MDB数据库", "提示"},
      {[&] { findNamed<QLineEdit>(*page, "MDB数据库路径编辑框")->setText(mdb); page->loadAccess(); }, "连接Access数据库失败!", "失败"},
  };
  for (const Case& c : cases) {
    prompt.clear();
    c.run();
    ASSERT_EQ(prompt.messages().size(), 1) << c.startsWith;
    // Only the start is compared, since the message may carry details after it.
    EXPECT_TRUE(prompt.messages()[0].startsWith(QString::fromUtf8(c.startsWith))) << prompt.messages()[0].toStdString();
    EXPECT_EQ(prompt.last().title, QString::fromUtf8(c.title));
  }
}

TEST_F(ImportPageTest, TheSecondModeFillsTheWorkingTableAndExportsIt) {
  login(QStringLiteral("1110"));
  const QString book = path("名单.xls");
  ASSERT_TRUE(test::writeXls(book, {{QStringLiteral("姓名"), QStringLiteral("识别码")},
                                    {QStringLiteral("李俓"), QString()},
                                    {QStringLiteral("赵六"), QString()}},
                             1252));
  prompt.choose(book);
  window->runOperation(QStringLiteral("导入EXCEL数据"));
  // Builds the working table from the sheet. The tree then lists tables under 库内数据表, without
  // users.
  QTest::mouseClick(findNamed<QPushButton>(*page, "建立临时表按钮"), Qt::LeftButton);
  QTreeWidgetItem* users = treeItem(QStringLiteral("users"), QStringLiteral("库内数据表"));
  EXPECT_EQ(users, nullptr);
  chooseTable(QStringLiteral("学籍表"), QStringLiteral("库内数据表"));
  // The 识别码 column is filled from PersonalCode, matching the sheet's names with the name column.
  findNamed<QRadioButton>(*page, "字段值校对单选框")->setChecked(true);
  choose("字段组合框", QStringLiteral("识别码"));
  choose("库内字段组合框", QStringLiteral("PersonalCode"));
  choose("表格列组合框", QStringLiteral("姓名"));
  choose("第二库字段组合框", QStringLiteral("name"));
  const QString out = path("学籍表校对.xlsx");
  prompt.clear();
  // Answers yes to the export and gives its path.
  prompt.answer(true).choose(out);
  QTest::mouseClick(findNamed<QPushButton>(*page, "更新临时表按钮"), Qt::LeftButton);
  EXPECT_EQ(hint(), QStringLiteral("临时数据库已经更新完毕"));
  sheet::Sheet exported;
  QString error;
  ASSERT_TRUE(sheet::readFirstSheet(out, &exported, &error)) << error.toStdString();
  // The export holds the sheet's rows with the codes of the matched pupils filled in.
  EXPECT_EQ(exported.rows, (QVector<QStringList>{{QStringLiteral("李俓"), QStringLiteral("103")},
                                                  {QStringLiteral("赵六"), QStringLiteral("105")}}));
  test::saveScreenshot(*window, QStringLiteral("import_second_mode"));
}

// Headings the server cannot take as column names (誤, 違 end in the byte
// 0x60) are offered and exported by their text; the update works on them.
TEST_F(ImportPageTest, TheSecondModeWorksOnHeadingsThatCannotBeColumnNames) {
  login(QStringLiteral("1110"));
  const QString book = path("違反.xlsx");
  ASSERT_TRUE(test::writeXlsx(book, {{QStringLiteral("違反"), QStringLiteral("誤差")},
                                     {QStringLiteral("李俓"), QString()},
                                     {QStringLiteral("赵六"), QStringLiteral("旧")}}));
  prompt.choose(book);
  window->runOperation(QStringLiteral("导入EXCEL数据"));
  QTest::mouseClick(findNamed<QPushButton>(*page, "建立临时表按钮"), Qt::LeftButton);
  chooseTable(QStringLiteral("学籍表"), QStringLiteral("库内数据表"));
  findNamed<QRadioButton>(*page, "字段值校对单选框")->setChecked(true);
  choose("字段组合框", QStringLiteral("誤差"));
  choose("库内字段组合框", QStringLiteral("PersonalCode"));
  choose("表格列组合框", QStringLiteral("違反"));
  choose("第二库字段组合框", QStringLiteral("name"));
  const QString out = path("学籍表校对.xlsx");
  prompt.clear();
  prompt.answer(true).choose(out);
  QTest::mouseClick(findNamed<QPushButton>(*page, "更新临时表按钮"), Qt::LeftButton);
  EXPECT_EQ(hint(), QStringLiteral("临时数据库已经更新完毕"));
  // The export's confirmation is the only message shown.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("已导出到") + out}) << prompt.messages().join(QLatin1Char('|')).toStdString();
  auto* grid = findNamed<QTableWidget>(*page, "导入用超级列表框");
  ASSERT_EQ(grid->columnCount(), 2);
  // The heading keeps its text and the filled cell shows the matched code.
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("誤差"));
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("103"));
  sheet::Sheet exported;
  QString error;
  ASSERT_TRUE(sheet::readFirstSheet(out, &exported, &error)) << error.toStdString();
  EXPECT_EQ(exported.headings, (QStringList{QStringLiteral("違反"), QStringLiteral("誤差")}));
  test::saveScreenshot(*window, QStringLiteral("import_second_mode_captions"));
  EXPECT_EQ(exported.rows, (QVector<QStringList>{{QStringLiteral("李俓"), QStringLiteral("103")},
                                                  {QStringLiteral("赵六"), QStringLiteral("105")}}));
}

TEST_F(ImportPageTest, TheDivisionWindowOpensTheSecondModeWithItsSpreadsheet) {
  const QString book = path("新生名单.xlsx");
  ASSERT_TRUE(test::writeXlsx(book, {{QStringLiteral("姓名"), QStringLiteral("识别码")}, {QStringLiteral("李俓"), QString()}}));
  // At level 1100 the division window refuses and stays open. At 1110 it closes and opens the
  // import page on the working table.
  for (const char* level : {"1100", "1110"}) {
    login(QString::fromUtf8(level));
    division::DivisionWindow division(state, prompt, window.get());
    division.show();
    findNamed<QComboBox>(division, "文件名组合框")->setEditText(book);
    prompt.clear();
    QTest::mouseClick(findNamed<QPushButton>(division, "校对字段值按钮"), Qt::LeftButton);
    if (QString::fromUtf8(level) == QStringLiteral("1100")) {
      EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  抱歉！您没有当前的操作权限！  ")});
      EXPECT_TRUE(division.isVisible());
      continue;
    }
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(division.isVisible());
    EXPECT_EQ(window->currentPage(), kImportPage);
    EXPECT_EQ(findNamed<QTreeWidget>(*page, "树型框1")->currentItem()->text(0), QStringLiteral("库内数据表"));
    EXPECT_FALSE(db.query(QStringLiteral("select count(*) from temptable")));  // private to the page's connection
    // The row comes back through state.db as column c1, holding the sheet's first data cell.
    db::Result rows = state.db.query(QStringLiteral("select `c1` from temptable"));
    ASSERT_TRUE(rows && rows.atRow());
    EXPECT_EQ(rows.value(0), QStringLiteral("李俓"));
  }
}

}  // namespace
}  // namespace sa::periphery
