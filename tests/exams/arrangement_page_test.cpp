// The page "试场安排" driven through its controls: two categories of a grade
// listed, numbered and seated over two rooms, saved into a sheet, read back
// and a candidate corrected in both modes.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/exams/arrangement_page.h"
#include "app/exams/exam_operations.h"
#include "tests/core/main_window_fixture.h"
#include "app/exams/room_service.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// Gives the page three pupils in 高中1年级1班 and two in 高中1年级2班, each with its own personal code, plus
// two rooms and the sheet 期中.
class ArrangementPageTest : public test::ExamTest {
 protected:
  void SetUp() override {
    test::qtApp();
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    // The page works through state.db, a connection of its own that is opened here beside the
    // fixture's db.
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    int code = 0;
    // ++code runs through the loops, so the pupils get codes 1 to 5 and none is left without a
    // personal code.
    for (const char* name : {"赵一", "钱二", "孙三"})
      school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("高中1年级1班"), QString::fromUtf8(name), QStringLiteral("男"),
                                                             QString::number(++code)));
    for (const char* name : {"李四", "周五"})
      school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("高中1年级2班"), QString::fromUtf8(name), QStringLiteral("女"),
                                                             QString::number(++code)));
    // Each room gets 3 seats, which is the value the seat box shows once the room is chosen.
    for (const char* room : {"实验楼201", "实验楼202"}) addRoom(db, prompt, {{}, QString::fromUtf8(room), QStringLiteral("3"), {}, QStringLiteral("1"), {}});
    sheet = make(QStringLiteral("期中"));
  }
  template <typename T>
  T* find(const char* name) {
    return test::findNamed<T>(*page, name);
  }
  // A fatal failure here only returns from choose(); the calling test goes on with the combo box
  // unchanged.
  void choose(const char* combo, const QString& text) {
    auto* c = find<QComboBox>(combo);
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << combo << " " << text.toStdString();
    c->setCurrentIndex(i);
  }
  void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
  QTableWidget* list() { return find<QTableWidget>("超级列表框_试场安排"); }
  // Reads column c from top to bottom; every row must have an item in that column.
  QStringList column(int c) {
    QStringList out;
    for (int i = 0; i < list()->rowCount(); ++i) out << list()->item(i, c)->text();
    return out;
  }

  core::AppState state;
  std::unique_ptr<ArrangementPage> page;
  SheetRow sheet;
};

// The empty grid fills its width; once rows come, columns fit their contents.
TEST_F(ArrangementPageTest, AnEmptyGridSpreadsItsColumnsOverItsWidth) {
  page = std::make_unique<ArrangementPage>(state, prompt);
  page->resize(1100, 600);
  page->show();
  page->open();
  QApplication::processEvents();
  QHeaderView* header = list()->horizontalHeader();
  // The header is at least as long as the viewport (within 2 pixels), so the empty grid's columns
  // are stretched.
  EXPECT_GE(header->length(), list()->viewport()->width() - 2);
  choose("年级组合框", QStringLiteral("1年级"));
  choose("登分表名组合框", QStringLiteral("学籍表"));
  choose("班级分类组合框", QStringLiteral("理本"));
  click("添加名单按钮");
  ASSERT_GT(list()->rowCount(), 0);
  EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::ResizeToContents);
  click("全部清空按钮");
  // Stretch is only checked when clearing actually emptied the list.
  if (list()->rowCount() == 0) {
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Stretch);
  }
}

TEST_F(ArrangementPageTest, TwoCategoriesOverTwoRoomsSavedReadBackAndCorrected) {
  page = std::make_unique<ArrangementPage>(state, prompt);
  page->resize(1100, 600);
  page->show();
  page->open();
  choose("年级组合框", QStringLiteral("1年级"));
  choose("登分表名组合框", QStringLiteral("学籍表"));
  // Sorting by name orders the rows within each category; categories stay in the order they were
  // added.
  choose("排序依据组合框", QStringLiteral("按姓名"));
  for (const char* category : {"理本", "文本"}) {
    choose("班级分类组合框", QString::fromUtf8(category));
    click("添加名单按钮");
  }
  // The five pupils are sorted by name within each category, with 理本 rows before the 文本 rows added
  // after them.
  EXPECT_EQ(column(1), (QStringList{"钱二", "孙三", "赵一", "李四", "周五"}));
  // The place numbers in column 4 start again at 1 for the second category.
  EXPECT_EQ(column(4), (QStringList{"1", "2", "3", "1", "2"}));
  // 文本 is still selected, so adding the list again is refused.
  click("添加名单按钮");
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("文本好像已经安排过了。"));

  // Numbering and room assignment both start from the current row.
  list()->setCurrentCell(0, 0);
  find<QLineEdit>("准考证号开头编辑框")->setText(QStringLiteral("2601"));
  // Clicking header 6 numbers the admission codes. The prefix 2601 is raised to 2602 where the
  // category changes.
  emit list()->horizontalHeader()->sectionClicked(6);
  EXPECT_EQ(column(6), (QStringList{"2601001", "2601002", "2601003", "2602001", "2602002"}));
  choose("试场名称组合框", QStringLiteral("实验楼201"));
  EXPECT_EQ(find<QLineEdit>("试场座位数编辑框")->text(), QStringLiteral("3"));
  // Clicking header 8 fills the chosen room from the current row up to its 3 seats. Row 3 then
  // takes the second room for the remaining two pupils, and seat numbers restart per room.
  emit list()->horizontalHeader()->sectionClicked(8);
  list()->setCurrentCell(3, 0);
  choose("试场名称组合框", QStringLiteral("实验楼202"));
  emit list()->horizontalHeader()->sectionClicked(8);
  EXPECT_EQ(column(8), (QStringList{"实验楼201", "实验楼201", "实验楼201", "实验楼202", "实验楼202"}));
  EXPECT_EQ(column(7), (QStringList{"1", "2", "3", "1", "2"}));
  test::saveScreenshot(*page, QStringLiteral("arrangement-page"));

  // The target is listed as prefix plus sheet name, the same form the save confirmation shows.
  choose("保存读入登分表组合框", QStringLiteral("2601期中"));
  prompt.clear();
  // Answers the save confirmation; no further message may appear.
  prompt.answer(true);
  click("插入保存按钮");
  EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join(QLatin1Char('/')).toStdString();
  EXPECT_EQ(rows(sheet.table, QStringLiteral("name,ExamCode,ExamRoom,DeskNo")).size(), 5);
  EXPECT_FALSE(page->unsaved());

  // The room distribution as a Word document.
  QTemporaryDir out;
  prompt.clear();
  // The scripted prompt supplies the path that the file dialog would return.
  prompt.choose(out.filePath(QStringLiteral("分布.docx")));
  click("试场分布表按钮");
  EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join(QLatin1Char('/')).toStdString();
  EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("分布.docx"))).size(), 0);
  EXPECT_EQ(find<QComboBox>("选择试场组合框")->count(), 3);  // 全部试场 and the two rooms

  click("读入表格按钮");
  // Reading the sheet back switches the page into Sheet mode, where edits go to the table.
  EXPECT_EQ(page->mode(), ArrangementPage::Mode::Sheet);
  list()->setCurrentCell(0, 0);
  page->editCurrentRow();
  auto* dialog = page->findChild<QDialog*>(QStringLiteral("修改登分表考生信息"));
  ASSERT_NE(dialog, nullptr);
  // In Sheet mode the title shows the name with its order number, and the room box is not offered.
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("修改钱二 (顺序号为1)的信息"));
  EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("组合框_试场")), nullptr);  // hidden in this mode
  test::saveScreenshot(*dialog, QStringLiteral("candidate-dialog"));
  // In this mode the 顺序号 field carries the new name, which is written to the table and shown in
  // the list.
  test::findNamed<QLineEdit>(*dialog, "编辑框_顺序号")->setText(QStringLiteral("钱贰"));
  QTest::mouseClick(test::findNamed<QPushButton>(*dialog, "保存修改按钮"), Qt::LeftButton);
  EXPECT_EQ(rows(sheet.table, QStringLiteral("name")).first(), QStringLiteral("钱贰"));
  EXPECT_EQ(column(1).first(), QStringLiteral("钱贰"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed dialog goes away

  // Replacing a sheet that holds no scores yet, after a correction in the list.
  click("全部清空按钮");
  choose("班级分类组合框", QStringLiteral("理本"));
  click("添加名单按钮");
  // Row 2 holds 赵一; the title in list mode names class and pupil.
  list()->setCurrentCell(2, 0);
  page->editCurrentRow();
  dialog = page->findChild<QDialog*>(QStringLiteral("修改登分表考生信息"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("修改高中1年级1班赵一的信息"));
  test::saveScreenshot(*dialog, QStringLiteral("candidate-dialog-arrange"));
  // Putting row 0's ID into 寻找ID moves 赵一 to just after that row, giving 钱二, 赵一, 孙三.
  test::findNamed<QLineEdit>(*dialog, "编辑框_寻找ID")->setText(list()->item(0, 0)->text());
  QTest::mouseClick(test::findNamed<QPushButton>(*dialog, "保存修改按钮"), Qt::LeftButton);
  EXPECT_EQ(column(1), (QStringList{"钱二", "赵一", "孙三"}));
}

// From the menu: pupils without a code send the user to the batch code
// window (through the main window), otherwise page 11 opens on the grades.
class ArrangementMenu : public test::MainWindowTest {};

// The single pupil starts without a personal code. The first run warns and hands over to the code
// window without switching pages. Once a code is set, page 11 opens on 1年级.
TEST_F(ArrangementMenu, PupilsWithoutACodeAreNumberedFirst) {
  test::SchoolFixture school{db};
  school.addClass(QStringLiteral("高中1年级1班"), QStringLiteral("1"), QStringLiteral("1"));
  const QString id = school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QStringLiteral("高中1年级1班"), QStringLiteral("甲")));
  registerExamOperations(*window, state, prompt);
  bool codesOpened = false;
  // Replaces the code window with a flag, so the test only sees that it was asked for.
  window->operations().setHandler(QStringLiteral("设置个人识别码"), [&] { codesOpened = true; });
  login(QStringLiteral("1111"));

  window->runOperation(QStringLiteral("试场安排"));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("有部分学生没有设置个人识别码！")});
  EXPECT_TRUE(codesOpened);
  EXPECT_NE(window->currentPage(), 11);

  school.run(QStringLiteral("update 学籍表 set PersonalCode='7' where ID=") + id);
  prompt.clear();
  window->runOperation(QStringLiteral("试场安排"));
  EXPECT_TRUE(prompt.messages().isEmpty());
  EXPECT_EQ(window->currentPage(), 11);
  auto* grades = window->page(11)->findChild<QComboBox*>(QStringLiteral("年级组合框"));
  ASSERT_NE(grades, nullptr);
  EXPECT_EQ(grades->currentText(), QStringLiteral("1年级"));
}

}  // namespace
}  // namespace sa::exams
