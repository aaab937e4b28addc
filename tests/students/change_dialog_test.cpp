// The change dialog driven as the office drives it: a pupil leaves, changes
// class or comes back through the menu items, and the rows, the operation log
// and the lists shown follow only a committed move.
#include <functional>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "app/students/change_dialog.h"
#include "app/students/change_operations.h"
#include "app/students/roster_leavers_page.h"
#include "app/students/roster_page.h"
#include "app/students/student_detail_page.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::students {
namespace {

using test::findNamed;
using test::PupilRow;

// Two grade-1 classes and one grade-2 class. The dialog texts show kClass11 as 七（1）班.
const QString kClass11 = QStringLiteral("初中1年级1班");
const QString kClass12 = QStringLiteral("初中1年级2班");
const QString kClass21 = QStringLiteral("初中2年级1班");

class ChangeDialogWindow : public test::RecordsWindowTest {
 protected:
  // Registers the change operations, then logs in as 1100 with the operation log on so that moves
  // are written to operatinglist. The log is emptied before pupils are added. In school: 甲 code 1
  // and 乙 code 2 in kClass11, 丙 code 7 in kClass21. Former pupils: graduate 毕甲 (ID 902, code 1)
  // and leaver 退甲 (ID 901, kClass12, code 3). The prompt is cleared last so setup messages never
  // count.
  void SetUp() override {
    RecordsWindowTest::SetUp();
    if (HasFatalFailure()) return;
    registerChangeOperations(*window, state, prompt);
    // A teacher below the super administrator, so that moves are logged.
    login(QStringLiteral("1100"));
    state.operationLogOn = true;
    window->resize(1000, 700);
    window->show();
    school->addClass(kClass11, QStringLiteral("1"), QStringLiteral("1"));
    school->addClass(kClass12, QStringLiteral("1"), QStringLiteral("2"));
    school->addClass(kClass21, QStringLiteral("2"), QStringLiteral("1"));
    school->run(QStringLiteral("delete from operatinglist"));
    add(QStringLiteral("学籍表"), kClass11, QStringLiteral("甲"), QStringLiteral("1"));
    add(QStringLiteral("学籍表"), kClass11, QStringLiteral("乙"), QStringLiteral("2"));
    add(QStringLiteral("学籍表"), kClass21, QStringLiteral("丙"), QStringLiteral("7"));
    // The graduate's old code now belongs to 甲, who is in school.
    add(QStringLiteral("毕业表"), QStringLiteral("初中3年级1班"), QStringLiteral("毕甲"), QStringLiteral("1"),
        {{QStringLiteral("ID"), QStringLiteral("902")}, {QStringLiteral("LeavingDate"), QStringLiteral("2012年7月1日")},
         {QStringLiteral("LeavingCause"), QStringLiteral("毕业")}, {QStringLiteral("TypeOfClass"), QStringLiteral("理科")}});
    add(QStringLiteral("转退表"), kClass12, QStringLiteral("退甲"), QStringLiteral("3"),
        {{QStringLiteral("ID"), QStringLiteral("901")}, {QStringLiteral("LeavingDate"), QStringLiteral("2024年10月8日")},
         {QStringLiteral("LeavingCause"), QStringLiteral("转学")}});
    school->run(QStringLiteral("insert into 毕业时间表 values ('2012年7月1日')"));
    prompt.clear();
  }

  void add(const QString& table, const QString& cls, const QString& name, const QString& code,
           QHash<QString, QString> more = {}) {
    // The ID returned by addPupil is kept under the pupil's name; selection, whereIs and the SQL
    // checks all find the pupil by it.
    ids[name] = school->addPupil(table, PupilRow(cls, name, QStringLiteral("男"), code, std::move(more)));
  }

  // The change dialog on screen, if one is.
  ChangeDialog* shownDialog() const {
    for (ChangeDialog* d : window->findChildren<ChangeDialog*>())
      if (d->isVisible()) return d;
    return nullptr;
  }

  // A real mouse click on the button named 确定按钮, so the dialog's own handler decides whether it
  // closes.
  void clickOk(ChangeDialog& d) { QTest::mouseClick(findNamed<QPushButton>(d, "确定按钮"), Qt::LeftButton); }

  // Where a pupil's row is now, by the ID every move keeps: table, code, class.
  QStringList whereIs(const QString& name) {
    // Searches the three tables in this order and returns the first row found, or an empty list if
    // the ID is in none of them.
    for (const QString& t : {QStringLiteral("学籍表"), QStringLiteral("毕业表"), QStringLiteral("转退表")}) {
      db::Result r = db.query(QStringLiteral("select PersonalCode,class from %1 where ID=%2").arg(t, ids.value(name)));
      EXPECT_TRUE(r.ok());
      if (r.rowCount() > 0) return {t, r.value(0), r.value(1)};
    }
    return {};
  }

  QStringList log() {
    QStringList lines;
    // Ordering by id lists the entries in the order they were written.
    db::Result r = db.query(QStringLiteral("select operating from operatinglist order by id"));
    for (int i = 0; r && i < r.rowCount(); ++i) {
      r.seek(i);
      lines << r.value(0);
    }
    return lines;
  }

  QStringList namesOnDetailPage() {
    QStringList names;
    // A missing list box yields an empty list instead of a crash.
    auto* list = findNamed<QListWidget>(*pages->detailPage(), "学生资料姓名列表框");
    for (int i = 0; list && i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }

  QHash<QString, QString> ids;
};

// Leaving starts from the detail page with 乙 chosen. The dialog must open on the leaving tab with
// an empty reason box, and the question must name 乙's class.
TEST_F(ChangeDialogWindow, ThePupilChosenOnTheDetailPageLeavesWithDateAndReason) {
  ASSERT_TRUE(pages->showDetail(PupilView::InSchool, kClass11, ids.value(QStringLiteral("乙"))));
  ASSERT_TRUE(namesOnDetailPage().join(QString()).contains(QStringLiteral("乙")));
  button("学生转学、退学离校")->trigger();
  ChangeDialog* d = shownDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->objectName(), QStringLiteral("资料变更窗口"));
  EXPECT_EQ(d->windowTitle(), QStringLiteral("学生因转学、退学等原因离开本校"));
  EXPECT_EQ(findNamed<QTabWidget>(*d, "选择夹1")->currentWidget()->objectName(), QStringLiteral("离校页"));
  EXPECT_EQ(findNamed<QLabel>(*d, "离校提问标签")->text(), QStringLiteral("您确定七（1）班的乙同学要离开本校吗？"));
  auto* reason = findNamed<QComboBox>(*d, "离校原因组合框");
  QStringList offered;
  for (int i = 0; i < reason->count(); ++i) offered << reason->itemText(i);
  EXPECT_EQ(offered, leavingReasons());
  EXPECT_EQ(reason->currentText(), QString());
  test::saveScreenshot(*d, QStringLiteral("change_dialog_leaving"));

  // Without a reason the dialog asks for one and stays.
  clickOk(*d);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择学生离校的原因！")});
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(whereIs(QStringLiteral("乙")).value(0), QStringLiteral("学籍表"));

  reason->setCurrentText(QStringLiteral("退学"));
  findNamed<QDateEdit>(*d, "离校日期框")->setDate(QDate(2025, 3, 4));
  prompt.clear();
  // A committed leave moves 乙 to 转退表 keeping code 2 and the class, and stores the date as
  // 2025年3月4日. It writes exactly one log line and drops 乙 from the detail list, while 甲 is
  // untouched.
  clickOk(*d);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("完成学生转学退学离校操作！")});
  EXPECT_EQ(shownDialog(), nullptr);
  EXPECT_EQ(whereIs(QStringLiteral("乙")), (QStringList{QStringLiteral("转退表"), QStringLiteral("2"), kClass11}));
  EXPECT_EQ(school->value(QStringLiteral("select concat(LeavingDate,'/',LeavingCause) from 转退表 where ID=") +
                         ids.value(QStringLiteral("乙"))),
            QStringLiteral("2025年3月4日/退学"));
  EXPECT_EQ(whereIs(QStringLiteral("甲")).value(0), QStringLiteral("学籍表"));
  EXPECT_EQ(log(), QStringList{QStringLiteral("执行学生乙的离校操作。")});
  EXPECT_FALSE(namesOnDetailPage().join(QString()).contains(QStringLiteral("乙")));
}

TEST_F(ChangeDialogWindow, ALeavingThatFailsClosesTheDialogAndChangesNothing) {
  ASSERT_TRUE(pages->showDetail(PupilView::InSchool, kClass11, ids.value(QStringLiteral("乙"))));
  ASSERT_TRUE(window->runOperation(QStringLiteral("学生转学退学")));
  ChangeDialog* d = shownDialog();
  ASSERT_NE(d, nullptr);
  // Another workstation moved the pupil on meanwhile.
  school->run(QStringLiteral("update 学籍表 set PersonalCode='9' where ID=") + ids.value(QStringLiteral("乙")));
  findNamed<QComboBox>(*d, "离校原因组合框")->setCurrentText(QStringLiteral("转学"));
  clickOk(*d);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("学生转学退学离校操作失败！")});
  EXPECT_EQ(shownDialog(), nullptr);
  EXPECT_EQ(whereIs(QStringLiteral("乙")), (QStringList{QStringLiteral("学籍表"), QStringLiteral("9"), kClass11}));
  EXPECT_EQ(school->count(QStringLiteral("select count(*) from 转退表")), 1);
  EXPECT_TRUE(log().isEmpty());
}

// Each case starts from kClass11's roster with the pupil selected. Within grade 1, 甲 keeps code 1.
// Moving to grade 2, 乙 takes 8, one above 丙's 7.
TEST_F(ChangeDialogWindow, AClassChangeKeepsTheCodeWithinTheGradeAndTakesANewOneAcrossGrades) {
  struct Case {
    const char* pupil;
    QString target;
    const char* code;
  };
  const Case cases[] = {
      {"甲", kClass12, "1"},  // same grade
      {"乙", kClass21, "8"},  // grade 2's highest code is 7
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.pupil);
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(pages->showClassRoster(kClass11));
    ASSERT_TRUE(pages->rosterPage()->selectPupil(ids.value(name)));
    prompt.clear();
    item("调整学生班级")->trigger();
    ChangeDialog* d = shownDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("调整学生班级"));
    EXPECT_EQ(findNamed<QTabWidget>(*d, "选择夹1")->currentWidget()->objectName(), QStringLiteral("调班页"));
    EXPECT_EQ(findNamed<QLabel>(*d, "调班说明标签")->text(),
              name + QStringLiteral("同学目前在本校七（1）班就读。您确定要调整") + name + QStringLiteral("同学的班级吗？"));
    auto* target = findNamed<QComboBox>(*d, "调整班名组合框");
    QStringList offered;
    for (int i = 0; i < target->count(); ++i) offered << target->itemText(i);
    EXPECT_EQ(offered, (QStringList{kClass11, kClass12, kClass21}));
    if (name == QStringLiteral("甲")) test::saveScreenshot(*d, QStringLiteral("change_dialog_class"));

    // The class the pupil is in needs no change; the dialog waits for another.
    EXPECT_EQ(target->currentText(), kClass11);
    // The preselected current class is refused with a message, and the dialog stays for another
    // choice.
    clickOk(*d);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("该生目前已在初中1年级1班，无须调整！")});
    EXPECT_TRUE(d->isVisible());

    target->setCurrentText(c.target);
    prompt.clear();
    clickOk(*d);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("完成调班操作！")});
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_EQ(whereIs(name), (QStringList{QStringLiteral("学籍表"), QString::fromUtf8(c.code), c.target}));
    EXPECT_EQ(log().value(log().size() - 1), name + QStringLiteral("被调到") + c.target);
    // The roster of the old class no longer lists the pupil.
    EXPECT_EQ(pages->rosterPage()->model()->rowOfId(ids.value(name)), -1);
  }
  // Moving across grades also rewrites 乙's ClassID and GradeID to 1 and 2; 丙 keeps code 7.
  EXPECT_EQ(school->value(QStringLiteral("select concat(ClassID,'/',GradeID) from 学籍表 where ID=") +
                         ids.value(QStringLiteral("乙"))),
            QStringLiteral("1/2"));
  EXPECT_EQ(whereIs(QStringLiteral("丙")), (QStringList{QStringLiteral("学籍表"), QStringLiteral("7"), kClass21}));
}

// Resuming moves a former pupil back to 学籍表. Each expected code is one above the highest in the
// target grade: grade 1 holds codes 1 and 2, hence 3; grade 2 holds 7, hence 8. LeavingDate is
// reset to "-", while LeavingCause keeps the old reason.
TEST_F(ChangeDialogWindow, AFormerPupilResumesUnderANewCodeOfTheChosenClass) {
  struct Case {
    const char* pupil;
    PupilView view;
    QString source;
    QString target;
    const char* code;
    const char* cause;
  };
  const Case cases[] = {
      {"退甲", PupilView::Leavers, QStringLiteral("转退表"), kClass12, "3", "转学"},
      // 甲 holds the graduate's old code and keeps it.
      {"毕甲", PupilView::Graduates, QStringLiteral("毕业表"), kClass21, "8", "毕业"},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.pupil);
    SCOPED_TRACE(name.toStdString());
    // Both rosters are checked through leaversPage, which here serves the graduates as well.
    ASSERT_TRUE(c.view == PupilView::Leavers ? pages->showLeaversRoster() : pages->showGraduatesRoster());
    LeaversRosterPage* page = pages->leaversPage();
    ASSERT_TRUE(page->selectPupil(ids.value(name)));
    prompt.clear();
    QAction* resume = window->menuAction(QStringLiteral("离校学生复学"));
    ASSERT_NE(resume, nullptr);
    resume->trigger();
    ChangeDialog* d = shownDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("离校学生复学"));
    EXPECT_EQ(findNamed<QTabWidget>(*d, "选择夹1")->currentWidget()->objectName(), QStringLiteral("恢复页"));
    EXPECT_EQ(findNamed<QLabel>(*d, "复学提问标签")->text(),
              QStringLiteral("您确定姓名为") + name + QStringLiteral("的学生复学吗？"));
    auto* target = findNamed<QComboBox>(*d, "复学班级组合框");
    EXPECT_EQ(target->count(), 3);
    if (c.view == PupilView::Leavers) {
      EXPECT_EQ(target->currentText(), kClass12);  // the class the pupil left
      test::saveScreenshot(*d, QStringLiteral("change_dialog_resume"));
    }
    target->setCurrentText(c.target);
    clickOk(*d);
    // A completed resume shows exactly one message, an information one.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.last().text, QStringLiteral("学生复学操作完成！"));
    EXPECT_EQ(prompt.last().icon, ui::Icon::Information);
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_EQ(whereIs(name), (QStringList{QStringLiteral("学籍表"), QString::fromUtf8(c.code), c.target}));
    EXPECT_EQ(school->value(QStringLiteral("select concat(LeavingDate,'/',LeavingCause) from 学籍表 where ID=") +
                           ids.value(name)),
              QStringLiteral("-/") + QString::fromUtf8(c.cause));
    // Each source table held just this one pupil, so it must now be empty.
    EXPECT_EQ(school->count(QStringLiteral("select count(*) from ") + c.source), 0);
    EXPECT_EQ(page->model()->rowOfId(ids.value(name)), -1);
  }
  // 甲 still holds code 1, the graduate's old code, in kClass11.
  EXPECT_EQ(whereIs(QStringLiteral("甲")), (QStringList{QStringLiteral("学籍表"), QStringLiteral("1"), kClass11}));
}

TEST_F(ChangeDialogWindow, TheCommandsRefuseWithoutAFittingPupilOrClass) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* operation;
    QString message;
  };
  // The leading and trailing spaces are part of the expected text.
  const QString pick = QStringLiteral("  请先选择需要调整班级的学生所在班级和姓名！  ");
  // Pupils in school were shown last, but no pupil page is up now.
  const auto backToMainScreen = [this] {
    // Showing a class roster first makes in-school pupils the last view shown; returning to the
    // main screen then leaves no pupil page up.
    pages->showClassRoster(kClass11);
    window->returnToMainScreen();
  };
  const Case cases[] = {
      {"graduates shown", [this] { pages->showGraduatesRoster(); }, "学生转学退学",
       QStringLiteral("  本操作只能对在校学生操作！您现在操作的是：毕业学生资料。  ")},
      {"leavers shown", [this] { pages->showLeaversRoster(); }, "调整学生班级",
       QStringLiteral("  本操作只能对在校学生操作！您现在操作的是：离校学生资料。  ")},
      {"no pupil page (leave)", backToMainScreen, "学生转学退学", pick},
      {"no pupil page (class)", backToMainScreen, "调整学生班级", pick},
      {"no former pupil chosen", [] {}, "离校学生复学", QStringLiteral("请先选择需要复学的学生！")},
      {"no class to change to",
       [this] {
         pages->showDetail(PupilView::InSchool, kClass11, ids.value(QStringLiteral("甲")));
         school->run(QStringLiteral("delete from 班级表"));
       },
       "调整学生班级", QStringLiteral("目前没有班级数据，请先进行校务设置!")},
      {"no class to return to",
       [this] {
         pages->showLeaversRoster();
         pages->leaversPage()->selectPupil(ids.value(QStringLiteral("退甲")));
         school->run(QStringLiteral("delete from 班级表"));
       },
       "离校学生复学", QStringLiteral("载入班级数据失败！  ")},
  };
  // Each case prepares its state, runs the operation by name and expects exactly one message with
  // no dialog shown; runOperation reports true even when it refuses. The last two cases both empty
  // 班级表, and that deletion persists into later cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    prompt.clear();
    EXPECT_TRUE(window->runOperation(QString::fromUtf8(c.operation)));
    EXPECT_EQ(prompt.messages(), QStringList{c.message});
    EXPECT_EQ(shownDialog(), nullptr);
  }
  // None of the refusals moved a pupil out of school.
  EXPECT_EQ(school->count(QStringLiteral("select count(*) from 学籍表")), 3);
}

TEST_F(ChangeDialogWindow, TheRetirementPageIsThereButEmpty) {
  // Built directly rather than from a menu. prepare with no pupil succeeds, and the retirement tab
  // holds no widgets while OK is disabled.
  ChangeDialog d(state, prompt, ChangeDialog::Page::Retirement, window.get());
  ASSERT_TRUE(d.prepare({}));
  auto* tabs = findNamed<QTabWidget>(d, "选择夹1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("退休页"));
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("退休"));
  EXPECT_TRUE(tabs->currentWidget()->children().isEmpty());
  EXPECT_FALSE(findNamed<QPushButton>(d, "确定按钮")->isEnabled());
}

}  // namespace
}  // namespace sa::students
