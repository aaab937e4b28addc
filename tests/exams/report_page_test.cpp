// The report page ranks the chosen sheet through its button and lists the
// result lines.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "app/exams/report_page.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

class ReportPageTest : public test::ExamTest {
 protected:
  void SetUp() override {
    test::qtApp();
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    sheet = make(QStringLiteral("期中"));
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
  page.onStatus = [&](const QString& text) { statuses << text; };
  page.open();
  QTest::mouseClick(test::findNamed<QPushButton>(page, "成绩排序按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.last().text, QStringLiteral("  请选择需要处理的登分表"));
  auto* sheets = test::findNamed<QComboBox>(page, "报表登分表名称组合框");
  sheets->setCurrentIndex(sheets->findText(QStringLiteral("2601期中")));
  prompt.answer(false);  // no conversion first
  QTest::mouseClick(test::findNamed<QPushButton>(page, "成绩排序按钮"), Qt::LeftButton);
  auto* list = test::findNamed<QTreeWidget>(page, "报表统计超级列表框2");
  QStringList lines;
  for (int i = 0; i < list->topLevelItemCount(); ++i) lines << list->topLevelItem(i)->text(0);
  EXPECT_EQ(lines, (QStringList{"理本排序成功！", "高中1年级1班排序成功！", "所有排序任务顺利完成。"}));
  EXPECT_EQ(test::findNamed<QLabel>(page, "报表标题标签")->text(), QStringLiteral("2601期中成绩排序"));
  EXPECT_EQ(statuses, QStringList{QStringLiteral("    当前状态：成绩排序")});
  EXPECT_EQ(rows(sheet.table, QStringLiteral("concat(name,GradePlace,ClassPlace)")), (QStringList{"甲22", "乙11"}));
  test::saveScreenshot(page, QStringLiteral("report-ranking"));
}

}  // namespace
}  // namespace sa::exams
