// The window "标准成绩转换" driven through its controls: the sheet and subject
// lists, the all-subjects options, the checks, a conversion with its export
// and the guard that keeps the window open while it runs.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/exams/standard_score_window.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// Answers the save dialog like ScriptedPrompt, and meanwhile lets a test act
// on the window while the conversion is still running.
class ActingPrompt : public ui::ScriptedPrompt {
 public:
  // Set by a test to act on the window mid-run; while it is empty, saving behaves exactly as in
  // ScriptedPrompt.
  std::function<void()> whileSaving;
  // Runs the hook first and then lets ScriptedPrompt answer, so the path given to choose() is
  // still returned after the test has checked the busy window.
  QString saveFile(const QString& title, const QString& filter, const QString& suffix, const QString& dir) override {
    if (whileSaving) whileSaving();
    return ScriptedPrompt::saveFile(title, filter, suffix, dir);
  }
};

// Each test gets its own temp directory and AppState on the test schema, with the shared
// ActingPrompt as the window's prompt.
class StandardWindow : public test::ExamTest {
 protected:
  void SetUp() override {
    // Widgets need a Qt application object, so it is created before the base fixture and any
    // window.
    test::qtApp();
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.appDir = dir.path();
    state.subjectCount = 13;
    // Making older first makes sheet the newer one, which the window lists first.
    older = make(QStringLiteral("月考"));
    sheet = make(QStringLiteral("期中"));
    // Only sheet gets rows, so older stays empty. It gets 120 pupils: Subject2 is 0 for every
    // tenth seq (12 absentees), and Subject3 is 0 throughout (never examined).
    exec(QStringLiteral("insert into %1 (PersonalCode,name,class,ExamCode,GradeID,ClassID,Subject1,Subject2,Subject3) "
                        "select seq,concat('学生',seq),'高中1年级1班',1000+seq,1,1,seq,if(seq%10=0,0,seq),0 from seq_1_to_120")
             .arg(db::quoteName(sheet.table)));
  }
  // Shown so that isVisible checks on child controls mean something; messages from the window land
  // in acting.
  std::unique_ptr<StandardScoreWindow> open() {
    auto w = std::make_unique<StandardScoreWindow>(state, acting);
    w->show();
    return w;
  }
  template <typename T>
  static T* find(QWidget& w, const char* name) {
    return test::findNamed<T>(w, name);
  }
  // Goes through QTest so the button reacts as to a real click, toggling check boxes and firing
  // their handlers.
  static void click(QWidget& w, const char* name) { QTest::mouseClick(find<QAbstractButton>(w, name), Qt::LeftButton); }
  static QStringList items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
  // Clears first so the field holds exactly text, then types key by key as a user would.
  static void type(QWidget& w, const char* name, const QString& text) {
    QLineEdit* e = find<QLineEdit>(w, name);
    e->clear();
    QTest::keyClicks(e, text);
  }

  QTemporaryDir dir;
  core::AppState state;
  ActingPrompt acting;
  SheetRow older, sheet;
};

TEST_F(StandardWindow, ListsAndOptionsFollowTheChoices) {
  auto w = open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("标准成绩转换"));
  QComboBox* sheets = find<QComboBox>(*w, "登分表名称组合框");
  EXPECT_EQ(items(sheets), (QStringList{sheet.display, older.display}));  // newest first
  EXPECT_EQ(items(find<QComboBox>(*w, "登分表名称组合框2")), (QStringList{sheet.table, older.table}));
  EXPECT_FALSE(find<QComboBox>(*w, "登分表名称组合框2")->isVisible());
  EXPECT_EQ(sheets->currentIndex(), -1);
  EXPECT_FALSE(find<QLabel>(*w, "信息透明标签")->isVisible());
  test::saveScreenshot(*w, QStringLiteral("standard_score_window_open"));

  sheets->setCurrentIndex(0);
  QComboBox* subjects = find<QComboBox>(*w, "学科组合框");
  EXPECT_EQ(items(subjects), (QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")}));
  EXPECT_EQ(items(find<QComboBox>(*w, "学科组合框2")),
            (QStringList{QStringLiteral("Subject1"), QStringLiteral("Subject2"), QStringLiteral("Subject3")}));
  QCheckBox* all = find<QCheckBox>(*w, "全部学科选择框");
  QCheckBox* unexamined = find<QCheckBox>(*w, "非考选择框");
  QCheckBox* absent = find<QCheckBox>(*w, "缺考选择框");
  EXPECT_EQ(all->text(), QStringLiteral("转换所有科目"));
  EXPECT_FALSE(unexamined->isVisible());
  EXPECT_FALSE(absent->isVisible());

  // Picking a subject and then ticking all-subjects clears the subject; the reverse, at 587,
  // unticks all-subjects and hides its two options.
  subjects->setCurrentIndex(1);
  click(*w, "全部学科选择框");
  EXPECT_EQ(subjects->currentIndex(), -1);
  EXPECT_TRUE(unexamined->isVisible() && absent->isVisible());
  EXPECT_EQ(unexamined->text(), QStringLiteral("除本次非考科目"));
  EXPECT_EQ(absent->text(), QStringLiteral("不包括缺考学生"));
  EXPECT_TRUE(unexamined->isChecked());
  EXPECT_FALSE(absent->isChecked());
  subjects->setCurrentIndex(2);
  EXPECT_FALSE(all->isChecked());
  EXPECT_FALSE(unexamined->isVisible() || absent->isVisible());
  // Ticking and unticking again leaves 非考 off, showing that its default tick is reset along with
  // the all-subjects box.
  click(*w, "全部学科选择框");
  click(*w, "全部学科选择框");
  EXPECT_FALSE(unexamined->isChecked());  // follows the all-subjects tick

  // An empty sheet offers no subjects.
  sheets->setCurrentIndex(1);
  EXPECT_EQ(subjects->count(), 0);
}

// The steps are cumulative: each adds one more valid choice, so each click on 按钮1 fails at the
// next check in the service's order.
TEST_F(StandardWindow, StartChecksTheChoicesInOrder) {
  auto w = open();
  const struct {
    std::function<void()> step;
    const char* message;
  } steps[] = {
      {[] {}, "请选择表格！"},
      {[&] { find<QComboBox>(*w, "登分表名称组合框")->setCurrentIndex(0); }, "请选择学科！"},
      {[&] { find<QComboBox>(*w, "学科组合框")->setCurrentIndex(0); }, "请填写最高分！"},
      {[&] { type(*w, "最高分编辑框", QStringLiteral("100")); }, "请填写最低分！"},
      {[&] { type(*w, "最低分编辑框", QStringLiteral("100")); }, "最低分必须低于最高分！"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.message);
    acting.clear();
    s.step();
    click(*w, "按钮1");
    EXPECT_EQ(acting.last().text, QString::fromUtf8(s.message));
    EXPECT_EQ(acting.last().title, QStringLiteral("提示"));
    // A refused start never enters the busy state, and no 标准成绩 table is created.
    EXPECT_FALSE(w->busy());
    EXPECT_FALSE(tableExists(QStringLiteral("didododederaz"), QStringLiteral("标准成绩")));
  }
}

TEST_F(StandardWindow, AConversionRunsGuardedAndEndsWithTheWorkbook) {
  auto w = open();
  find<QComboBox>(*w, "登分表名称组合框")->setCurrentIndex(0);
  // All-subjects turns 非考 on by default, and this click turns 缺考 on, so unexamined subjects and
  // absentees are both left out.
  click(*w, "全部学科选择框");
  click(*w, "缺考选择框");
  type(*w, "最高分编辑框", QStringLiteral("100"));
  type(*w, "最低分编辑框", QStringLiteral("61"));
  // A float of 0 draws nothing, so the top and bottom marks are exactly 100 and 61.
  type(*w, "随机数字编辑框", QStringLiteral("0"));
  const QString chosen = dir.filePath(QStringLiteral("标准成绩.xls"));
  acting.choose(chosen);
  QLabel* info = find<QLabel>(*w, "信息透明标签");
  bool checked = false;
  // Runs inside saveFile during the click at 648, after conversion and before export, so these
  // checks see the window while it is busy.
  acting.whileSaving = [&] {
    checked = true;
    EXPECT_TRUE(w->busy());
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->text(), QStringLiteral("标准成绩转换完成,准备导出......"));
    for (const char* name : {"按钮1", "按钮2", "登分表名称组合框", "学科组合框", "全部学科选择框", "最高分编辑框"})
      EXPECT_FALSE(find<QWidget>(*w, name)->isEnabled()) << name;
    test::saveScreenshot(*w, QStringLiteral("standard_score_window_busy"));
    // Both close() and Escape are refused while busy; each attempt shows one "正在处理，不能关闭" message,
    // hence two.
    EXPECT_FALSE(w->close());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(acting.messages(), (QStringList{QStringLiteral("正在处理，不能关闭"), QStringLiteral("正在处理，不能关闭")}));
  };
  click(*w, "按钮1");
  ASSERT_TRUE(checked);
  EXPECT_FALSE(w->busy());
  // The chosen .xls name comes back as .xlsx, matching the export path.
  const QString path = dir.filePath(QStringLiteral("标准成绩.xlsx"));
  EXPECT_EQ(w->lastResult().exportedPath, path);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(info->text(), QStringLiteral("导出完毕。文件地址：") + path);
  EXPECT_TRUE(find<QWidget>(*w, "按钮1")->isEnabled());
  EXPECT_TRUE(find<QWidget>(*w, "全部学科选择框")->isEnabled());
  // 语文 and 数学 converted (数学's absentees keep 0), 英语 not examined.
  EXPECT_EQ(w->lastResult().converted, (QStringList{QStringLiteral("语文"), QStringLiteral("数学")}));
  // 数学's 12 absentees keep 0 instead of the bottom mark, and 英语 stays 0 because it was never
  // examined.
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',max(Subject1),min(Subject1),sum(Subject2=0),max(Subject3)) from 标准成绩")),
            QStringLiteral("100.0|61.0|12|0.0"));
  test::saveScreenshot(*w, QStringLiteral("standard_score_window"));
  // Once idle, 按钮2 closes the window.
  click(*w, "按钮2");
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace sa::exams
