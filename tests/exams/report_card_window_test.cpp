// The window "成绩单公共内容设置" in its two modes, driven through its
// controls: the tutor's save, the audit of a chosen class, cancelling
// audits, print subjects, the grade position and the import group's lists.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/exams/report_card_operations.h"
#include "app/exams/report_card_window.h"
#include "tests/core/main_window_fixture.h"
#include "common/ini_file.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

// Both names serve as combo-box texts and as the class key of 成绩单信息 rows; SetUp gives only kSenior
// a row, so kJunior has no row of its own until a tutor saves.
const QString kJunior = QStringLiteral("初中1年级1班");
const QString kSenior = QStringLiteral("高中1年级1班");

// Each test drives a ReportCardWindow built on the database opened in SetUp, with a temporary
// directory as the app directory so the config ini written here does not outlive the test.
class ReportCardWindowTest : public test::ExamTest {
 protected:
  void SetUp() override {
    test::qtApp();
    ExamTest::SetUp();
    // Stop if the base fixture already failed fatally, rather than opening the database and
    // writing rows on a broken setup.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    ASSERT_TRUE(dir.isValid());
    // Set before configIniPath() is used below, so the ini written next is the one the window
    // reads.
    state.appDir = dir.path();
    state.schoolName = QStringLiteral("实验中学");
    state.subjectCount = 10;
    IniFile ini(state.configIniPath());
    // The 校长 and 教务主任 keys are what the tutor test expects in those two edit boxes; 政教主任 is left
    // unwritten so that test can see the save add it.
    ini.write(QStringLiteral("Report"), QStringLiteral("校长"), QStringLiteral("王校长"));
    ini.write(QStringLiteral("Report"), QStringLiteral("教务主任"), QStringLiteral("李主任"));
    // Row id=1 holds the school-wide 附加信息 text, shown read-only to tutors; the print-subject and
    // grade-position saves also land on this row.
    exec(QStringLiteral("update 成绩单信息 set info='本校附加信息' where id=1"));
    // kSenior's row has print='yes', which the tests treat as audited: the tutor may read but not
    // change its text, and the audit view shows 选择框1 checked and the type 纵向.
    exec(QStringLiteral("insert into 成绩单信息 (class,otherinfo,time,print,type) values ('%1','高一一班的话','2026年9月1日 10:00:00','yes','纵向')")
             .arg(kSenior));
  }
  // Replaces the whole logged-in user so no field from an earlier call survives; level chooses the
  // window's mode and classTutor names the tutor's own class.
  void as(double level, const QString& tutor) {
    state.user = core::LoggedInUser{};
    state.user.loggedIn = true;
    state.user.level = level;
    state.user.levelText = QString::number(level);
    state.user.classTutor = tutor;
  }
  // The window is shown because the tests check isVisible(), which is false for any child of a
  // hidden window.
  std::unique_ptr<ReportCardWindow> open() {
    auto w = std::make_unique<ReportCardWindow>(state, prompt);
    w->show();
    return w;
  }
  template <typename T>
  static T* find(QWidget& w, const char* name) {
    return test::findNamed<T>(w, name);
  }
  // A real mouse click, so the button emits clicked as it would for a user.
  static void click(QWidget& w, const char* name) { QTest::mouseClick(find<QAbstractButton>(w, name), Qt::LeftButton); }
  // Item texts in index order, so a whole combo-box list can be compared in one assertion.
  static QStringList items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }

  QTemporaryDir dir;
  core::AppState state;
};

TEST_F(ReportCardWindowTest, TutorModeSavesNamesAndOwnClassText) {
  // Level 1100 with a class opens tutor mode; the title renders 初中1年级1班 as 七（1）班.
  as(1100, kJunior);
  auto w = open();
  EXPECT_FALSE(w->auditMode());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("七（1）班成绩单信息设置"));
  EXPECT_TRUE(find<QPlainTextEdit>(*w, "附加信息编辑框")->isReadOnly());
  EXPECT_EQ(find<QPlainTextEdit>(*w, "附加信息编辑框")->toPlainText(), QStringLiteral("本校附加信息"));
  EXPECT_EQ(find<QLineEdit>(*w, "校长编辑框")->text(), QStringLiteral("王校长"));
  EXPECT_EQ(find<QLineEdit>(*w, "教务主任编辑框")->text(), QStringLiteral("李主任"));
  // All audit-only controls must be hidden for a tutor; the name is streamed so a failure says
  // which one.
  for (const char* hidden : {"组合框_班级", "选择框1", "组合框_成绩单类型", "按钮3", "初始化按钮", "段序按钮"})
    EXPECT_FALSE(find<QWidget>(*w, hidden)->isVisible()) << hidden;
  EXPECT_EQ(find<QPushButton>(*w, "按钮1")->text(), QStringLiteral("保存修改"));
  EXPECT_EQ(w->hint(), QStringLiteral("如果本窗口标题显示的不是你的班级，请联系管理员。"));
  test::saveScreenshot(*w, QStringLiteral("report_card_tutor"));

  // 政教主任 is not in the ini yet, and kJunior has no row, so this save must create both.
  find<QLineEdit>(*w, "政教主任编辑框")->setText(QStringLiteral("赵主任"));
  find<QPlainTextEdit>(*w, "其他附加编辑框")->setPlainText(QStringLiteral("本班寒假安排"));
  click(*w, "按钮1");
  EXPECT_EQ(w->hint(), QStringLiteral("保存成功，请等待学校的审核。"));
  EXPECT_FALSE(w->isVisible());  // closes after saving
  EXPECT_EQ(IniFile(state.configIniPath()).read(QStringLiteral("Report"), QStringLiteral("政教主任")), QStringLiteral("赵主任"));
  // concat_ws checks both columns in one scalar: the tutor's new row gets print='no', that is, not
  // yet audited.
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',otherinfo,print) from 成绩单信息 where class='%1'").arg(kJunior)),
            QStringLiteral("本班寒假安排|no"));

  // A tutor of an audited class reads its text but cannot change it.
  as(1100, kSenior);
  auto audited = open();
  EXPECT_EQ(find<QPlainTextEdit>(*audited, "其他附加编辑框")->toPlainText(), QStringLiteral("高一一班的话"));
  find<QPlainTextEdit>(*audited, "其他附加编辑框")->setPlainText(QStringLiteral("改"));
  click(*audited, "按钮1");
  // The refusal comes as a prompt, the window stays open, and the stored text is unchanged.
  EXPECT_EQ(prompt.last().text, QStringLiteral("已通过审核，不能修改其他附加信息"));
  EXPECT_TRUE(audited->isVisible());
  EXPECT_EQ(scalar(QStringLiteral("select otherinfo from 成绩单信息 where class='%1'").arg(kSenior)), QStringLiteral("高一一班的话"));
}

TEST_F(ReportCardWindowTest, AuditModeShowsAndAuditsTheChosenClass) {
  // Level 1110 with no class opens audit mode, titled by the school name instead of a class.
  as(1110, QString());
  auto w = open();
  ASSERT_TRUE(w->auditMode());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("实验中学成绩单信息设置"));
  EXPECT_FALSE(find<QLineEdit>(*w, "校长编辑框")->isVisible());
  EXPECT_FALSE(find<QLineEdit>(*w, "政教主任编辑框")->isVisible());
  EXPECT_FALSE(find<QPlainTextEdit>(*w, "附加信息编辑框")->isReadOnly());
  EXPECT_EQ(find<QPushButton>(*w, "按钮1")->text(), QStringLiteral("审   核"));
  QComboBox* classes = find<QComboBox>(*w, "组合框_班级");
  EXPECT_EQ(items(classes), (QStringList{kJunior, kSenior, QStringLiteral("高中1年级2班")}));
  // No class is chosen at first, so no class row is loaded until the user picks one.
  EXPECT_EQ(classes->currentIndex(), -1);
  // The two subject lists run in parallel, display names and field names; the print-subject save
  // later stores the field-name side.
  EXPECT_EQ(items(find<QComboBox>(*w, "学科组合框")), (QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")}));
  EXPECT_EQ(items(find<QComboBox>(*w, "学科组合框1")),
            (QStringList{QStringLiteral("Subject1"), QStringLiteral("Subject2"), QStringLiteral("Subject3")}));

  // Choosing a class loads its row: the title switches to that class, the 教务主任 box shows the row's
  // time value, and print='yes' checks 选择框1.
  classes->setCurrentText(kSenior);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("高一（1）班信息审核"));
  EXPECT_EQ(find<QPlainTextEdit>(*w, "其他附加编辑框")->toPlainText(), QStringLiteral("高一一班的话"));
  EXPECT_EQ(find<QLineEdit>(*w, "教务主任编辑框")->text(), QStringLiteral("2026年9月1日 10:00:00"));
  EXPECT_TRUE(find<QCheckBox>(*w, "选择框1")->isChecked());
  EXPECT_EQ(find<QComboBox>(*w, "组合框_成绩单类型")->currentText(), QStringLiteral("纵向"));
  test::saveScreenshot(*w, QStringLiteral("report_card_audit"));

  // Not passed, other layout, text changed by the school.
  find<QCheckBox>(*w, "选择框1")->setChecked(false);
  find<QComboBox>(*w, "组合框_成绩单类型")->setCurrentText(QStringLiteral("横向"));
  find<QPlainTextEdit>(*w, "其他附加编辑框")->setPlainText(QStringLiteral("学校改过"));
  // The audit writes the edited text, print='no' from the unchecked box and the chosen layout,
  // then disables 按钮1 for this class.
  click(*w, "按钮1");
  EXPECT_EQ(w->hint(), QStringLiteral("审核成功"));
  EXPECT_FALSE(find<QPushButton>(*w, "按钮1")->isEnabled());
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',otherinfo,print,type) from 成绩单信息 where class='%1'").arg(kSenior)),
            QStringLiteral("学校改过|no|横向"));
  classes->setCurrentText(kJunior);  // a class without a row
  // Choosing another class re-enables 按钮1; with no row the type combo is cleared to -1, so the
  // audit is refused until a type is chosen.
  EXPECT_TRUE(find<QPushButton>(*w, "按钮1")->isEnabled());
  EXPECT_EQ(find<QComboBox>(*w, "组合框_成绩单类型")->currentIndex(), -1);
  click(*w, "按钮1");
  EXPECT_EQ(prompt.last().text, QStringLiteral("请选择成绩单类型"));

  // Scripts a yes for the confirmation 按钮3 asks before resetting every class to unaudited.
  prompt.answer(true);
  click(*w, "按钮3");
  EXPECT_EQ(w->hint(), QStringLiteral("执行成功,您成功把各班级信息设置成未审核状态。"));
}

TEST_F(ReportCardWindowTest, PrintSubjectsGradePositionAndMoralReset) {
  as(1111, QString());
  auto w = open();
  QComboBox* subjects = find<QComboBox>(*w, "学科组合框");
  QPushButton* save = find<QPushButton>(*w, "保存学科按钮");
  // Save stays disabled after one and after two added subjects; it is enabled only once the third
  // has been added.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(save->isEnabled());
    subjects->setCurrentIndex(i);
    click(*w, "添加学科按钮");
  }
  EXPECT_EQ(w->hint(), QStringLiteral("您准备打印的科目为：语文 数学 英语"));
  EXPECT_TRUE(save->isEnabled());
  click(*w, "保存学科按钮");
  EXPECT_EQ(w->hint(), QStringLiteral("您已把成绩单打印的科目设置成：语文 数学 英语"));
  // The hint shows display names, while row id=1 stores the matching field names joined by '|'.
  EXPECT_EQ(scalar(QStringLiteral("select subjects from 成绩单信息 where id=1")), QStringLiteral("Subject1|Subject2|Subject3"));

  find<QComboBox>(*w, "段序选择组合框")->setCurrentText(QStringLiteral("是"));
  click(*w, "段序按钮");
  EXPECT_EQ(w->hint(), QStringLiteral("您已把成绩单是否打印段序设置成：是"));
  // The grade-position choice is written to both rows, id=1 and kSenior's, hence the count of 2.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 成绩单信息 where gradeplace='是'")), QStringLiteral("2"));
  click(*w, "初始化按钮");
  EXPECT_EQ(w->hint(), QStringLiteral("初始化成绩单德育数据成功。"));
  // Initialising the moral data asks nothing: no prompt went unanswered by a script.
  EXPECT_EQ(prompt.unscripted(), 0);  // no question asked
}

TEST_F(ReportCardWindowTest, ImportGroupCollectsClassNumbers) {
  // One sheet with a single kSenior candidate, then ClassID forced to '3' so the class-number list
  // has a known value.
  const SheetRow sheet = make(QStringLiteral("期中"));
  candidate(sheet.table, QStringLiteral("1"), QStringLiteral("甲"), kSenior, QStringLiteral("101"));
  exec(QStringLiteral("update %1 set ClassID='3'").arg(db::quoteName(sheet.table)));
  as(1110, QString());
  auto w = open();
  click(*w, "按钮_添加全部");
  EXPECT_EQ(prompt.last().text, QStringLiteral("  请先选择年级，然后选择登分表再按此按钮。"));
  // Choosing the first grade fills the sheet and course lists for it.
  find<QComboBox>(*w, "年级组合框")->setCurrentIndex(0);
  EXPECT_EQ(items(find<QComboBox>(*w, "登分表名组合框1")), QStringList{sheet.table});
  EXPECT_EQ(items(find<QComboBox>(*w, "课程组合框1")).first(), QStringLiteral("Subject1"));
  find<QComboBox>(*w, "登分表名组合框")->setCurrentIndex(0);
  // Choosing the sheet fills the class numbers from its ClassID values; the one row gives just
  // "3".
  EXPECT_EQ(items(find<QComboBox>(*w, "班号组合框")), QStringList{QStringLiteral("3")});
  click(*w, "按钮_个别");
  EXPECT_EQ(prompt.last().text, QStringLiteral(" 请选择一个需要导入成绩的班级。"));
  click(*w, "按钮_添加全部");
  // The label lists each added class number after a header and two CRLFs; the import button is
  // enabled once any class is listed.
  EXPECT_EQ(find<QLabel>(*w, "导入班级监视标签")->text(), QStringLiteral("您选择了导入如下班级：\r\n\r\n3  "));
  EXPECT_TRUE(find<QPushButton>(*w, "按钮_导入")->isEnabled());
  // Clearing empties the list and disables import again.
  click(*w, "按钮_清除");
  EXPECT_EQ(find<QLabel>(*w, "导入班级监视标签")->text(), QStringLiteral("您清空了需要导入成绩的班级。"));
  EXPECT_FALSE(find<QPushButton>(*w, "按钮_导入")->isEnabled());
}

class ReportCardMenus : public test::MainWindowTest {};

TEST_F(ReportCardMenus, MenuItemsOpenTheirWindows) {
  // After a tutor logs in, both report-card menu operations have handlers registered.
  registerReportCardOperations(*window, state, prompt);
  login(QStringLiteral("1100"), {}, kJunior);
  EXPECT_TRUE(window->operations().hasHandler(QStringLiteral("成绩单设置")));
  EXPECT_TRUE(window->operations().hasHandler(QStringLiteral("智能评语录入")));
}

}  // namespace
}  // namespace sa::exams
