// School setup: adding, changing and deleting classes, the category list, and
// the setup window as users of different levels see it.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QApplication>
#include <QDialogButtonBox>
#include <functional>
#include <gtest/gtest.h>

#include "app/core/app_state.h"
#include "app/core/main_window.h"
#include "app/students/class_teacher_page.h"
#include "app/students/setup_operations.h"
#include "app/students/class_naming.h"
#include "app/students/class_teacher_service.h"
#include "app/students/course_subjects_service.h"
#include "app/students/school_setup_service.h"
#include "app/students/school_setup_window.h"
#include "app/ui/scripted_prompt.h"
#include "common/ini_file.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"
#include "tests/support/widget_helpers.h"

namespace sa::students {
namespace {

// Windows are grabbed for review when SA_SCREENSHOT_DIR names a folder.
void screenshot(QWidget& w, const char* name) { test::saveScreenshot(w, QString::fromUtf8(name)); }

// Fixture for the class-setup services on the base fixture's database. `prompt` records every
// message, question and title the services would show. Tests assert on what a user would read and
// script the answers to questions, and no dialog ever opens.
class SchoolSetup : public test::DatabaseTest {
 protected:
  // Builds a standard, non-custom entry from the grade and class chooser texts, with a default
  // tutor and the no-category choice. Each test writes only the fields it varies, and the custom
  // fields stay at their defaults.
  NewClass standard(const char* grade, const char* cls, const char* tutor = "王老师") {
    NewClass c;
    c.gradeName = QString::fromUtf8(grade);
    c.className = QString::fromUtf8(cls);
    c.tutor = QString::fromUtf8(tutor);
    c.categoryChoice = noCategoryChoice();
    return c;
  }
  // Inserts a pupil straight into 学籍表 with category 无分类, without going through any service.
  // Category changes and class deletions can then be checked against pupils of a known class.
  void addPupil(const char* name, const char* cls) {
    exec(QStringLiteral("insert into 学籍表 (name,sex,class,TypeOfClass) values ('%1','男','%2','无分类')")
             .arg(QString::fromUtf8(name), QString::fromUtf8(cls)));
  }
  // Reads one class row as the given columns joined by '|' with concat_ws, which skips NULLs, so
  // the result compares as one string. For example, "GradeID,ClassID" of grade 2, class 12 reads
  // "2|12".
  QString classRow(const char* cls, const char* columns) {
    db::Result r = db.query(QStringLiteral("select concat_ws('|',%1) from 班级表 where Class='%2'")
                                .arg(QString::fromUtf8(columns), QString::fromUtf8(cls)));
    return r.rowCount() ? r.value(0) : QStringLiteral("<none>");
  }
  // Shared by every call in a test; tests call clear() between cases so messages() holds only what
  // the latest call showed.
  ui::ScriptedPrompt prompt;
};

// The numbers come from the digits in the chooser texts. "初中2年级" gives GradeID 2 and "12班" gives
// ClassID 12, and the name is the two texts joined. ClassCategories is 通用 for a standard class,
// and TypeOfClass takes the chosen category.
TEST_F(SchoolSetup, StandardClassTakesItsNumbersFromTheChoosers) {
  NewClass c = standard("初中2年级", "12班");
  c.categoryChoice = QStringLiteral("理本");
  const auto row = addClass(db, prompt, c);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->name, QStringLiteral("初中2年级12班"));
  EXPECT_EQ(classRow("初中2年级12班", "ClassTutor,ClassCategories,TypeOfClass,GradeID,ClassID"),
            QStringLiteral("王老师|通用|理本|2|12"));
  // A successful add shows nothing at all.
  EXPECT_TRUE(prompt.shown().empty());
}

// The duplicate check runs on the joined name before any write. The second add, with a different
// tutor, is refused with a message, no second row appears, and the first row's tutor is untouched.
TEST_F(SchoolSetup, SecondAddOfTheSameClassIsRefused) {
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "1班")));
  EXPECT_FALSE(addClass(db, prompt, standard("1年级", "1班", "李老师")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("1年级1班已经存在！")});
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 班级表")), QStringLiteral("1"));
  EXPECT_EQ(classRow("1年级1班", "ClassTutor"), QStringLiteral("王老师"));
}

// The custom page stores customName trimmed and ignores the grade and class texts. Its row gets 自设
// as ClassCategories and 0 for both numbers, and the no-category choice is stored as 无分类.
TEST_F(SchoolSetup, CustomClassGetsZeroNumbersAndTheSentinelStoresNoCategory) {
  NewClass c;
  c.custom = true;
  c.customName = QStringLiteral(" 英语特长班 ");
  c.gradeName = QStringLiteral("3年级");  // ignored on the custom page
  c.className = QStringLiteral("2班");
  c.tutor = QStringLiteral("赵老师");
  c.categoryChoice = noCategoryChoice();
  ASSERT_TRUE(addClass(db, prompt, c));
  EXPECT_EQ(classRow("英语特长班", "ClassCategories,TypeOfClass,GradeID,ClassID"), QStringLiteral("自设|无分类|0|0"));
}

// A grade text with no digit still adds the class. GradeID is stored empty, so the joined columns
// show two bars in a row, while ClassID still comes from "1班".
TEST_F(SchoolSetup, GradeNameWithoutDigitsStillAddsTheClass) {
  ASSERT_TRUE(addClass(db, prompt, standard("预备年级", "1班")));
  EXPECT_EQ(classRow("预备年级1班", "ClassCategories,GradeID,ClassID"), QStringLiteral("通用||1"));
}

// Each missing field is refused with its own message, and blank means whitespace of any width, the
// full-width space included. The final count shows that no case reached the table.
TEST_F(SchoolSetup, MissingEntriesAreRefusedBeforeAnyStatement) {
  struct Case {
    NewClass entry;
    QString message;
  };
  NewClass noClass = standard("1年级", "　 ");  // full-width and ASCII spaces only
  NewClass noCustom;
  noCustom.custom = true;
  noCustom.customName = QStringLiteral("  ");
  noCustom.tutor = QStringLiteral("王老师");
  NewClass noTutor = standard("1年级", "1班", " ");
  const Case cases[] = {{noClass, QStringLiteral("请选择或输入通用班级名称！")},
                        {noCustom, QStringLiteral("请输入自设的班级名称！")},
                        {noTutor, QStringLiteral("请输入班主任的姓名")}};
  for (const Case& c : cases) {
    // Cleared per case so the comparison sees exactly the one message that case produced.
    prompt.clear();
    EXPECT_FALSE(addClass(db, prompt, c.entry));
    EXPECT_EQ(prompt.messages(), QStringList{c.message});
  }
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 班级表")), QStringLiteral("0"));
}

// An apostrophe in the class name and in the tutor is stored literally. Adding the same entry
// again is refused, so the duplicate check also finds names with quotes.
TEST_F(SchoolSetup, QuotesInNamesAreStoredAsTyped) {
  NewClass c;
  c.custom = true;
  c.customName = QStringLiteral("O'Brien班");
  c.tutor = QStringLiteral("D'Arcy");
  ASSERT_TRUE(addClass(db, prompt, c));
  EXPECT_FALSE(addClass(db, prompt, c));
  // classRow puts the name into its SQL as given, so the test escapes the apostrophe itself; the
  // stored text has no backslash.
  EXPECT_EQ(classRow("O\\'Brien班", "ClassTutor"), QStringLiteral("D'Arcy"));
}

// A blank tutor is refused with the same message as on adding, before the class row is touched; a
// real name then replaces the stored one.
TEST_F(SchoolSetup, TutorChange) {
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "1班")));
  EXPECT_FALSE(changeTutor(db, prompt, QStringLiteral("1年级1班"), QStringLiteral(" ")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请输入班主任的姓名")});
  EXPECT_TRUE(changeTutor(db, prompt, QStringLiteral("1年级1班"), QStringLiteral("李老师")));
  EXPECT_EQ(classRow("1年级1班", "ClassTutor"), QStringLiteral("李老师"));
}

// Every setup save refuses what the columns cannot hold, naming the field,
// even on a lenient server; a class that vanished meanwhile is not "saved".
TEST_F(SchoolSetup, TextsTheColumnsCannotHoldAreRefusedAndAVanishedClassIsNotSaved) {
  // Lives for the whole test, and the connection is opened again after it exists, so every
  // statement below runs on that fresh connection.
  const test::LenientServer lenient;
  ASSERT_TRUE(db.open(test::serverParams(QStringLiteral("didododederaz"))));
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "1班")));
  // Snapshot of every column the five saves could touch; after each refused save the row must read
  // exactly the same.
  const QString before = classRow("1年级1班", "ClassTutor,Subject1,Subject1T,TypeOfClass");
  NewClass emoji = standard("1年级", "2班", "王😀");
  // Each case performs one save and reports whether it claimed success. The message is checked
  // only as a prefix, since a refusal may go on after the field and character, for instance with
  // lengths.
  const struct {
    const char* what;
    std::function<bool()> save;
    QString message;
  } cases[] = {
      {"new class", [&] { return addClass(db, prompt, emoji).has_value(); },
       QStringLiteral("“班主任”中有不能保存的字符：😀")},
      {"tutor", [&] { return changeTutor(db, prompt, QStringLiteral("1年级1班"), QString(31, QChar(u'李'))); },
       QStringLiteral("“班主任”最多只能保存")},
      {"subjects",
       [&] { return saveSubjects(db, prompt, {QStringLiteral("语文"), QStringLiteral("数学€")}, false, QStringLiteral("1年级1班")); },
       QStringLiteral("“第2科”中有不能保存的字符：€")},
      {"teacher", [&] { return saveSubjectTeacher(db, prompt, QStringLiteral("1年级1班"), 1, QStringLiteral("𠀀老师")) !=
                               TeacherSave::Failed; },
       QStringLiteral("“任课老师”中有不能保存的字符：𠀀")},
      {"category", [&] { return changeCategory(db, prompt, QStringLiteral("1年级1班"), QStringLiteral("文•理")).has_value(); },
       QStringLiteral("“班级分类”中有不能保存的字符：•")},
  };
  // SCOPED_TRACE names the case in any failure. For the subject-teacher save, any result other
  // than TeacherSave::Failed counts as saved. The subject list names the refused field by
  // position, so its second entry is reported as “第2科”.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.clear();
    EXPECT_FALSE(c.save());
    // Checked first so that last() is read only when something was shown.
    ASSERT_FALSE(prompt.shown().empty());
    EXPECT_TRUE(prompt.last().text.startsWith(c.message)) << prompt.last().text.toStdString();
    EXPECT_EQ(classRow("1年级1班", "ClassTutor,Subject1,Subject1T,TypeOfClass"), before);
  }
  // The refused new class left no row behind.
  EXPECT_EQ(classRow("1年级2班", "Class"), QStringLiteral("<none>"));

  // With every class row gone, changing a tutor updates nothing. The service reports that as the
  // failure message rather than as a save.
  exec(QStringLiteral("delete from 班级表"));
  prompt.clear();
  EXPECT_FALSE(changeTutor(db, prompt, QStringLiteral("1年级1班"), QStringLiteral("李老师")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("修改记录失败！"));
}

// On success changeCategory returns the stored category. An empty choice is refused, and a real
// choice is written to the class and to that class's pupils only. The no-category choice comes
// back as 无分类, the form stored in both tables.
TEST_F(SchoolSetup, PupilsFollowTheirClassCategory) {
  ASSERT_TRUE(addClass(db, prompt, standard("高中1年级", "1班")));
  ASSERT_TRUE(addClass(db, prompt, standard("高中1年级", "2班")));
  addPupil("张三", "高中1年级1班");
  addPupil("李四", "高中1年级2班");

  EXPECT_FALSE(changeCategory(db, prompt, QStringLiteral("高中1年级1班"), QString()));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择班级分类")});

  EXPECT_EQ(changeCategory(db, prompt, QStringLiteral("高中1年级1班"), QStringLiteral("文本")).value(),
            QStringLiteral("文本"));
  EXPECT_EQ(classRow("高中1年级1班", "TypeOfClass"), QStringLiteral("文本"));
  EXPECT_EQ(scalar(QStringLiteral("select TypeOfClass from 学籍表 where name='张三'")), QStringLiteral("文本"));
  EXPECT_EQ(scalar(QStringLiteral("select TypeOfClass from 学籍表 where name='李四'")), QStringLiteral("无分类"));

  EXPECT_EQ(changeCategory(db, prompt, QStringLiteral("高中1年级1班"), noCategoryChoice()).value(),
            QStringLiteral("无分类"));
  EXPECT_EQ(scalar(QStringLiteral("select TypeOfClass from 学籍表 where name='张三'")), QStringLiteral("无分类"));
}

// The trigger makes every update of 学籍表 fail with SQLSTATE 45000. When the pupils' update fails,
// the class row must also keep its old category, and the failure is shown under the usual title.
TEST_F(SchoolSetup, CategoryChangeOfPupilsFailingKeepsTheClassAsItWas) {
  ASSERT_TRUE(addClass(db, prompt, standard("高中1年级", "1班")));
  addPupil("张三", "高中1年级1班");
  exec(QStringLiteral("create trigger no_update before update on 学籍表 for each row "
                      "signal sqlstate '45000' set message_text='blocked'"));
  EXPECT_FALSE(changeCategory(db, prompt, QStringLiteral("高中1年级1班"), QStringLiteral("文本")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("修改记录失败！"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示信息"));
  EXPECT_EQ(classRow("高中1年级1班", "TypeOfClass"), QStringLiteral("无分类"));
}

// The question is asked before anything is deleted. Cancel leaves all three pupils; OK removes the
// class row and only that class's pupils.
TEST_F(SchoolSetup, DeletingAClassDeletesItsPupilsAfterTheQuestion) {
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "1班")));
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "2班")));
  addPupil("张三", "1年级1班");
  addPupil("李四", "1年级1班");
  addPupil("王五", "1年级2班");

  // Scripts the reply to the next question the service asks.
  prompt.answer(false);
  EXPECT_FALSE(deleteClass(db, prompt, QStringLiteral("1年级1班")));
  EXPECT_EQ(prompt.last().kind, ui::ScriptedPrompt::Kind::OkCancel);
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确定要删除1年级1班的全部学生资料吗？"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("询问"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表")), QStringLiteral("3"));

  prompt.answer(true);
  EXPECT_TRUE(deleteClass(db, prompt, QStringLiteral("1年级1班")));
  EXPECT_EQ(classRow("1年级1班", "Class"), QStringLiteral("<none>"));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(name) from 学籍表")), QStringLiteral("王五"));
  // Deleted, not moved.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 转退表")), QStringLiteral("0"));
}

// Pupil deletes are blocked by a trigger, so the error is shown with the error icon. Even though
// the user said yes, neither the class row nor its pupil is removed.
TEST_F(SchoolSetup, FailingPupilDeleteLeavesClassAndPupilsInPlace) {
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "1班")));
  addPupil("张三", "1年级1班");
  exec(QStringLiteral("create trigger no_delete before delete on 学籍表 for each row "
                      "signal sqlstate '45000' set message_text='blocked'"));
  prompt.answer(true);
  EXPECT_FALSE(deleteClass(db, prompt, QStringLiteral("1年级1班")));
  EXPECT_EQ(prompt.last().icon, ui::Icon::Error);
  EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("失败")));
  EXPECT_EQ(classRow("1年级1班", "Class"), QStringLiteral("1年级1班"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表 where class='1年级1班'")), QStringLiteral("1"));
}

// With no config.ini, the choices are the no-category sentinel followed by the eight default
// slots.
TEST(CategorySlots, DefaultsThenWrittenBackWithEmptySlots) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("config.ini"));
  EXPECT_EQ(categoryChoices(ini), (QStringList{"如果无分类选择此项", "理本", "理专", "文本", "文专", "艺术", "体育",
                                               "其他", "其他1"}));
  // All eight slots are written, empty ones included. Slot 2 reads back as an empty string rather
  // than the "missing" fallback, so its key exists. categoryChoices then drops the empty slots and
  // keeps the sentinel first.
  ASSERT_TRUE(writeCategorySlots(ini, {"理科", "", "文科", "", "", "", "", ""}));
  EXPECT_EQ(IniFile(ini).read(QStringLiteral("班级分类"), QStringLiteral("分类2"), QStringLiteral("missing")),
            QString());
  EXPECT_EQ(categoryChoices(ini), (QStringList{"如果无分类选择此项", "理科", "文科"}));
  // storedCategory turns only the sentinel into 无分类 and passes any other text through unchanged.
  EXPECT_EQ(storedCategory(noCategoryChoice()), QStringLiteral("无分类"));
  EXPECT_EQ(storedCategory(QStringLiteral("文科")), QStringLiteral("文科"));
}

// ---------------------------------------------------------------------------
// The window

class SetupWindow : public SchoolSetup {
 protected:
  // The application object must exist before the base SetUp creates anything. The window works
  // through state's own connection, opened here beside the fixture's. appDir is a temporary
  // folder, so the configuration file the dialogs read and write starts fresh in each test.
  void SetUp() override {
    test::qtApp();
    SchoolSetup::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    ASSERT_TRUE(dir.isValid());
    state.appDir = dir.path();
    state.schoolName = QStringLiteral("滨江实验中学");
  }
  // levelText is a four-character string; the tests use "1000", "1110" and "1111" and check what
  // each may do.
  void loginAs(const char* level) {
    state.user.loggedIn = true;
    state.user.name = QStringLiteral("教务员");
    state.user.levelText = QString::fromUtf8(level);
  }
  template <class T>
  T* find(QWidget& w, const char* name) {
    return test::findNamed<T>(w, name);
  }
  // Reads the class list as "class/tutor" from the first two columns of each top-level row, in
  // display order.
  QStringList listed(QWidget& w) {
    QStringList out;
    auto* list = find<QTreeWidget>(w, "班级名列表框");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out << list->topLevelItem(i)->text(0) + QLatin1Char('/') + list->topLevelItem(i)->text(1);
    return out;
  }

  QTemporaryDir dir;
  core::AppState state;
};

// At level "1000" every editing button is hidden and only the exit button shows. The first tab is
// current, the school name is read-only, and the title is the school name followed by a fixed
// suffix.
TEST_F(SetupWindow, BelowSeniorAdministratorOnlyLooks) {
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "2班", "李老师")));
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "10班", "周老师")));
  loginAs("1000");
  SchoolSetupWindow w(state, prompt);
  w.show();
  for (const char* name : {"添加班级按钮", "修改班主任按钮", "修改班级分类按钮", "删除班级按钮", "课程设置按钮", "按钮1",
                           "添加学校按钮"})
    EXPECT_FALSE(find<QPushButton>(w, name)->isVisible()) << name;
  EXPECT_TRUE(find<QPushButton>(w, "退出设置按钮")->isVisible());
  EXPECT_EQ(find<QTabWidget>(w, "选择夹1")->currentIndex(), 0);
  EXPECT_TRUE(find<QLineEdit>(w, "学校名编辑框")->isReadOnly());
  EXPECT_EQ(find<QLineEdit>(w, "学校名编辑框")->text(), QStringLiteral("滨江实验中学"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("滨江实验中学校务管理系统设置"));
  // The list keeps ClassID order, which here is also the order of adding. Sorted as text, "1年级10班"
  // would come before "1年级2班".
  EXPECT_EQ(listed(w), (QStringList{"1年级2班/李老师", "1年级10班/周老师"}));
  screenshot(w, "school_setup_1000");
}

// After each successful add the class chooser moves on one entry, so repeated clicks add
// consecutive classes: 1班 then 2班, leaving 3班 chosen. A refused duplicate leaves the chooser where
// it was. The new tutor joins the tutor list, and the new row becomes current.
TEST_F(SetupWindow, AddingAGradeClassAfterClass) {
  loginAs("1110");
  SchoolSetupWindow w(state, prompt);
  w.show();
  auto* grade = find<QComboBox>(w, "选择年级组合框");
  auto* cls = find<QComboBox>(w, "选择班组合框");
  auto* tutor = find<QComboBox>(w, "班主任组合框");
  auto* add = find<QPushButton>(w, "添加班级按钮");
  EXPECT_EQ(find<QComboBox>(w, "班级文理分类组合框")->currentText(), noCategoryChoice());

  grade->setCurrentText(QStringLiteral("1年级"));
  cls->setCurrentIndex(0);
  tutor->setEditText(QStringLiteral("王老师"));
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(cls->currentText(), QStringLiteral("2班"));
  tutor->setEditText(QStringLiteral("李老师"));
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(cls->currentText(), QStringLiteral("3班"));
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(listed(w), (QStringList{"1年级1班/王老师", "1年级2班/李老师"}));
  EXPECT_EQ(tutor->itemText(1), QStringLiteral("李老师"));
  EXPECT_EQ(find<QTreeWidget>(w, "班级名列表框")->currentItem()->text(0), QStringLiteral("1年级2班"));
  EXPECT_TRUE(w.classesChanged());

  cls->setCurrentIndex(0);
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("1年级1班已经存在！")});
  EXPECT_EQ(cls->currentText(), QStringLiteral("1班"));
  // Each row concatenates name, GradeID and ClassID, so "1年级1班" with 1 and 1 reads "1年级1班11".
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(Class,GradeID,ClassID) order by ClassID) from 班级表")),
            QStringLiteral("1年级1班11,1年级2班12"));

  // Selecting a row shows its tutor.
  auto* list = find<QTreeWidget>(w, "班级名列表框");
  // Selecting a row loads that class's tutor into the tutor box.
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_EQ(tutor->currentText(), QStringLiteral("王老师"));
  screenshot(w, "school_setup_1110");
}

// Level "1111" can reach the custom page, and switching to it warns exactly once.
TEST_F(SetupWindow, CustomPageWarnsAndDeleteRemovesTheRow) {
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "1班")));
  ASSERT_TRUE(addClass(db, prompt, standard("1年级", "2班", "李老师")));
  loginAs("1111");
  SchoolSetupWindow w(state, prompt);
  w.show();
  // Drops anything shown while the window opened, so only the tab switch's warning is counted.
  prompt.clear();

  find<QTabWidget>(w, "选择夹1")->setCurrentIndex(1);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.last().text, QStringLiteral("如果没有特殊的班级，请不要设置自定义班级"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("特别提示"));
  screenshot(w, "school_setup_custom_page");

  prompt.clear();
  // With no row selected, delete asks for a selection and removes nothing.
  QTest::mouseClick(find<QPushButton>(w, "删除班级按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请在列表中选择要删除的班级")});

  auto* list = find<QTreeWidget>(w, "班级名列表框");
  list->setCurrentItem(list->topLevelItem(0));
  prompt.answer(true);
  QTest::mouseClick(find<QPushButton>(w, "删除班级按钮"), Qt::LeftButton);
  EXPECT_EQ(listed(w), QStringList{QStringLiteral("1年级2班/李老师")});
  // The tutor box is rebuilt from the remaining classes, so the deleted class's tutor is no longer
  // offered.
  EXPECT_EQ(find<QComboBox>(w, "班主任组合框")->count(), 1);
  EXPECT_EQ(find<QComboBox>(w, "班主任组合框")->itemText(0), QStringLiteral("李老师"));
  EXPECT_EQ(classRow("1年级1班", "Class"), QStringLiteral("<none>"));
  EXPECT_TRUE(w.classesChanged());
}

// The dialog passes its text to the callback on each OK and closes only when the callback returns
// true. A refused entry can be corrected in place, and both attempts reach the callback in order.
TEST_F(SetupWindow, SmallDialogsKeepTheirWindowOpenUntilTheEntryIsGood) {
  QStringList tried;
  bool accept = false;
  TutorDialog tutor(QStringLiteral("1年级1班"), QStringLiteral("王老师"), [&](const QString& name) {
    tried << name;
    return accept;
  });
  tutor.show();
  EXPECT_EQ(tutor.windowTitle(), QStringLiteral("修改1年级1班的班主任姓名"));
  auto* name = find<QLineEdit>(tutor, "班主任姓名编辑框");
  EXPECT_EQ(name->text(), QStringLiteral("王老师"));
  screenshot(tutor, "school_setup_tutor");
  auto* ok = tutor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(tutor.isVisible());
  accept = true;
  name->setText(QStringLiteral("李老师"));
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(tutor.isVisible());
  EXPECT_EQ(tried, (QStringList{"王老师", "李老师"}));

  tried.clear();
  // With nothing chosen yet, OK hands the callback an empty string. Choosing index 0 hands it the
  // no-category sentinel, the first entry of categoryChoices.
  CategoryDialog category(QStringLiteral("1年级1班"), categoryChoices(state.configIniPath()), [&](const QString& c) {
    tried << c;
    return !c.isEmpty();
  });
  category.show();
  EXPECT_EQ(category.windowTitle(), QStringLiteral("修改1年级1班的班级分类"));
  screenshot(category, "school_setup_category");
  auto* okCategory = category.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  QTest::mouseClick(okCategory, Qt::LeftButton);  // nothing chosen yet
  EXPECT_TRUE(category.isVisible());
  find<QComboBox>(category, "班级分类选择框")->setCurrentIndex(0);
  QTest::mouseClick(okCategory, Qt::LeftButton);
  EXPECT_FALSE(category.isVisible());
  EXPECT_EQ(tried, (QStringList{"", "如果无分类选择此项"}));
}

// With no config.ini the eight boxes show the defaults. A refused save keeps the dialog open and
// slot 2 reads back unchanged. A good save writes all eight slots in order, the cleared eighth as
// an empty string, and closes the dialog.
TEST_F(SetupWindow, CategorySetupWritesAllEightSlots) {
  CategorySetupDialog d(state.configIniPath(), prompt);
  d.show();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("班级分类设置"));
  EXPECT_EQ(find<QLineEdit>(d, "分类编辑框8")->text(), QStringLiteral("其他1"));
  screenshot(d, "category_setup");
  // config.ini is GBK: a character it cannot hold keeps the dialog open and
  // the file as it was.
  find<QLineEdit>(d, "分类编辑框2")->setText(QStringLiteral("理专😀"));
  QTest::mouseClick(find<QPushButton>(d, "保存分类按钮"), Qt::LeftButton);
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("“分类2”中有不能保存的字符：😀")));
  EXPECT_EQ(readCategorySlots(state.configIniPath()).value(1), QStringLiteral("理专"));
  find<QLineEdit>(d, "分类编辑框2")->setText(QStringLiteral("理专"));
  find<QLineEdit>(d, "分类编辑框1")->setText(QStringLiteral("实验"));
  find<QLineEdit>(d, "分类编辑框8")->clear();
  QTest::mouseClick(find<QPushButton>(d, "保存分类按钮"), Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(readCategorySlots(state.configIniPath()),
            (QStringList{"实验", "理专", "文本", "文专", "艺术", "体育", "其他", ""}));
}

// From the menu, with the class page showing: the page reloads when the
// setup window closes after classes were added.
TEST_F(SetupWindow, MenuItemOpensTheWindowAndTheClassPageFollows) {
  // The class page is opened first, with no classes, so it shows its message and an empty grid
  // that the test watches afterwards.
  loginAs("1111");
  core::MainWindow main(state, prompt);
  registerSetupOperations(main, state, prompt);
  main.show();
  ASSERT_TRUE(main.runOperation(QStringLiteral("班级情况表")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  找不到任何班级数据。")});
  auto* grid = classTeacherPage(main)->findChild<QTableWidget*>(QStringLiteral("班级任课表"));
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->rowCount(), 0);

  bool driven = false;
  // runOperation blocks in the setup window's modal loop, so the driving code is queued with a
  // zero timer and runs inside that loop. It finds the window as the active modal widget. A failed
  // ASSERT only leaves the lambda, and `driven` catches that.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<SchoolSetupWindow*>(QApplication::activeModalWidget());
    ASSERT_TRUE(w);
    // Only grade and tutor are set. The class chooser starts at its first entry and moves on after
    // each add, so the two clicks add 1班 and 2班.
    find<QComboBox>(*w, "选择年级组合框")->setCurrentText(QStringLiteral("高中1年级"));
    find<QComboBox>(*w, "班主任组合框")->setEditText(QStringLiteral("赵磊"));
    QTest::mouseClick(find<QPushButton>(*w, "添加班级按钮"), Qt::LeftButton);
    find<QComboBox>(*w, "班主任组合框")->setEditText(QStringLiteral("孙伟"));
    QTest::mouseClick(find<QPushButton>(*w, "添加班级按钮"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(*w, "退出设置按钮"), Qt::LeftButton);
    driven = true;
  });
  // Returns only after the exit button has closed the window.
  ASSERT_TRUE(main.runOperation(QStringLiteral("校务设置")));
  EXPECT_TRUE(driven);
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(Class order by ClassID) from 班级表")),
            QStringLiteral("高中1年级1班,高中1年级2班"));
  // The reloaded page shows the first class: one grid row, and a heading with the class name in
  // short form, "高中1年级1班" as "高一（1）班".
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("高中1年级1班"));
  EXPECT_EQ(main.heading(), QStringLiteral("高一（1）班班级任课表"));
}

}  // namespace
}  // namespace sa::students
