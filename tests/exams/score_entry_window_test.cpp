// The score-entry window driven through its controls: choosing, entering
// with the keyboard, sorting by a column title, the pop-up menu and the
// close guard.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "app/exams/score_entry_window.h"
#include "tests/exams/entry_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// Builds one score-entry window per test on top of EntryTest, sharing that test's state and
// prompt, so that messages the window raises can be read back through prompt.last().
class EntryWindow : public test::EntryTest {
 protected:
  void SetUp() override {
    test::qtApp();
    EntryTest::SetUp();
    // A fatal failure in the base SetUp means the window would be built over incomplete state, so
    // this returns at once; GoogleTest then skips the test body.
    if (HasFatalFailure()) return;
    window = std::make_unique<ScoreEntryWindow>(state, prompt);
    window->show();
    // Asserting here stops any test whose window fails to open before it touches a control.
    ASSERT_TRUE(window->open());
  }
  template <typename T>
  T* find(const char* name) {
    return test::findNamed<T>(*window, name);
  }
  // Both tests call this before reading the list. It picks the first score table, then index 1 of
  // the subject combo. The first test shows that this index gives Subject2 with the 数学得分 column.
  void choose() {
    find<QComboBox>("登分窗口登分表名称组合框")->setCurrentIndex(0);
    find<QComboBox>("登分窗口学科名组合框")->setCurrentIndex(1);
  }
  // The list holds one top-level row per pupil. Column 1 is the class, column 4 the name and
  // column 5 the score being entered.
  QTreeWidget* list() { return find<QTreeWidget>("登分监视超级列表框"); }
  std::unique_ptr<ScoreEntryWindow> window;
};

TEST_F(EntryWindow, ChoosingAndTypingScoresThroughTheControls) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("滨江实验中学远程登分系统(多任务版)"));
  for (const char* name : {"登分窗口登分表名称组合框2", "登分窗口级段组合框", "登分窗口班级组合框", "登分窗口学科名组合框2",
                           "回车键按钮", "发送成绩按钮", "寻找修改分组框", "批量移动成绩分组框", "插入漏编学生按钮"})
    EXPECT_NE(window->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
  choose();
  EXPECT_EQ(find<QComboBox>("登分窗口级段组合框")->currentText(), QStringLiteral("1"));  // the only grade, chosen at once
  EXPECT_EQ(find<QComboBox>("登分窗口学科名组合框2")->currentText(), QStringLiteral("Subject2"));
  // The entry fixture provides 30 pupils for the chosen table and subject.
  ASSERT_EQ(list()->topLevelItemCount(), 30);
  EXPECT_EQ(list()->headerItem()->text(5), QStringLiteral("数学得分"));
  EXPECT_EQ(list()->topLevelItem(0)->text(1), QStringLiteral("一(1)"));
  EXPECT_EQ(list()->topLevelItem(0)->text(5), QString());  // a 0 from the server shows empty
  // Sending stays disabled until entering has started.
  EXPECT_FALSE(find<QPushButton>("发送成绩按钮")->isEnabled());

  auto* start = find<QPushButton>("开始登分按钮");
  // Starting entry changes the same button into its end-entry caption and locks the subject
  // choice, so the subject cannot change while scores are typed.
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_EQ(start->text(), QStringLiteral("结束登分"));
  EXPECT_FALSE(find<QComboBox>("登分窗口学科名组合框")->isEnabled());
  EXPECT_EQ(find<QLabel>("正在登分标签")->text(), QStringLiteral("---正在登分：2601期中一年级数学"));
  EXPECT_EQ(window->statusText(), QStringLiteral("准备登分的对象-顺序号:1 姓名：学生001 登分科目：数学"));
  auto* input = find<QLineEdit>("分数输入编辑框");
  // The first score is committed with the Return key in the input box. The second is committed
  // with the on-screen 回车键按钮. Both paths must store the score and move on to the next pupil.
  QTest::keyClicks(input, QStringLiteral("85.5"));
  QTest::keyClick(input, Qt::Key_Return);
  QTest::keyClicks(input, QStringLiteral("90"));
  QTest::mouseClick(find<QPushButton>("回车键按钮"), Qt::LeftButton);
  EXPECT_EQ(list()->topLevelItem(0)->text(5), QStringLiteral("85.5"));
  EXPECT_EQ(list()->topLevelItem(1)->text(5), QStringLiteral("90"));
  // Two committed scores move the current row from 0 to 2, and the input box is cleared each time.
  EXPECT_EQ(list()->currentItem(), list()->topLevelItem(2));
  EXPECT_EQ(input->text(), QString());
  EXPECT_EQ(window->statusText(), QStringLiteral("学生学生002的成绩被成功记录下来"));
  EXPECT_EQ(window->serverText(), QStringLiteral("服务器状态正常"));

  // Closing while entering is refused.
  EXPECT_FALSE(window->close());
  // The refusal counts the two scores typed above that have not yet been sent.
  EXPECT_EQ(prompt.last().text, QStringLiteral("有 2 位学生没有保存成绩\r\n请先按结束登分发送成绩。"));
  test::saveScreenshot(*window, QStringLiteral("score-entry"));
  // A second click on the same button ends entry and sends the scores. The second pupil, 1002, is
  // stored as 90.0 while the list shows 90.
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_EQ(start->text(), QStringLiteral("开始登分"));
  EXPECT_EQ(window->statusText(), QStringLiteral("你已经完成成绩的发送"));
  EXPECT_EQ(score(1002), QStringLiteral("90.0"));
}

TEST_F(EntryWindow, ColumnTitlesSortAndThePopUpMenuOffersItsItems) {
  choose();
  QHeaderView* header = list()->header();
  // The click lands 5 pixels inside the left edge of section 3 and 5 pixels down, so it hits that
  // column's title and not the one before it.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(3) + 5, 5));
  EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("您进行了顺序号排序，花费时间：")));
  EXPECT_EQ(list()->topLevelItem(0)->text(4), QStringLiteral("学生001"));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(3) + 5, 5));
  EXPECT_EQ(list()->topLevelItem(0)->text(4), QStringLiteral("学生030"));  // a second click reverses
  // Separators carry no object name, so only real menu items are collected and compared in order.
  QStringList items;
  for (QAction* a : window->contextMenu()->actions())
    if (!a->isSeparator()) items << a->objectName();
  EXPECT_EQ(items, (QStringList{"设置批量移动开始姓名", "设置批量移动结束姓名", "查看平均分", "查看该表平均分", "输出EXCEL数据表",
                                "修改学生信息"}));
  // Queuing a yes answer lets the close confirmation accept. Without it the close would depend on
  // the prompt's default answer.
  prompt.answer(true);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(prompt.last().text, QStringLiteral("是否要退出本窗口？"));
}

}  // namespace
}  // namespace sa::exams
