// The score-sheet window driven through its controls: making sheets, the
// manage list with its buttons, context menu and small windows, and merging.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/exams/score_sheet_window.h"
#include "app/exams/sheet_chooser.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// Drives ScoreSheetWindow through its named child widgets against a database server, one test per
// area: the create tab, the manage list and its buttons, cell widths, the context-menu dialogs,
// the merge tab and the sheet chooser helpers. SetUp opens the connection and sets the school name
// and app directory on an AppState before any window is built. open() passes that state and the
// fixture's scripted prompt into the window. The helpers find widgets by object name, read one
// list column as strings, make a row current by its display text, and fire context-menu actions by
// object name. Each test clears the prompt before an action, so each expectation covers only the
// messages of that action.
class SheetWindow : public test::ExamTest {
 protected:
  void SetUp() override {
    test::qtApp();
    ExamTest::SetUp();
    // ASSERT failures in the base SetUp only leave that function, so this check stops the
    // connection and state assignments from running after a fatal failure.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.schoolName = QStringLiteral("滨江实验中学");
    state.appDir = dir.path();
  }
  // The window is built with no parent and the fixture's day(), and the caller owns it through the
  // returned pointer. It is shown here so that visibility checks, such as the hint label's, can
  // come out true.
  std::unique_ptr<ScoreSheetWindow> open(ScoreSheetWindow::Tab tab) {
    auto w = std::make_unique<ScoreSheetWindow>(state, prompt, tab, nullptr, day());
    w->show();
    return w;
  }
  template <typename T>
  static T* find(QWidget& w, const char* name) {
    return test::findNamed<T>(w, name);
  }
  // A real left-button mouse click, so the button's clicked handlers run as they would for a user.
  // find returns the widget with that object name, cast to T.
  static void click(QWidget& w, const char* name) { QTest::mouseClick(find<QAbstractButton>(w, name), Qt::LeftButton); }
  static QTreeWidget* list(QWidget& w) { return find<QTreeWidget>(w, "查看已存的登分表"); }
  // Reads column c of every top-level row in display order, ready to compare with a QStringList
  // literal. Child items are not read.
  static QStringList column(QTreeWidget* tree, int c) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(c);
    return out;
  }
  // Matches on column 2, the sheet's display name. If several rows match, the last one stays
  // current; if none match, the current item is left as it was.
  static void select(QWidget& w, const QString& display) {
    QTreeWidget* tree = list(w);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(2) == display) tree->setCurrentItem(tree->topLevelItem(i));
  }
  // Triggers the action directly without popping up the menu. The action name goes into the
  // failure message when no child action has that object name.
  static void trigger(ScoreSheetWindow& w, const char* action) {
    QAction* a = w.contextMenu()->findChild<QAction*>(QString::fromUtf8(action));
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
  }

  // Becomes state.appDir in SetUp and is removed when the fixture is destroyed, so each test
  // starts with an empty app directory.
  QTemporaryDir dir;
  core::AppState state;
};

TEST_F(SheetWindow, MakingSheetsThroughTheCreateTab) {
  auto w = open(ScoreSheetWindow::CreateTab);
  EXPECT_EQ(find<QTabWidget>(*w, "登分表选择夹")->tabText(0), QStringLiteral("生成登分表"));
  EXPECT_EQ(find<QLineEdit>(*w, "登分表前缀")->text(), QStringLiteral("2601"));
  EXPECT_EQ(find<QLineEdit>(*w, "登分表名称编辑框")->toolTip(), QStringLiteral("仅输入考试名称\r\n便于其他地方处理"));
  test::saveScreenshot(*w, QStringLiteral("score-sheets-create"));

  // With the name box still empty, the click gives only the request for an exam name, and no sheet
  // is made.
  click(*w, "生成登分表按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请输入登分表所对应的考试名称。")});

  find<QLineEdit>(*w, "登分表名称编辑框")->setText(QStringLiteral("月考"));
  find<QRadioButton>(*w, "级段单选框1")->setChecked(true);
  auto* hint = find<QLabel>(*w, "登分表类型提示标签");
  EXPECT_FALSE(hint->isVisible());
  // The hint appears only after this box is ticked, and only because open() has shown the window.
  find<QCheckBox>(*w, "登分表类型选择框")->setChecked(true);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), QStringLiteral("本次考试实行答题卷一（A）和答题卷二（B）分开登分。"));
  prompt.clear();
  click(*w, "生成登分表按钮");
  // The sheet name is the prefix field's 2601 followed by the entered 月考.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("登分表2601月考已经建立完毕！\r\n请安排试场，并且把安排好的内容导入该登分表")});
  // A successful create empties the name box and makes sheetsChanged() report true.
  EXPECT_TRUE(find<QLineEdit>(*w, "登分表名称编辑框")->text().isEmpty());
  EXPECT_TRUE(w->sheetsChanged());
  // The manage list shows the combined sheet, not its parts; the merge tab offers it.
  EXPECT_EQ(column(list(*w), 2), QStringList{QStringLiteral("2601月考")});
  EXPECT_EQ(find<QTreeWidget>(*w, "合并登分表列表")->topLevelItemCount(), 1);
}

TEST_F(SheetWindow, TheManageTabRunsItsButtonsOnTheSelectedSheet) {
  make(QStringLiteral("期中"));
  // The two sheets differ in the extra arguments given to make, and the grade filter at index 1
  // separates them.
  make(QStringLiteral("期末"), false, QStringLiteral("2"));
  auto w = open(ScoreSheetWindow::ManageTab);
  // The listed order is 期末 before 期中, the reverse of the order in which they were made.
  EXPECT_EQ(column(list(*w), 2), (QStringList{QStringLiteral("2601期末"), QStringLiteral("2601期中")}));
  EXPECT_EQ(column(list(*w), 3), (QStringList{QStringLiteral("显示"), QStringLiteral("显示")}));
  EXPECT_EQ(column(list(*w), 7), (QStringList{QStringLiteral("没备份"), QStringLiteral("没备份")}));
  EXPECT_EQ(column(list(*w), 9), (QStringList{QStringLiteral("空表"), QStringLiteral("空表")}));
  EXPECT_TRUE(list(*w)->isColumnHidden(6));
  test::saveScreenshot(*w, QStringLiteral("score-sheets-manage"));

  // With no row current, each of these four buttons gives the same request to pick a sheet and
  // nothing else.
  for (const char* b : {"设置按钮", "备份按钮", "删除按钮", "导进学籍表按钮"}) {
    prompt.clear();
    click(*w, b);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择要操作的登分表")}) << b;
  }

  find<QComboBox>(*w, "登分表管理年级组合框")->setCurrentIndex(1);  // 一年级
  EXPECT_EQ(column(list(*w), 2), QStringList{QStringLiteral("2601期中")});
  select(*w, QStringLiteral("2601期中"));
  prompt.clear();
  // The scripted reply false is what the prompt returns to the window's next question. The set
  // button then turns the sheet from 显示 to 隐藏.
  prompt.answer(false);
  click(*w, "设置按钮");
  EXPECT_EQ(find<QLabel>(*w, "登分表管理提示标签")->text(), QStringLiteral("你已成功把《2601期中》设置成隐藏。"));
  EXPECT_EQ(column(list(*w), 3), QStringList{QStringLiteral("隐藏")});

  prompt.clear();
  // With no import position chosen, the button only asks for one. Choosing radio button 3 lets the
  // import run and marks column 5 as 已导入.
  click(*w, "导进学籍表按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择要导入的位置")});
  find<QRadioButton>(*w, "导入位置单选框3")->setChecked(true);
  prompt.clear();
  click(*w, "导进学籍表按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你已成功把登分表《2601期中》中的成绩导入到学籍表相关的位置中。")});
  EXPECT_EQ(column(list(*w), 5), QStringList{QStringLiteral("已导入")});

  prompt.clear();
  click(*w, "备份按钮");
  EXPECT_EQ(column(list(*w), 7), QStringList{QStringLiteral("已备份")});
  // Column 8 is filled at the same time as column 7 turns to 已备份.
  EXPECT_FALSE(column(list(*w), 8).first().isEmpty());

  prompt.clear();
  prompt.answer(true);
  // Restore is reached only through the context menu, and the reply true confirms its question.
  trigger(*w, "还原登分表");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("还原成功。")});

  prompt.clear();
  click(*w, "删除本地登分表按钮");
  // The app directory is a fresh temporary directory, so no local .wdb file is there to delete.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  本地登分表（*.wdb）不存在。")});

  // The row is made current again before deleting, so the button acts on 期中 whatever the earlier
  // actions left selected.
  select(*w, QStringLiteral("2601期中"));
  prompt.clear();
  click(*w, "删除按钮");  // backed up: no question
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你已经把登分表《2601期中》彻底删除了！！")});
  // After the delete, the grade-filtered list holds no rows.
  EXPECT_EQ(list(*w)->topLevelItemCount(), 0);
}

// Every cell of the list shows its whole text, the remark among them.
TEST_F(SheetWindow, TheListShowsWholeRemarks) {
  make(QStringLiteral("期中"));
  exec(QStringLiteral("update 登分表记录 set ExtraInfo='答题卷一、二分开登分'"));
  auto w = open(ScoreSheetWindow::ManageTab);
  // A fixed size gives known column widths, and processEvents lets the resize and layout finish
  // before the cells are measured.
  w->resize(900, 520);
  QApplication::processEvents();
  QTreeWidget* tree = list(*w);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  // Hidden columns are skipped. Every visible cell must be at least as wide as its text's advance
  // in the tree's font.
  for (int c = 0; c < tree->columnCount(); ++c) {
    if (tree->isColumnHidden(c)) continue;
    const QString text = tree->topLevelItem(0)->text(c);
    const QRect cell = tree->visualRect(tree->model()->index(0, c));
    EXPECT_GE(cell.width(), tree->fontMetrics().horizontalAdvance(text)) << text.toStdString();
  }
}

TEST_F(SheetWindow, TheContextMenuOpensPermissionRemarkAndCheck) {
  // The combined sheet gets the same candidate in its main table and its _b part: a stale class 旧班
  // and ID card X1.
  const SheetRow s = make(QStringLiteral("月考"), true);
  for (const QString& t : {s.table, s.table + QStringLiteral("_b")})
    candidate(t, QStringLiteral("0"), QStringLiteral("甲"), QStringLiteral("旧班"), QStringLiteral("001"), {}, QStringLiteral("X1"));
  // The roll holds the matching pupil by ID card X1, in 高中1年级1班 with code 21. The check below
  // copies these values into the sheet.
  school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("高中1年级1班"), QStringLiteral("甲"), QStringLiteral("男"),
                                                         QStringLiteral("21"), {{QStringLiteral("IDcardNo"), QStringLiteral("X1")}}));
  // These rows give the 处室 box in the permission dialog its choices.
  exec(QStringLiteral("insert into offices (name) values ('教务处'),('政教处')"));
  auto w = open(ScoreSheetWindow::ManageTab);
  select(*w, QStringLiteral("2601月考"));

  trigger(*w, "登分权限设置");
  // The dialog is looked up as a child of the window by object name, so it must still exist after
  // trigger() returns.
  auto* permission = w->findChild<QDialog*>(QStringLiteral("登分权限设置窗口"));
  ASSERT_NE(permission, nullptr);
  EXPECT_EQ(permission->windowTitle(), QStringLiteral("登分表登分权限设置"));
  find<QComboBox>(*permission, "处室选择")->setCurrentText(QStringLiteral("教务处"));
  find<QComboBox>(*permission, "权限选择")->setCurrentText(QStringLiteral("3"));
  test::saveScreenshot(*permission, QStringLiteral("score-sheets-permission"));
  click(*permission, "确定按钮");
  // The list shows office and level joined by |, e.g. 教务处|3.
  EXPECT_EQ(column(list(*w), 10), QStringList{QStringLiteral("教务处|3")});
  // group_concat shows all three record rows of the combined sheet set to the same value, not only
  // the listed one.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(WritingLevel) from 登分表记录")), QStringLiteral("教务处|3,教务处|3,教务处|3"));

  select(*w, QStringLiteral("2601月考"));
  trigger(*w, "编辑备注");
  auto* remark = w->findChild<QDialog*>(QStringLiteral("编辑备注窗口"));
  ASSERT_NE(remark, nullptr);
  find<QPlainTextEdit>(*remark, "备注编辑框")->setPlainText(QStringLiteral("  第三周 "));
  click(*remark, "确定按钮");
  // The remark is stored with its surrounding spaces trimmed.
  EXPECT_EQ(column(list(*w), 4), QStringList{QStringLiteral("第三周")});

  select(*w, QStringLiteral("2601月考"));
  // The reply true answers the confirmation question, whose text names the sheet, before the check
  // dialog opens.
  prompt.answer(true);
  trigger(*w, "校对登分表");
  EXPECT_EQ(prompt.last().text, QStringLiteral("你要把<2601月考>和学籍表进行班级以及班级分类核准吗？"));
  auto* check = w->findChild<QDialog*>(QStringLiteral("校对登分表窗口"));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(find<QRadioButton>(*check, "校对依据单选框1")->text(), QStringLiteral("根据学生身份证号号码"));
  EXPECT_EQ(find<QRadioButton>(*check, "校对依据单选框2")->text(), QStringLiteral("根据学生个人识别码(不推荐)"));
  test::saveScreenshot(*check, QStringLiteral("score-sheets-check"));
  prompt.clear();
  // Starting with neither basis chosen only asks for an option.
  click(*check, "开始校对按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("   请选择一个选项")});
  find<QRadioButton>(*check, "校对依据单选框1")->setChecked(true);
  prompt.clear();
  prompt.answer(false);
  click(*check, "开始校对按钮");
  EXPECT_EQ(prompt.messages().first(), QStringLiteral("校对成功！\r\n你要勤于校对最新的表格，才能使\r\n数据库的数据保持高度的一致性。"));
  // The _b part takes the roll's class and personal code for 甲, found by ID card X1.
  EXPECT_EQ(rows(s.table + QStringLiteral("_b"), QStringLiteral("class,PersonalCode")), QStringList{QStringLiteral("高中1年级1班|21")});
}

TEST_F(SheetWindow, TheMergeTabMergesTheChosenExamination) {
  const SheetRow s = make(QStringLiteral("月考"), true);
  // The main table and both parts each hold the same candidate with 30 for the first subject.
  for (const QString& t : {s.table, s.table + QStringLiteral("_a"), s.table + QStringLiteral("_b")})
    candidate(t, QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("高中1年级1班"), QStringLiteral("001"), {30});
  auto w = open(ScoreSheetWindow::MergeTab);
  test::saveScreenshot(*w, QStringLiteral("score-sheets-merge"));
  // With no row current in the merge list, the merge button only asks for a sheet.
  click(*w, "合并成绩按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择要操作的登分表")});
  auto* merges = find<QTreeWidget>(*w, "合并登分表列表");
  merges->setCurrentItem(merges->topLevelItem(0));
  prompt.clear();
  click(*w, "合并成绩按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  合并成绩成功。")});
  // Starting from 30 in each of the three tables, the combined sheet ends at 60.0.
  EXPECT_EQ(rows(s.table, QStringLiteral("Subject1")), QStringList{QStringLiteral("60.0")});
}

TEST_F(SheetWindow, SheetChoosersCarryTheTableNamesBesideTheTexts) {
  make(QStringLiteral("期中"));
  make(QStringLiteral("月考"), true);
  QComboBox shown, hidden;
  int changes = 0;
  // Counts currentIndexChanged, showing that a fill emits it exactly once.
  QObject::connect(&shown, &QComboBox::currentIndexChanged, [&] { ++changes; });
  // The visible box gets display texts and the hidden box gets table names at the same indexes, so
  // one index selects both.
  fillSheetChooser(shown, &hidden, readEntrySheets(db, QStringLiteral("1")));
  EXPECT_EQ(changes, 1);
  QStringList texts;
  for (int i = 0; i < shown.count(); ++i) texts << shown.itemText(i) + QLatin1Char('/') + hidden.itemText(i);
  // The combined 月考 appears only as its B and A parts, B first, then 期中.
  EXPECT_EQ(texts, (QStringList{QStringLiteral("2601月考B/2601YueKao_b"), QStringLiteral("2601月考A/2601YueKao_a"),
                                QStringLiteral("2601期中/2601QiZhong")}));
  // Right after filling, no sheet counts as chosen, so the table name is empty.
  EXPECT_EQ(chosenSheetTable(shown, &hidden), QString());
  shown.setCurrentIndex(2);
  EXPECT_EQ(chosenSheetTable(shown, &hidden), QStringLiteral("2601QiZhong"));
  // Without a hidden box, the table name is still found for the current index.
  EXPECT_EQ(chosenSheetTable(shown, nullptr), QStringLiteral("2601QiZhong"));
  // The shared statement: "select distinct `<a>`,`<b>` from <table> <filter>;"
  const NamePairs visible = readNamePairs(db, QStringLiteral("登分表记录"), QStringLiteral("TableName"),
                                          QStringLiteral("TableEnglishName"), QStringLiteral("where Operating='yes' and Two<>'1'"));
  EXPECT_TRUE(visible.ok);
  // Of the record rows made here, the filter keeps two.
  EXPECT_EQ(visible.hidden.size(), 2);
}

}  // namespace
}  // namespace sa::exams
