// Printing and exporting the staff lists through the main window's items:
// on while a list shows, the preview under the list's title, the workbook
// with the headings and rows shown, and an empty list said so.
#include <gtest/gtest.h>

#include <QTableWidget>

#include "app/core/list_output.h"
#include "app/staff/staff_operations.h"
#include "tests/core/main_window_fixture.h"
#include "tests/support/list_output_check.h"

namespace sa::staff {
namespace {

class StaffListOutput : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    window->resize(1100, 760);
    window->show();
    // Registration comes first; StaffPages::of is read only afterwards, and the assertion stops
    // every test in the fixture if it returns null.
    registerStaffOperations(*window, state, prompt);
    pages = StaffPages::of(*window);
    ASSERT_NE(pages, nullptr);
    login(QStringLiteral("1110"));
    // The first row carries a backslash, single quotes, a literal %1 and a mobile number with a
    // leading zero; the cell-by-cell comparison in the export test requires each to reach the
    // workbook exactly as the table shows it.
    ASSERT_TRUE(db.execute(QStringLiteral(
        "insert into 教员表 (ID,Name,Sex,Nationality,Birthday,JobTitle,Office,MobilePhoneNumber,HomeAddress) values "
        "(1,'張運','男','汉族','1968年3月5日','中教高级','教务处','013900000001','C:\\\\家 \\'%1\\''),"
        "(2,'李明','女','回族','1975年6月1日','中教一级','总务处','13900000002','-')")))
        << db.lastError().toStdString();
  }

  StaffPages* pages = nullptr;
};

TEST_F(StaffListOutput, TheInServiceListPrintsAndExportsAsShown) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("在职教员列表")));
  ASSERT_EQ(window->currentPage(), kStaffListPage);
  // While a list page is current, none of the output items may be switched off; an empty list
  // means all of them are on.
  EXPECT_EQ(test::outputItemsOff(*window), QStringList());
  QTableWidget* table = pages->listPage()->table();
  ASSERT_EQ(table->rowCount(), 2);

  const test::Preview preview = test::previewShown(*window, QStringLiteral("staff_list_print_preview"));
  ASSERT_TRUE(preview.shown);
  EXPECT_EQ(preview.title, pages->listPage()->titleText());
  EXPECT_EQ(preview.pages, 1);

  // The prompt is scripted with an .xls name, yet the workbook is read from the .xlsx path, so the
  // export is expected to save under the .xlsx suffix.
  prompt.choose(dir.filePath("教员.xls"));
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  const sheet::Sheet book = test::readWorkbook(dir.filePath("教员.xlsx"));
  QStringList headings;
  // Headings are taken only from visible columns, the same filter used for each row below, so
  // hidden columns must not appear in the workbook.
  for (int c = 0; c < table->columnCount(); ++c)
    if (!table->isColumnHidden(c)) headings << table->horizontalHeaderItem(c)->text();
  EXPECT_EQ(book.headings, headings);
  ASSERT_EQ(book.rows.size(), 2);
  for (int r = 0; r < 2; ++r) {
    QStringList shown;
    for (int c = 0; c < table->columnCount(); ++c)
      if (!table->isColumnHidden(c)) shown << (table->item(r, c) ? table->item(r, c)->text() : QString());
    EXPECT_EQ(book.rows[r], shown);
  }
  // The row order in the workbook is not assumed; whichever row holds 張運 is the one checked for
  // its title.
  const QStringList zhang = book.rows[0].contains(QStringLiteral("張運")) ? book.rows[0] : book.rows[1];
  EXPECT_TRUE(zhang.contains(QStringLiteral("張運"))) << zhang.join('|').toStdString();
  EXPECT_TRUE(zhang.contains(QStringLiteral("中教高级"))) << zhang.join('|').toStdString();

  window->toolButton(QStringLiteral("返回主界面"))->trigger();
  // Back on the main page, every output item is off again.
  EXPECT_EQ(test::outputItemsOff(*window), test::allOutputItems());
}

TEST_F(StaffListOutput, AnEmptyListIsSaidSoInsteadOfPrinted) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("退休教员列表")));
  ASSERT_EQ(window->currentPage(), kStaffListPage);
  prompt.clear();
  // whileModalOpen returning false means the preview opened no modal window for the empty retired
  // list.
  EXPECT_FALSE(test::whileModalOpen([&] { window->toolButton(QStringLiteral("打印预览"))->trigger(); }, [](QWidget*) {}));
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  // Exactly these two messages, in the order the two items were triggered.
  EXPECT_EQ(prompt.messages(), (QStringList{core::nothingToPrintText(), core::nothingToExportText()}));
  EXPECT_EQ(prompt.unscripted(), 0);
}

}  // namespace
}  // namespace sa::staff
