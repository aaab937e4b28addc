// The report page ranks the chosen sheet through its button and lists the
// result lines.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "app/exams/exam_operations.h"
#include "app/exams/report_page.h"
#include "app/exams/score_grid_operations.h"
#include "tests/core/main_window_fixture.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// Two candidates in one class, grade and category 理本, plus one sort rule ranking 理本 in grade 1 by
// Subject1, shown as 语文.
class ReportPageTest : public test::ExamTest {
 protected:
  void SetUp() override {
    test::qtApp();
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    sheet = make(QStringLiteral("期中"));
    // The score lists differ only in the first subject, 60 against 90, which alone decides the
    // ranking.
    candidate(sheet.table, QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("高中1年级1班"), QStringLiteral("001"), {60, 70, 80});
    candidate(sheet.table, QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("高中1年级1班"), QStringLiteral("002"), {90, 70, 80});
    exec(QStringLiteral("update %1 set GradeID=1,ClassID=1,TypeOfClass='理本'").arg(db::quoteName(sheet.table)));
    exec(QStringLiteral("insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID) values ('理本','语文','Subject1','1')"));
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
  }
  core::AppState state;
  exams::SheetRow sheet;
};

TEST_F(ReportPageTest, RankingTheChosenSheetListsItsResultLines) {
  ReportPage page(state, prompt);
  page.resize(900, 500);
  page.show();
  QStringList statuses;
  // Collects every status text; exactly one is expected after ranking.
  page.onStatus = [&](const QString& text) { statuses << text; };
  page.open();
  // Before a sheet is chosen, the button only prompts.
  QTest::mouseClick(test::findNamed<QPushButton>(page, "成绩排序按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.last().text, QStringLiteral("  请选择需要处理的登分表"));
  auto* sheets = test::findNamed<QComboBox>(page, "报表登分表名称组合框");
  sheets->setCurrentIndex(sheets->findText(QStringLiteral("2601期中")));
  // Ranking asks whether to convert first; the scripted no skips that step.
  prompt.answer(false);  // no conversion first
  QTest::mouseClick(test::findNamed<QPushButton>(page, "成绩排序按钮"), Qt::LeftButton);
  auto* list = test::findNamed<QTreeWidget>(page, "报表统计超级列表框2");
  QStringList lines;
  for (int i = 0; i < list->topLevelItemCount(); ++i) lines << list->topLevelItem(i)->text(0);
  // One line for the category, one for the class, then a final line for the whole run.
  EXPECT_EQ(lines, (QStringList{"理本排序成功！", "高中1年级1班排序成功！", "所有排序任务顺利完成。"}));
  EXPECT_EQ(test::findNamed<QLabel>(page, "报表标题标签")->text(), QStringLiteral("2601期中成绩排序"));
  EXPECT_EQ(statuses, QStringList{QStringLiteral("    当前状态：成绩排序")});
  // Ranked by Subject1, 乙's 90 beats 甲's 60, so 乙 is first in grade and class (11) and 甲 second
  // (22).
  EXPECT_EQ(rows(sheet.table, QStringLiteral("concat(name,GradePlace,ClassPlace)")), (QStringList{"甲22", "乙11"}));
  test::saveScreenshot(page, QStringLiteral("report-ranking"));
}

// From the menu: the report page on page 12; its class-average button opens
// page 8, whose double-clicked class opens the score grid (page 4) on it.
class ReportMenu : public test::MainWindowTest {};

TEST_F(ReportMenu, ClassAveragesLeadToTheClassesScores) {
  // Two classes in grade 1; the only pupil is in class 2, with MidTerm1 88.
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
  window->runOperation(QStringLiteral("分析报表统计"));
  // The operation switches the main window to the report page on page 12.
  ASSERT_EQ(window->currentPage(), 12);
  auto* averages = window->page(12)->findChild<QPushButton*>(QStringLiteral("班级平均成绩按钮"));
  ASSERT_NE(averages, nullptr);
  QTest::mouseClick(averages, Qt::LeftButton);
  ASSERT_EQ(window->currentPage(), 8);
  auto* list = window->page(8)->findChild<QTreeWidget*>(QStringLiteral("平均成绩列表框"));
  ASSERT_NE(list, nullptr);
  // One row per class; row 1 is 高中1年级2班, whose single pupil's 88 averages to 88.00.
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("88.00"));
  // Double-clicks the centre of row 1's rect in the viewport, where the list receives item clicks.
  test::doubleClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
  EXPECT_EQ(window->currentPage(), 4);
  auto* classes = window->page(4)->findChild<QComboBox*>(QStringLiteral("成绩表班级组合框"));
  ASSERT_NE(classes, nullptr);
  // The score grid opens with the double-clicked class chosen.
  EXPECT_EQ(classes->currentText(), QStringLiteral("高中1年级2班"));
}

}  // namespace
}  // namespace sa::exams
