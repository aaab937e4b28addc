// The window "学生照片批量导入", opened from the main window's menu and driven
// offscreen; and the synchronisation commands of the same menu group.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app/students/lifecycle_operations.h"
#include "app/students/photo_import_window.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::students {
namespace {

using test::findNamed;
using test::PupilRow;

// Registers the lifecycle operations on the main window, so the photo import and the
// synchronisation commands can be run by their menu text. Then adds two grade-7 classes, one
// grade-8 class and four class-1 pupils, two of whom share a name. ids keeps their IDs in that
// order.
class PhotoImportWindowTest : public test::RecordsWindowTest {
 protected:
  void SetUp() override {
    RecordsWindowTest::SetUp();
    if (HasFatalFailure()) return;
    registerLifecycleOperations(*window, state, prompt);
    school->addClass(QStringLiteral("七（1）班"), QStringLiteral("7"), QStringLiteral("1"));
    school->addClass(QStringLiteral("七（2）班"), QStringLiteral("7"), QStringLiteral("2"));
    school->addClass(QStringLiteral("八（1）班"), QStringLiteral("8"), QStringLiteral("1"));
    for (const char* name : {"张三", "李四", "王芳", "王芳"})
      ids << school->addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("七（1）班"), QString::fromUtf8(name)));
  }

  // Runs the menu command and looks for the window among the main window's children, where it must
  // be visible and modal. Returns null, after recording the failure, when no window was found.
  PhotoImportWindow* open() {
    EXPECT_TRUE(window->runOperation(QStringLiteral("批量导入照片")));
    auto* w = window->findChild<PhotoImportWindow*>();
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(w->isVisible() && w->isModal());
    }
    return w;
  }

  QStringList ids;
};

TEST_F(PhotoImportWindowTest, AClassRunFromTheWindowStoresPhotosAndShowsTheReport) {
  QTemporaryDir photos;
  ASSERT_TRUE(photos.isValid());
  // Three JPG files: two match pupils' names and one matches nobody.
  for (const char* name : {"张三.jpg", "王芳.jpg", "无此人.jpg"})
    test::writePicture(photos.path(), QString::fromUtf8(name), QColor(40, 120, 200));

  PhotoImportWindow* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("学生照片批量导入"));
  auto* grade = findNamed<QComboBox>(*w, "照片导入年级组合框");
  auto* cls = findNamed<QComboBox>(*w, "照片导入班级组合框");
  auto* jpg = findNamed<QCheckBox>(*w, "选择框_jpg");
  auto* gif = findNamed<QCheckBox>(*w, "选择框_gif");
  auto* start = findNamed<QPushButton>(*w, "执行按钮");
  auto* log = findNamed<QPlainTextEdit>(*w, "照片地址编辑框");
  auto* key = findNamed<QLabel>(*w, "透明标签1");
  ASSERT_TRUE(grade && cls && jpg && gif && start && log && key);
  EXPECT_TRUE(findNamed<QRadioButton>(*w, "姓名单选框")->isChecked());

  // Nothing chosen yet.
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_EQ(prompt.last().text, QStringLiteral("请选择级段。"));

  // The grade box has one entry per grade that has classes, here 7 and 8.
  EXPECT_EQ(grade->count(), 2);
  grade->setCurrentIndex(grade->findText(QStringLiteral("8")));
  // Choosing a grade refills the class box with the whole-grade entry first, then that grade's
  // class numbers.
  EXPECT_EQ(cls->count(), 2);  // 全级段 and 1
  grade->setCurrentIndex(grade->findText(QStringLiteral("7")));
  ASSERT_EQ(cls->count(), 3);
  EXPECT_EQ(cls->itemText(0), kWholeGrade);
  EXPECT_EQ(cls->itemText(2), QStringLiteral("2"));
  // Index 1 is class 1, the entry after the whole-grade one.
  cls->setCurrentIndex(1);

  // The two type boxes always hold opposite states.
  QTest::mouseClick(gif, Qt::LeftButton);
  EXPECT_TRUE(gif->isChecked());
  EXPECT_FALSE(jpg->isChecked());
  QTest::mouseClick(gif, Qt::LeftButton);
  EXPECT_TRUE(jpg->isChecked());

  // The scripted prompt hands this folder to the next folder dialog, whose title is checked after
  // the click.
  prompt.choose(photos.path());
  QTest::mouseClick(findNamed<QPushButton>(*w, "浏览按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.last().title, QStringLiteral("请选择存放学生照片的文件夹"));
  EXPECT_EQ(findNamed<QLineEdit>(*w, "浏览地址编辑框")->text(), photos.path());

  // Closing while the run goes on is refused.
  bool triedToClose = false, visibleAfterClose = false;
  // The timer fires only while events are processed, so it runs during the import that the click
  // below starts. The window must refuse to close and stay visible.
  QTimer::singleShot(0, w, [&] {
    triedToClose = true;
    w->close();
    visibleAfterClose = w->isVisible();
  });
  prompt.clear();
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_TRUE(triedToClose);
  EXPECT_TRUE(visibleAfterClose);
  ASSERT_FALSE(prompt.messages().isEmpty());
  EXPECT_EQ(prompt.messages().first(), QStringLiteral("正在处理，不能关闭！"));

  EXPECT_FALSE(w->busy());
  // Two of the three files succeed, yet three rows get a photo, because one file goes to both
  // pupils of the same name.
  EXPECT_EQ(w->lastResult().succeeded, 2);
  EXPECT_EQ(w->lastResult().failed, 1);
  EXPECT_EQ(school->count(QStringLiteral("select count(*) from 学籍表 where Photo is not null")), 3);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("学生照片批量导入"));
  // When the run ends, the key label shows the finished text and the controls are enabled again.
  EXPECT_EQ(key->text(), QStringLiteral("处理完毕"));
  EXPECT_TRUE(start->isEnabled() && grade->isEnabled());
  // The log widget shows plain line feeds, while logText keeps the CRLF endings that are checked
  // after the copy.
  EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("王芳: 2位。\n（1）班有2位姓名相同的学生，请单独处理。\n")));
  EXPECT_TRUE(log->toPlainText().endsWith(QStringLiteral("还没有照片的学生名单：\n李四   \n")));
  test::saveScreenshot(*w, QStringLiteral("photo_import_window"));

  // A double-click on the log copies it whole.
  prompt.clear();
  // The double-click copies logText, with its CRLF line endings, to the clipboard and tells the
  // user so.
  test::doubleClick(log->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(QApplication::clipboard()->text(), w->logText());
  EXPECT_TRUE(w->logText().contains(QStringLiteral("\r\n")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("执行结果信息已被复制，请粘贴到文本文件查看。"));

  w->close();
  EXPECT_FALSE(w->isVisible());
}

// The first command rebuilds the class name from the grade and class numbers, so the changed
// ClassID 2 yields the class-2 name. The second goes back from the name to the numbers and finds
// ClassID 2 again.
TEST_F(PhotoImportWindowTest, TheSynchronisationCommandsRunFromTheMenu) {
  school->run(QStringLiteral("update 学籍表 set ClassID='2' where ID=") + ids.first());
  window->runOperation(QStringLiteral("根据班级级段号"));
  EXPECT_EQ(school->value(QStringLiteral("select class from 学籍表 where ID=") + ids.first()), QStringLiteral("七（2）班"));
  EXPECT_EQ(prompt.last().text, QStringLiteral("根据班级号、年级号校对班级名称、分类，学籍表和班级表同步成功！"));
  window->runOperation(QStringLiteral("根据班级名称"));
  EXPECT_EQ(school->value(QStringLiteral("select ClassID from 学籍表 where ID=") + ids.first()), QStringLiteral("2"));
  EXPECT_EQ(prompt.last().text, QStringLiteral("根据班级名称校对班级号、年级号、分类，学籍表和班级表同步成功！"));
}

}  // namespace
}  // namespace sa::students
