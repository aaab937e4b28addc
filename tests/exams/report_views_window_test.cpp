// The report page's views on a ranked sheet, driven as a user drives them:
// the analysis is built on the way (or the full marks asked for first), the
// two analysis views fill the list and draw their charts, the score report
// sorts on header clicks and the search results do not; page 8 shows the
// class averages and hands a double-clicked class on.
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/exams/analysis_charts.h"
#include "app/exams/class_average_page.h"
#include "app/exams/report_page.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// Each test starts from ten candidates on one sheet, with totals, sort rules and full marks set,
// and drives the report page on it.
class ReportViewsTest : public test::ExamTest {
 protected:
  void SetUp() override {
    test::qtApp();
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    sheet = make(QStringLiteral("期中"));
    const QString t = db::quoteName(sheet.table);
    const char* names[] = {"赵一", "钱二", "孙三", "李四", "周五", "吴六", "郑七", "王八", "冯九", "陈十"};
    // The first six go to class 1 (理本), the last four to class 2 (文本); scores are 95-6i, 88-3i and
    // 60+2i, except 孙三 (i=2) whose third score is 0. Example: 赵一 has 95+88+60=243 and 孙三
    // 83+82+0=165.
    for (int i = 0; i < 10; ++i) {
      const bool first = i < 6;
      candidate(sheet.table, QString::number(i + 1), QString::fromUtf8(names[i]),
                first ? QStringLiteral("高中1年级1班") : QStringLiteral("高中1年级2班"), QString::number(100 + i),
                {double(95 - i * 6), double(88 - i * 3), i == 2 ? 0.0 : double(60 + i * 2)});
    }
    exec(QStringLiteral("update %1 set GradeID=1,ClassID=1,TypeOfClass='理本',LastPlace=ID-1380 where class='高中1年级1班'").arg(t));
    exec(QStringLiteral("update %1 set GradeID=1,ClassID=2,TypeOfClass='文本' where class='高中1年级2班'").arg(t));
    // Names Total1 as 总分 and sets the subject-1 teacher and the tutor that the analysis views show
    // in column 9.
    exec(QStringLiteral("update 班级表 set Total1='总分',Subject1T='张老师',ClassTutor='王班主任' where Class like '高中%'"));
    for (const char* cls : {"高中1年级1班", "高中1年级2班"})
      exec(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Description,Class) values "
                          "('Total1','+Subject1+Subject2+Subject3','总分=+语文+数学+英语','%1')")
               .arg(QString::fromUtf8(cls)));
    // Each category ranks by Total1 and gets full marks of 100 per subject and 300 in total;
    // deleting one category's row triggers the full-marks question.
    for (const char* category : {"理本", "文本"}) {
      exec(QStringLiteral("insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID) values ('%1','总分','Total1','1')")
               .arg(QString::fromUtf8(category)));
      exec(QStringLiteral("insert into 最高分记录 (TypeOfClass,TestName,Subject1,Subject2,Subject3,Total1) values "
                          "('%1','%2','100','100','100','300')")
               .arg(QString::fromUtf8(category), sheet.table));
    }
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.appDir = dir.path();
    state.subjectCount = 3;
  }
  // The page on the ranked sheet.
  void openRanked(ReportPage& page) {
    page.resize(1200, 560);
    page.show();
    page.onStatus = [this](const QString& text) { statuses << text; };
    page.open();
    page.chooseSheet(sheet.table);
    prompt.answer(false);  // no conversion before the totals
    // On failure the last prompt's text is printed, so the reason ranking stopped is shown.
    ASSERT_TRUE(page.rank().allRanked) << prompt.last().text.toStdString();
    // Clears the prompts from ranking so each test sees only its own.
    prompt.clear();
  }
  QTreeWidget* list(ReportPage& page) { return test::findNamed<QTreeWidget>(page, "报表统计超级列表框2"); }
  QStringList column(ReportPage& page, int c) {
    QStringList out;
    QTreeWidget* l = list(page);
    for (int i = 0; i < l->topLevelItemCount(); ++i) out << l->topLevelItem(i)->text(c);
    return out;
  }
  void clickHeader(ReportPage& page, int section) {
    QHeaderView* h = list(page)->header();
    // Clicks 4 px inside the section at mid-height on the header's viewport, where header clicks
    // are handled.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + 4, h->height() / 2));
  }

  core::AppState state;
  SheetRow sheet;
  QTemporaryDir dir;
  QStringList statuses;
};

TEST_F(ReportViewsTest, AnalysisViewsBuildTheAnalysisAndFillTheList) {
  ReportPage page(state, prompt);
  // Before a sheet is chosen, 分析一 only prompts.
  QTest::mouseClick(test::findNamed<QPushButton>(page, "分析一按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.last().text, QStringLiteral("  请选择需要处理的登分表"));
  openRanked(page);
  QTest::mouseClick(test::findNamed<QPushButton>(page, "分析一按钮"), Qt::LeftButton);
  ASSERT_EQ(page.view(), ReportPage::View::Subjects) << prompt.last().text.toStdString();
  // No prompt at all: with full marks set, the analysis is built without asking.
  EXPECT_TRUE(prompt.shown().empty()) << prompt.last().text.toStdString();
  EXPECT_EQ(test::findNamed<QLabel>(page, "报表标题标签")->text(), QStringLiteral("2601期中分析一"));
  EXPECT_TRUE(list(page)->isColumnHidden(0));
  EXPECT_TRUE(statuses.contains(QStringLiteral("  正在把从数据库数据写入列表框，请稍等......")));
  // Per subject: the 理本 heading and class 1, the 文本 heading and class 2.
  EXPECT_EQ(column(page, 3), (QStringList{"理本", "一(1)", "文本", "一(2)", "理本", "一(1)", "文本", "一(2)", "理本", "一(1)",
                                          "文本", "一(2)"}));
  // A category of one class: no distance to its own average.
  EXPECT_EQ(column(page, 8)[1], QStringLiteral("0.00"));
  EXPECT_EQ(column(page, 9)[1], QStringLiteral("张老师"));
  test::saveScreenshot(page, QStringLiteral("report-analysis-one"));

  // The cast checks that the returned widget is the chart window; qWait lets it paint before the
  // screenshot.
  auto* charts = qobject_cast<AnalysisChartWindow*>(page.openCharts());
  ASSERT_NE(charts, nullptr);
  QTest::qWait(50);
  test::saveScreenshot(*charts, QStringLiteral("report-analysis-chart"));
  const QString png = dir.filePath(QStringLiteral("chart.png"));
  // Scripts the file dialog's answer; the dialog must have asked for a png suffix.
  prompt.choose(png);
  QTest::mouseClick(test::findNamed<QPushButton>(*charts, "保存图片按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.lastSuffix(), QStringLiteral("png"));
  QImage saved(png);
  EXPECT_FALSE(saved.isNull());
  // A width over 400 shows a drawn chart was saved, not an empty image.
  EXPECT_GT(saved.width(), 400);

  QTest::mouseClick(test::findNamed<QPushButton>(page, "分析二按钮"), Qt::LeftButton);
  ASSERT_EQ(page.view(), ReportPage::View::Totals);
  EXPECT_EQ(test::findNamed<QLabel>(page, "报表标题标签")->text(), QStringLiteral("2601期中分析二"));
  EXPECT_EQ(list(page)->headerItem()->text(12), QStringLiteral("前10"));
  // One total, 总分, repeated on the two category heading rows and the two class rows.
  EXPECT_EQ(column(page, 4), (QStringList{"总分", "总分", "总分", "总分"}));
  EXPECT_EQ(column(page, 9)[1], QStringLiteral("王班主任"));
  EXPECT_EQ(column(page, 12)[1], QStringLiteral("6"));  // all six of 理本 are among its best 10
  test::saveScreenshot(page, QStringLiteral("report-analysis-two"));
}

TEST_F(ReportViewsTest, MissingFullMarksSendTheUserToTheFullMarkWindow) {
  // Leaves 文本 without full marks, so both analysis views must ask first.
  exec(QStringLiteral("delete from 最高分记录 where TypeOfClass='文本'"));
  ReportPage page(state, prompt);
  openRanked(page);
  QStringList asked;
  page.onFullMarksRequested = [&](const SheetRow& s) { asked << s.table; };
  // Declining: the view is not built and the full-marks callback is not called.
  prompt.answer(false);
  EXPECT_FALSE(page.showSubjectAnalysis());
  EXPECT_TRUE(asked.isEmpty());
  // Accepting: the view is still not built, but the callback gets the sheet and the page stays on
  // Ranking.
  prompt.answer(true);
  EXPECT_FALSE(page.showTotalAnalysis());
  EXPECT_EQ(prompt.last().text, QStringLiteral("至少有一个分类没有设置学科最高分。\r\n是否进行设置？"));
  EXPECT_EQ(asked, QStringList{sheet.table});
  EXPECT_EQ(page.view(), ReportPage::View::Ranking);
}

TEST_F(ReportViewsTest, ScoreReportSortsOnHeaderClicksAndSearchResultsDoNot) {
  ReportPage page(state, prompt);
  openRanked(page);
  // Limits the score report to class 1, the six 理本 candidates.
  page.chooseReportScope(QStringLiteral("高中1年级1班"));
  QTest::mouseClick(test::findNamed<QPushButton>(page, "成绩报表按钮"), Qt::LeftButton);
  ASSERT_EQ(page.view(), ReportPage::View::Report);
  EXPECT_EQ(list(page)->headerItem()->text(5), QStringLiteral("总分"));
  // In class order: 孙三, without an English paper, has the lowest total.
  EXPECT_EQ(column(page, 2), (QStringList{"赵一", "钱二", "李四", "周五", "吴六", "孙三"}));
  EXPECT_EQ(column(page, 8)[5], QString());  // empty, not 0
  clickHeader(page, 8);  // 英语 ascending: the empty score first
  EXPECT_EQ(column(page, 2).first(), QStringLiteral("孙三"));
  clickHeader(page, 8);  // again: reversed
  EXPECT_EQ(column(page, 2).last(), QStringLiteral("孙三"));
  EXPECT_EQ(statuses.last(), QStringLiteral("    当前状态：学生成绩报表分析"));
  test::saveScreenshot(page, QStringLiteral("report-score-report"));

  // An empty scope searches the whole sheet: Subject1 of 95, 89 and 83 pass 80, while 李四's 77 and
  // everyone below do not.
  EXPECT_TRUE(page.searchScores({QString(), QStringLiteral("Subject1"), SearchOp::GreaterOrEqual, QStringLiteral("80")}));
  ASSERT_EQ(page.view(), ReportPage::View::Search);
  const QStringList found = column(page, 2);
  EXPECT_EQ(found, (QStringList{"赵一", "钱二", "孙三"}));
  // A header click leaves the search results in place, and the hint label says sorting is
  // unavailable.
  clickHeader(page, 2);
  EXPECT_EQ(column(page, 2), found);
  EXPECT_EQ(test::findNamed<QLabel>(page, "报表提示标签")->text(), QStringLiteral("  提示：此时不可以给表格排序。"));
}

TEST_F(ReportViewsTest, ClassAveragePageShowsTheTermAndHandsOnADoubleClickedClass) {
  // Four pupils, two per class, with TermEnd1 of 70+5i and TermEnd2 of 80-i.
  for (int i = 0; i < 4; ++i)
    school.addPupil(QStringLiteral("学籍表"),
                    test::PupilRow(i < 2 ? QStringLiteral("高中1年级1班") : QStringLiteral("高中1年级2班"),
                                   QStringLiteral("学生%1").arg(i), QStringLiteral("男"), QString::number(500 + i),
                                   {{QStringLiteral("TermEnd1"), QString::number(70 + i * 5)},
                                    {QStringLiteral("TermEnd2"), QString::number(80 - i)}}));
  ClassAveragePage page(state, prompt);
  page.resize(800, 400);
  page.show();
  QStringList chosen;
  page.onClassChosen = [&](const QString& cls, Term term) { chosen << cls + (term == Term::End ? "/期末" : "/?"); };
  page.open(Term::End);
  EXPECT_EQ(page.caption(), QStringLiteral("期末考试各班级各科平均成绩表"));
  auto* l = test::findNamed<QTreeWidget>(page, "平均成绩列表框");
  ASSERT_EQ(l->topLevelItemCount(), 3);
  // Class 1's TermEnd1 scores of 70 and 75 average to 72.50.
  EXPECT_EQ(l->topLevelItem(1)->text(1), QStringLiteral("72.50"));
  // Class 2's TermEnd2 scores of 78 and 77 average to 77.50.
  EXPECT_EQ(l->topLevelItem(2)->text(2), QStringLiteral("77.50"));
  test::saveScreenshot(page, QStringLiteral("report-class-averages"));
  const QRect r = l->visualItemRect(l->topLevelItem(2));
  // Double-clicking row 2 reports 高中1年级2班 with the term the page was opened for.
  test::doubleClick(l->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(chosen, QStringList{QStringLiteral("高中1年级2班/期末")});
}

}  // namespace
}  // namespace sa::exams
