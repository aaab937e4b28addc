// Printing and exporting the score views through the main window's items:
// the report page with nothing listed says so, the class averages (page 8)
// and a class's score grid (page 4) export what they show.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "app/core/list_output.h"
#include "app/exams/exam_operations.h"
#include "app/exams/score_grid_operations.h"
#include "tests/core/main_window_fixture.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/list_output_check.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// Checks printing and exporting on three main-window pages: the analysis report page with nothing
// listed, class averages on page 8 and one class's score grid on page 4. SetUp adds two grade-1
// classes and one pupil with MidTerm1 of 88 in the second class. It then registers the score-grid
// and exam operations on the window, logs in, sizes the window and shows it. exported() sets a
// file path as the prompt's next chosen file, triggers the export tool button and reads the
// workbook back. A test can then compare the written headings and rows with what the page's
// widgets show.
class ScoreViewsOutput : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    test::SchoolFixture school{db};
    school.addClass(QStringLiteral("高中1年级1班"), QStringLiteral("1"), QStringLiteral("1"));
    school.addClass(QStringLiteral("高中1年级2班"), QStringLiteral("1"), QStringLiteral("2"));
    school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("高中1年级2班"), QStringLiteral("甲"), QStringLiteral("男"),
                                                            QStringLiteral("7"), {{QStringLiteral("MidTerm1"), QStringLiteral("88")}}));
    registerScoreGridOperations(*window, state, prompt);
    registerExamOperations(*window, state, prompt);
    login(QStringLiteral("1111"));
    window->resize(1000, 700);
    window->show();
  }
  // The workbook the export item writes for the page shown.
  sheet::Sheet exported(const QString& name) {
    // The path is set before the trigger so that the export's file question gets it as its answer.
    prompt.choose(dir.filePath(name));
    window->toolButton(QStringLiteral("导出到Excel"))->trigger();
    return test::readWorkbook(dir.filePath(name));
  }
};

TEST_F(ScoreViewsOutput, TheAnalysisPagesAndTheScoreGridExportWhatTheyShow) {
  window->runOperation(QStringLiteral("分析报表统计"));
  ASSERT_EQ(window->currentPage(), 12);
  // An empty list from outputItemsOff means neither output item is switched off on page 12.
  EXPECT_EQ(test::outputItemsOff(*window), QStringList());
  // No sheet worked on yet: nothing listed, nothing printed or written.
  prompt.clear();
  window->toolButton(QStringLiteral("打印预览"))->trigger();
  window->toolButton(QStringLiteral("导出到Excel"))->trigger();
  // Print runs before export, so the two notices come in that order, and neither produces output.
  EXPECT_EQ(prompt.messages(), (QStringList{core::nothingToPrintText(), core::nothingToExportText()}));

  QTest::mouseClick(test::findNamed<QPushButton>(*window->page(12), "班级平均成绩按钮"), Qt::LeftButton);
  ASSERT_EQ(window->currentPage(), 8);
  EXPECT_EQ(test::outputItemsOff(*window), QStringList());
  auto* list = test::findNamed<QTreeWidget>(*window->page(8), "平均成绩列表框");
  const sheet::Sheet averages = exported(QStringLiteral("averages.xlsx"));
  ASSERT_EQ(averages.headings.size(), list->columnCount());
  for (int c = 0; c < list->columnCount(); ++c) EXPECT_EQ(averages.headings[c], list->headerItem()->text(c));
  // There is one row per class. The second row holds the only pupil, whose 88 is written as 88.00.
  ASSERT_EQ(averages.rows.size(), 2);
  EXPECT_EQ(averages.rows[1].value(1), QStringLiteral("88.00"));
  const test::Preview preview = test::previewShown(*window, QStringLiteral("class_average_print_preview"));
  EXPECT_EQ(preview.title, test::findNamed<QLabel>(*window->page(8), "平均成绩标题标签")->text());

  // Double-clicking the centre of the second class's row opens that class's score grid on page 4.
  test::doubleClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
  ASSERT_EQ(window->currentPage(), 4);
  EXPECT_EQ(test::outputItemsOff(*window), QStringList());
  auto* grid = test::findNamed<QTableWidget>(*window->page(4), "成绩表格");
  const sheet::Sheet scores = exported(QStringLiteral("scores.xlsx"));
  QStringList headings;
  // Hidden grid columns are left out of the expected headings, so the export must match only the
  // visible columns.
  for (int c = 0; c < grid->columnCount(); ++c)
    if (!grid->isColumnHidden(c)) headings << grid->horizontalHeaderItem(c)->text();
  EXPECT_EQ(scores.headings, headings);
  // The class holds one pupil, so one row is written, containing the name and the 88 score.
  ASSERT_EQ(scores.rows.size(), 1);
  EXPECT_TRUE(scores.rows[0].contains(QStringLiteral("甲")));
  EXPECT_TRUE(scores.rows[0].contains(QStringLiteral("88")));
  EXPECT_EQ(test::previewShown(*window, QStringLiteral("score_grid_print_preview")).title, window->heading());
}

}  // namespace
}  // namespace sa::exams
