// The window "新生分班" driven through its controls: choosing a workbook,
// ticking columns, importing, dividing, saving, renaming a class, a swap and
// the insert into the roll, with a picture of every step page.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/core/app_state.h"
#include "app/division/division_window.h"
#include "app/ui/scripted_prompt.h"
#include "common/xlsx_writer.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"
#include "tests/support/widget_helpers.h"

namespace sa::division {
namespace {

// Fixture for the class-division window. It builds on a database test and adds a three-class
// grade, a thirty-pupil workbook on disk, and a scripted prompt that stands in for the file dialog
// and the yes/no questions.
class DivisionWindowTest : public test::DatabaseTest {
 protected:
  // The Qt application must exist before any widget is made. The base SetUp runs next, and its
  // fatal failure is checked before the database is touched.
  void SetUp() override {
    test::qtApp();
    DatabaseTest::SetUp();
    // If the base fixture failed fatally, stop here so nothing runs against a database that never
    // opened.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    // Adds 初一(1)班 to 初一(3)班 under GradeID 1, so the renamed classes have real names and the roll
    // insert can place pupils in grade 1.
    for (int c = 1; c <= 3; ++c)
      exec(QStringLiteral("insert into `班级表` (Class,ClassID,GradeID) values ('初一(%1)班','%1','1');").arg(c));
    QVector<xlsx::Row> rows;
    // Pupil i+1 gets 总分 300-3i and 语文 100-i, and even i is 男. So 学生1 has 300, 学生11 has 270 and
    // 学生30 has 213, with fifteen boys and fifteen girls.
    for (int i = 0; i < 30; ++i)
      rows.append({QStringLiteral("学生%1").arg(i + 1), i % 2 ? QStringLiteral("女") : QStringLiteral("男"), double(300 - i * 3),
                   double(100 - i)});
    path = dir.filePath(QStringLiteral("新生名单.xlsx"));
    ASSERT_TRUE(xlsx::writeWorkbook(path, QStringLiteral("名单"),
                                    {QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("总分"), QStringLiteral("语文(120)")},
                                    rows));
  }
  template <typename T>
  static T* find(QWidget& w, const char* name) {
    return test::findNamed<T>(w, name);
  }
  // Sends a real left-button click to the named button, so its clicked signal fires as it would
  // for a user.
  static void click(QWidget& w, const char* name) { QTest::mouseClick(find<QAbstractButton>(w, name), Qt::LeftButton); }
  // Selects an entry by its text the way a user would. ASSERT_GE inside this void helper only
  // returns from the helper, so a missing entry is reported but the test goes on.
  static void choose(QComboBox* box, const QString& text) {
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
    // setCurrentIndex emits currentIndexChanged but not activated, and the window may only react
    // to activated, so the signal is raised by hand.
    emit box->activated(at);
  }
  // Imports 姓名, 总分 and 性别, deals one fast class of ten and two
  // parallel classes, and saves: the fields are id, 姓名, 总分, 性别, 班级, comm.
  void divideAndSave(DivisionWindow& w) {
    prompt.choose(path);
    click(w, "浏览按钮");
    auto* columns = find<QTreeWidget>(w, "选择导入对象超级列表框");
    // Ticking 0, 2, 1 picks 姓名, 总分, 性别 in that order. That order is what the saved fields and the
    // basis combo list follow.
    for (const int i : {0, 2, 1}) columns->topLevelItem(i)->setCheckState(0, Qt::Checked);
    click(w, "导入数据库按钮");
    choose(find<QComboBox>(w, "分班依据组合框"), QStringLiteral("总分"));
    choose(find<QComboBox>(w, "分班依据组合框1"), QStringLiteral("性别"));
    choose(find<QComboBox>(w, "性别组合框"), QStringLiteral("男"));
    find<QLineEdit>(w, "快班数目编辑框")->setText(QStringLiteral("1"));
    find<QLineEdit>(w, "快班人数编辑框")->setText(QStringLiteral("10"));
    find<QLineEdit>(w, "平行班数目编辑框")->setText(QStringLiteral("2"));
    find<QLineEdit>(w, "平行班人数编辑框")->setText(QStringLiteral("10"));
    click(w, "开始分班按钮");
    click(w, "保存分班数据按钮");
  }
  // Name of the table the save step writes, which depends on today's date.
  QString table() const { return savedTableName(QDate::currentDate()); }
  // Returns the chosen column for every row with this name, joined by commas in id order. The
  // tests read an empty result as no such pupil, and two same-named pupils come back as "平2,快1".
  QString pupil(const QString& name, const QString& column = QStringLiteral("my_class_for_dividing")) {
    return scalar(QStringLiteral("select group_concat(`%1` order by id) from `%2` where `姓名`='%3'").arg(column, table(), name));
  }
  static QStringList names(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
    return out;
  }
  // processEvents lets the newly chosen tab lay out and paint before the picture is taken.
  void shot(DivisionWindow& w, int page, const QString& name) {
    find<QTabWidget>(w, "步骤选择夹")->setCurrentIndex(page);
    QApplication::processEvents();
    test::saveScreenshot(w, name);
  }

  // Shared application state, whose database connection is opened in SetUp.
  core::AppState state;
  ui::ScriptedPrompt prompt;
  // Holds the workbooks and is removed with the fixture.
  QTemporaryDir dir;
  QString path;
};

// Full path through the window: import, divide, save, rename classes, swap one pupil, report, and
// insert into the roll.
TEST_F(DivisionWindowTest, ImportDivideNameSwapAndInsert) {
  DivisionWindow w(state, prompt);
  w.show();
  prompt.choose(path);
  click(w, "浏览按钮");
  auto* columns = find<QTreeWidget>(w, "选择导入对象超级列表框");
  // The workbook has four headings, so four columns are offered.
  ASSERT_EQ(columns->topLevelItemCount(), 4);
  for (const int i : {0, 2, 1}) columns->topLevelItem(i)->setCheckState(0, Qt::Checked);
  auto* basis = find<QComboBox>(w, "分班依据组合框");
  // Only the three ticked columns are offered as a basis.
  EXPECT_EQ(basis->count(), 3);
  EXPECT_EQ(basis->itemText(1), QStringLiteral("总分"));  // ticking order
  shot(w, 0, QStringLiteral("division-1-import"));
  click(w, "导入数据库按钮");
  // A successful import moves the step tabs on to the dividing page.
  EXPECT_EQ(find<QTabWidget>(w, "步骤选择夹")->currentIndex(), 1);
  EXPECT_EQ(w.statusText(), QStringLiteral("选择相关的选项，点开始分班"));

  choose(basis, QStringLiteral("总分"));
  choose(find<QComboBox>(w, "分班依据组合框1"), QStringLiteral("性别"));
  auto* boy = find<QComboBox>(w, "性别组合框");
  ASSERT_EQ(boy->count(), 2);
  choose(boy, QStringLiteral("男"));
  find<QLineEdit>(w, "快班数目编辑框")->setText(QStringLiteral("1"));
  click(w, "开始分班按钮");
  // With a fast-class count but no fast-class size, start is refused and the status asks for the
  // size.
  EXPECT_EQ(w.statusText(), QStringLiteral("请填写快班每班人数"));
  find<QLineEdit>(w, "快班人数编辑框")->setText(QStringLiteral("10"));
  find<QLineEdit>(w, "平行班数目编辑框")->setText(QStringLiteral("2"));
  find<QLineEdit>(w, "平行班人数编辑框")->setText(QStringLiteral("10"));
  click(w, "开始分班按钮");
  EXPECT_EQ(w.statusText(), QStringLiteral("完成分班,请保存吧，免得数据丢失。"));
  // One monitor entry for each class: one fast class of ten and two parallel classes of ten cover
  // all thirty pupils.
  EXPECT_EQ(find<QTreeWidget>(w, "监视超级列表框")->topLevelItemCount(), 3);
  shot(w, 1, QStringLiteral("division-2-divide"));

  click(w, "保存分班数据按钮");
  EXPECT_EQ(w.statusText(), QStringLiteral("成功读取%1记录").arg(displayName(savedTableName(QDate::currentDate()))));
  auto* labels = find<QComboBox>(w, "临时班级组合框");
  ASSERT_EQ(labels->count(), 3);
  auto* newName = find<QComboBox>(w, "更改班级组合框");
  // Each temporary label is renamed to one of the classes made in SetUp, and each rename must
  // report success.
  for (int i = 0; i < 3; ++i) {
    choose(labels, labels->itemText(i));
    newName->setCurrentText(QStringLiteral("初一(%1)班").arg(i + 1));
    click(w, "更改班级按钮");
    EXPECT_EQ(w.statusText(), QStringLiteral("更改班级成功！"));
  }
  auto* grid = find<QTableWidget>(w, "分班数据表格");
  // What the print pages set out is the grid as shown, under the table's name.
  const ui::TextGrid printable = w.printableGrid();
  EXPECT_EQ(printable.title, displayName(savedTableName(QDate::currentDate())));
  EXPECT_EQ(printable.rows.size(), grid->rowCount());
  EXPECT_EQ(printable.headings.size(), grid->columnCount());
  EXPECT_TRUE(find<QPushButton>(w, "表格预览按钮")->isEnabled());
  // The grid shows the last renamed class, which holds ten pupils.
  EXPECT_EQ(grid->rowCount(), 10);
  shot(w, 2, QStringLiteral("division-3-rename"));

  // Swap the class's second pupil with someone close in score.
  find<QTabWidget>(w, "步骤选择夹")->setCurrentIndex(3);
  // Column numbers count from 1 across the grid. Column 1 is id, so 2 is 姓名 and 3 is 总分. A gap of
  // 10 bounds how far partners may be in score.
  find<QLineEdit>(w, "学生姓名列号编辑框")->setText(QStringLiteral("2"));
  find<QLineEdit>(w, "分数列号编辑框")->setText(QStringLiteral("3"));
  find<QLineEdit>(w, "分数差编辑框")->setText(QStringLiteral("10"));
  click(w, "按钮7");
  // Second row of the shown class. Its name is read from grid column 1, the 姓名 cell, before the
  // swap changes anything.
  grid->setCurrentCell(1, 0);
  const QString moved = grid->item(1, 1)->text();
  click(w, "按钮_局部调班");
  auto* candidates = find<QTreeWidget>(w, "调换对象超级列表框");
  ASSERT_GT(candidates->topLevelItemCount(), 0);
  shot(w, 3, QStringLiteral("division-4-swap"));
  candidates->setCurrentItem(candidates->topLevelItem(0));
  // Candidate column 1 holds the partner's class, which the moved pupil must take on.
  const QString partnerClass = candidates->topLevelItem(0)->text(1);
  click(w, "确定调班按钮");
  EXPECT_EQ(scalar(QStringLiteral("select my_class_for_dividing from `%1` where `姓名`='%2'").arg(savedTableName(QDate::currentDate()), moved)),
            partnerClass);
  shot(w, 4, QStringLiteral("division-5-print"));

  find<QTabWidget>(w, "步骤选择夹")->setCurrentIndex(5);
  auto* fields = find<QTreeWidget>(w, "选择导入对象超级列表框");
  // After saving, the field list holds id, 姓名, 总分, 性别, 班级 and comm. Item 2 is 总分.
  ASSERT_EQ(fields->topLevelItemCount(), 6);
  EXPECT_EQ(fields->topLevelItem(4)->text(0), QStringLiteral("班级"));
  fields->topLevelItem(2)->setCheckState(0, Qt::Checked);
  click(w, "按钮_统计");
  // The expected height is four fixed rows plus, for the one ticked field, one row for each of the
  // three classes and one more: 4 + 1 × 4 = 8.
  ASSERT_EQ(grid->rowCount(), 4 + 1 * (3 + 1));
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("分班成绩分析表"));
  EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("总分"));
  shot(w, 5, QStringLiteral("division-6-report"));
  // This page is reused for the roll insert, and its tab title changes to say so.
  click(w, "导进学籍表按钮");
  EXPECT_EQ(find<QTabWidget>(w, "步骤选择夹")->tabText(5), QStringLiteral("分班表导进学籍表"));
  auto* field = find<QComboBox>(w, "分班表字段组合框");
  auto* roll = find<QComboBox>(w, "学籍表字段组合框");
  // Each pair maps a division field to a roll field. Three confirmations leave three rows in the
  // mapping list.
  for (const auto& [from, to] : {std::pair{QStringLiteral("姓名"), QStringLiteral("姓名")}, std::pair{QStringLiteral("班级"), QStringLiteral("班级名称")},
                                 std::pair{QStringLiteral("性别"), QStringLiteral("性别")}}) {
    choose(field, from);
    choose(roll, to);
    click(w, "确定选择按钮");
  }
  EXPECT_EQ(find<QTreeWidget>(w, "字段对照列表")->topLevelItemCount(), 3);
  shot(w, 5, QStringLiteral("division-6-roll"));
  // Queues yes for the confirmation the insert asks. Afterwards all thirty pupils must be in the
  // roll under grade 1.
  prompt.answer(true);
  click(w, "确定导入按钮");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("您已成功的把分班表数据导入学籍表。"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from `学籍表` where GradeID='1'")), QStringLiteral("30"));
  // The division was saved, so closing needs no further answer.
  w.reject();
}

// 誤 and 違 end in the byte 0x60, which the server mistakes for a backquote in
// a column name: the window shows and offers such headings as they are, and
// dividing, the grid, the name search and the roll mapping work with them.
TEST_F(DivisionWindowTest, HeadingsThatCannotBeColumnNamesAreShownAsTheyAre) {
  QVector<xlsx::Row> rows;
  for (int i = 0; i < 30; ++i)
    rows.append({QStringLiteral("学生%1").arg(i + 1), i % 2 ? QStringLiteral("女") : QStringLiteral("男"), double(300 - i * 3)});
  const QString book = dir.filePath(QStringLiteral("違反.xlsx"));
  ASSERT_TRUE(xlsx::writeWorkbook(book, QStringLiteral("名单"), {QStringLiteral("違反"), QStringLiteral("性别"), QStringLiteral("誤差")}, rows));
  DivisionWindow w(state, prompt);
  w.show();
  prompt.choose(book);
  click(w, "浏览按钮");
  auto* columns = find<QTreeWidget>(w, "选择导入对象超级列表框");
  // Ticks 違反, 誤差 and 性别, in that order.
  for (const int i : {0, 2, 1}) columns->topLevelItem(i)->setCheckState(0, Qt::Checked);
  click(w, "导入数据库按钮");
  EXPECT_EQ(w.statusText(), QStringLiteral("选择相关的选项，点开始分班"));
  choose(find<QComboBox>(w, "分班依据组合框"), QStringLiteral("誤差"));
  choose(find<QComboBox>(w, "分班依据组合框1"), QStringLiteral("性别"));
  choose(find<QComboBox>(w, "性别组合框"), QStringLiteral("男"));
  find<QLineEdit>(w, "快班数目编辑框")->setText(QStringLiteral("1"));
  find<QLineEdit>(w, "快班人数编辑框")->setText(QStringLiteral("10"));
  find<QLineEdit>(w, "平行班数目编辑框")->setText(QStringLiteral("2"));
  find<QLineEdit>(w, "平行班人数编辑框")->setText(QStringLiteral("10"));
  click(w, "开始分班按钮");
  EXPECT_EQ(w.statusText(), QStringLiteral("完成分班,请保存吧，免得数据丢失。"));
  click(w, "保存分班数据按钮");
  EXPECT_EQ(w.statusText(), QStringLiteral("成功读取%1记录").arg(displayName(table())));
  // The saved field list keeps the workbook headings exactly as written.
  EXPECT_EQ(names(columns), (QStringList{QStringLiteral("id"), QStringLiteral("違反"), QStringLiteral("誤差"), QStringLiteral("性别"),
                                         QStringLiteral("班级"), QStringLiteral("comm")}));

  auto* labels = find<QComboBox>(w, "临时班级组合框");
  ASSERT_EQ(labels->count(), 3);
  for (int i = 0; i < 3; ++i) {
    choose(labels, labels->itemText(i));
    find<QComboBox>(w, "更改班级组合框")->setCurrentText(QStringLiteral("初一(%1)班").arg(i + 1));
    click(w, "更改班级按钮");
  }
  // Choosing the first label fills the grid with that class, which the column checks below read.
  choose(labels, labels->itemText(0));
  auto* grid = find<QTableWidget>(w, "分班数据表格");
  ASSERT_EQ(grid->columnCount(), 6);
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("違反"));
  EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("誤差"));
  // The basis 誤差 runs 300 down to 213. Row 0 of the first class holds the top score.
  EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("300"));  // best first
  EXPECT_EQ(w.printableGrid().headings.value(2), QStringLiteral("誤差"));

  find<QTabWidget>(w, "步骤选择夹")->setCurrentIndex(3);
  // Switches to directed swaps, where a pupil is found by name instead of by grid row.
  click(w, "按钮_定向调班");
  find<QLineEdit>(w, "学生姓名列号编辑框")->setText(QStringLiteral("2"));
  find<QLineEdit>(w, "分数列号编辑框")->setText(QStringLiteral("3"));
  find<QLineEdit>(w, "分数差编辑框")->setText(QStringLiteral("10"));
  click(w, "按钮7");
  find<QLineEdit>(w, "搜索姓名编辑框")->setText(QStringLiteral("学生11"));
  click(w, "搜索按钮");
  // Exactly one pupil is named 学生11, and partners can be found using the 誤差 column.
  ASSERT_EQ(find<QTreeWidget>(w, "调班左边超级列表框")->topLevelItemCount(), 1);
  EXPECT_GT(find<QTreeWidget>(w, "调换对象超级列表框")->topLevelItemCount(), 0);
  shot(w, 3, QStringLiteral("division-captions"));

  find<QTabWidget>(w, "步骤选择夹")->setCurrentIndex(5);
  click(w, "导进学籍表按钮");
  // Both field lists of the roll mapping offer the raw headings.
  EXPECT_GE(find<QComboBox>(w, "分班表字段组合框")->findText(QStringLiteral("違反")), 0);
  EXPECT_GE(find<QComboBox>(w, "分班表字段组合框1")->findText(QStringLiteral("誤差")), 0);
  w.reject();
}

TEST_F(DivisionWindowTest, ColumnNumbersAreCheckedAndTheNameColumnIsKept) {
  DivisionWindow w(state, prompt);
  w.show();
  divideAndSave(w);
  // Each case is a name column, a score column and the message expected. "0" and a non-number both
  // get the "at least 2" message. The saved table has six columns, so 7 is too large.
  const struct {
    const char* name;
    const char* score;
    const char* message;
  } cases[] = {
      {"", "3", "请输入学生姓名所在列号"},
      {"2", "", "请输入分数列号"},
      {"0", "3", "请仔细看表格，最小应该是2"},
      {"2", "x", "请仔细看表格，最小应该是2"},
      {"2", "7", "你输入的数值过大，请重新输入"},
  };
  for (const auto& c : cases) {
    find<QLineEdit>(w, "学生姓名列号编辑框")->setText(QString::fromUtf8(c.name));
    find<QLineEdit>(w, "分数列号编辑框")->setText(QString::fromUtf8(c.score));
    click(w, "列号确定按钮");
    EXPECT_EQ(prompt.messages().last(), QString::fromUtf8(c.message)) << c.name << "/" << c.score;
  }
  // None of the refused entries stored a name column.
  EXPECT_EQ(scalar(QStringLiteral("select studentname from `分班表记录`")), QString());
  find<QLineEdit>(w, "分数列号编辑框")->setText(QStringLiteral("3"));
  // A difference that is no number is refused; a good one keeps the column numbers too.
  find<QLineEdit>(w, "分数差编辑框")->setText(QStringLiteral("abc"));
  click(w, "按钮7");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("请输入不小于1的分数差。"));
  // A fractional gap is cut to its whole part: 6.8 becomes 6. Accepting it also stores name column
  // 2.
  find<QLineEdit>(w, "分数差编辑框")->setText(QStringLiteral("6.8"));
  click(w, "按钮7");
  EXPECT_EQ(find<QLineEdit>(w, "分数差编辑框")->text(), QStringLiteral("6"));
  EXPECT_EQ(scalar(QStringLiteral("select studentname from `分班表记录`")), QStringLiteral("2"));

  // A fresh window that opens the saved table reads the stored column number back.
  DivisionWindow again(state, prompt);
  choose(find<QComboBox>(again, "分班表名称组合框"), displayName(table()));
  EXPECT_EQ(find<QLineEdit>(again, "学生姓名列号编辑框")->text(), QStringLiteral("2"));
  again.reject();
  w.reject();
}

TEST_F(DivisionWindowTest, DirectedSwapAddAndDeletePupilsAndEditAClass) {
  DivisionWindow w(state, prompt);
  w.show();
  divideAndSave(w);
  find<QTabWidget>(w, "步骤选择夹")->setCurrentIndex(3);
  click(w, "按钮_定向调班");
  find<QLineEdit>(w, "学生姓名列号编辑框")->setText(QStringLiteral("2"));
  find<QLineEdit>(w, "分数列号编辑框")->setText(QStringLiteral("3"));
  find<QLineEdit>(w, "分数差编辑框")->setText(QStringLiteral("10"));
  click(w, "按钮7");
  // Searching with no name typed is refused with a prompt.
  click(w, "搜索按钮");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("请输入学生姓名"));

  // 学生11 (270, 平1): partners lie strictly between 260 and 280 in other classes.
  find<QLineEdit>(w, "搜索姓名编辑框")->setText(QStringLiteral("学生11"));
  click(w, "搜索按钮");
  auto* found = find<QTreeWidget>(w, "调班左边超级列表框");
  auto* partners = find<QTreeWidget>(w, "调换对象超级列表框");
  ASSERT_EQ(found->topLevelItemCount(), 1);
  EXPECT_EQ(found->topLevelItem(0)->text(1), QStringLiteral("平1"));
  // The partner list runs 学生8 (279), 学生9 (276), 学生10 (273), 学生13 (264) and 学生14 (261). 学生12 (267)
  // is in range but missing, since it shares 平1. 学生7 (282) and 学生15 (258) fall outside.
  EXPECT_EQ(names(partners), (QStringList{QStringLiteral("学生8"), QStringLiteral("学生9"), QStringLiteral("学生10"), QStringLiteral("学生13"),
                                          QStringLiteral("学生14")}));
  shot(w, 3, QStringLiteral("division-4-directed"));
  // Item 3 is 学生13.
  partners->setCurrentItem(partners->topLevelItem(3));
  click(w, "确定调班按钮");
  // The pair trade classes. Only the searched pupil gets comm 1.
  EXPECT_EQ(pupil(QStringLiteral("学生11")), QStringLiteral("平2"));
  EXPECT_EQ(pupil(QStringLiteral("学生11"), QStringLiteral("comm")), QStringLiteral("1"));
  EXPECT_EQ(pupil(QStringLiteral("学生13")), QStringLiteral("平1"));
  EXPECT_EQ(pupil(QStringLiteral("学生13"), QStringLiteral("comm")), QStringLiteral("0"));
  EXPECT_EQ(found->topLevelItemCount(), 0);
  // The searched pupil is locked: never a partner again.
  find<QLineEdit>(w, "搜索姓名编辑框")->setText(QStringLiteral("学生13"));
  click(w, "搜索按钮");
  EXPECT_FALSE(names(partners).contains(QStringLiteral("学生11")));
  EXPECT_TRUE(names(partners).contains(QStringLiteral("学生14")));

  // A second 学生11, added to 快1 through the panel.
  auto* field = find<QComboBox>(w, "分班表字段组合框1");
  // The add panel leaves id out, since ids are assigned on insert.
  EXPECT_EQ(field->findText(QStringLiteral("id")), -1);
  auto* value = find<QLineEdit>(w, "字段值编辑框");
  click(w, "添加信息按钮");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("请选择需要添加的字段。"));
  choose(field, QStringLiteral("姓名"));
  click(w, "添加信息按钮");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("请填写需要添加的字段值。"));
  value->setText(QStringLiteral("学生11"));
  // The first value for 姓名 is taken. A second value for the same field is refused.
  click(w, "添加信息按钮");
  value->setText(QStringLiteral("又一个"));
  click(w, "添加信息按钮");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("需要添加的字段值不能重复。"));
  choose(field, QStringLiteral("总分"));
  value->setText(QStringLiteral("250"));
  click(w, "添加信息按钮");
  choose(field, QStringLiteral("班级"));
  // Choosing 班级 needs a class picked from its own combo.
  click(w, "添加信息按钮");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("请选择一个班级。"));
  choose(find<QComboBox>(w, "添加学生班级组合框"), QStringLiteral("快1"));
  click(w, "添加信息按钮");
  // The label lists each field=value pair in the order it was added.
  EXPECT_EQ(find<QLabel>(w, "添加学生信息标签")->text(),
            QStringLiteral("添加学生信息(如果不添加班级，默认为插入本班)：姓名=学生11 总分=250 班级=快1"));
  click(w, "保存信息按钮");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("添加成功。"));
  // The new row has the highest id, so it comes last: 30 imported rows plus this one gives 31.
  EXPECT_EQ(pupil(QStringLiteral("学生11")), QStringLiteral("平2,快1"));
  EXPECT_EQ(scalar(QStringLiteral("select max(id) from `%1`").arg(table())), QStringLiteral("31"));

  find<QLineEdit>(w, "搜索姓名编辑框")->setText(QStringLiteral("学生11"));
  click(w, "搜索按钮");
  // Two pupils share the name and none is selected, so no partners are listed and confirming is
  // refused.
  ASSERT_EQ(found->topLevelItemCount(), 2);
  EXPECT_EQ(partners->topLevelItemCount(), 0);
  click(w, "确定调班按钮");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("请在左边的表格里选择需要调班的学生。"));

  // The class cell is the only one that can be edited, and it is written at once.
  auto* labels = find<QComboBox>(w, "临时班级组合框");
  choose(labels, QStringLiteral("快1"));
  auto* grid = find<QTableWidget>(w, "分班数据表格");
  // 快1 now holds its ten plus the added pupil.
  ASSERT_EQ(grid->rowCount(), 11);
  // Only the class column, column 4, is editable.
  EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable);
  ASSERT_TRUE(grid->item(0, 4)->flags() & Qt::ItemIsEditable);
  const QString first = grid->item(0, 1)->text();
  // Setting the cell writes the database at once. The new class 平3 joins the labels and the
  // monitor list, but the label selection stays on 快1.
  grid->item(0, 4)->setText(QStringLiteral("平3"));
  EXPECT_EQ(pupil(first), QStringLiteral("平3"));
  EXPECT_GE(labels->findText(QStringLiteral("平3")), 0);
  EXPECT_EQ(labels->currentText(), QStringLiteral("快1"));
  EXPECT_EQ(find<QTreeWidget>(w, "监视超级列表框")->topLevelItemCount(), 4);
  // An empty class is refused, and the cell gets its old value back.
  grid->item(1, 4)->setText(QString());
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("请填写学生的班级名称。"));
  EXPECT_EQ(grid->item(1, 4)->text(), QStringLiteral("快1"));
  shot(w, 3, QStringLiteral("division-4-edit"));

  // Deleting the current row asks by name.
  grid->setCurrentCell(2, 0);
  const QString gone = grid->item(2, 1)->text();
  prompt.answer(true);
  click(w, "删除学生按钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确实要删除名叫%1的学生吗？").arg(gone));
  EXPECT_EQ(pupil(gone), QString());
  EXPECT_EQ(grid->rowCount(), 10);
  w.reject();
}

TEST_F(DivisionWindowTest, StaysOpenWhileBusyOrUnsaved) {
  DivisionWindow w(state, prompt);
  w.show();
  prompt.choose(path);
  click(w, "浏览按钮");
  auto* columns = find<QTreeWidget>(w, "选择导入对象超级列表框");
  // Ticks in the natural order: 姓名, 性别, 总分.
  for (const int i : {0, 1, 2}) columns->topLevelItem(i)->setCheckState(0, Qt::Checked);
  click(w, "导入数据库按钮");
  choose(find<QComboBox>(w, "分班依据组合框"), QStringLiteral("总分"));
  choose(find<QComboBox>(w, "分班依据组合框1"), QStringLiteral("性别"));
  choose(find<QComboBox>(w, "性别组合框"), QStringLiteral("女"));
  // No fast classes are set, so the deal puts all thirty into three parallel classes of ten.
  find<QLineEdit>(w, "平行班数目编辑框")->setText(QStringLiteral("3"));
  find<QLineEdit>(w, "平行班人数编辑框")->setText(QStringLiteral("10"));
  // Closing and pressing start again while the deal runs do nothing.
  bool stayedOpen = true, startDisabled = true;
  int progressSeen = 0;
  // The progress hook runs while the deal is under way. Each call tries to close the window and
  // records whether it stayed visible and whether start stayed disabled.
  w.service().setProgress([&](const QString&, int, int) {
    ++progressSeen;
    w.reject();
    stayedOpen = stayedOpen && w.isVisible();
    startDisabled = startDisabled && !find<QPushButton>(w, "开始分班按钮")->isEnabled();
  });
  click(w, "开始分班按钮");
  EXPECT_GT(progressSeen, 0);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(startDisabled);
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("  正在导入数据，不能关闭本窗口。"));
  // This reads the working table 分班表, not a saved one, because nothing has been saved yet.
  db::Result placed = state.db.query(QStringLiteral("select count(*) from `分班表` where my_class_for_dividing like '平%'"));
  EXPECT_EQ(placed.value(0), QStringLiteral("30"));
  // Answering no to the unsaved-data question keeps the window open.
  prompt.answer(false);
  w.reject();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(prompt.last().text, QStringLiteral("您的分班表没有保存，是否真的退出？"));
}

// A workbook whose name holds "%N" is named as it is, and a class typed into
// the grid with "%N" in it is written as typed.
TEST_F(DivisionWindowTest, MarkersInFileNamesAndTypedClassesStayAsTheyAre) {
  // A file name full of %N markers. Any QString::arg applied to it would replace them.
  const QString hostile = dir.filePath(QStringLiteral("%1 %2 %3 %99.xlsx"));
  ASSERT_TRUE(QFile::copy(path, hostile));
  // divideAndSave picks its file from path, so it now uses the copy.
  path = hostile;
  DivisionWindow w(state, prompt);
  w.show();
  prompt.choose(path);
  click(w, "浏览按钮");
  // The status must show the file name with its markers intact, along with the thirty pupils read.
  EXPECT_EQ(w.statusText(), QStringLiteral("读取%1 %2 %3 %99.xlsx成功，共30个学生"));

  divideAndSave(w);
  choose(find<QComboBox>(w, "临时班级组合框"), QStringLiteral("快1"));
  auto* grid = find<QTableWidget>(w, "分班数据表格");
  ASSERT_GE(grid->rowCount(), 2);
  const QString first = grid->item(0, 1)->text(), second = grid->item(1, 1)->text();
  // Two typed classes with markers, each checked against the database and against the grid.
  grid->item(0, 4)->setText(QStringLiteral("%1 %2 %3 %99"));
  grid->item(1, 4)->setText(QStringLiteral("进步%2"));
  EXPECT_EQ(pupil(first), QStringLiteral("%1 %2 %3 %99"));
  EXPECT_EQ(pupil(second), QStringLiteral("进步%2"));
  EXPECT_EQ(grid->item(1, 4)->text(), QStringLiteral("进步%2"));
  EXPECT_GE(find<QComboBox>(w, "临时班级组合框")->findText(QStringLiteral("%1 %2 %3 %99")), 0);
  w.reject();
}

}  // namespace
}  // namespace sa::division
