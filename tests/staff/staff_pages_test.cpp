// The staff windows driven as the staff office drives them: the entry window
// in add and edit mode, the detail and list pages with their views and
// search, retirement and transfer through the change dialog's page "退休",
// restoring and deleting, with the exact texts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/staff/staff_entry_window.h"
#include "app/staff/staff_operations.h"
#include "app/students/change_dialog.h"
#include "tests/core/main_window_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::staff {
namespace {

// Always saves PNG data whatever suffix the name has, so whether a file is accepted depends only
// on its name; EXPECT_TRUE records a failed save without stopping the caller.
QString writePicture(const QString& dir, const QString& name, QColor colour) {
  QImage image(60, 80, QImage::Format_RGB32);
  image.fill(colour);
  const QString path = dir + QLatin1Char('/') + name;
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

// Main window with the staff operations registered and a user logged in at 1110, two offices, and
// three in-service members, two of whom share the name 张伟.
class StaffWindows : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    window->resize(1100, 760);
    window->show();
    registerStaffOperations(*window, state, prompt);
    pages = StaffPages::of(*window);
    ASSERT_NE(pages, nullptr);
    // entry and dialog stay null until an operation opens a window, and then point at the one
    // opened most recently.
    QObject::connect(pages, &StaffPages::entryWindowOpened, [this](StaffEntryWindow* w) { entry = w; });
    QObject::connect(pages, &StaffPages::changeDialogOpened, [this](students::ChangeDialog* d) { dialog = d; });
    login(QStringLiteral("1110"));
    // These two rows are the whole content of the office combo box, which the add test expects to
    // hold 2 entries.
    exec("insert into offices (name) values ('教务处'),('总务处')");
    // Members 1 and 2 differ in sex, office and ethnicity, so the checks on them show which row a
    // page or a save reached.
    exec("insert into 教员表 (ID,Name,Sex,Nationality,Birthday,HighestDegree,WorkingTime,JoiningTime,JobTitle,Office,"
         "IDNumber,MobilePhoneNumber,HomeAddress,PersonalResume,OtherMaterial) values "
         "(1,'张伟','男','汉族','1968年3月5日','大学','1990年8月1日','2001年9月1日','中教高级','教务处',"
         "'330702196803051234','13900000001','金华市人民路1号','1990年参加工作','市优秀教师'),"
         "(2,'张伟','女','回族','1975年6月1日','硕士','1998年8月1日','2005年9月1日','中教一级','总务处',"
         "'-','13900000002','-','-','-'),"
         "(3,'李明','男','汉族','1980年1月2日','大本','2002年8月1日','2002年9月1日','中教二级','-',"
         "'-','-','-','-','-')");
    // The number counter starts at 3; the next member added gets ID 4, and the counter is then
    // expected to read 4.
    exec("update 教员记号表 set TeacherNO='3' where ID=1");
  }

  template <typename T>
  T* find(QWidget* w, const char* name) {
    return test::findNamed<T>(*w, name);
  }
  QString detailValue(const char* label) { return find<QLabel>(pages->detailPage(), label)->text(); }
  QListWidget* detailNames() { return find<QListWidget>(pages->detailPage(), "查看教员列表框"); }
  QTableWidget* listTable() { return find<QTableWidget>(pages->listPage(), "教员列表框"); }
  // Column 0 holds the staff number; returns -1 when no row has it.
  int rowOf(const QString& id) {
    for (int r = 0; r < listTable()->rowCount(); ++r)
      if (listTable()->item(r, 0)->text() == id) return r;
    return -1;
  }
  // Matches on the number kept in Qt::UserRole, since two items show the same name; with no match
  // the current row is left as it was.
  void selectDetail(const QString& id) {
    for (int i = 0; i < detailNames()->count(); ++i)
      if (detailNames()->item(i)->data(Qt::UserRole).toString() == id) detailNames()->setCurrentRow(i);
  }

  StaffPages* pages = nullptr;
  StaffEntryWindow* entry = nullptr;
  students::ChangeDialog* dialog = nullptr;
};

TEST_F(StaffWindows, AddingAMemberWithPhotoThroughTheEntryWindow) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("添加教员档案")));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->windowTitle(), QStringLiteral("添加教员资料"));
  EXPECT_EQ(find<QLabel>(entry, "教员标题标签")->text(), QStringLiteral("添加实验中学的教员资料"));
  EXPECT_EQ(find<QPushButton>(entry, "保存数据钮")->text(), QStringLiteral("保存数据"));
  EXPECT_FALSE(find<QListWidget>(entry, "教员姓名列表框")->isEnabled());
  // 3 in service: members 1 and 3 are men, member 2 a woman.
  EXPECT_EQ(find<QLabel>(entry, "教员统计标签")->text(), QStringLiteral("目前本校在职教员有3人，其中男2人，女1人。"));
  EXPECT_EQ(entry->statusText(2), QStringLiteral("    当前状态：添加教员资料"));
  EXPECT_EQ(entry->statusText(3), QStringLiteral("  提示：请输入资料后按[保存数据]按钮。"));
  auto* office = find<QComboBox>(entry, "教员职务组合框");
  EXPECT_EQ(office->count(), 2);
  EXPECT_EQ(find<QComboBox>(entry, "教员民族组合框")->currentText(), QStringLiteral("汉族"));
  EXPECT_EQ(find<QComboBox>(entry, "教员民族组合框")->count(), 56);

  find<QLineEdit>(entry, "教员姓名编辑框")->setText(QStringLiteral("王芳"));
  find<QComboBox>(entry, "教员性别组合框")->setCurrentText(QStringLiteral("女"));
  find<QDateEdit>(entry, "教员出生日期框")->setDate(QDate(1985, 3, 5));
  office->setCurrentText(QStringLiteral("教务处"));
  find<QLineEdit>(entry, "教员手机编辑框")->setText(QStringLiteral("13800000000"));
  find<QPlainTextEdit>(entry, "简历编辑框")->setPlainText(QStringLiteral("2007年参加工作"));
  const QString photo = writePicture(dir.path(), QStringLiteral("wang.jpg"), Qt::darkCyan);
  // The scripted prompt answers the photo button's file choice with this path.
  prompt.choose(photo);
  QTest::mouseClick(find<QPushButton>(entry, "选择照片钮"), Qt::LeftButton);
  EXPECT_FALSE(find<QLabel>(entry, "教员照片")->pixmap().isNull());
  test::saveScreenshot(*entry, QStringLiteral("staff_entry_add"));
  QTest::mouseClick(find<QPushButton>(entry, "保存数据钮"), Qt::LeftButton);

  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("保存照片数据成功！")});
  // The new member takes ID 4 from the counter; JobTitle, left empty in the form, is stored as
  // "-", and the birth date as 1985年3月5日.
  EXPECT_EQ(scalar("select concat(ID,'|',Sex,'|',Birthday,'|',Office,'|',JobTitle,'|',PersonalResume) from 教员表 "
                   "where Name='王芳'"),
            QStringLiteral("4|女|1985年3月5日|教务处|-|2007年参加工作"));
  QFile f(photo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The photo is stored unchanged: its byte length matches the file size.
  EXPECT_EQ(scalar("select length(Photo) from 教员表 where ID=4").toLongLong(), f.size());
  EXPECT_EQ(scalar("select TeacherNO from 教员记号表 where ID=1"), QStringLiteral("4"));
  auto* names = find<QListWidget>(entry, "教员姓名列表框");
  ASSERT_NE(names->currentItem(), nullptr);
  EXPECT_EQ(names->currentItem()->text(), QStringLiteral("王芳"));
  // After a save the label switches from the in-service wording to the 共有 wording, now with 2 men
  // and 2 women.
  EXPECT_EQ(find<QLabel>(entry, "教员统计标签")->text(), QStringLiteral("目前本校共有教员4人，其中男2人，女2人。"));
  // A successful save clears the form for the next member, photo included.
  EXPECT_TRUE(find<QLineEdit>(entry, "教员姓名编辑框")->text().isEmpty());
  EXPECT_TRUE(find<QLabel>(entry, "教员照片")->pixmap().isNull());

  // A name of spaces only.
  prompt.clear();
  // A name made only of spaces counts as empty, and the save is refused with a prompt.
  find<QLineEdit>(entry, "教员姓名编辑框")->setText(QStringLiteral("  "));
  entry->save();
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请输入教员姓名！")});
  entry->close();
}

TEST_F(StaffWindows, EditingOneOfTwoMembersOfOneNameFromTheDetailPage) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("查看教员档案")));
  // The member chosen on the detail page decides which 张伟 the edit window loads.
  selectDetail(QStringLiteral("2"));
  ASSERT_TRUE(window->runOperation(QStringLiteral("修改教员档案")));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->loadedId(), QStringLiteral("2"));
  EXPECT_EQ(entry->windowTitle(), QStringLiteral("修改教员资料"));
  EXPECT_EQ(find<QPushButton>(entry, "保存数据钮")->text(), QStringLiteral("保存修改"));
  EXPECT_EQ(find<QLabel>(entry, "教员标题标签")->text(), QStringLiteral("您现在修改的是实验中学张伟同志的资料"));
  EXPECT_EQ(find<QLabel>(entry, "教员列表标签")->text(), QStringLiteral("请选择要修改资料的教员姓名"));
  EXPECT_EQ(find<QComboBox>(entry, "教员民族组合框")->currentText(), QStringLiteral("回族"));
  EXPECT_EQ(entry->statusText(3), QStringLiteral("  提示：请先选择要修改资料的教员姓名，修改完成后按[保存修改]。"));
  test::saveScreenshot(*entry, QStringLiteral("staff_entry_edit"));

  find<QLineEdit>(entry, "教员手机编辑框")->setText(QStringLiteral("13911112222"));
  find<QComboBox>(entry, "教员性别组合框")->setCurrentText(QStringLiteral("男"));
  prompt.clear();
  QTest::mouseClick(find<QPushButton>(entry, "保存数据钮"), Qt::LeftButton);
  // Even without a new photo, the save reports both the data message and the photo message, in
  // that order.
  EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("修改数据已保存！"), QStringLiteral("保存照片数据成功！")}));
  EXPECT_EQ(scalar("select concat(MobilePhoneNumber,Sex) from 教员表 where ID=2"), QStringLiteral("13911112222男"));
  // Member 1, of the same name, keeps its phone number.
  EXPECT_EQ(scalar("select concat(MobilePhoneNumber,Sex) from 教员表 where ID=1"), QStringLiteral("13900000001男"));
  // Member 2 becoming a man changes the counts to 3 and 0.
  EXPECT_EQ(find<QLabel>(entry, "教员统计标签")->text(), QStringLiteral("目前本校共有教员3人，其中男3人，女0人。"));

  // A rename reaches the same row; the list entry takes the name.
  find<QLineEdit>(entry, "教员姓名编辑框")->setText(QStringLiteral("张薇"));
  prompt.clear();
  entry->save();
  EXPECT_EQ(scalar("select Name from 教员表 where ID=2"), QStringLiteral("张薇"));
  EXPECT_EQ(scalar("select Name from 教员表 where ID=1"), QStringLiteral("张伟"));
  EXPECT_EQ(find<QListWidget>(entry, "教员姓名列表框")->currentItem()->text(), QStringLiteral("张薇"));
  // Removed meanwhile by another workstation: a failure, not "saved".
  exec("delete from 教员表 where ID=2");
  prompt.clear();
  entry->save();
  // Both the data message and the photo message report failure.
  EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("保存数据失败！"), QStringLiteral("保存照片数据失败！")}));
  entry->close();
}

TEST_F(StaffWindows, TheEntryWindowCutsTheResumeAndTakesDroppedPictures) {
  // Opened with no selection on the detail page, the window still loads a member: 李明, as the
  // delete confirmation below shows.
  ASSERT_TRUE(window->runOperation(QStringLiteral("修改教员档案")));
  ASSERT_NE(entry, nullptr);
  QStringList lines;
  for (int i = 1; i <= 25; ++i) lines << QStringLiteral("第%1行").arg(i);
  prompt.clear();
  find<QPlainTextEdit>(entry, "简历编辑框")->setPlainText(lines.join(QLatin1Char('\n')));
  // 25 lines are cut to the first 19, and the prompt gives the limit once.
  EXPECT_EQ(find<QPlainTextEdit>(entry, "简历编辑框")->toPlainText(), lines.mid(0, 19).join(QLatin1Char('\n')));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("个人简历最多输入19行内容！")});

  // showResume(false) switches the box to the other material and relabels its button and heading;
  // true switches back.
  entry->showResume(false);
  EXPECT_EQ(find<QPushButton>(entry, "其它资料钮")->text(), QStringLiteral("● 其他资料"));
  EXPECT_EQ(find<QLabel>(entry, "简历标题标签")->text(), QStringLiteral(" 其它资料："));
  entry->showResume(true);
  EXPECT_EQ(find<QPushButton>(entry, "个人简历钮")->text(), QStringLiteral("● 个人简历"));

  const QString upper = writePicture(dir.path(), QStringLiteral("a.JPG"), Qt::red);
  const QString png = writePicture(dir.path(), QStringLiteral("b.png"), Qt::green);
  const QString jpeg = writePicture(dir.path(), QStringLiteral("c.jpeg"), Qt::blue);
  // All three files hold PNG data, yet only the one named .JPG is taken: the suffix decides and
  // its case does not, while .png and .jpeg are refused.
  EXPECT_FALSE(entry->takeDroppedFile(png));
  EXPECT_FALSE(entry->takeDroppedFile(jpeg));
  EXPECT_TRUE(entry->shownPhoto().isEmpty());
  EXPECT_TRUE(entry->takeDroppedFile(upper));
  EXPECT_FALSE(entry->shownPhoto().isEmpty());
  prompt.clear();
  // Scripted yes to the deletion question.
  prompt.answer(true);
  entry->deletePhoto();
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确定要删除李明的照片吗？"));
  EXPECT_TRUE(entry->shownPhoto().isEmpty());
  entry->close();
}

TEST_F(StaffWindows, TheDetailPageShowsTheRecordWithItsTexts) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("查看教员档案")));
  EXPECT_EQ(window->currentPage(), kStaffDetailPage);
  // The name list holds the 3 in-service members.
  EXPECT_EQ(detailNames()->count(), 3);
  EXPECT_EQ(find<QLabel>(pages->detailPage(), "查看教员统计标签")->text(),
            QStringLiteral("目前本校在职教员有3人，其中男2人，女1人。"));
  selectDetail(QStringLiteral("1"));
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学张伟同志的资料"));
  EXPECT_EQ(detailValue("教员身份证标签"), QStringLiteral("330702196803051234"));
  EXPECT_EQ(detailValue("教员职务标签"), QStringLiteral("教务处"));
  EXPECT_EQ(find<QPlainTextEdit>(pages->detailPage(), "教员简历显示框")->toPlainText(),
            QStringLiteral("个人简历\n\n1990年参加工作\n\n其它资料\n\n市优秀教师"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：查看在职教员资料"));
  EXPECT_EQ(window->statusText(3), QStringLiteral("    提示： 右击姓名列表可弹出操作菜单，双击照片查看可放大的照片。"));
  // The leaving link stays hidden for an in-service member.
  EXPECT_TRUE(find<QLabel>(pages->detailPage(), "教员离校链接标签")->isHidden());
  test::saveScreenshot(*window, QStringLiteral("staff_detail_page"));
}

TEST_F(StaffWindows, StaffPagesNeedLevel1110) {
  login(QStringLiteral("1100"));
  // At level 1100 each of these six operations is refused with the refusal message, and the detail
  // page does not become current.
  for (const char* op : {"查看教员档案", "在职教员列表", "退休教员档案", "添加教员档案", "教员退休操作", "删除教员档案"}) {
    prompt.clear();
    EXPECT_FALSE(window->runOperation(QString::fromUtf8(op))) << op;
    EXPECT_EQ(prompt.messages(), QStringList{core::refusalMessage()}) << op;
    EXPECT_NE(window->currentPage(), kStaffDetailPage);
  }
}

TEST_F(StaffWindows, RetiringFromTheListPageAndFindingTheMemberAmongTheRetired) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("在职教员列表")));
  EXPECT_EQ(window->currentPage(), kStaffListPage);
  EXPECT_EQ(pages->listPage()->titleText(), QStringLiteral("实验中学在职教员花名册"));
  EXPECT_EQ(pages->listPage()->countText(), QStringLiteral("本校在职教员有3人 其中男2人 女1人"));
  // Column 8 of the in-service list is the joining date; in the retired view the same column
  // becomes 退休时间.
  EXPECT_EQ(listTable()->horizontalHeaderItem(8)->text(), QStringLiteral("调入本校时间"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("    当前状态：在职教员列表"));
  test::saveScreenshot(*window, QStringLiteral("staff_list_page"));
  // Selects member 2 by number, the second 张伟.
  listTable()->selectRow(rowOf(QStringLiteral("2")));
  ASSERT_TRUE(window->runOperation(QStringLiteral("教员退休操作")));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("本校教员退休"));
  // The question names only 张伟; the selected row decides which member moves.
  EXPECT_EQ(find<QLabel>(dialog, "退休提问标签")->text(), QStringLiteral("您确定姓名为张伟的教员离开本校吗？"));
  EXPECT_EQ(find<QLabel>(dialog, "退休日期标签")->text(), QStringLiteral("教员退休日期："));
  EXPECT_EQ(find<QLabel>(dialog, "退休说明标签")->text(), QStringLiteral("退休说明："));
  auto* reason = find<QComboBox>(dialog, "退休调离组合框");
  EXPECT_EQ(reason->currentText(), QStringLiteral("正常退休"));
  // Two reasons are offered, with 正常退休 as the default.
  EXPECT_EQ(reason->count(), 2);
  find<QDateEdit>(dialog, "退休日期框")->setDate(QDate(2024, 7, 1));
  test::saveScreenshot(*dialog, QStringLiteral("staff_retirement_dialog"));
  prompt.clear();
  QTest::mouseClick(find<QPushButton>(dialog, "确定按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("完成教员退休操作！")});
  // The retired row leaves the list in place, leaving 2 rows.
  EXPECT_EQ(listTable()->rowCount(), 2);
  EXPECT_EQ(rowOf(QStringLiteral("2")), -1);
  EXPECT_EQ(scalar("select count(*) from 教员表 where ID=2"), QStringLiteral("0"));

  ASSERT_TRUE(window->runOperation(QStringLiteral("退休教员列表")));
  EXPECT_EQ(listTable()->rowCount(), 1);
  // Column 8 now shows the leaving date chosen in the dialog.
  EXPECT_EQ(listTable()->item(0, 8)->text(), QStringLiteral("2024年7月1日"));
  EXPECT_EQ(listTable()->horizontalHeaderItem(8)->text(), QStringLiteral("退休时间"));
  EXPECT_EQ(pages->listPage()->countText(), QStringLiteral("自本校退休的教员有1人 其中男0人 女1人"));
  // A double-click shows the member on the detail page of the same view.
  emit listTable()->cellDoubleClicked(0, 1);
  EXPECT_EQ(window->currentPage(), kStaffDetailPage);
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学张伟同志的资料(已退休)"));
  // Back to the retired list, so that a row can be selected there.
  ASSERT_TRUE(window->runOperation(QStringLiteral("退休教员列表")));
  // Retiring in a left-staff view is refused.
  listTable()->selectRow(0);
  prompt.clear();
  // The return value is not checked; only the message naming the current view matters.
  window->runOperation(QStringLiteral("教员调离操作"));
  EXPECT_EQ(prompt.messages(),
            QStringList{QStringLiteral("  本操作只能对在职教员操作！您现在操作的是：退休教员资料。  ")});
}

TEST_F(StaffWindows, TransferFromTheDetailPageAndRestoringTheLastOne) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("查看教员档案")));
  selectDetail(QStringLiteral("3"));
  // The transfer takes member 3 from the detail page selection.
  ASSERT_TRUE(window->runOperation(QStringLiteral("教员调离操作")));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("教员调离本校"));
  // The transfer dialog defaults to 正常调动工作 and relabels the reason field.
  EXPECT_EQ(find<QComboBox>(dialog, "退休调离组合框")->currentText(), QStringLiteral("正常调动工作"));
  EXPECT_EQ(find<QLabel>(dialog, "退休说明标签")->text(), QStringLiteral("调离原因："));
  find<QDateEdit>(dialog, "退休日期框")->setDate(QDate(2024, 9, 1));
  prompt.clear();
  QTest::mouseClick(find<QPushButton>(dialog, "确定按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("完成教员调离操作！")});
  // The transferred member leaves the detail name list at once, leaving 2.
  EXPECT_EQ(detailNames()->count(), 2);

  ASSERT_TRUE(window->runOperation(QStringLiteral("调离教员档案")));
  // The transferred view opens on its only member, 李明, with the link label shown.
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学李明同志的资料(已调离)"));
  auto* link = find<QLabel>(pages->detailPage(), "教员离校链接标签");
  EXPECT_EQ(link->text(), QStringLiteral("李明同志已经调离本校(点击查看详细)"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("当前状态：查看调离本校的教员资料"));
  test::saveScreenshot(*window, QStringLiteral("staff_transferred_detail_page"));

  prompt.clear();
  // The restore asks for confirmation; the scripted yes lets it go through.
  prompt.answer(true);
  ASSERT_TRUE(window->runOperation(QStringLiteral("恢复教员资料")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("恢复调离教员档案操作完成！")});
  // With its last member restored, the transferred view is empty: no names, the empty heading and
  // cleared labels.
  EXPECT_EQ(detailNames()->count(), 0);
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学目前没有调离本校的教员资料"));
  EXPECT_TRUE(detailValue("教员姓名标签").isEmpty());
  // The restored row keeps the transfer date.
  EXPECT_EQ(scalar("select concat(Name,LeavingTime) from 教员表 where ID=3"), QStringLiteral("李明2024年9月1日"));
}

TEST_F(StaffWindows, DeletingFromTheDetailPageTakesTheAccountButNeverTheLastSuperAdministrator) {
  // 李明's account is at 1100, below the user's 1110; 张伟's is at 1111, above it.
  exec("insert into users (User,Level) values ('李明','1100'),('张伟','1111')");
  ASSERT_TRUE(window->runOperation(QStringLiteral("查看教员档案")));
  selectDetail(QStringLiteral("3"));
  prompt.answer(true);
  ASSERT_TRUE(window->runOperation(QStringLiteral("删除教员档案")));
  // The confirmation names the member and is padded with spaces as shown.
  EXPECT_EQ(prompt.last().text, QStringLiteral("  您确认要删除当前教员李明的资料吗？  "));
  EXPECT_EQ(scalar("select count(*) from 教员表 where ID=3"), QStringLiteral("0"));
  // The account of the same name goes with the record.
  EXPECT_EQ(scalar("select count(*) from users where User='李明'"), QStringLiteral("0"));
  EXPECT_EQ(detailNames()->count(), 2);

  // The account above the user's level stays, and so does the entry.
  selectDetail(QStringLiteral("1"));
  prompt.clear();
  prompt.answer(true);
  window->runOperation(QStringLiteral("删除教员档案"));
  EXPECT_EQ(prompt.messages(), QStringList{core::refusalMessage()});
  EXPECT_EQ(scalar("select count(*) from 教员表 where ID=1"), QStringLiteral("1"));
  EXPECT_EQ(detailNames()->count(), 2);
}

TEST_F(StaffWindows, SearchingTheListWithinTheView) {
  ASSERT_TRUE(window->runOperation(QStringLiteral("在职教员列表")));
  auto* field = find<QComboBox>(pages->listPage(), "搜索教员组合框");
  // Nine search fields; in this view item 7 is the joining date.
  EXPECT_EQ(field->count(), 9);
  EXPECT_EQ(field->itemText(7), QStringLiteral("调入本校时间"));
  auto* text = find<QLineEdit>(pages->listPage(), "搜索教员编辑框");
  prompt.clear();
  // A space followed by a full-width space counts as an empty condition.
  text->setText(QStringLiteral(" 　"));
  QTest::mouseClick(find<QPushButton>(pages->listPage(), "搜索教员钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请输入搜索条件！")});

  field->setCurrentText(QStringLiteral("姓名"));
  // 张 matches members 1 and 2, one man and one woman, and the list title turns to the 部分 wording.
  text->setText(QStringLiteral("张"));
  prompt.clear();
  pages->listPage()->search();
  EXPECT_EQ(listTable()->rowCount(), 2);
  EXPECT_EQ(prompt.messages(),
            QStringList{QStringLiteral("\r\n\r\n  搜索结果：在全校搜索到2个符合条件的教员资料 其中男1人 女1人  ")});
  EXPECT_EQ(pages->listPage()->titleText(), QStringLiteral("实验中学部分在职教员花名册"));

  // "%" finds none of the 3 rows, so it is matched as a character and not as a wildcard.
  text->setText(QStringLiteral("%"));
  prompt.clear();
  pages->listPage()->search();
  EXPECT_EQ(listTable()->rowCount(), 0);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("未找到符合条件的资料！")});

  // Sent as "?", the keyword would find the name holding a "?".
  exec("update 教员表 set Name='张?' where Name like '张%' limit 1");
  // The emoji cannot be stored, so the search is refused with a message naming it instead of being
  // run.
  text->setText(QStringLiteral("张😀"));
  prompt.clear();
  pages->listPage()->search();
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("关键词中有不能保存的字符：😀\r\n\r\n没有记录可以匹配，请删除这些字符后再搜索。")});

  // The retired view searches the leaving date as "离校时间".
  exec("insert into 退休表 (ID,Name,Sex,LeavingTime) values (9,'赵老','男','2020年7月1日')");
  ASSERT_TRUE(window->runOperation(QStringLiteral("退休教员列表")));
  // In the retired view item 7 becomes 离校时间.
  EXPECT_EQ(field->itemText(7), QStringLiteral("离校时间"));
  field->setCurrentText(QStringLiteral("离校时间"));
  text->setText(QStringLiteral("2020"));
  prompt.clear();
  // The text 2020 matches the leaving date 2020年7月1日 of the one retired member.
  pages->listPage()->search();
  EXPECT_EQ(listTable()->rowCount(), 1);
}

TEST_F(StaffWindows, LeftMembersAreDeletedFromThePopUp) {
  exec("insert into 退休表 (ID,Name,Sex,LeavingTime,LeavingCause) values (9,'赵老','男','2020年7月1日','正常退休')");
  ASSERT_TRUE(window->runOperation(QStringLiteral("退休教员档案")));
  // 赵老 is the only retired member, so the retired detail view opens on him.
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学赵老同志的资料(已退休)"));
  // The left staff's pop-up menu.
  emit detailNames()->customContextMenuRequested(QPoint(5, 5));
  // The pop-up for left staff is the menu named 教离, and it is shown.
  ASSERT_NE(window->menu(QStringLiteral("教离")), nullptr);
  EXPECT_TRUE(window->menu(QStringLiteral("教离"))->isVisible());
  window->menu(QStringLiteral("教离"))->hide();
  // The retired view's count uses its own wording, distinct from the in-service one.
  EXPECT_EQ(find<QLabel>(pages->detailPage(), "查看教员统计标签")->text(),
            QStringLiteral("目前自本校退休的教员有1人，其中男1人，女0人。"));
  prompt.answer(true);
  ASSERT_TRUE(window->runOperation(QStringLiteral("删除教员")));
  // For a left member the confirmation carries no name.
  EXPECT_EQ(prompt.last().text, QStringLiteral("  您确认要删除当前教员的资料吗？  "));
  EXPECT_EQ(scalar("select count(*) from 退休表"), QStringLiteral("0"));
  EXPECT_EQ(detailNames()->count(), 0);
  // Once the last retired member is gone, the view shows its empty heading.
  EXPECT_EQ(window->heading(), QStringLiteral("实验中学目前没有退休教员的资料"));
}

}  // namespace
}  // namespace sa::staff
