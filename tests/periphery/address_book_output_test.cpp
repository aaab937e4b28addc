// Printing and exporting an address book through the main window's items:
// on while the book shows, under the book's heading, and the entries listed
// (a search's result when one is shown) in the workbook exactly.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/periphery/address_book_operations.h"
#include "app/periphery/address_book_page.h"
#include "tests/core/main_window_fixture.h"
#include "tests/periphery/address_book_fixture.h"
#include "tests/support/list_output_check.h"
#include "tests/support/widget_helpers.h"

namespace sa::periphery {
namespace {

// Each test starts from the same state: the address-book rows inserted, the operations registered,
// the window shown at a fixed size and logged in at level "1111". SetUp stops early when the base
// setup failed fatally, so nothing is registered on a window that was not built.
class AddressBookOutput : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    test::insertAddressBook(db);
    registerAddressBookOperations(*window, state, prompt);
    window->resize(1100, 560);
    window->show();
    login(QStringLiteral("1111"));
    page = addressBookPage(*window);
    ASSERT_NE(page, nullptr);
  }
  // Collects cell c of every row. QStringList::value returns an empty string for a row shorter
  // than c + 1, so a short row shows up as "" in the comparison instead of failing out of range.
  QStringList column(const sheet::Sheet& book, int c) {
    QStringList out;
    for (const QStringList& r : book.rows) out << r.value(c);
    return out;
  }
  AddressBookPage* page = nullptr;
};

TEST_F(AddressBookOutput, TheSchoolBookPrintsAndExportsItsEntries) {
  window->runOperation(QStringLiteral("学校通讯录"));
  ASSERT_EQ(window->currentPage(), kAddressBookPage);
  // An empty list of switched-off output items means printing and exporting are both available
  // while the book is shown.
  EXPECT_EQ(test::outputItemsOff(*window), QStringList());

  const test::Preview preview = test::previewShown(*window, QStringLiteral("address_book_print_preview"));
  ASSERT_TRUE(preview.shown);
  EXPECT_EQ(preview.title, QStringLiteral("实验中学通讯录"));

  // The prompt is given the save path before the export button fires, so the file dialog the
  // export opens answers with it.
  prompt.choose(dir.filePath("通讯录.xlsx"));
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  const sheet::Sheet book = test::readWorkbook(dir.filePath("通讯录.xlsx"));
  QTableWidget* list = page->list();
  ASSERT_EQ(book.headings.size(), list->columnCount());
  for (int c = 0; c < list->columnCount(); ++c) EXPECT_EQ(book.headings[c], list->horizontalHeaderItem(c)->text());
  // Only the first three names are expected: the school book holds the first three entries of the
  // fixture's list.
  EXPECT_EQ(column(book, 0), test::addressBookNames().mid(0, 3));
  // Only as many cells as headmasterCells holds are compared, so further columns in the workbook
  // row do not affect the check.
  EXPECT_EQ(book.rows.value(0).mid(0, test::headmasterCells().size()), test::headmasterCells());

  // After a search only the entries found.
  test::findNamed<QComboBox>(*page, "通讯录字段组合框")->setCurrentIndex(0);
  test::findNamed<QComboBox>(*page, "通讯录操作符组合框")->setCurrentIndex(1);  // contains
  test::findNamed<QLineEdit>(*page, "通讯录搜寻关键词编辑框")->setText(QStringLiteral("運"));
  QTest::mouseClick(test::findNamed<QPushButton>(*page, "通讯录搜索按钮"), Qt::LeftButton);
  // The search must narrow the list to one row first; otherwise the second export could not tell a
  // filtered export from a full one.
  ASSERT_EQ(list->rowCount(), 1);
  prompt.choose(dir.filePath("found.xlsx"));
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  EXPECT_EQ(column(test::readWorkbook(dir.filePath("found.xlsx")), 0), QStringList{QStringLiteral("許運")});
}

}  // namespace
}  // namespace sa::periphery
