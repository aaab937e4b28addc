// The window "成绩处理前奏" driven through its controls: each tab's choosers
// filled from the database, a click that writes what the services write, and
// the menu items that open it on their tabs. Pictures of every tab are kept
// when SA_SCREENSHOT_DIR is set.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "app/core/main_window.h"
#include "app/exams/prelude_operations.h"
#include "app/exams/prelude_window.h"
#include "app/exams/total_rules_service.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// The fixture names two totals for every class but puts 物理 in slot 4 only for 理本 classes, so the
// classes differ in their subjects.
class Prelude : public test::ExamTest {
 protected:
  void SetUp() override {
    // The application object must exist before any window is built.
    test::qtApp();
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    // The window uses state.db, a connection of its own, apart from the fixture's db.
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.schoolName = QStringLiteral("滨江实验中学");
    exec(QStringLiteral("update 班级表 set Total1='总分',Total2='主科'"));
    exec(QStringLiteral("update 班级表 set Subject4='物理' where TypeOfClass='理本'"));
  }
  // Opens the window on the given tab with no parent and shows it, which the isVisible checks in
  // visibleBoxes depend on.
  std::unique_ptr<PreludeWindow> open(PreludeWindow::Tab tab) {
    auto w = std::make_unique<PreludeWindow>(state, prompt, tab, nullptr);
    w->show();
    return w;
  }
  template <typename T>
  static T* find(QWidget& w, const char* name) {
    return test::findNamed<T>(w, name);
  }
  // Finds the control as a QAbstractButton, so the same helper clicks push buttons and check
  // boxes.
  static void click(QWidget& w, const char* name) { QTest::mouseClick(find<QAbstractButton>(w, name), Qt::LeftButton); }
  // Selects an item by its text; if the text is missing, ASSERT_GE ends only this helper, records
  // the failure and leaves the selection unchanged.
  static void choose(QWidget& w, const char* name, const QString& text) {
    auto* box = find<QComboBox>(w, name);
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << name << " has no " << text.toStdString();
    box->setCurrentIndex(i);
  }
  static QStringList items(QWidget& w, const char* name) {
    QStringList out;
    auto* box = find<QComboBox>(w, name);
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // Lists the visible subject boxes of the rules tab up to kRuleSubjectSlots, with ✓ after each
  // ticked one; slots hidden for the current target are skipped.
  static QStringList visibleBoxes(QWidget& w) {
    QStringList out;
    for (int i = 1; i <= kRuleSubjectSlots; ++i) {
      auto* box = w.findChild<QCheckBox*>(QStringLiteral("科目%1选择框").arg(i));
      if (box && box->isVisible()) out << box->text() + (box->isChecked() ? QStringLiteral("✓") : QString());
    }
    return out;
  }
  // Renders each top-level row as its cells joined with '|', so a whole list compares as one
  // QStringList.
  static QStringList listRows(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QStringList cells;
      for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }

  core::AppState state;
};

TEST_F(Prelude, TabsAndTheirNames) {
  auto w = open(PreludeWindow::NamesTab);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("成绩处理前奏"));
  auto* tabs = find<QTabWidget>(*w, "成绩处理前奏选择夹");
  QStringList captions;
  for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
  // The seven captions appear in the order of the PreludeWindow tab indices used by the later
  // tests.
  EXPECT_EQ(captions, (QStringList{QStringLiteral("设置总分名称"), QStringLiteral("学科折算"), QStringLiteral("设置总分规则"),
                                   QStringLiteral("管理总分规则"), QStringLiteral("学科小计"), QStringLiteral("排序依据"),
                                   QStringLiteral("依据管理")}));
  // Every control the tests and menu items look up must be found by its object name.
  for (const char* name : {"总分名组合框", "总分名组合框2", "科目1选择框", "科目13选择框", "总分选择班级组合框", "总分选择年级组合框",
                           "设置总分规则分类组合框", "总分相同设置", "总分规则超级列表框", "总分规则年级组合框", "选择年级组合框",
                           "班级名称组合框", "总分名称相同选择框", "排序依据级段组合框", "排序依据分类组合框", "排序依据学科组合框",
                           "排序依据总分名称组合框", "排序依据超级列表框"})
    EXPECT_NE(w->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
}

TEST_F(Prelude, NamesTabShowsTheTargetsNamesAndSetsThem) {
  auto w = open(PreludeWindow::NamesTab);
  // The class chooser lists every class in name order, before any grade is chosen.
  EXPECT_EQ(items(*w, "班级名称组合框"),
            (QStringList{QStringLiteral("初中1年级1班"), QStringLiteral("高中1年级1班"), QStringLiteral("高中1年级2班")}));
  choose(*w, "选择年级组合框", QStringLiteral("1年级"));
  // The first category is chosen; the whole grade stays choosable.
  EXPECT_EQ(items(*w, "选择分类组合框"),
            (QStringList{QStringLiteral("（全年级）"), QStringLiteral("无分类"), QStringLiteral("理本"), QStringLiteral("文本")}));
  choose(*w, "选择分类组合框", QStringLiteral("理本"));
  EXPECT_EQ(find<QLabel>(*w, "总分名称标题标签")->text(), QStringLiteral("1年级 理本 总分设置"));
  // Box 2 shows 主科, the name SetUp gave Total2.
  EXPECT_EQ(find<QLineEdit>(*w, "总分名称编辑框2")->text(), QStringLiteral("主科"));
  test::saveScreenshot(*w, QStringLiteral("prelude-names"));

  find<QLineEdit>(*w, "总分名称编辑框2")->setText(QStringLiteral("理综"));
  click(*w, "设置总分名称按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("设置成功！")});
  // Only the grade-1 理本 class, 高中1年级1班, gets 理综; the other two classes keep 主科, listed in
  // class-name order.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(Total2 order by Class) from 班级表")), QStringLiteral("主科,理综,主科"));

  // Choosing a class clears the grade; ticking "all" clears the class.
  choose(*w, "班级名称组合框", QStringLiteral("高中1年级2班"));
  EXPECT_EQ(find<QComboBox>(*w, "选择年级组合框")->currentIndex(), -1);
  // The title shows the class in its short form.
  EXPECT_EQ(find<QLabel>(*w, "总分名称标题标签")->text(), QStringLiteral("高一（2）班 总分设置"));
  find<QCheckBox>(*w, "总分名称相同选择框")->setChecked(true);
  EXPECT_EQ(find<QComboBox>(*w, "班级名称组合框")->currentIndex(), -1);
  EXPECT_EQ(find<QLabel>(*w, "总分名称标题标签")->text(), QStringLiteral("全校统一设置总分名称"));
  find<QLineEdit>(*w, "总分名称编辑框1")->clear();
  prompt.clear();
  click(*w, "设置总分名称按钮");
  // The first total name is required; with it cleared, nothing is written and only this message
  // appears.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("第一个总分名称框不能留空")});
}

TEST_F(Prelude, RulesTabTicksTheStoredRuleAndSetsOneForAClass) {
  auto w = open(PreludeWindow::RulesTab);
  // The classes differ in slot 4, so no rule for all classes.
  EXPECT_FALSE(find<QCheckBox>(*w, "总分相同设置")->isEnabled());
  EXPECT_EQ(find<QLabel>(*w, "总分规则提示标签")->text(), QStringLiteral("您没有把全校各班级相同设置。"));

  choose(*w, "总分选择班级组合框", QStringLiteral("高中1年级1班"));
  EXPECT_EQ(find<QLabel>(*w, "总分规则标题标签")->text(), QStringLiteral("您正在设置高一（1）班 的总分规则"));
  // The class is 理本, so 物理 in slot 4 shows as a fourth box.
  EXPECT_EQ(visibleBoxes(*w), (QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"), QStringLiteral("物理")}));
  EXPECT_EQ(items(*w, "总分名组合框"), (QStringList{QStringLiteral("总分"), QStringLiteral("主科")}));
  // The two choosers list the names and their fields in the same order, so 主科 stands for Total2.
  EXPECT_EQ(items(*w, "总分名组合框2"), (QStringList{QStringLiteral("Total1"), QStringLiteral("Total2")}));

  click(*w, "设置总分规则按钮");
  // Without a chosen total name, the click only warns.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你还没有选择总分名！")});
  choose(*w, "总分名组合框", QStringLiteral("主科"));
  find<QCheckBox>(*w, "科目1选择框")->setChecked(true);
  find<QCheckBox>(*w, "科目4选择框")->setChecked(true);
  test::saveScreenshot(*w, QStringLiteral("prelude-rules"));
  prompt.clear();
  click(*w, "设置总分规则按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("执行成功！")});
  // 主科 maps to Total2, the ticked slots 1 and 4 give +Subject1+Subject4, and Description spells
  // the rule with the total's name and the subject names.
  EXPECT_EQ(rows(QStringLiteral("总分统计法"), QStringLiteral("Class,TotalField,ComputingMethod,Description")),
            QStringList{QStringLiteral("高中1年级1班|Total2|+Subject1+Subject4|主科=+语文+物理")});

  // A new target unticks everything; choosing the total again ticks the stored rule.
  choose(*w, "总分选择年级组合框", QStringLiteral("1年级"));
  // Choosing a grade clears the class choice.
  EXPECT_EQ(find<QComboBox>(*w, "总分选择班级组合框")->currentIndex(), -1);
  choose(*w, "设置总分规则分类组合框", QStringLiteral("理本"));
  EXPECT_EQ(find<QLabel>(*w, "总分规则标题标签")->text(), QStringLiteral("您正在设置1年级理本 的总分规则"));
  EXPECT_EQ(visibleBoxes(*w), (QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"), QStringLiteral("物理")}));
  choose(*w, "总分名组合框", QStringLiteral("主科"));
  // Grade 1 with 理本 reaches the same class, so choosing 主科 ticks the rule stored above: 语文 and 物理.
  EXPECT_EQ(visibleBoxes(*w),
            (QStringList{QStringLiteral("语文✓"), QStringLiteral("数学"), QStringLiteral("英语"), QStringLiteral("物理✓")}));
  choose(*w, "设置总分规则分类组合框", QStringLiteral("文本"));
  // 文本 classes have no fourth subject, so that box is hidden.
  EXPECT_EQ(visibleBoxes(*w), (QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")}));
}

TEST_F(Prelude, RulesTabOffersAllClassesWhenTheyAreAlike) {
  // With slot 4 cleared everywhere, all classes have the same subjects, which enables the
  // all-classes setting.
  exec(QStringLiteral("update 班级表 set Subject4=''"));
  auto w = open(PreludeWindow::RulesTab);
  auto* all = find<QCheckBox>(*w, "总分相同设置");
  ASSERT_TRUE(all->isEnabled());
  EXPECT_EQ(find<QLabel>(*w, "总分规则提示标签")->text(), QStringLiteral("如果全校各班相同设置\n建议选择统一设置，\n这样方便管理"));
  all->setChecked(true);
  EXPECT_EQ(find<QLabel>(*w, "总分规则标题标签")->text(), QStringLiteral("您正在统一设置全校各班级的总分规则"));
  choose(*w, "总分名组合框", QStringLiteral("总分"));
  for (const char* box : {"科目1选择框", "科目2选择框", "科目3选择框"}) find<QCheckBox>(*w, box)->setChecked(true);
  click(*w, "设置总分规则按钮");
  EXPECT_EQ(prompt.last().title, QStringLiteral("结果汇报"));
  // The rule is written once per class, three rows for the three classes.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 总分统计法 where ComputingMethod='+Subject1+Subject2+Subject3'")),
            QStringLiteral("3"));
}

TEST_F(Prelude, ManageTabListsAndDeletesRules) {
  // The second rule has grade and class 0.
  exec(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Description,Time,ClassID,GradeID,Class) values "
                      "('Total1','+Subject1+Subject2','总分=+语文+数学','2026年9月1日','1','1','高中1年级1班'),"
                      "('Total1','+Subject1','总分=+语文','2026年9月2日','0','0','兴趣班')"));
  auto w = open(PreludeWindow::ManageTab);
  auto* list = find<QTreeWidget>(*w, "总分规则超级列表框");
  // The rule inserted second is listed first, and grade and class 0 show as 所有年级所有班.
  EXPECT_EQ(listRows(list), (QStringList{QStringLiteral("总分=+语文|2026年9月2日|所有年级所有班|兴趣班"),
                                         QStringLiteral("总分=+语文+数学|2026年9月1日|1年级1班|高中1年级1班")}));
  // Grade 0 is offered as 自设班级, ahead of 1年级.
  EXPECT_EQ(items(*w, "总分规则年级组合框"), (QStringList{QStringLiteral("自设班级"), QStringLiteral("1年级")}));
  test::saveScreenshot(*w, QStringLiteral("prelude-manage"));

  click(*w, "删除个别按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你还没有选择要删除的项目")});
  // Selects the grade-1 rule and confirms the question in advance.
  list->setCurrentItem(list->topLevelItem(1));
  prompt.answer(true);
  click(*w, "删除个别按钮");
  EXPECT_EQ(listRows(list), QStringList{QStringLiteral("总分=+语文|2026年9月2日|所有年级所有班|兴趣班")});
  // Once its only rule is gone, grade 1 is no longer offered.
  EXPECT_EQ(items(*w, "总分规则年级组合框"), QStringList{QStringLiteral("自设班级")});
  choose(*w, "总分规则年级组合框", QStringLiteral("自设班级"));
  prompt.answer(true);
  click(*w, "删除级段按钮");
  // The confirmation shows 自设班级 as grade 0; with it accepted, the last rule is removed.
  EXPECT_EQ(prompt.last().text, QStringLiteral("你确定要删除 0 年级的总分规则吗？"));
  EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(Prelude, ConversionAndSubtotalTabsWorkOnTheChosenSheet) {
  const SheetRow sheet = make(QStringLiteral("期中考试"));
  candidate(sheet.table, QStringLiteral("1"), QStringLiteral("王一"), QStringLiteral("高中1年级1班"), QStringLiteral("101"), {120, 80, 150});
  exec(QStringLiteral("update %1 set GradeID=1,ClassID=1").arg(db::quoteName(sheet.table)));
  // The flags mark the sheet as filled and backed up, which the conversion tab needs before it
  // offers a sheet.
  exec(QStringLiteral("update 登分表记录 set EmptyOrNot='no',BakOrNot='yes'"));
  make(QStringLiteral("月考"));  // empty: not offered

  auto w = open(PreludeWindow::ConversionTab);
  EXPECT_EQ(items(*w, "折算登分表组合框"), QStringList{sheet.display});
  choose(*w, "折算登分表组合框", sheet.display);
  EXPECT_EQ(items(*w, "折算班级组合框"), QStringList{QStringLiteral("高中1年级1班")});
  EXPECT_EQ(items(*w, "折算年级组合框"), QStringList{QStringLiteral("1年级")});
  choose(*w, "折算班级组合框", QStringLiteral("高中1年级1班"));
  EXPECT_EQ(items(*w, "折算学科组合框"),
            (QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"), QStringLiteral("物理")}));
  choose(*w, "折算学科组合框", QStringLiteral("英语"));
  choose(*w, "折算年级组合框", QStringLiteral("1年级"));
  // Choosing a grade clears the class but keeps the chosen subject.
  EXPECT_EQ(find<QComboBox>(*w, "折算班级组合框")->currentIndex(), -1);
  EXPECT_EQ(find<QComboBox>(*w, "折算学科组合框")->currentText(), QStringLiteral("英语"));
  find<QLineEdit>(*w, "折算方法编辑框")->setText(QStringLiteral("0.5"));
  test::saveScreenshot(*w, QStringLiteral("prelude-conversion"));
  prompt.answer(true);
  // A factor of 0.5 turns the 英语 score 150 into 75.0; the confirmation quotes the first
  // candidate's change, and the success message follows.
  click(*w, "折算按钮");
  EXPECT_EQ(prompt.shown().front().text, QStringLiteral("   如：你要把王一的英语的分数从150.0调到75.0，确定吗？"));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral(" 操作成功！")});
  EXPECT_EQ(rows(sheet.table, QStringLiteral("Subject3")), QStringList{QStringLiteral("75.0")});

  find<QTabWidget>(*w, "成绩处理前奏选择夹")->setCurrentIndex(PreludeWindow::SubtotalTab);
  choose(*w, "小计登分表组合框", sheet.display);
  // (不选) heads the list, followed by all four subjects of the sheet.
  EXPECT_EQ(items(*w, "小计左边学科组合框"), (QStringList{QStringLiteral("（不选）"), QStringLiteral("语文"), QStringLiteral("数学"),
                                                     QStringLiteral("英语"), QStringLiteral("物理")}));
  choose(*w, "小计左边学科组合框", QStringLiteral("物理"));
  choose(*w, "小计右边学科组合框1", QStringLiteral("语文"));
  choose(*w, "小计右边学科组合框2", QStringLiteral("英语"));
  test::saveScreenshot(*w, QStringLiteral("prelude-subtotal"));
  prompt.clear();
  click(*w, "小计按钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("学科物理的成绩计算成功！"));
  // The subtotal is 物理 = 语文 + 英语 = 120 + 75 = 195.0, and both parts keep their values.
  EXPECT_EQ(rows(sheet.table, QStringLiteral("Subject1,Subject3,Subject4")), QStringList{QStringLiteral("120.0|75.0|195.0")});
}

TEST_F(Prelude, BasisTabsSaveListAndDeleteBases) {
  auto w = open(PreludeWindow::BasisTab);
  choose(*w, "排序依据级段组合框", QStringLiteral("1年级"));
  EXPECT_EQ(items(*w, "排序依据分类组合框"), (QStringList{QStringLiteral("无分类"), QStringLiteral("理本"), QStringLiteral("文本")}));
  click(*w, "排序依据保存按钮");
  // Saving before a category is chosen only warns.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("没有选中分类名称")});
  choose(*w, "排序依据分类组合框", QStringLiteral("理本"));
  // The totals offered for 理本 follow (不选), under the names set in SetUp.
  EXPECT_EQ(items(*w, "排序依据总分名称组合框"), (QStringList{QStringLiteral("（不选）"), QStringLiteral("总分"), QStringLiteral("主科")}));
  EXPECT_EQ(items(*w, "排序依据学科组合框").last(), QStringLiteral("物理"));
  choose(*w, "排序依据学科组合框", QStringLiteral("数学"));
  choose(*w, "排序依据总分名称组合框", QStringLiteral("主科"));
  find<QLineEdit>(*w, "排序依据备注编辑框")->setText(QStringLiteral("理科按主科"));
  test::saveScreenshot(*w, QStringLiteral("prelude-basis"));
  prompt.clear();
  click(*w, "排序依据保存按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("保存成功！")});
  // With both the subject 数学 and the total 主科 chosen, the saved row stores the total's name in
  // AccordingToA and its field Total2 in AccordingToB.
  EXPECT_EQ(rows(QStringLiteral("排序依据表"), QStringLiteral("GradeID,TypeOfClass,AccordingToA,AccordingToB,OtherInfo")),
            QStringList{QStringLiteral("1|理本|主科|Total2|理科按主科")});

  find<QTabWidget>(*w, "成绩处理前奏选择夹")->setCurrentIndex(PreludeWindow::BasisManageTab);
  auto* list = find<QTreeWidget>(*w, "排序依据超级列表框");
  // The list row shows category, basis, grade and note.
  EXPECT_EQ(listRows(list), QStringList{QStringLiteral("理本|主科|1年级|理科按主科")});
  test::saveScreenshot(*w, QStringLiteral("prelude-basis-manage"));
  list->setCurrentItem(list->topLevelItem(0));
  prompt.clear();
  prompt.answer(true);
  click(*w, "删除规则按钮");
  // The confirmation names the rule as category|basis|grade, and accepting it empties the list.
  EXPECT_EQ(prompt.last().text, QStringLiteral("你确定要删除<理本|主科|1年级>吗？"));
  EXPECT_EQ(list->topLevelItemCount(), 0);
  click(*w, "退出按钮");
  // The exit button hides the window.
  EXPECT_FALSE(w->isVisible());
}

TEST_F(Prelude, MenuItemsOpenTheWindowOnTheirTabs) {
  core::MainWindow main(state, prompt);
  registerPreludeOperations(main, state, prompt);
  // Maps each menu item's text to the tab the window must open on.
  const std::pair<const char*, int> cases[] = {
      {"设置总分名称", PreludeWindow::NamesTab}, {"学科折算", PreludeWindow::ConversionTab},
      {"设置总分规则", PreludeWindow::RulesTab}, {"管理总分规则", PreludeWindow::ManageTab},
      {"学科小计", PreludeWindow::SubtotalTab},  {"排序依据", PreludeWindow::BasisTab},
      {"排序依据管理", PreludeWindow::BasisManageTab},
  };
  for (const auto& [item, tab] : cases) {
    int opened = -1;
    // runOperation opens the window modally and does not return until it closes; a zero-delay
    // timer runs inside that modal loop, reads the current tab and rejects the window. If no
    // window is found, opened stays -1 and the check below reports the item.
    QTimer::singleShot(0, [&opened] {
      auto* w = qobject_cast<PreludeWindow*>(QApplication::activeModalWidget());
      ASSERT_TRUE(w);
      opened = test::findNamed<QTabWidget>(*w, "成绩处理前奏选择夹")->currentIndex();
      w->reject();
    });
    EXPECT_TRUE(main.runOperation(QString::fromUtf8(item)));
    EXPECT_EQ(opened, tab) << item;
  }
}

}  // namespace
}  // namespace sa::exams
