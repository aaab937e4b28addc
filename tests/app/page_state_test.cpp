// The main window with every subsystem plugged in, over the demo school: each
// page and toolbar action answers from the page shown now, never from a page
// shown earlier (its heading, its list for the record buttons, its view).
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <optional>

#include "app/students/record_operations.h"
#include "app/subsystems.h"
#include "tests/core/main_window_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::test {
namespace {

const QStringList kRecordButtons = {QStringLiteral("到首记录"), QStringLiteral("上一条记录"),
                                    QStringLiteral("下一条记录"), QStringLiteral("到尾记录")};
const QString kChoosePupil = QStringLiteral("  请先选择需要调整班级的学生所在班级和姓名！  ");

class PageState : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    QFile demo(QStringLiteral(SA_SQL_DIR "/demo.sql"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(state.db.executeScript(QString::fromUtf8(demo.readAll()))) << state.db.lastError().toStdString();
    // One pupil who left, so that the leavers' pages have someone to show.
    exec(QStringLiteral("INSERT INTO 转退表 SELECT * FROM 学籍表 ORDER BY ID LIMIT 1"));
    exec(QStringLiteral("UPDATE 转退表 SET LeavingDate='2025年3月1日', LeavingCause='转学'"));
    exec(QStringLiteral("DELETE FROM 学籍表 WHERE ID=(SELECT ID FROM 转退表)"));
    freshWindow();
  }

  // A main window as the program starts it, after the login.
  void freshWindow() {
    window = std::make_unique<core::MainWindow>(state, prompt);
    window->setSchoolName(state.schoolName);
    registerSubsystems(*window, state, prompt);
    login(QStringLiteral("1111"), QStringLiteral("教务处"), {}, QStringLiteral("周志强"));
    window->show();
    prompt.clear();
  }

  // A step as a user takes it: "返回主界面" and "按钮 <caption>" press toolbar
  // buttons, "点击 <name>" a button of the page shown, "双击" the first row of
  // the roster shown; anything else is a menu item.
  void act(const QString& step) {
    if (step == QStringLiteral("返回主界面")) {
      window->toolButton(step)->trigger();
    } else if (step.startsWith(QStringLiteral("按钮 "))) {
      QAction* b = window->toolButton(step.mid(3));
      ASSERT_NE(b, nullptr) << step.toStdString();
      b->trigger();
    } else if (step.startsWith(QStringLiteral("点击 "))) {
      auto* b = window->page(window->currentPage())->findChild<QPushButton*>(step.mid(3));
      ASSERT_NE(b, nullptr) << step.toStdString();
      QTest::mouseClick(b, Qt::LeftButton);
    } else if (step == QStringLiteral("双击")) {
      auto* table = window->page(window->currentPage())->findChild<QTableView*>();
      ASSERT_NE(table, nullptr);
      table->selectRow(0);
      doubleClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 1)).center());
    } else {
      ASSERT_TRUE(window->runOperation(step)) << step.toStdString();
    }
    QCoreApplication::processEvents();
  }

  // Whether the four record buttons are enabled; they must agree.
  bool recordButtonsEnabled() const {
    const bool first = window->toolButton(kRecordButtons.first())->isEnabled();
    for (const QString& c : kRecordButtons) EXPECT_EQ(window->toolButton(c)->isEnabled(), first) << c.toStdString();
    return first;
  }

  static void closeDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    QCoreApplication::processEvents();
  }

  students::StudentPages* pupils() const { return students::StudentPages::of(*window); }
};

// What the window shows after the last step of a journey.
struct Journey {
  const char* name;
  QStringList steps;
  int page;
  std::optional<QString> heading;         // exactly; "" for none
  std::optional<QString> headingEnd;      // the heading's last words
  std::optional<bool> recordButtons;
  std::optional<QStringList> lastMessages;  // the messages of the last step
  std::optional<QString> status2;
};

TEST_F(PageState, EveryPageAndToolbarActionAnswersFromThePageShownNow) {
  const QString leaversRefusal = QStringLiteral("  本操作只能对在校学生操作！您现在操作的是：离校学生资料。  ");
  const QString mainStatus = QStringLiteral("    当前状态：请选择操作");
  const QList<Journey> journeys = {
      // The pupil view of an earlier page is gone with it.
      {"离校学生资料后回主界面调班", {"转退学生资料", "返回主界面", "按钮 调整学生班级"}, 0, QString(), {}, false,
       QStringList{kChoosePupil}, mainStatus},
      {"离校学生资料后回主界面转学", {"转退学生资料", "返回主界面", "按钮 学生转学、退学离校"}, 0, QString(), {}, false,
       QStringList{kChoosePupil}, {}},
      {"离校学生资料后到教员列表调班", {"转退学生资料", "在职教员列表", "按钮 调整学生班级"}, 6, QString(), {}, true,
       QStringList{kChoosePupil}, {}},
      {"离校学生列表后到分析报表", {"转退学生列表", "分析报表统计", "按钮 学生转学、退学离校"}, 12, QString(), {}, false,
       QStringList{kChoosePupil}, {}},
      {"离校学生资料上仍然拒绝", {"转退学生资料", "按钮 调整学生班级"}, 1, {}, QStringLiteral("同学的资料(已离校)"), false,
       QStringList{leaversRefusal}, {}},
      {"离校学生列表上仍然拒绝", {"在校学生列表", "转退学生列表", "按钮 调整学生班级"}, 2, {},
       QStringLiteral("因转学、退学等原因离校的学生花名册"), true, QStringList{leaversRefusal}, {}},
      // A view refused on the pupil page ("目前没有毕业生数据！") leaves the
      // page's own in force: the class change opens on the pupil shown.
      {"没有毕业生时仍是在校学生", {"查看学生资料", "毕业学生资料", "按钮 调整学生班级"}, 1, {}, {}, false,
       QStringList{}, {}},

      // The record buttons serve the list of the page shown, when it has rows.
      {"花名册", {"在校学生列表"}, 3, {}, QStringLiteral("学生花名册"), true, QStringList{}, {}},
      {"花名册后的学生资料", {"在校学生列表", "按钮 查看学生资料"}, 1, {}, QStringLiteral("同学的资料"), false,
       QStringList{}, {}},
      {"花名册双击后的学生资料", {"在校学生列表", "双击", "按钮 下一条记录"}, 1, {}, QStringLiteral("同学的资料"), false,
       QStringList{}, {}},
      {"直接打开的学生资料", {"查看学生资料"}, 1, {}, QStringLiteral("同学的资料"), false, QStringList{}, {}},
      {"空的退休教员列表", {"退休教员列表"}, 6, QString(), {}, false, QStringList{}, {}},
      {"花名册后空的退休教员列表", {"在校学生列表", "退休教员列表"}, 6, QString(), {}, false, QStringList{}, {}},
      {"在职教员列表", {"退休教员列表", "在职教员列表"}, 6, QString(), {}, true, QStringList{}, {}},
      {"教员列表后的教员档案", {"在职教员列表", "查看教员档案"}, 5, {}, {}, false, QStringList{}, {}},

      // The heading is the page's own.
      {"全校花名册后的分析报表", {"在校学生列表", "点击 全部按钮", "分析报表统计"}, 12, QString(), {}, false,
       QStringList{}, mainStatus},
      {"全校花名册后的教员列表", {"在校学生列表", "点击 全部按钮", "在职教员列表"}, 6, QString(), {}, true, QStringList{},
       QStringLiteral("    当前状态：在职教员列表")},
      {"学生资料后的试场安排", {"查看学生资料", "试场安排"}, 11, QString(), {}, false, {}, {}},
      {"分析报表后的全校花名册", {"分析报表统计", "在校学生列表", "点击 全部按钮"}, 3, state.schoolName +
       QStringLiteral("全部学生学生花名册"), {}, true, QStringList{}, QStringLiteral("    当前状态：在校学生列表")},
  };
  for (const Journey& j : journeys) {
    SCOPED_TRACE(j.name);
    freshWindow();
    for (const QString& step : j.steps) {
      prompt.clear();
      act(step);
    }
    EXPECT_EQ(window->currentPage(), j.page);
    if (j.heading) {
      EXPECT_EQ(window->heading(), *j.heading);
    }
    if (j.headingEnd) {
      EXPECT_TRUE(window->heading().endsWith(*j.headingEnd)) << window->heading().toStdString();
    }
    if (j.recordButtons) {
      EXPECT_EQ(recordButtonsEnabled(), *j.recordButtons);
    }
    if (j.lastMessages) {
      EXPECT_EQ(prompt.messages(), *j.lastMessages);
    }
    if (j.status2) {
      EXPECT_EQ(window->statusText(2), *j.status2);
    }
    saveScreenshot(*window, QStringLiteral("页面状态-") + QString::fromUtf8(j.name));
    closeDialogs();
  }
}

// The buttons move the roster's selection, stop at its ends, and follow its
// rows while the page is shown: a class without pupils has nothing to move.
TEST_F(PageState, RecordButtonsFollowTheRowsOfTheListShown) {
  exec(QStringLiteral("INSERT INTO 班级表 (Class, ClassTutor, ClassCategories, TypeOfClass, ClassID, GradeID) "
                      "VALUES ('高中3年级7班', '', '通用', '理本', '7', '6')"));
  act(QStringLiteral("在校学生列表"));
  ASSERT_EQ(window->currentPage(), students::kInSchoolRosterPage);
  auto* classes = findNamed<QComboBox>(*window->page(students::kInSchoolRosterPage), "在校生列表班级组合框");
  ASSERT_NE(classes, nullptr);
  auto selectedName = [&] {
    const auto p = pupils()->selectedPupil();
    return p ? p->name : QString();
  };
  auto* table = window->page(students::kInSchoolRosterPage)->findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  auto nameAt = [&](int row) { return table->model()->index(row, 2).data().toString(); };

  act(QStringLiteral("按钮 到首记录"));
  EXPECT_EQ(selectedName(), nameAt(0));
  act(QStringLiteral("按钮 下一条记录"));
  EXPECT_EQ(selectedName(), nameAt(1));
  act(QStringLiteral("按钮 到尾记录"));
  const int last = table->model()->rowCount() - 1;
  EXPECT_EQ(selectedName(), nameAt(last));
  prompt.clear();
  act(QStringLiteral("按钮 下一条记录"));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("已到最后一个记录")});
  EXPECT_EQ(selectedName(), nameAt(last));

  classes->setCurrentIndex(classes->findText(QStringLiteral("高中3年级7班")));
  QCoreApplication::processEvents();
  EXPECT_EQ(table->model()->rowCount(), 0);
  EXPECT_FALSE(recordButtonsEnabled());

  classes->setCurrentIndex(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(recordButtonsEnabled());

  // Back on the pupil page of a pupil, the roster's list no longer moves.
  act(QStringLiteral("双击"));
  ASSERT_EQ(window->currentPage(), students::kPupilDetailPage);
  const QString heading = window->heading();
  EXPECT_FALSE(recordButtonsEnabled());
  // Coming back to the roster gives the buttons its list again.
  act(QStringLiteral("在校学生列表"));
  EXPECT_TRUE(recordButtonsEnabled());
  EXPECT_NE(window->heading(), heading);
}

}  // namespace
}  // namespace sa::test
