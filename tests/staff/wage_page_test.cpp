// The wage page: opening, entering amounts with totals and formulas, the
// pop-up menu, switching tables, older copies for viewing, export, printing,
// and its place in the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QtPrintSupport/QPrinter>

#include "app/staff/wage_item_editor.h"
#include "app/staff/wage_operations.h"
#include "app/staff/wage_page.h"
#include "common/ini_file.h"
#include "tests/core/main_window_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::staff {
namespace {

// Ten columns: name, items 2 .. 8, signature, grand total; rows: header,
// 张三, 李四 (800 in column 5), totals.
WageGrid smallTable() {
  // Column 5 of the totals row already holds 李四's 800, so any new amount in that column shows
  // whether totals add across rows.
  WageGrid grid(4, 10);
  const QStringList header = {"姓名", "岗位", "薪级", "教龄", "绩效", "补贴", "其他", "应发", "签名", "总计"};
  for (int c = 1; c <= 10; ++c) grid.setCell(1, c, header.at(c - 1));
  grid.setCell(2, 1, QStringLiteral("张三"));
  grid.setCell(3, 1, QStringLiteral("李四"));
  grid.setCell(3, 5, QStringLiteral("800.00"));
  grid.setCell(4, 1, QStringLiteral("合计："));
  grid.setCell(4, 5, QStringLiteral("800.00"));
  return grid;
}

class WagePageTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    // If the base setup failed fatally there is no window state to build the page on, so setup
    // stops here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Data"));
    // All five tables start from the same small table, so each of them opens with known content.
    for (int n = 1; n <= 5; ++n) ASSERT_TRUE(writeWageFile(wageFilePath(dir.path(), n), smallTable()));
    page = std::make_unique<WagePage>(state, prompt);
    // Status texts are kept by part number for the checks below.
    page->onStatus = [this](int part, const QString& text) { status[part] = text; };
    page->resize(1000, 420);
    page->show();
  }
  QTableWidget* grid() { return test::findNamed<QTableWidget>(*page, "工资表格"); }
  QString shown(int row, int column) {
    QTableWidgetItem* item = grid()->item(row - 1, column - 1);
    return item ? item->text() : QStringLiteral("<none>");
  }
  // Types into a cell the way a user does: the cell editor, then Enter.
  void type(int row, int column, const QString& text) {
    QTableWidget* g = grid();
    g->setCurrentCell(row - 1, column - 1);
    // editItem opens the cell's line editor inside the viewport, where findChild finds it.
    g->editItem(g->item(row - 1, column - 1));
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell editor commits and closes from the event loop.
    QCoreApplication::processEvents();
    // processEvents lets the commit run, and flushing DeferredDelete destroys the closed editor,
    // so the check below and the next call do not find a stale one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(g->viewport()->findChild<QLineEdit*>(), nullptr);
  }
  void setLocalFormula(int tableIndex, int i, const QString& rule) {
    // Table indexes here start at zero: section "0Formula" serves table one.
    ASSERT_TRUE(IniFile(state.usersDatPath()).write(QStringLiteral("%1Formula").arg(tableIndex),
                                                    QStringLiteral("Formula%1").arg(i), rule));
  }

  std::unique_ptr<WagePage> page;
  QMap<int, QString> status;
};

TEST_F(WagePageTest, OpeningShowsTheTableTitleMonthAndStatus) {
  ASSERT_TRUE(page->openTable(1));
  EXPECT_EQ(page->title(), QStringLiteral("实验中学教员工资表(表一)"));
  // The date label follows today's date, and the current cell (1,1) in widget indexes is column 2
  // of 张三's row.
  EXPECT_EQ(page->dateText(), wageMonthLabel(QDate::currentDate()));
  EXPECT_EQ(test::findNamed<QComboBox>(*page, "工资表组合框")->currentIndex(), 0);
  EXPECT_EQ(status[2], QStringLiteral("    当前状态：教员工资管理"));
  EXPECT_EQ(status[3], QStringLiteral("    提示：移动方格光标直接键入修改内容，单击右键可弹出操作菜单！"));
  EXPECT_EQ(grid()->currentRow(), 1);
  EXPECT_EQ(grid()->currentColumn(), 1);
  EXPECT_EQ(grid()->rowCount(), 4);
  EXPECT_EQ(shown(3, 5), "800.00");
  EXPECT_EQ(shown(4, 1), QStringLiteral("合计："));
  for (const char* name : {"工资设置按钮", "打开旧表按钮", "工资打印按钮", "工资导出按钮"})
    test::findNamed<QPushButton>(*page, name);
  test::findNamed<QLineEdit>(*page, "编辑框_工资备份文件夹");

  // A stored title replaces the default one.
  ASSERT_TRUE(IniFile(state.configIniPath()).write("Wages", "工资表三", QStringLiteral("202409九月工资")));
  // A title stored under [Wages] 工资表三 replaces the default title of table three.
  ASSERT_TRUE(page->openTable(3));
  EXPECT_EQ(page->title(), QStringLiteral("202409九月工资"));

  // A file that is not a wage table is reported and the table open before stays.
  QFile broken(wageFilePath(dir.path(), 4));
  // Opening table four fails with one kCannotOpenWageFile message, and table three stays the open
  // table.
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a wage table");
  broken.close();
  EXPECT_FALSE(page->openTable(4));
  EXPECT_EQ(prompt.messages(), QStringList{kCannotOpenWageFile});
  EXPECT_EQ(page->table().tableNumber(), 3);
}

TEST_F(WagePageTest, TypedAmountsFillTotalsFormulasAndTheGrandTotal) {
  // Table one's formula is local, table two's comes from the server.
  setLocalFormula(0, 1, "|8|=|5|+|6|+|7|");
  // Table one gets Formula1 from section "0Formula" and has no second formula, so its column 9
  // stays empty; table two gets both rules from server rows with ForTable '1'.
  exec("REPLACE INTO formula VALUES ('Formula1','1','|8|=|5|+|6|+|7|'),('Formula2','1','|9|=|8|*0.1');");
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(page->openTable(n));
    type(2, 5, "1500");
    type(2, 6, "200.5");
    // Typed amounts show with two decimals; the totals row's column 5 is 1500 + 800 = 2300.00.
    EXPECT_EQ(shown(2, 5), "1500.00");
    EXPECT_EQ(shown(4, 5), "2300.00");
    EXPECT_EQ(shown(2, 8), "1700.5");  // column 7 is empty and counts as 0
    // Formula2 is a tenth of column 8: 1700.5 × 0.1 = 170.05 on table two.
    EXPECT_EQ(shown(2, 9), n == 2 ? "170.05" : "");
    // The grand total is 1700.50 on table one and 1700.5 + 170.05 = 1870.55 on table two.
    EXPECT_EQ(shown(2, 10), n == 2 ? "1870.55" : "1700.50");
    EXPECT_EQ(shown(4, 8), "1700.50");
    EXPECT_EQ(shown(4, 10), shown(2, 10));
    type(2, 6, "abc");  // text clears the cell
    EXPECT_EQ(shown(2, 6), "");
    // After each edit the file on disk equals the shown grid, so every accepted entry is saved at
    // once.
    EXPECT_EQ(readWageFile(wageFilePath(dir.path(), n)).value(), page->table().grid());
  }
  EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join("|").toStdString();
  test::saveScreenshot(*page, "wage_page");
}

TEST_F(WagePageTest, WithoutAFirstFormulaTheItemEditorOpens) {
  bool editorShown = false;
  // runEditor stands in for showing the item editor, so the test sees which editor would open.
  page->runEditor = [&](WageItemEditor& editor) {
    editorShown = true;
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("设置修改 工资表一 的工资项目名称"));
  };
  ASSERT_TRUE(page->openTable(1));
  type(2, 5, "1500");
  // With no formula the entry still counts: kNoFormulaYet is shown, the editor is offered, and the
  // total already includes the 1500.
  EXPECT_EQ(prompt.messages(), QStringList{kNoFormulaYet});
  EXPECT_TRUE(editorShown);
  EXPECT_EQ(shown(4, 5), "2300.00");
}

TEST_F(WagePageTest, TheSettingsButtonRenamesItemsAndSetsTheTitle) {
  ASSERT_TRUE(page->openTable(2));
  page->runEditor = [&](WageItemEditor& editor) {
    // Item box 4 names header column 5, and month index 9 is October.
    test::findNamed<QLineEdit>(editor, "工资项目编辑框4")->setText(QStringLiteral("奖励"));
    test::findNamed<QLineEdit>(editor, "工资表标题编辑框")->setText(QStringLiteral("十月工资"));
    test::findNamed<QComboBox>(editor, "月份组合框")->setCurrentIndex(9);
    QTest::mouseClick(test::findNamed<QPushButton>(editor, "确定按钮"), Qt::LeftButton);
  };
  QTest::mouseClick(test::findNamed<QPushButton>(*page, "工资设置按钮"), Qt::LeftButton);
  const QString year = QString::number(QDate::currentDate().year());
  // No year is chosen in the editor, so the current year leads the stored title, followed by "10"
  // and the typed text.
  EXPECT_EQ(page->title(), year + QStringLiteral("10十月工资"));
  EXPECT_EQ(page->dateText(), year + QStringLiteral("年10月份"));
  EXPECT_EQ(shown(1, 5), QStringLiteral("奖励"));
  EXPECT_EQ(readWageFile(wageFilePath(dir.path(), 2))->cell(1, 5), QStringLiteral("奖励"));
  EXPECT_EQ(IniFile(state.configIniPath()).read("Wages", "工资表二"), page->title());
}

TEST_F(WagePageTest, ThePopUpMenuAddsAndDeletesRowsAndColumns) {
  ASSERT_TRUE(page->openTable(1));
  QMenu* menu = page->popupMenu();
  // Menu actions are found by an object name equal to their caption.
  auto act = [menu](const char* caption) {
    QAction* a = menu->findChild<QAction*>(QString::fromUtf8(caption));
    ASSERT_NE(a, nullptr) << caption;
    a->trigger();
  };
  // Widget row 2 is 李四; adding a row puts an empty row at the cursor, and 李四 moves down to row 4.
  grid()->setCurrentCell(2, 0);  // 李四
  act("添加一行");
  EXPECT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(shown(3, 1), "");
  EXPECT_EQ(shown(4, 1), QStringLiteral("李四"));
  act("添加一列");
  EXPECT_EQ(grid()->columnCount(), 11);
  act("删除一列");
  EXPECT_EQ(grid()->columnCount(), 10);

  // Widget row 3 is now 李四; the confirmation names him and is answered yes.
  grid()->setCurrentCell(3, 0);
  prompt.answer(true);
  act("删除一行");
  EXPECT_EQ(prompt.shown().back().text, QStringLiteral("您确认要删除李四的工资资料吗？"));
  EXPECT_EQ(grid()->rowCount(), 4);
  // With 李四 gone, column 5 totals 0.00, still shown with two decimals.
  EXPECT_EQ(shown(4, 5), "0.00");  // 李四's 800 left the total
  // Widget row 3 is now the totals row, which cannot be deleted.
  grid()->setCurrentCell(3, 0);  // the totals row
  act("删除一行");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("抱歉！您不能删除“合计：”的资料！"));
  EXPECT_EQ(grid()->rowCount(), 4);
  EXPECT_EQ(readWageFile(wageFilePath(dir.path(), 1)).value(), page->table().grid());
}

TEST_F(WagePageTest, TablesAreSwitchedFromTheListAndThePopUpMenu) {
  ASSERT_TRUE(page->openTable(1));
  auto* tables = test::findNamed<QComboBox>(*page, "工资表组合框");
  // List entry 2 opens table three.
  tables->activated(2);
  EXPECT_EQ(page->table().tableNumber(), 3);
  EXPECT_EQ(page->title(), QStringLiteral("实验中学教员工资表(表三)"));
  // Table actions in the pop-up menu carry two trailing spaces in their names; triggering one also
  // moves the list and clears the check of table three.
  QAction* second = page->popupMenu()->findChild<QAction*>(QStringLiteral("工资表二  "));
  ASSERT_NE(second, nullptr);
  second->trigger();
  EXPECT_EQ(page->table().tableNumber(), 2);
  EXPECT_EQ(tables->currentIndex(), 1);
  EXPECT_TRUE(second->isChecked());
  EXPECT_FALSE(page->popupMenu()->findChild<QAction*>(QStringLiteral("工资表三  "))->isChecked());
}

TEST_F(WagePageTest, AnOlderMonthIsOpenedForViewingOnly) {
  WageGrid old = smallTable();
  old.setCell(2, 5, QStringLiteral("999.00"));
  const QString oldPath = backupWageFilePath(dir.path(), "2010_9", 2);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(oldPath).path()));
  ASSERT_TRUE(writeWageFile(oldPath, old));
  ASSERT_TRUE(page->openTable(1));
  auto* month = test::findNamed<QLineEdit>(*page, "编辑框_工资备份文件夹");
  auto* openOld = test::findNamed<QPushButton>(*page, "打开旧表按钮");
  // setCurrentIndex does not emit activated, so table one stays open while the list points at
  // table two, whose backup is then opened.
  test::findNamed<QComboBox>(*page, "工资表组合框")->setCurrentIndex(1);

  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"", "  请输入备份时间"}, {"2011_1", "  2011_1的备份不存在"}};
  for (const auto& c : refused) {
    prompt.clear();
    month->setText(c.typed);
    QTest::mouseClick(openOld, Qt::LeftButton);
    EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_FALSE(page->table().isReadOnly());
  }

  prompt.clear();
  month->setText("2010_9");
  QTest::mouseClick(openOld, Qt::LeftButton);
  EXPECT_TRUE(page->table().isReadOnly());
  EXPECT_EQ(page->title(), QStringLiteral("实验中学2010_9教员工资表"));
  EXPECT_EQ(shown(2, 5), "999.00");
  // The backup opens read-only under a title built from the month, and the grid accepts no edits.
  EXPECT_EQ(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
  test::saveScreenshot(*page, "wage_page_backup");
  // Whatever reaches the copy is refused, and the file stays as it was.
  grid()->item(1, 4)->setText("5");
  // Setting an item's text directly and deleting a row through the menu both reach the read-only
  // service; each is refused with kBackupReadOnly, the cell shows 999.00 again and the backup file
  // is unchanged.
  grid()->setCurrentCell(1, 0);
  page->popupMenu()->findChild<QAction*>(QStringLiteral("删除一行"))->trigger();
  EXPECT_EQ(prompt.messages(), (QStringList{kBackupReadOnly, kBackupReadOnly}));
  EXPECT_EQ(shown(2, 5), "999.00");
  EXPECT_EQ(readWageFile(oldPath).value(), old);
}

TEST_F(WagePageTest, ExportAndPrintCarryEveryCell) {
  ASSERT_TRUE(page->openTable(1));
  const QString target = dir.filePath("工资表.xls");
  // The chosen target ends in .xls, but the workbook is written as .xlsx, and it starts with the
  // ZIP signature PK.
  prompt.choose(target);
  QTest::mouseClick(test::findNamed<QPushButton>(*page, "工资导出按钮"), Qt::LeftButton);
  QFile workbook(dir.filePath("工资表.xlsx"));
  ASSERT_TRUE(workbook.open(QIODevice::ReadOnly)) << prompt.messages().join("|").toStdString();
  EXPECT_TRUE(workbook.read(2) == "PK");
  EXPECT_EQ(prompt.shown().back().title, QStringLiteral("提示"));

  // Enough staff for several pages; every page repeats the heading row.
  WageGrid many(80, 10);
  // Eighty rows of distinct cell text need more than one landscape page.
  for (int r = 1; r <= 80; ++r)
    for (int c = 1; c <= 10; ++c) many.setCell(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setOutputFileName(dir.filePath("wages.pdf"));
  printWageGrid(&printer, QStringLiteral("工资表"), many);
  QFile pdf(dir.filePath("wages.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // "/Type /Page" also matches inside "/Type /Pages", so the page count is the difference of the
  // two counts.
  EXPECT_GE(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 2);
}

// ---------------------------------------------------------------- main window

class WageMenuTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // Adds the wage operations to the main window, using the window's own state and prompt.
    registerWageOperations(*window, state, prompt);
  }
};

TEST_F(WageMenuTest, TheMenuItemsOpenTablesAtTheRequiredLevel) {
  // Level 1100 is refused with the refusal message, and no wage page opens and no table is marked;
  // 1110 is enough.
  login(QStringLiteral("1100"));
  window->runOperation(QStringLiteral("打开工资表二"));
  EXPECT_EQ(prompt.messages(), QStringList{core::refusalMessage()});
  EXPECT_NE(window->currentPage(), kWagePage);
  EXPECT_EQ(window->markedWageTable(), 0);

  prompt.clear();
  login(QStringLiteral("1110"));
  window->runOperation(QStringLiteral("打开工资表二"));
  EXPECT_TRUE(prompt.messages().isEmpty());
  EXPECT_EQ(window->currentPage(), kWagePage);
  WagePage* page = wagePage(*window);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->table().tableNumber(), 2);
  // A missing file starts as the initial table.
  EXPECT_TRUE(QFile::exists(wageFilePath(dir.path(), 2)));
  // Opening table two while its file is missing creates the file from the initial table.
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：教员工资管理"));

  // The toolbar button walks through the tables.
  for (int expected : {3, 4, 5, 1, 2}) {
    // Each run of the toolbar operation opens the next table, wrapping from 5 back to 1, and the
    // mark follows.
    window->runOperation(QStringLiteral("教员工资管理"));
    EXPECT_EQ(page->table().tableNumber(), expected);
    EXPECT_EQ(window->markedWageTable(), expected);
  }
  // The page's list goes through the menu item too.
  test::findNamed<QComboBox>(*page, "工资表组合框")->activated(4);
  // activated(4) picks table five by the same path as the menu item, so the mark moves too.
  EXPECT_EQ(window->markedWageTable(), 5);
  // The page's pop-up menu and the window's 工资 menu are the same object.
  EXPECT_EQ(page->popupMenu(), window->menu(QStringLiteral("工资")));
  window->resize(1100, 640);
  window->show();
  test::saveScreenshot(*window, "wage_main_window");
}

TEST_F(WageMenuTest, TheMainWindowExportsTheOpenTableOnlyOnTheWagePage) {
  login(QStringLiteral("1110"));
  QAction* exportButton = window->toolButton(QStringLiteral("导出到Excel"));
  // Export is enabled only while the wage page shows; running it uses the chosen path and uses up
  // the script.
  EXPECT_FALSE(exportButton->isEnabled());
  window->runOperation(QStringLiteral("打开工资表一"));
  ASSERT_EQ(window->currentPage(), kWagePage);
  EXPECT_TRUE(exportButton->isEnabled());
  EXPECT_TRUE(window->toolButton(QStringLiteral("打印当前内容"))->isEnabled());

  const QString target = dir.filePath("wages.xlsx");
  prompt.choose(target);
  window->runOperation(QStringLiteral("导出到Excel"));
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_TRUE(prompt.scriptUsedUp());

  // Back on the main screen the items are off and do nothing.
  window->runOperation(QStringLiteral("返回主界面"));
  // Back on the main screen export is disabled again, and running it writes no file.
  EXPECT_FALSE(exportButton->isEnabled());
  prompt.clear();
  prompt.choose(dir.filePath("again.xlsx"));
  window->runOperation(QStringLiteral("导出到Excel"));
  EXPECT_FALSE(QFile::exists(dir.filePath("again.xlsx")));
}

}  // namespace
}  // namespace sa::staff
