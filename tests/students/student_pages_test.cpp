// The pupil pages of the main window driven as an office worker drives them:
// adding a pupil and finding him on the roster, the detail page with its
// views, the menu commands' preconditions, and the graduates-and-leavers page.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include "app/students/class_teacher_page.h"
#include "app/students/personal_code_window.h"
#include "app/students/roster_leavers_page.h"
#include "app/students/roster_page.h"
#include "app/students/student_detail_page.h"
#include "app/students/student_entry_window.h"
#include "app/ui/storable_text.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::students {
namespace {

using test::PupilRow;
using ui::Icon;

class Pages : public test::RecordsWindowTest {
 protected:
  // Runs the base fixture's setup first and stops if it failed fatally, so none of the seeding
  // below runs on a fixture whose setup already broke. The members used without a declaration here
  // (window, school, db, prompt, pages, state, dir) come from RecordsWindowTest.
  void SetUp() override {
    RecordsWindowTest::SetUp();
    if (HasFatalFailure()) return;
    window->resize(1100, 760);
    window->show();
    // Two classes of the same grade, numbered 1 and 2. The tests expect their headings to read
    // 七（1） and 七（2）, and the detail page to show 刘老师 as the teacher of class 1. Class 2 gets no
    // pupils here, and the detail test relies on that for its no-pupils prompt.
    school->addClass(QStringLiteral("初中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("刘老师"));
    school->addClass(QStringLiteral("初中1年级2班"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("陈老师"));
    // 甲 carries the full record that the detail page is checked against. StudentNumber and SN feed
    // the two copyable number labels, HomeAddress feeds the address label, the two comments fill
    // the comment box, and MidTerm1 95 fills the first score cell. No identity number is given,
    // which the empty-copy check depends on.
    ids[QStringLiteral("甲")] = school->addPupil(
        QStringLiteral("学籍表"),
        PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("甲"), QStringLiteral("男"), QStringLiteral("1"),
                 {{QStringLiteral("StudentNumber"), QStringLiteral("2024101")},
                  {QStringLiteral("SN"), QStringLiteral("G330702201109011234")},
                  {QStringLiteral("HomeAddress"), QStringLiteral("金华市人民路1号")},
                  {QStringLiteral("CommentOfThisTerm"), QStringLiteral("勤奋好学")},
                  {QStringLiteral("GeneralComment"), QStringLiteral("优秀")},
                  {QStringLiteral("MidTerm1"), QStringLiteral("95")},
                  {QStringLiteral("Morality"), QStringLiteral("1")}}));
    // 乙 has only the basic columns and no photo, so selecting her must clear the photo label. Her
    // code "2" follows 甲's "1", and the pupil added in the first test is expected to get "3".
    ids[QStringLiteral("乙")] = school->addPupil(
        QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("乙"), QStringLiteral("女"), QStringLiteral("2")));
    // The picture's raw file bytes go into the Photo blob, so a later save can be compared byte
    // for byte with this file.
    photo = test::writePicture(dir.path(), QStringLiteral("photo.jpg"), Qt::darkCyan);
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(db.executeWithBlob(QStringLiteral("update 学籍表 set Photo=? where name='甲'"), f.readAll()));
    // Two graduation dates, but only the later one gets a graduate. Choosing 2011 on the leavers
    // page therefore yields the "no data" message.
    school->run(QStringLiteral("insert into 毕业时间表 values ('2011年7月1日'),('2012年7月1日')"));
    // One graduate and one transfer leaver. Their LeavingDate and LeavingCause are the texts the
    // detail notice and the leavers roster display.
    school->addPupil(QStringLiteral("毕业表"), PupilRow(QStringLiteral("初中3年级1班"), QStringLiteral("毕甲"), QStringLiteral("男"),
                                                        QStringLiteral("7"), {{QStringLiteral("LeavingDate"), QStringLiteral("2012年7月1日")},
                                                                              {QStringLiteral("LeavingCause"), QStringLiteral("毕业")}}));
    school->addPupil(QStringLiteral("转退表"), PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("退甲"), QStringLiteral("女"),
                                                        QStringLiteral("8"), {{QStringLiteral("LeavingDate"), QStringLiteral("2024年10月8日")},
                                                                              {QStringLiteral("LeavingCause"), QStringLiteral("转学")}}));
  }
  template <typename T>
  T* find(QWidget* w, const char* name) {
    // Looks a widget up by object name through the shared helper; the names are UTF-8 narrow
    // strings.
    return test::findNamed<T>(*w, name);
  }
  // Reads a value label on the detail page, so it only makes sense after that page has been
  // opened.
  QString shown(const char* valueLabel) { return find<QLabel>(pages->detailPage(), valueLabel)->text(); }

  // Maps each seeded pupil's name to the id addPupil returned, so rows can be found by id whatever
  // the roster's sort order.
  QHash<QString, QString> ids;
  QString photo;
};

TEST_F(Pages, AnOfficeWorkerAddsAPupilAndFindsHimOnTheRoster) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("在校学生列表")));
  ASSERT_EQ(window->currentPage(), kInSchoolRosterPage);
  InSchoolRosterPage* roster = pages->rosterPage();
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学七（1）班学生花名册"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：在校学生列表"));
  EXPECT_EQ(roster->model()->rowCount(), 2);

  StudentEntryWindow* entry = nullptr;
  // Connected before the command runs because the entry window is handed out only through this
  // signal. The reference capture stays valid for the whole test body.
  QObject::connect(pages, &StudentPages::entryWindowOpened, [&](StudentEntryWindow* w) { entry = w; });
  ASSERT_TRUE(window->runOperation(QStringLiteral("添加学生资料")));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->currentClass(), QStringLiteral("初中1年级1班"));
  test::typeText(find<QLineEdit>(entry, "学生学号编辑框"), QStringLiteral("2024188"));
  test::typeText(find<QLineEdit>(entry, "姓名编辑框"), QStringLiteral("王新"));
  // The identity box took the registry number over; typed over by the user.
  EXPECT_EQ(find<QLineEdit>(entry, "身份证号码编辑框")->text(), QStringLiteral("2024188"));
  // Selecting all first makes the typed identity number replace the copied registry number rather
  // than append to it.
  find<QLineEdit>(entry, "身份证号码编辑框")->selectAll();
  test::typeText(find<QLineEdit>(entry, "身份证号码编辑框"), QStringLiteral("330702201103051234"));
  QTest::mouseClick(find<QPushButton>(entry, "保存按钮"), Qt::LeftButton);
  // The confirmation text includes its trailing CRLF pairs exactly.
  EXPECT_EQ(prompt.last().text, QStringLiteral("保存学生信息成功！\r\n\r\n"));
  entry->close();

  // The roster of his class reloaded when the window closed.
  EXPECT_EQ(roster->model()->rowCount(), 3);

  // Cleared so that messages() holds only the search result.
  prompt.clear();
  test::typeText(find<QLineEdit>(roster, "搜索在校生编辑框"), QStringLiteral("王新"));
  QTest::mouseClick(find<QPushButton>(roster, "全校搜索按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("搜索结果：\r\n在全校搜索到1个符合条件的男生1人  ")});
  ASSERT_EQ(roster->model()->rowCount(), 1);
  EXPECT_EQ(roster->model()->rowAt(0)->name, QStringLiteral("王新"));
  // The seeded pupils carry codes 1 and 2, and the new pupil is expected to get 3.
  EXPECT_EQ(roster->model()->rowAt(0)->code, QStringLiteral("3"));
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学部分学生花名册"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：搜索学生资料"));
  // The cursor sits at 2, the length of the two-character search text, so running the search
  // leaves the edit box as typed.
  EXPECT_EQ(find<QLineEdit>(roster, "搜索在校生编辑框")->cursorPosition(), 2);
}

TEST_F(Pages, TheDetailPageShowsTheWholeRecordAndCopiesFields) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("查看学生资料")));
  ASSERT_EQ(window->currentPage(), kPupilDetailPage);
  StudentDetailPage* detail = pages->detailPage();
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学七（1）班甲同学的资料"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：查看在校学生资料"));
  EXPECT_EQ(window->statusText(3), QStringLiteral("    提示： 右击姓名列表可弹出操作菜单，双击照片查看可放大的照片。"));
  // The counts follow from the seed: 甲 is male and 乙 female, giving 2 in all, 1 and 1.
  EXPECT_EQ(find<QLabel>(detail, "学生资料人数标签")->text(), QStringLiteral("本班共有2人 其中男1人 女1人"));
  EXPECT_EQ(find<QLabel>(detail, "班主任标签")->text(), QStringLiteral("本班班主任：刘老师"));
  EXPECT_EQ(shown("学籍主号显示"), QStringLiteral("2024101"));
  EXPECT_EQ(shown("住址显示"), QStringLiteral("金华市人民路1号"));
  EXPECT_EQ(shown("思品显示"), QStringLiteral("优秀"));
  EXPECT_FALSE(find<QLabel>(detail, "学生照片显示")->pixmap().isNull());
  EXPECT_EQ(find<QPlainTextEdit>(detail, "学生评语显示框")->toPlainText(),
            QStringLiteral("\n本学期评语：\n\n勤奋好学\n\n综合评价：\n\n优秀"));
  auto* scores = find<QTableWidget>(detail, "学生成绩表");
  // The score table has two more columns than there are subjects. The header checks at 0 and 2 pin
  // the subject order, and cell (0,0) holds 甲's MidTerm1 score of 95 under 语文.
  ASSERT_EQ(scores->columnCount(), state.subjectCount + 2);
  EXPECT_EQ(scores->horizontalHeaderItem(0)->text(), QStringLiteral("语文"));
  EXPECT_EQ(scores->horizontalHeaderItem(2)->text(), QStringLiteral("英语"));
  EXPECT_EQ(scores->item(0, 0)->text(), QStringLiteral("95"));

  // Each entry names a label, the text a double-click should put on the system clipboard, and the
  // confirmation prompt that must follow.
  struct Copy {
    const char* label;
    QString text;
    const char* confirmation;
  };
  const Copy copies[] = {{"学籍主号显示", QStringLiteral("2024101"), "学生学号已经复制"},
                         {"学籍副号显示", QStringLiteral("G330702201109011234"), "学籍副号已经复制"},
                         {"住址显示", QStringLiteral("金华市人民路1号"), "学生家庭住址已经复制"}};
  for (const Copy& c : copies) {
    prompt.clear();
    // A double-click copies the label's text and confirms it in a prompt titled 提示.
    QTest::mouseDClick(find<QLabel>(detail, c.label), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), c.text);
    EXPECT_EQ(prompt.last().text, QString::fromUtf8(c.confirmation));
    EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
  }
  // An empty field is not copied.
  prompt.clear();
  QTest::mouseDClick(find<QLabel>(detail, "身份证号显示"), Qt::LeftButton);
  // 甲's identity label is empty, so no prompt at all is expected.
  EXPECT_TRUE(prompt.shown().empty());

  // The photo can be saved from its pop-up menu.
  const QString target = dir.path() + QStringLiteral("/saved.png");
  // The answer for the save dialog is queued before the command runs, because the dialog is
  // answered from this queue.
  prompt.choose(target);
  window->runOperation(QStringLiteral("保存图片"));
  QFile saved(target), original(photo);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
  // The saved file must equal the stored bytes, even though the source is a .jpg and the target is
  // named .png.
  EXPECT_EQ(saved.readAll(), original.readAll());

  // Row 1 of the name list is 乙; selecting it retitles the page and clears the photo, since she
  // has none.
  find<QListWidget>(detail, "学生资料姓名列表框")->setCurrentRow(1);
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学七（1）班乙同学的资料"));
  EXPECT_TRUE(find<QLabel>(detail, "学生照片显示")->pixmap().isNull());

  prompt.clear();
  find<QComboBox>(detail, "学生资料班级组合框")->setCurrentText(QStringLiteral("初中1年级2班"));
  // The prompt uses the short 七（2） form, while the heading below uses the class's stored name.
  EXPECT_EQ(prompt.last().text, QStringLiteral("七（2）班没有学生，请添加"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提  示"));
  EXPECT_EQ(prompt.last().icon, Icon::Information);
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学初中1年级2班目前没有学生资料"));
}

TEST_F(Pages, GraduatesAndLeaversOnTheDetailPage) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("毕业学生资料")));
  StudentDetailPage* detail = pages->detailPage();
  // In graduate view the class combo lists graduation dates, and 2012年7月1日 is the date holding the
  // one graduate.
  EXPECT_EQ(find<QComboBox>(detail, "学生资料班级组合框")->currentText(), QStringLiteral("2012年7月1日"));
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学2012年毕业生毕甲同学的资料"));
  // The single seeded graduate is male, hence 1 in all, 1 male and 0 female.
  EXPECT_EQ(find<QLabel>(detail, "学生资料人数标签")->text(), QStringLiteral("本届共有1人毕业 其中男1人 女0人"));
  EXPECT_EQ(window->statusText(3), QStringLiteral("    提示： 双击照片查看可放大的照片。毕业学生的资料不能被修改。"));
  EXPECT_EQ(pages->currentViewText(), QStringLiteral("毕业学生"));

  ASSERT_TRUE(window->runOperation(QStringLiteral("转退学生资料")));
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学初中1年级1班退甲同学的资料(已离校)"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：查看离校学生资料"));
  auto* notice = find<QLabel>(detail, "离校提示标签");
  // The notice label is clickable; the click shows the leaver's date and cause taken from the 转退表
  // row.
  EXPECT_EQ(notice->text(), QStringLiteral("退甲同学已离开本校(点此查看具体原因)"));
  QTest::mouseClick(notice, Qt::LeftButton);
  EXPECT_EQ(prompt.last().text, QStringLiteral("    退甲同学已于2024年10月8日离开本校\r\n\r\n    离开本校的原因是：转学"));
  EXPECT_EQ(pages->currentViewText(), QStringLiteral("离校学生"));
}

TEST_F(Pages, TheGraduatesAndLeaversRoster) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("毕业学生列表")));
  ASSERT_EQ(window->currentPage(), kLeaversRosterPage);
  LeaversRosterPage* page = pages->leaversPage();
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学2012年毕业学生花名册"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：毕业学生列表"));
  EXPECT_EQ(find<QLabel>(page, "离校生统计标签")->text(), QStringLiteral("本年度毕业生1人 其中男生1人 女生0人"));
  // The all-years search button shows only in graduate mode; the 转退 list below hides it and the
  // date combo.
  EXPECT_TRUE(find<QPushButton>(page, "历届搜索按钮")->isVisible());
  prompt.clear();
  // 2011 has no graduates, so a message appears, but the heading still follows the chosen year.
  find<QComboBox>(page, "毕业日期组合框")->setCurrentText(QStringLiteral("2011年7月1日"));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("2011年没有毕业生数据！")});
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学2011年毕业学生花名册"));

  ASSERT_TRUE(window->runOperation(QStringLiteral("转退学生列表")));
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学因转学、退学等原因离校的学生花名册"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：转退学生列表"));
  EXPECT_EQ(find<QPushButton>(page, "离校生搜索按钮")->text(), QStringLiteral("开始搜索"));
  EXPECT_FALSE(find<QPushButton>(page, "历届搜索按钮")->isVisible());
  EXPECT_FALSE(find<QComboBox>(page, "毕业日期组合框")->isVisible());
  // Column 8 of the leavers model is the leaving-date column.
  EXPECT_EQ(page->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("离校时间"));

  // A double-click shows the pupil's whole record.
  QTableView* table = page->table();
  // The click aims at the centre of column 2 of row 0. The single click makes the row current
  // before the double-click opens it, and row 0 can only be 退甲, the sole leaver.
  const QPoint at = table->visualRect(page->model()->index(0, 2)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(window->currentPage(), kPupilDetailPage);
  ASSERT_TRUE(pages->selectedPupil());
  EXPECT_EQ(pages->selectedPupil()->name, QStringLiteral("退甲"));
}

TEST_F(Pages, ADoubleClickOnTheRosterOpensThePupilsRecord) {
  window->runOperation(QStringLiteral("在校学生列表"));
  InSchoolRosterPage* roster = pages->rosterPage();
  // The row is located by 乙's id rather than assumed, since the roster's order is not fixed by the
  // seed.
  const int row = roster->model()->rowOfId(ids.value(QStringLiteral("乙")));
  QTableView* table = roster->table();
  const QPoint at = table->visualRect(roster->model()->index(row, 3)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(window->currentPage(), kPupilDetailPage);
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学七（1）班乙同学的资料"));
  ASSERT_TRUE(pages->selectedPupil());
  EXPECT_EQ(pages->selectedPupil()->id, ids.value(QStringLiteral("乙")));
}

TEST_F(Pages, TheRecordButtonsMoveThroughTheRoster) {
  window->runOperation(QStringLiteral("在校学生列表"));
  QTableView* table = pages->rosterPage()->table();
  ASSERT_EQ(table->model()->rowCount(), 2);
  window->runOperation(QStringLiteral("到首记录"));
  EXPECT_EQ(table->currentIndex().row(), 0);
  // At the first row, 上一条记录 does not move the selection; it only reports that the first record has
  // been reached.
  prompt.clear();
  window->runOperation(QStringLiteral("上一条记录"));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("已到第一个记录")});
  window->runOperation(QStringLiteral("下一条记录"));
  EXPECT_EQ(table->currentIndex().row(), 1);
  ASSERT_TRUE(pages->selectedPupil());
  // The selected pupil follows the table's current row, so it maps back to row 1.
  EXPECT_EQ(pages->rosterPage()->model()->rowOfId(pages->selectedPupil()->id), 1);
  window->runOperation(QStringLiteral("下一条记录"));
  // last() is used because messages have been accumulating since the clear before 上一条记录.
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("已到最后一个记录"));
  window->runOperation(QStringLiteral("到首记录"));
  EXPECT_EQ(table->currentIndex().row(), 0);
}

TEST_F(Pages, AClickOnAClassOfTheClassAndTeachingPageOpensItsRoster) {
  // Set up after the pupil pages here: the roster opener is plugged in once
  // events run.
  registerSetupOperations(*window, state, prompt);
  // Lets queued events run so the roster opener gets plugged in before the page is used.
  QApplication::processEvents();
  ASSERT_TRUE(window->runOperation(QStringLiteral("班级情况表")));
  auto* all = classTeacherPage(*window)->findChild<QCheckBox*>(QStringLiteral("显示所有班级任课老师选择框"));
  ASSERT_NE(all, nullptr);
  // The test expects class 2 to appear in the grid once this box is checked.
  all->setChecked(true);
  auto* grid = classTeacherPage(*window)->findChild<QTableWidget*>();
  ASSERT_NE(grid, nullptr);
  int row = -1;
  // Scans column 0 for the class name; row stays -1 if it is absent, which the ASSERT catches.
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0) && grid->item(r, 0)->text() == QStringLiteral("初中1年级2班")) row = r;
  ASSERT_GE(row, 0);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
  // Polls for up to 3000 ms, since the switch to the roster happens through the event loop rather
  // than inside the click.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->currentPage() == kInSchoolRosterPage; }, 3000));
  EXPECT_EQ(pages->rosterPage()->chosenClass(), QStringLiteral("初中1年级2班"));
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学七（2）班学生花名册"));
}

TEST_F(Pages, TheViewCommandsNeedALevelClassesAndCodes) {
  bool setupOpened = false;
  // Replaces the setup command's handler so the no-classes case can be observed without opening
  // the real setup page.
  window->operations().setHandler(QStringLiteral("校务设置"), [&] { setupOpened = true; });
  PersonalCodeWindow* codes = nullptr;
  QObject::connect(pages, &StudentPages::codeWindowOpened, [&](PersonalCodeWindow* w) { codes = w; });

  // Level "0" is refused every viewing command, and the window stays on page 0.
  login(QStringLiteral("0"));
  for (const char* op : {"查看学生资料", "在校学生列表", "班级学生名册", "毕业学生列表"}) {
    prompt.clear();
    window->runOperation(QString::fromUtf8(op));
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  抱歉！您没有当前的操作权限！  ")}) << op;
    EXPECT_EQ(window->currentPage(), 0);
  }

  // At level "1000" the class roster opens with its 登分表 box checked. returnToMainScreen puts the
  // window back on page 0 for the checks that follow.
  login(QStringLiteral("1000"));
  window->runOperation(QStringLiteral("班级学生名册"));
  EXPECT_EQ(window->currentPage(), kInSchoolRosterPage);
  EXPECT_TRUE(find<QCheckBox>(pages->rosterPage(), "登分表选择框")->isChecked());
  window->returnToMainScreen();

  // This pupil is added without a code, so the detail command stops with the missing-codes message
  // and opens the code window instead of a page.
  school->addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中1年级2班"), QStringLiteral("新来"), QStringLiteral("男")));
  prompt.clear();
  window->runOperation(QStringLiteral("查看学生资料"));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("有部分学生没有设置个人识别码！")});
  EXPECT_EQ(window->currentPage(), 0);
  ASSERT_NE(codes, nullptr);
  // The code window is closed so it does not linger into the next step.
  codes->close();

  // With every class deleted, the roster command reports the lack of classes and runs the setup
  // handler replaced above.
  school->run(QStringLiteral("delete from 班级表"));
  prompt.clear();
  window->runOperation(QStringLiteral("在校学生列表"));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("目前没有班级数据，请先进行校务设置！")});
  EXPECT_TRUE(setupOpened);
  EXPECT_EQ(window->currentPage(), 0);
}

// Not a test: with SA_SCREENSHOT_DIR set, the demo school is loaded and the
// pupil windows are saved as pictures there, to be looked at.
TEST(PupilScreenshots, OfTheDemoSchool) {
  const QString out = qEnvironmentVariable("SA_SCREENSHOT_DIR");
  // Skipped unless the output directory is given in the environment.
  if (out.isEmpty()) GTEST_SKIP() << "SA_SCREENSHOT_DIR not set";
  test::qtApp();
  test::installFreshSchema();
  core::AppState state;
  // Opens a freshly installed schema and then loads the demo script into it.
  ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
  QFile demo(QStringLiteral(SA_SQL_DIR "/demo.sql"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  ASSERT_TRUE(state.db.executeScript(QString::fromUtf8(demo.readAll()))) << state.db.lastError().toStdString();
  // A few leavers and graduates, and a photo for the first pupil.
  ASSERT_TRUE(state.db.execute(QStringLiteral("insert into 毕业时间表 values ('2024年7月1日')")));
  // Copies the first 20 pupils by ID of one senior class into the graduates table and stamps them
  // all with the one graduation date.
  ASSERT_TRUE(state.db.execute(QStringLiteral(
      "insert into 毕业表 select * from 学籍表 where class='高中3年级1班' order by ID limit 20")));
  ASSERT_TRUE(state.db.execute(QStringLiteral("update 毕业表 set LeavingDate='2024年7月1日',LeavingCause='毕业'")));
  // Copies six pupils of another class into the leavers table, all with the same date and cause.
  ASSERT_TRUE(state.db.execute(QStringLiteral(
      "insert into 转退表 select * from 学籍表 where class='初中2年级3班' order by ID limit 6")));
  ASSERT_TRUE(state.db.execute(QStringLiteral("update 转退表 set LeavingDate='2024年11月5日',LeavingCause='转学'")));
  QDir().mkpath(out);
  const QString picture = test::writePicture(out, QStringLiteral("photo-source.png"), QColor(0x5d, 0x8a, 0xa8));
  QFile pf(picture);
  ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
  // The photo goes to the first pupil of 初中1年级1班, ordering names by their GBK conversion.
  ASSERT_TRUE(state.db.executeWithBlob(
      QStringLiteral("update 学籍表 set Photo=? where class='初中1年级1班' order by convert(name using gbk) limit 1"),
      pf.readAll()));

  state.schoolName = QStringLiteral("金华市第一中学");
  // The logged-in user is set directly on the state, with both the level text and its number, so
  // no login dialog is involved.
  state.user.loggedIn = true;
  state.user.name = QStringLiteral("周志强");
  state.user.levelText = QStringLiteral("1111");
  state.user.level = 1111;
  ui::ScriptedPrompt prompt;
  core::MainWindow window(state, prompt);
  window.setSchoolName(state.schoolName);
  registerRecordOperations(window, state, prompt);
  window.applyLogin();
  window.resize(1180, 780);
  window.show();
  StudentPages* pages = StudentPages::of(window);
  // Processes pending events before grabbing, so the shot shows the state after the last command.
  // EXPECT rather than ASSERT lets a failed save leave the later shots to run.
  auto save = [&](QWidget* w, const char* name) {
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(out + QLatin1Char('/') + QString::fromUtf8(name)));
  };

  window.runOperation(QStringLiteral("查看学生资料"));
  save(&window, "detail-page.png");
  window.runOperation(QStringLiteral("在校学生列表"));
  save(&window, "roster-class.png");
  // The 全部 button switches the roster from one class to the whole school.
  QTest::mouseClick(pages->rosterPage()->findChild<QPushButton*>(QStringLiteral("全部按钮")), Qt::LeftButton);
  save(&window, "roster-school.png");
  window.runOperation(QStringLiteral("毕业学生列表"));
  save(&window, "roster-graduates.png");
  window.runOperation(QStringLiteral("转退学生列表"));
  save(&window, "roster-leavers.png");
  window.runOperation(QStringLiteral("转退学生资料"));
  save(&window, "detail-leaver.png");

  window.runOperation(QStringLiteral("查看学生资料"));
  StudentEntryWindow* entry = nullptr;
  // Connected before the commands because the entry window is delivered only through the signal.
  // It is reset to null between the two commands so the second ASSERT sees a new window.
  QObject::connect(pages, &StudentPages::entryWindowOpened, [&](StudentEntryWindow* w) { entry = w; });
  window.runOperation(QStringLiteral("修改学生资料"));
  ASSERT_NE(entry, nullptr);
  save(entry, "entry-modify.png");
  entry->close();
  entry = nullptr;
  window.runOperation(QStringLiteral("添加学生资料"));
  ASSERT_NE(entry, nullptr);
  save(entry, "entry-add.png");
  entry->close();

  // A refusal as the running program shows it, with Qt's buttons in Chinese.
  QMessageBox refusal(QMessageBox::Warning, QStringLiteral("提示"),
                      ui::unstorableFieldMessage({{QStringLiteral("姓名"), QStringLiteral("王😀")}}), QMessageBox::Ok);
  refusal.show();
  save(&refusal, "refusal.png");
  QMessageBox question(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("确定要退出校务管理系统吗？"),
                       QMessageBox::Yes | QMessageBox::No);
  question.show();
  save(&question, "question.png");

  PersonalCodeWindow codes(state, prompt);
  // The code window is shown for grade 2 before it is captured.
  codes.chooseGrade(QStringLiteral("2"));
  codes.show();
  save(&codes, "personal-codes.png");
}

}  // namespace
}  // namespace sa::students
