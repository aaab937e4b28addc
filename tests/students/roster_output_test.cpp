// Printing and exporting the rosters through the main window's items: on
// while a roster shows, off elsewhere; a long class roster previews on
// several pages under its heading; the export holds the headings and the rows
// as the roster shows them.
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "app/core/list_output.h"
#include "app/students/roster_leavers_page.h"
#include "app/students/roster_page.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/list_output_check.h"

namespace sa::students {
namespace {

using test::PupilRow;

// The inherited fixture supplies window, school, pages, prompt and dir. SetUp fills one class with
// 80 in-school pupils and puts one pupil in 转退表, so the class roster is long enough for several
// printed pages.
class RosterOutput : public test::RecordsWindowTest {
 protected:
  void SetUp() override {
    RecordsWindowTest::SetUp();
    // A fatal failure in the base SetUp leaves the window and school unusable, so stop before
    // touching them.
    if (HasFatalFailure()) return;
    window->resize(1100, 760);
    window->show();
    // The previews expect the heading "实验中学七（1）班", so the title turns 初中 grade 1 into 七.
    school->addClass(QStringLiteral("初中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("刘老师"));
    // Enough pupils for several printed pages; names and addresses a user
    // may type, kept exactly.
    school->addPupil(QStringLiteral("学籍表"),
                     PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("許運"), QStringLiteral("女"), QStringLiteral("1"),
                              {{QStringLiteral("StudentNumber"), QStringLiteral("0070")},
                               {QStringLiteral("HomeAddress"), QStringLiteral("O'Brien路 \"1\"号 C:\\ %1")},
                               {QStringLiteral("Telephone"), QStringLiteral("13800138000")}}));
    // Pupils 2 to 80 are named 学生02 to 学生80, zero-padded to two digits. Odd i gives 男 and even
    // gives 女. With 許運 that makes the 80 rows the first test asserts.
    for (int i = 2; i <= 80; ++i)
      school->addPupil(QStringLiteral("学籍表"),
                       PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("学生%1").arg(i, 2, 10, QLatin1Char('0')),
                                i % 2 ? QStringLiteral("男") : QStringLiteral("女"), QString::number(i)));
    // This row goes into 转退表, not 学籍表, so it stays out of the in-school roster and is the single
    // row of the leavers list.
    school->addPupil(QStringLiteral("转退表"),
                     PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("退甲"), QStringLiteral("女"), QStringLiteral("90"),
                              {{QStringLiteral("LeavingDate"), QStringLiteral("2024年10月8日")}}));
  }

  // What the roster's table shows, cell by cell.
  static QVector<QStringList> shownRows(QTableView* table) {
    QVector<QStringList> rows;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
      QStringList cells;
      // data() is read in the display role and turned to text, so the numbered column compares as
      // its decimal string.
      for (int c = 0; c < table->model()->columnCount(); ++c) cells << table->model()->index(r, c).data().toString();
      rows << cells;
    }
    return rows;
  }
  // The headings are read from the model's horizontal header data, which the export must match.
  static QStringList shownHeadings(QTableView* table) {
    QStringList out;
    for (int c = 0; c < table->model()->columnCount(); ++c)
      out << table->model()->headerData(c, Qt::Horizontal).toString();
    return out;
  }
};

TEST_F(RosterOutput, AClassRosterPrintsOnSeveralPagesAndExportsAsShown) {
  // outputItemsOff lists the disabled output items. Every item is off before a roster opens, and
  // an empty list means all of them are on.
  EXPECT_EQ(test::outputItemsOff(*window), test::allOutputItems());
  ASSERT_TRUE(window->runOperation(QStringLiteral("在校学生列表")));
  ASSERT_EQ(window->currentPage(), kInSchoolRosterPage);
  EXPECT_EQ(test::outputItemsOff(*window), QStringList());
  QTableView* table = pages->rosterPage()->table();
  // 80 is 許運 plus the 79 pupils from the loop. The pupil in 转退表 is not counted.
  ASSERT_EQ(table->model()->rowCount(), 80);

  const test::Preview preview = test::previewShown(*window, QStringLiteral("roster_print_preview"));
  ASSERT_TRUE(preview.shown);
  EXPECT_EQ(preview.title, QStringLiteral("实验中学七（1）班学生花名册"));
  // The preview title and the window heading must be the same text.
  EXPECT_EQ(preview.title, window->heading());
  EXPECT_GT(preview.pages, 1);

  // "打印当前内容" asks for the printer.
  bool printDialog = false;
  // The action runs while a modal is awaited. Checking for QPrintDialog shows that printing asks
  // for a printer rather than printing at once.
  EXPECT_TRUE(test::whileModalOpen([&] { window->toolButton(QStringLiteral("打印当前内容"))->trigger(); },
                                   [&](QWidget* w) { printDialog = w->inherits("QPrintDialog"); }));
  EXPECT_TRUE(printDialog);

  // The chosen path has no suffix. The export appends ".xlsx", which is why the message and the
  // read both use target plus ".xlsx".
  const QString target = dir.filePath("花名册");
  prompt.choose(target);
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  EXPECT_EQ(prompt.lastSuffix(), QStringLiteral("xlsx"));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("已导出到：\r\n") + target + QStringLiteral(".xlsx")});
  const sheet::Sheet book = test::readWorkbook(target + QStringLiteral(".xlsx"));
  EXPECT_EQ(book.headings, shownHeadings(table));
  EXPECT_EQ(book.headings.value(2), QStringLiteral("姓名"));
  EXPECT_EQ(book.rows, shownRows(table));
  // This finds 許運 by the 姓名 column (index 2). If the name is absent, xu equals rows.size() and the
  // ASSERT below stops the test before any indexing.
  const int xu = int(std::find_if(book.rows.cbegin(), book.rows.cend(),
                                  [](const QStringList& r) { return r.value(2) == QStringLiteral("許運"); }) -
                     book.rows.cbegin());
  ASSERT_LT(xu, book.rows.size());
  EXPECT_EQ(book.rows[xu].value(1), QStringLiteral("0070"));
  // The quotes, backslash and "%1" must reach the workbook unescaped and unsubstituted.
  EXPECT_EQ(book.rows[xu].value(5), QStringLiteral("O'Brien路 \"1\"号 C:\\ %1"));
  EXPECT_EQ(book.rows[xu].value(9), QStringLiteral("13800138000"));

  // Back on the main screen, and on a page without a list, the items are off.
  window->toolButton(QStringLiteral("返回主界面"))->trigger();
  EXPECT_EQ(test::outputItemsOff(*window), test::allOutputItems());
  // The pupil detail page shows no list, so the output items stay off there too.
  ASSERT_TRUE(window->runOperation(QStringLiteral("查看学生资料")));
  ASSERT_EQ(window->currentPage(), kPupilDetailPage);
  EXPECT_EQ(test::outputItemsOff(*window), test::allOutputItems());
}

TEST_F(RosterOutput, ASearchResultAndTheLeaversListExportWhatTheyShow) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("在校学生列表")));
  // Of the 81 names, only 許運 contains 運, so the search must narrow the table to one row.
  pages->rosterPage()->findChild<QLineEdit*>(QStringLiteral("搜索在校生编辑框"))->setText(QStringLiteral("運"));
  prompt.clear();
  pages->rosterPage()->search(SearchScope::WholeSchool);
  // The search replaces the class roster in the same table, and the export below follows it.
  ASSERT_EQ(pages->rosterPage()->table()->model()->rowCount(), 1);
  prompt.clear();
  prompt.choose(dir.filePath("search.xlsx"));
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  const sheet::Sheet found = test::readWorkbook(dir.filePath("search.xlsx"));
  ASSERT_EQ(found.rows.size(), 1);
  EXPECT_EQ(found.rows[0].value(2), QStringLiteral("許運"));

  // Switching to the leavers list turns the output items back on.
  ASSERT_TRUE(window->runOperation(QStringLiteral("转退学生列表")));
  ASSERT_EQ(window->currentPage(), kLeaversRosterPage);
  EXPECT_EQ(test::outputItemsOff(*window), QStringList());
  prompt.clear();
  prompt.choose(dir.filePath("leavers.xlsx"));
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  const sheet::Sheet leavers = test::readWorkbook(dir.filePath("leavers.xlsx"));
  EXPECT_EQ(leavers.headings, shownHeadings(pages->leaversPage()->table()));
  EXPECT_EQ(leavers.rows, shownRows(pages->leaversPage()->table()));
  ASSERT_EQ(leavers.rows.size(), 1);
  EXPECT_EQ(leavers.rows[0].value(2), QStringLiteral("退甲"));
}

TEST_F(RosterOutput, TheClassRollBookPrintsTheClassScoreSheet) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("班级学生名册")));
  ASSERT_EQ(window->currentPage(), kInSchoolRosterPage);
  // 班级学生名册 opens the same in-school page as 在校学生列表, but with the score-sheet option set. That
  // changes what the preview and the export produce.
  ASSERT_TRUE(pages->rosterPage()->scoreSheetOption());
  QTableView* table = pages->rosterPage()->table();
  const test::Preview preview = test::previewShown(*window, QStringLiteral("class_score_sheet_print_preview"));
  EXPECT_EQ(preview.title, QStringLiteral("实验中学七（1）班登分表"));
  EXPECT_GT(preview.pages, 1);

  prompt.choose(dir.filePath("登分表.xlsx"));
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  const sheet::Sheet book = test::readWorkbook(dir.filePath("登分表.xlsx"));
  // The score sheet has fixed headings: four pupil columns and three subject columns.
  EXPECT_EQ(book.headings, (QStringList{"序号", "学号", "姓名", "性别", "语文", "数学", "英语"}));
  const QVector<QStringList> shown = shownRows(table);
  ASSERT_EQ(book.rows.size(), shown.size());
  for (int r = 0; r < shown.size(); ++r)
    EXPECT_EQ(book.rows[r], (QStringList{QString::number(r + 1), shown[r][1], shown[r][2], shown[r][3], "", "", ""}));

  // The whole school is no class: the plain roster prints.
  pages->rosterPage()->showWholeSchool();
  prompt.choose(dir.filePath("全部.xlsx"));
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  EXPECT_EQ(test::readWorkbook(dir.filePath("全部.xlsx")).headings, shownHeadings(table));
}

}  // namespace
}  // namespace sa::students
