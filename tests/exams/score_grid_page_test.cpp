// The score grid on the main window's page 4, opened from its menu items and
// the toolbar, in both modes: columns, order, in-place corrections, the row
// tip, batch setting and clearing, the level rule and a failed load.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/exams/score_grid_operations.h"
#include "app/exams/score_grid_page.h"
#include "app/students/setup_operations.h"
#include "tests/core/main_window_fixture.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// Only this class gets pupils. The class added before it stays empty, which is why the grid is
// empty until this one is chosen.
const QString kClass = QStringLiteral("高中1年级1班");

class ScoreGridPageTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // Added first, this empty class is the one the class combo shows when the page opens.
    school.addClass(QStringLiteral("初中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("王老师"));
    school.addClass(kClass, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("刘静"), QStringLiteral("理本"));
    // Each row's fields are narrow UTF-8 literals turned into QString below. The maths value 88.0
    // later checks that a trailing .0 is dropped on display.
    struct P {
      const char *name, *sex, *code, *chinese, *maths, *place;
    };
    // The same place value is stored as both the class rank and the grade rank.
    for (const P& p : {P{"张三", "男", "1", "90", "100", "1"}, P{"李四", "女", "2", "95", "88.0", "2"},
                       P{"王五", "男", "3", "70", "59", "3"}})
      school.addPupil(QStringLiteral("学籍表"),
                      test::PupilRow(kClass, QString::fromUtf8(p.name), QString::fromUtf8(p.sex), QString::fromUtf8(p.code),
                                     {{QStringLiteral("MidTerm1"), QString::fromUtf8(p.chinese)},
                                      {QStringLiteral("MidTerm2"), QString::fromUtf8(p.maths)},
                                      {QStringLiteral("MidClassPlace"), QString::fromUtf8(p.place)},
                                      {QStringLiteral("MidGradePlace"), QString::fromUtf8(p.place)},
                                      {QStringLiteral("CommentOfThisTerm"), QStringLiteral("学习认真，积极参加集体活动。")}}));
    // The operations must be registered before the page is looked up. scoreGridPage may return
    // null, hence the assertion.
    registerScoreGridOperations(*window, state, prompt);
    page = scoreGridPage(*window);
    ASSERT_NE(page, nullptr);
    // A fixed size keeps the saved screenshots the same from run to run.
    window->resize(1200, 720);
  }
  template <typename T>
  T* find(const char* name) {
    return test::findNamed<T>(*page, name);
  }
  QTableWidget* grid() { return find<QTableWidget>("成绩表格"); }
  // This reads each column's horizontal header item and assumes every column has one.
  QStringList headings() {
    QStringList out;
    for (int c = 0; c < grid()->columnCount(); ++c) out << grid()->horizontalHeaderItem(c)->text();
    return out;
  }
  // A missing heading gives an empty list rather than a failure, so callers compare against the
  // expected list to catch it.
  QStringList column(const QString& heading) {
    const int c = int(headings().indexOf(heading));
    QStringList out;
    if (c < 0) return out;
    for (int r = 0; r < grid()->rowCount(); ++r) out << grid()->item(r, c)->text();
    return out;
  }
  // Column 1 is taken to be the name column, and the first row with that name wins. A missing
  // pupil records a non-fatal failure and returns null, which typeInto then rejects.
  QTableWidgetItem* cell(const QString& name, const QString& heading) {
    const int c = int(headings().indexOf(heading));
    for (int r = 0; r < grid()->rowCount(); ++r)
      if (grid()->item(r, 1)->text() == name) return grid()->item(r, c);
    ADD_FAILURE() << name.toStdString() << " " << heading.toStdString();
    return nullptr;
  }
  // ASSERT_GE inside a helper only returns from the helper. The calling test goes on, with the
  // combo left as it was.
  void choose(const char* combo, const QString& text) {
    auto* c = find<QComboBox>(combo);
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << combo << " " << text.toStdString();
    c->setCurrentIndex(i);
  }
  // Opens the cell's editor as a double-click does, types and presses Enter.
  void typeInto(QTableWidgetItem* item, const QString& text) {
    ASSERT_NE(item, nullptr);
    grid()->setCurrentItem(item);
    grid()->editItem(item);
    auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(grid()->model()->index(item->row(), item->column())));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    test::typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits the editor's data queued
  }
  // ifnull turns NULL into the text NULL, so an emptied column can be told apart from an empty
  // string.
  QString stored(const QString& name, const QString& column) {
    return scalar(QStringLiteral("select ifnull(%1,'NULL') from 学籍表 where name='%2'").arg(column, name));
  }
  // Processing events after show lets the window lay out and paint before a screenshot is taken.
  void showWindow() {
    window->show();
    QCoreApplication::processEvents();
  }

  test::SchoolFixture school{db};
  ScoreGridPage* page = nullptr;
};

TEST_F(ScoreGridPageTest, ViewModeFromTheToolbarSortsAndCorrectsScores) {
  login(QStringLiteral("1111"));
  window->toolButton(QStringLiteral("学生成绩管理"))->trigger();
  EXPECT_EQ(window->currentPage(), students::kScorePage);
  EXPECT_EQ(page->mode(), ScoreGridPage::Mode::View);
  EXPECT_EQ(find<QComboBox>("考试时间组合框")->currentText(), QStringLiteral("期中考试成绩"));
  EXPECT_EQ(find<QComboBox>("成绩表班级组合框")->currentText(), QStringLiteral("初中1年级1班"));
  EXPECT_EQ(find<QLabel>("成绩表班主任标签")->text(), QStringLiteral("班主任：王老师"));
  // The first class, chosen on opening, has no pupils.
  EXPECT_EQ(grid()->rowCount(), 0);

  choose("成绩表班级组合框", kClass);
  EXPECT_EQ(find<QLabel>("成绩表班主任标签")->text(), QStringLiteral("班主任：刘静"));
  EXPECT_EQ(headings(), (QStringList{"识别码", "姓名", "语文", "数学", "英语", "班序", "段序"}));
  EXPECT_EQ(column(QStringLiteral("姓名")), (QStringList{"李四", "王五", "张三"}));  // pinyin order
  // The stored value 88.0 is shown as 88; 59 and 100 are shown as stored.
  EXPECT_EQ(column(QStringLiteral("数学")), (QStringList{"88", "59", "100"}));
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：成绩查看"));
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学高一（1）班期中考试成绩"));
  // The batch controls are hidden in View mode. The report test shows them in use.
  EXPECT_FALSE(find<QWidget>("批量类型组合框")->isVisibleTo(page));

  // Maths descending orders 100, 88, 59, which gives 张三, 李四, 王五.
  choose("成绩表排序组合框", QStringLiteral("数学降序"));
  EXPECT_EQ(column(QStringLiteral("姓名")), (QStringList{"张三", "李四", "王五"}));
  showWindow();
  test::saveScreenshot(*window, QStringLiteral("score-grid-view"));

  typeInto(cell(QStringLiteral("王五"), QStringLiteral("数学")), QStringLiteral("61"));
  EXPECT_EQ(stored(QStringLiteral("王五"), QStringLiteral("MidTerm2")), QStringLiteral("61"));
  EXPECT_EQ(find<QLabel>("成绩表提示标签")->text(), QStringLiteral("  提示：学生【王五】的【数学】成绩已经修改为【61】分。"));
  // Text that is not a number is refused. Both the database and the cell keep the 61 saved just
  // before.
  typeInto(cell(QStringLiteral("王五"), QStringLiteral("数学")), QStringLiteral("六十"));
  EXPECT_EQ(stored(QStringLiteral("王五"), QStringLiteral("MidTerm2")), QStringLiteral("61"));
  EXPECT_EQ(cell(QStringLiteral("王五"), QStringLiteral("数学"))->text(), QStringLiteral("61"));
  EXPECT_EQ(find<QLabel>("成绩表提示标签")->text(),
            QStringLiteral("  提示：学生【王五】的【数学】成绩不能修改为【六十】分。      修改失败！"));
  // Ranks are not typed in.
  EXPECT_FALSE(cell(QStringLiteral("王五"), QStringLiteral("班序"))->flags() & Qt::ItemIsEditable);

  // The end-of-term scores are another set of columns.
  choose("考试时间组合框", QStringLiteral("期末考试成绩"));
  // The fixture sets only mid-term columns, so every end-of-term maths cell is empty.
  EXPECT_EQ(column(QStringLiteral("数学")), (QStringList{"", "", ""}));
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学高一（1）班期末考试成绩"));
}

TEST_F(ScoreGridPageTest, ReportModeEditsItemsShowsTheTipAndSetsTheClass) {
  login(QStringLiteral("1111"));
  // Opening the page through this operation name puts it in Report mode, which adds the
  // attendance, comment and reward columns.
  ASSERT_TRUE(window->runOperation(QStringLiteral("成绩报告处理")));
  choose("成绩表班级组合框", kClass);
  EXPECT_EQ(page->mode(), ScoreGridPage::Mode::Report);
  EXPECT_EQ(headings(), (QStringList{"学号", "姓名", "思品", "迟到", "旷课", "事假", "病假", "性别", "语文", "数学", "英语", "评语",
                                     "奖惩", "班序", "段序"}));
  // The fixture sets no moral grade, yet every row shows 良好.
  EXPECT_EQ(column(QStringLiteral("思品")), (QStringList{"良好", "良好", "良好"}));

  // In pinyin order the rows are 李四, 王五, 张三, so row 2 is 张三.
  grid()->setCurrentCell(2, 0);
  EXPECT_EQ(page->rowTipText(), QStringLiteral("张三\r\n\r\n思品：良好,迟到：0,旷课：0\r\n事假：0,病假：0"));

  typeInto(cell(QStringLiteral("张三"), QStringLiteral("迟到")), QStringLiteral("2"));
  EXPECT_EQ(stored(QStringLiteral("张三"), QStringLiteral("LateArrival")), QStringLiteral("2"));
  EXPECT_EQ(page->hint(), QStringLiteral("  提示：学生【张三】的【迟到】已经修改为【2】。"));
  // The tip is rebuilt from the edited row, and the late count now reads 2.
  EXPECT_EQ(page->rowTipText(), QStringLiteral("张三\r\n\r\n思品：良好,迟到：2,旷课：0\r\n事假：0,病假：0"));

  // The moral grade is picked from its list.
  QTableWidgetItem* moral = cell(QStringLiteral("张三"), QStringLiteral("思品"));
  // Editing 思品 opens a combo box named 思品选择框 inside the viewport, not a line edit. Its entries
  // pair a stored number with a caption.
  grid()->setCurrentItem(moral);
  grid()->editItem(moral);
  auto* picker = grid()->viewport()->findChild<QComboBox*>(QStringLiteral("思品选择框"));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->currentText(), QStringLiteral("2--良好"));
  // Index 0 stores 1, which the cell then shows as 优秀.
  picker->setCurrentIndex(0);
  QTest::keyClick(picker, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(stored(QStringLiteral("张三"), QStringLiteral("Morality")), QStringLiteral("1"));
  EXPECT_EQ(moral->text(), QStringLiteral("优秀"));
  EXPECT_EQ(page->hint(), QStringLiteral("  提示：学生【张三】的【思品】已经修改为【优秀】。"));

  typeInto(cell(QStringLiteral("李四"), QStringLiteral("奖惩")), QStringLiteral("三好学生"));
  EXPECT_EQ(stored(QStringLiteral("李四"), QStringLiteral("Reward")), QStringLiteral("三好学生"));
  // The comment column stays read-only in Report mode, while 奖惩 can be edited.
  EXPECT_FALSE(cell(QStringLiteral("李四"), QStringLiteral("评语"))->flags() & Qt::ItemIsEditable);
  grid()->setCurrentCell(0, 0);
  showWindow();
  test::saveScreenshot(*window, QStringLiteral("score-grid-report"));

  // Batch: the moral grade of the whole class, with 良好 offered first.
  choose("批量类型组合框", QStringLiteral("思品"));
  // When 思品 is chosen as the batch type, its value combo starts on the default 2--良好.
  EXPECT_EQ(find<QComboBox>("批量值组合框")->currentText(), QStringLiteral("2--良好"));
  choose("批量值组合框", QStringLiteral("3--合格"));
  // The batch button asks for confirmation, so a yes is queued first.
  prompt.answer(true);
  QTest::mouseClick(find<QPushButton>("批量设置按钮"), Qt::LeftButton);
  EXPECT_EQ(column(QStringLiteral("思品")), (QStringList{"合格", "合格", "合格"}));
  // All three pupils in the table belong to this class, so one distinct value, 3, means every row
  // changed.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(distinct Morality) from 学籍表")), QStringLiteral("3"));

  // Clearing the mid-term 语文 of the class.
  auto* clear = find<QComboBox>("清除科目成绩组合框");
  // The clear combo acts on activated, so the signal is emitted directly after a yes is queued.
  // Afterwards the combo returns to index 0.
  prompt.answer(true);
  emit clear->activated(clear->findText(QStringLiteral("语文")));
  EXPECT_EQ(clear->currentIndex(), 0);
  EXPECT_EQ(column(QStringLiteral("语文")), (QStringList{"", "", ""}));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表 where MidTerm1 is not null")), QStringLiteral("0"));
  // Only 语文 of the mid-term is emptied; the maths column is unchanged.
  EXPECT_EQ(column(QStringLiteral("数学")), (QStringList{"88", "59", "100"}));
}

TEST_F(ScoreGridPageTest, OtherTermByItsExamNameAndReadOnlyForOtherClasses) {
  // Grade 1 gets a named other exam, and the term combo shows that name in place of the generic
  // caption.
  exec(QStringLiteral("insert into 到学籍表 (GradeID,TestName) values ('1','2601第一次月考')"));
  // Other1 is the other-term column of slot 1, 语文.
  exec(QStringLiteral("update 学籍表 set Other1='77' where name='张三'"));
  login(QStringLiteral("1000"), {}, QStringLiteral("初中1年级1班"));
  ASSERT_TRUE(window->runOperation(QStringLiteral("其他成绩查看")));
  EXPECT_EQ(find<QComboBox>("成绩表班级组合框")->currentText(), QStringLiteral("初中1年级1班"));  // its own class first
  choose("成绩表班级组合框", kClass);
  EXPECT_EQ(find<QComboBox>("考试时间组合框")->currentText(), QStringLiteral("2601第一次月考"));
  EXPECT_EQ(page->term(), Term::Other);
  // 张三 comes third in pinyin order, so 77 is last.
  EXPECT_EQ(column(QStringLiteral("语文")), (QStringList{"", "", "77"}));

  // Not this user's class: nothing can be typed, and trying says why.
  QTableWidgetItem* score = cell(QStringLiteral("张三"), QStringLiteral("语文"));
  EXPECT_FALSE(score->flags() & Qt::ItemIsEditable);
  // The cell is not editable, so the double-click signal is emitted directly. The page answers
  // with the refusal message through the prompt.
  emit grid()->cellDoubleClicked(score->row(), score->column());
  EXPECT_EQ(prompt.messages(), QStringList{core::refusalMessage()});

  // The class it tutors can be corrected.
  choose("成绩表班级组合框", QStringLiteral("初中1年级1班"));
  // For the class this user tutors, edit triggers are switched back on.
  EXPECT_TRUE(grid()->editTriggers() != QAbstractItemView::NoEditTriggers);
}

TEST_F(ScoreGridPageTest, AFailedLoadIsReported) {
  login(QStringLiteral("1111"));
  // Dropping a column the row query reads makes the load fail. The status bar reports it and no
  // rows are shown.
  exec(QStringLiteral("alter table 学籍表 drop column MidGradePlace"));
  ASSERT_TRUE(window->runOperation(QStringLiteral("期中成绩查看")));
  choose("成绩表班级组合框", kClass);
  EXPECT_EQ(window->statusText(2), QStringLiteral("数据载入失败！"));
  EXPECT_EQ(grid()->rowCount(), 0);
}

}  // namespace
}  // namespace sa::exams
