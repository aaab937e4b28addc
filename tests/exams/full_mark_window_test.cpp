// The window "功课满分设置" driven through its controls: choosing the target
// shows the category's boxes with the stored marks, leaving a subject box
// recomputes the totals, the batch preset and saving.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/exams/analysis_settings.h"
#include "app/exams/full_mark_window.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

class FullMarkWindowTest : public test::ExamTest {
 protected:
  void SetUp() override {
    // The application object must exist before the fixture's SetUp and before any widget is built.
    test::qtApp();
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    // The window works through state.db, its own connection, not the fixture's db.
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    // With appDir in the temporary directory, the window writes config.ini there;
    // state.configIniPath() reads it back after the save.
    state.appDir = dir.path();
    // 理本 gets two total names, so two total boxes show and the third stays hidden.
    exec(QStringLiteral("update 班级表 set Total1='总分',Total2='语数' where TypeOfClass='理本'"));
    exec(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Class) values "
                        "('Total1','+Subject1+Subject2+Subject3','高中1年级1班'),('Total2','+Subject1+Subject2','高中1年级1班')"));
    sheet = make(QStringLiteral("期中"));
    exec(QStringLiteral("insert into %1 (name,class,TypeOfClass,GradeID,Subject1,Subject2,Subject3) values "
                        "('甲','高中1年级1班','理本',1,118.5,97,88),('乙','高中1年级1班','理本',1,96,143,120)")
             .arg(db::quoteName(sheet.table)));
    // The stored marks row the window loads once the sheet and category are chosen: 150, 150, 120
    // and a total of 420.
    exec(QStringLiteral("insert into 最高分记录 (TypeOfClass,TestName,Subject1,Subject2,Subject3,Total1) "
                        "values ('理本','%1','150','150','120','420')").arg(sheet.table));
  }
  QLineEdit* box(QWidget& w, const QString& name) {
    return test::findNamed<QLineEdit>(w, name.toUtf8().constData());
  }

  QTemporaryDir dir;
  core::AppState state;
  exams::SheetRow sheet;
};

TEST_F(FullMarkWindowTest, ChoosesTargetRecomputesPresetsAndSaves) {
  FullMarkWindow w(state, prompt);
  w.show();
  // Choosing grade 1 fills the sheet chooser, which then selects the one sheet of that grade.
  test::findNamed<QComboBox>(w, "满分年级组合框")->setCurrentIndex(test::findNamed<QComboBox>(w, "满分年级组合框")->findText(QStringLiteral("1")));
  auto* sheets = test::findNamed<QComboBox>(w, "登分表名组合框");
  EXPECT_EQ(sheets->currentText(), sheet.display);
  auto* categories = test::findNamed<QComboBox>(w, "班级分类组合框");
  categories->setCurrentIndex(categories->findText(QStringLiteral("理本")));

  // The category's three subjects and two totals, with the stored marks.
  QStringList shown;
  // Walks all 16 subject slots and keeps the text of the visible boxes only, which gives the
  // category's three subjects.
  for (int k = 1; k <= 16; ++k)
    if (!box(w, QStringLiteral("学科满分编辑框%1").arg(k))->isHidden()) shown << box(w, QStringLiteral("学科满分编辑框%1").arg(k))->text();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("150"), QStringLiteral("150"), QStringLiteral("120")}));
  EXPECT_EQ(test::findNamed<QLabel>(w, "学科标签2")->text(), QStringLiteral("数学："));
  EXPECT_FALSE(box(w, QStringLiteral("总分满分编辑框2"))->isHidden());
  EXPECT_TRUE(box(w, QStringLiteral("总分满分编辑框3"))->isHidden());
  EXPECT_EQ(box(w, QStringLiteral("总分满分编辑框1"))->text(), QStringLiteral("420"));
  // The third band shows 50, the same third value input() builds in the service test.
  EXPECT_EQ(box(w, QStringLiteral("分数段三"))->text(), QStringLiteral("50"));
  test::saveScreenshot(w, QStringLiteral("full_mark_window"));

  // Finishing a subject box recomputes the totals by the rules.
  QLineEdit* chinese = box(w, QStringLiteral("学科满分编辑框1"));
  chinese->selectAll();
  QTest::keyClicks(chinese, QStringLiteral("120"));
  QTest::keyClick(chinese, Qt::Key_Return);
  // Leaving the box recomputes both totals by the rules: 120 + 150 + 120 = 390 and 120 + 150 =
  // 270.
  EXPECT_EQ(box(w, QStringLiteral("总分满分编辑框1"))->text(), QStringLiteral("390"));
  EXPECT_EQ(box(w, QStringLiteral("总分满分编辑框2"))->text(), QStringLiteral("270"));

  // The preset takes the highest scores (cut only for the totals).
  QTest::mouseClick(test::findNamed<QPushButton>(w, "批量预设"), Qt::LeftButton);
  // The highest scores are 118.5, 143 and 120; the totals cut each to an integer first: 118 + 143
  // + 120 = 381, and later 118 + 143 = 261 for Total2.
  EXPECT_EQ(chinese->text(), QStringLiteral("118.5"));
  EXPECT_EQ(box(w, QStringLiteral("总分满分编辑框1"))->text(), QStringLiteral("381"));

  QLineEdit* excellence = box(w, QStringLiteral("优秀分数编辑框"));
  // The percent 80 differs from the one in effect, so saving resets the analysed flag; setting it
  // to '1' first lets the check below see that reset.
  excellence->setText(QStringLiteral("80"));
  exec(QStringLiteral("update 登分表记录 set Analyzed='1'"));
  QTest::mouseClick(test::findNamed<QPushButton>(w, "保存"), Qt::LeftButton);
  EXPECT_EQ(prompt.last().text, QStringLiteral("学科满分数据保存成功"));
  // Subjects are stored with one decimal and totals as integers, as the preset gave them.
  EXPECT_EQ(rows(QStringLiteral("最高分记录"), QStringLiteral("Subject1,Subject2,Subject3,Total1,Total2")),
            QStringList{QStringLiteral("118.5|143.0|120.0|381|261")});
  EXPECT_EQ(readAnalysisSettings(state.configIniPath()).excellence, QStringLiteral("80"));
  EXPECT_EQ(scalar(QStringLiteral("select Analyzed from 登分表记录")), QStringLiteral("0"));
  test::saveScreenshot(w, QStringLiteral("full_mark_window_saved"));
}

}  // namespace
}  // namespace sa::exams
