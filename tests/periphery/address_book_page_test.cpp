// The address-book page in a real main window: opening both books from the
// menu, the level rules, searching, "全部显示", the operator chooser and
// copying a cell or a whole entry.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/periphery/address_book_operations.h"
#include "app/periphery/address_book_page.h"
#include "tests/core/main_window_fixture.h"
#include "tests/periphery/address_book_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::periphery {
namespace {

// The window is shown but nobody is logged in. Each test logs in at the level it needs before
// opening a book.
class AddressBookPageTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    test::insertAddressBook(db);
    registerAddressBookOperations(*window, state, prompt);
    window->resize(1100, 560);
    window->show();
    page = addressBookPage(*window);
    ASSERT_NE(page, nullptr);
  }

  template <typename T>
  T* find(const char* name) { return test::findNamed<T>(*page, name); }
  QTableWidget* list() { return find<QTableWidget>("通讯录超级列表框"); }
  QStringList listedNames() {
    QStringList names;
    // Reads column 0 of each row through item(r, 0); every listed row is expected to carry an item
    // there.
    for (int r = 0; r < list()->rowCount(); ++r) names << list()->item(r, 0)->text();
    return names;
  }
  // A failed ASSERT in this void helper returns only from the helper, so the test goes on and
  // fails at its next check.
  void open(const char* menuItem) {
    QAction* action = item(menuItem);
    ASSERT_NE(action, nullptr);
    action->trigger();
  }
  // Field indexes a listed column by position. The operator indexes used here are 0 for equals, 1
  // for contains and 2 for empty-or-null. The search itself runs on the button click.
  void searchFor(int field, int op, const QString& keyword) {
    find<QComboBox>("通讯录字段组合框")->setCurrentIndex(field);
    find<QComboBox>("通讯录操作符组合框")->setCurrentIndex(op);
    find<QLineEdit>("通讯录搜寻关键词编辑框")->setText(keyword);
    QTest::mouseClick(find<QPushButton>("通讯录搜索按钮"), Qt::LeftButton);
  }
  // Gives the centre of the cell's rectangle in viewport coordinates, which is what a mouse click
  // sent to list()->viewport() expects.
  QPoint cellCentre(int row, int column) { return list()->visualRect(list()->model()->index(row, column)).center(); }
  // A single click acts once the double-click time has passed.
  void waitForClick() { QTest::qWait(QApplication::doubleClickInterval() + 100); }

  AddressBookPage* page = nullptr;
};

TEST_F(AddressBookPageTest, SchoolBookOpensFromTheMenu) {
  login("1100");
  // An old text is set first, so the check of part 2 below proves that opening the book replaced
  // it.
  window->setStatusText(2, "旧状态");
  open("学校通讯录");
  EXPECT_EQ(window->currentPage(), kAddressBookPage);
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(listedNames(), test::addressBookNames().mid(0, 3));
  // Column 9 of the headmaster's row shows the stored text, percent sign included.
  EXPECT_EQ(list()->item(0, 9)->text(), "满分100%合格");
  for (int c = 0; c < kAddressBookColumnCount; ++c)
    EXPECT_EQ(list()->horizontalHeaderItem(c)->text(), addressBookCaptions()[c]);
  EXPECT_EQ(find<QLabel>("通讯录标签")->text(), "▁▂▃▄▅▆▇█ 实验中学通讯录 ▉▇▆▅▄▃▂▁");
  EXPECT_EQ(window->statusText(2), "   实验中学通讯录");
  EXPECT_EQ(window->statusText(3), "   提示：选择操作符可进行精确或模糊搜索");

  auto* fields = find<QComboBox>("通讯录字段组合框");
  auto* columns = find<QComboBox>("通讯录字段组合框2");
  EXPECT_EQ(fields->count(), kAddressBookColumnCount);
  EXPECT_EQ(fields->currentText(), "姓名");
  EXPECT_FALSE(columns->isVisible());
  // The hidden chooser holds all twelve listing columns, including the two that are not shown,
  // while the field chooser holds only the shown ones.
  EXPECT_EQ(columns->count(), 12);
  EXPECT_EQ(columns->currentText(), "Name");
  EXPECT_EQ(find<QComboBox>("通讯录操作符组合框")->currentText(), "等于");
  EXPECT_FALSE(find<QCheckBox>("通讯录全部显示选择框")->isVisible());
  EXPECT_TRUE(find<QGroupBox>("通讯录搜索分组框")->isVisible());
  EXPECT_TRUE(page->bookOpen());
  // The columns are fitted to their contents, not left at one width.
  EXPECT_GT(list()->columnWidth(8), list()->columnWidth(1));

  // Choosing a field moves the hidden column chooser along.
  fields->setCurrentIndex(1);
  // Field 1 pairs with the second listing column, so the hidden chooser follows to "Position".
  EXPECT_EQ(columns->currentText(), "Position");
  test::saveScreenshot(*window, "address_book_school");
}

TEST_F(AddressBookPageTest, BureauBookNeedsLevel1110) {
  login("1100");
  // The hidden menu item reached anyway: the handler refuses by itself.
  EXPECT_TRUE(window->runOperation("教育局通讯录"));
  EXPECT_EQ(prompt.messages(), QStringList{core::refusalMessage()});
  EXPECT_NE(window->currentPage(), kAddressBookPage);
  EXPECT_EQ(list()->rowCount(), 0);

  // Cleared before logging in again, so the later empty check covers only the second opening.
  prompt.clear();
  login("1110");
  open("教育局通讯录");
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(window->currentPage(), kAddressBookPage);
  EXPECT_EQ(listedNames(), test::addressBookNames().mid(3));
}

TEST_F(AddressBookPageTest, SearchThenShowAll) {
  struct Case {
    const char* level;
    QStringList found;
    QStringList afterShowAll;
  };
  const QStringList all = test::addressBookNames();
  // At level 1110 a search reaches both books and "全部显示" lists all entries. At 1100 both stay
  // inside the school book.
  const Case cases[] = {{"1110", {"张校长", "王局长"}, all}, {"1100", {"张校长"}, all.mid(0, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    prompt.clear();
    login(c.level);
    open("学校通讯录");
    auto* showAll = find<QCheckBox>("通讯录全部显示选择框");

    // "职务" contains "长": the search covers the whole table as the level allows.
    searchFor(1, 1, "长");
    EXPECT_EQ(listedNames(), c.found);
    EXPECT_TRUE(prompt.shown().empty());
    // After a search the page no longer counts as showing the book, and the show-all box appears
    // unchecked.
    EXPECT_FALSE(page->bookOpen());
    EXPECT_TRUE(page->searchShown());
    EXPECT_TRUE(showAll->isVisible());
    EXPECT_FALSE(showAll->isChecked());
    if (QString(c.level) == "1110") test::saveScreenshot(*window, "address_book_search");

    // Clicking the box lists everything the level allows, leaves the search state and hides the
    // box again.
    QTest::mouseClick(showAll, Qt::LeftButton);
    EXPECT_EQ(listedNames(), c.afterShowAll);
    EXPECT_FALSE(page->searchShown());
    EXPECT_FALSE(showAll->isVisible());
  }
}

TEST_F(AddressBookPageTest, OperatorAndKeywordBox) {
  login("1111");
  open("学校通讯录");
  auto* keyword = find<QLineEdit>("通讯录搜寻关键词编辑框");
  auto* op = find<QComboBox>("通讯录操作符组合框");
  EXPECT_EQ(op->count(), 3);

  // An empty keyword stops the search and keeps the book.
  searchFor(0, 0, "");
  EXPECT_EQ(prompt.messages(), QStringList{" 请输入搜索关键词"});
  EXPECT_TRUE(page->bookOpen());
  EXPECT_EQ(list()->rowCount(), 3);

  // "为空或NULL" needs no keyword; its box is disabled while chosen.
  prompt.clear();
  // Operator 2 with field 1 finds the entries whose position is empty or NULL. At level 1111 that
  // covers both books.
  searchFor(1, 2, "");
  EXPECT_FALSE(keyword->isEnabled());
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(listedNames(), (QStringList{"許運", "赵科长"}));
  op->setCurrentIndex(1);
  EXPECT_TRUE(keyword->isEnabled());

  // Nothing found: the message, an empty list, and "全部显示" to come back.
  searchFor(0, 1, "%");
  EXPECT_EQ(prompt.messages(), QStringList{" 找不到有关的的数据，请换个条件查询"});
  EXPECT_EQ(list()->rowCount(), 0);
  EXPECT_TRUE(find<QCheckBox>("通讯录全部显示选择框")->isVisible());

  // Opening a book again resets the search bar.
  open("学校通讯录");
  EXPECT_EQ(op->currentIndex(), 0);
  EXPECT_TRUE(keyword->isEnabled());
  EXPECT_FALSE(find<QCheckBox>("通讯录全部显示选择框")->isVisible());
}

TEST_F(AddressBookPageTest, FailedSearchLeavesThePageAsItWas) {
  login("1111");
  open("学校通讯录");
  // Renaming the table makes the next query fail. The checks below show the page keeps its book
  // state and its twelve stored columns rather than taking on a half-done search.
  exec("rename table 通讯录 to 通讯录旧");
  searchFor(0, 0, "张校长");
  EXPECT_EQ(prompt.messages(), QStringList{"连接数据库失败"});
  EXPECT_EQ(list()->rowCount(), 0);
  EXPECT_TRUE(page->bookOpen());
  EXPECT_FALSE(page->searchShown());
  EXPECT_FALSE(find<QCheckBox>("通讯录全部显示选择框")->isVisible());
  EXPECT_EQ(find<QComboBox>("通讯录字段组合框2")->count(), 12);
}

TEST_F(AddressBookPageTest, ClickCopiesCellDoubleClickCopiesEntry) {
  login("1100");
  open("学校通讯录");
  QClipboard* clipboard = QGuiApplication::clipboard();

  // Column 5 holds the mobile number. The wait is needed because the single click acts only after
  // the double-click interval has passed.
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cellCentre(0, 5));
  waitForClick();
  EXPECT_EQ(clipboard->text(), "13905791101");
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.last().text, "13905791101 已被复制到剪贴板。");
  EXPECT_EQ(prompt.last().title, "提示");
  EXPECT_EQ(prompt.last().icon, ui::Icon::Information);

  // A double click copies the entry only, not the clicked cell first.
  prompt.clear();
  // The copied entry is each caption, a colon, the value and two spaces, in column order. Empty
  // values are kept as bare "caption:".
  test::doubleClick(list()->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
  waitForClick();
  EXPECT_EQ(clipboard->text(), "姓名:O'Brien  职务:外教  办电:  家电:  小灵通:  手机:  虚拟网:  工作单位:本校  "
                               "电子信箱:a_b@school.example  其他信息:满分1000  ");
  EXPECT_EQ(prompt.messages(), QStringList{"O'Brien的信息已被复制。"});

  // Without a selected row a double click does nothing.
  prompt.clear();
  list()->clearSelection();
  list()->setCurrentItem(nullptr);
  // copyEntry is called directly, since a double click on the cleared list would select a row
  // again.
  page->copyEntry();
  EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(AddressBookPageTest, ThousandsOfRowsFillQuickly) {
  // Adds 4000 rows from a sequence of 1 to 4000, all marked '否' so they belong to the school book.
  // Together with the three fixture rows that makes 4003, and ordering by ID puts 联系人4000 last.
  exec("insert into 通讯录 (Name, Position, Mobile, WorkPlace, Higher) "
       "select concat('联系人', seq), '教师', concat('139', lpad(seq, 8, '0')), '本校', '否' from seq_1_to_4000");
  login("1100");
  QElapsedTimer timer;
  timer.start();
  open("学校通讯录");
  const qint64 ms = timer.elapsed();
  EXPECT_EQ(list()->rowCount(), 4003);
  EXPECT_EQ(list()->item(4002, 0)->text(), "联系人4000");
  // The bound covers opening the book and filling the list, measured with the timer started just
  // before.
  EXPECT_LT(ms, 5000) << ms << " ms";
}

}  // namespace
}  // namespace sa::periphery
