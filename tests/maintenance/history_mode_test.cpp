// Viewing a past year through the main window: the title and the menu say
// so, the commands that write are hidden and refused, and "返回当前" brings
// everything back.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "app/core/history_mode.h"
#include "app/maintenance/history_service.h"
#include "app/maintenance/history_window.h"
#include "app/maintenance/maintenance_operations.h"
#include "tests/core/main_window_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::maintenance {
namespace {

// Fixture built on the main-window test base with the maintenance commands registered and the user
// logged in at 1111. The current year is saved as history, so the history dialog has an item to
// offer.
class HistoryMode : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    registerMaintenanceOperations(*window, state, prompt);
    login(QStringLiteral("1111"));
    // The year is dropped first so backupAsHistory creates it without asking to overwrite, a
    // question the unscripted prompt would decline.
    db.execute(QStringLiteral("drop database if exists ") + historyDatabase(year));
    ASSERT_TRUE(backupAsHistory(state, prompt, false));
    prompt.clear();
  }
  void TearDown() override { db.execute(QStringLiteral("drop database if exists ") + historyDatabase(year)); }

  // Asks the server which schema the application's connection uses, or returns empty if the query
  // gives no row.
  QString currentDatabase() {
    db::Result r = state.db.query("select database()");
    return r && r.atRow() ? r.value(0) : QString();
  }

  const int year = QDate::currentDate().year();
};

TEST_F(HistoryMode, AYearIsViewedReadOnlyAndLeftAgain) {
  // The history command opens a modal dialog and blocks. The zero-delay timer fires once the
  // dialog's event loop is running, checks that the current year is preselected and presses the
  // choose button.
  QTimer::singleShot(0, [this] {
    auto* dialog = qobject_cast<HistoryWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(test::findNamed<QComboBox>(*dialog, "历史组合框")->currentText(), historyItem(year));
    test::saveScreenshot(*dialog, "history_window");
    test::findNamed<QPushButton>(*dialog, "选择按钮")->click();
  });
  window->runOperation(QStringLiteral("历史资料"));
  EXPECT_EQ(state.historyItem, historyItem(year));
  EXPECT_EQ(currentDatabase(), historyDatabase(year));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("实验中学校务管理系统-----") + historyItem(year));
  EXPECT_EQ(item("历史资料")->text(), QStringLiteral("返回当前"));
  EXPECT_FALSE(item("添加学生资料")->isVisible());
  EXPECT_FALSE(item("系统数据维护")->isVisible());
  EXPECT_TRUE(item("查看学生资料")->isVisible());

  // Reached another way, a writing command is refused.
  EXPECT_FALSE(window->runOperation(QStringLiteral("系统数据维护")));
  EXPECT_EQ(prompt.messages(), QStringList{core::historyRefusalText()});

  // Running the same command again, now labelled 返回当前, goes back to the live schema without any
  // dialog.
  window->runOperation(QStringLiteral("历史资料"));
  EXPECT_TRUE(state.historyItem.isEmpty());
  EXPECT_EQ(currentDatabase(), QStringLiteral("didododederaz"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("实验中学校务管理系统"));
  EXPECT_EQ(item("历史资料")->text(), QStringLiteral("历史资料"));
  EXPECT_TRUE(item("添加学生资料")->isVisible());
}

}  // namespace
}  // namespace sa::maintenance
