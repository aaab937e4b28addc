// The data maintenance window: a backup and a restore through its buttons,
// with the log, the restore points and the boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/maintenance/maintenance_window.h"
#include "app/ui/scripted_prompt.h"
#include "common/date_text.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"
#include "tests/support/widget_helpers.h"

namespace sa::maintenance {
namespace {

// Fixture with one pupil, the account at level 1111, a temporary application directory and no
// backup schema.
class MaintenanceWindowTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    test::qtApp();
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.appDir = dir.path();
    state.user.level = 1111;
    state.user.levelText = QStringLiteral("1111");
    exec("drop database if exists `backup`");
    exec("insert into 学籍表 (ID,name,class) values (1,'甲','1年级1班')");
  }
  void TearDown() override { db.execute("drop database if exists `backup`"); }

  QTemporaryDir dir;
  core::AppState state;
  ui::ScriptedPrompt prompt;
};

TEST_F(MaintenanceWindowTest, BacksUpThenRestoresThroughItsButtons) {
  MaintenanceWindow window(state, prompt);
  // With the backup schema dropped, loading must still succeed and leave every restore list empty.
  ASSERT_TRUE(window.loadRestorePoints());
  auto* points = test::findNamed<QComboBox>(window, "组合框_学生数据");
  EXPECT_EQ(points->count(), 0);
  // Wage files are left out: this workstation has none yet.
  test::findNamed<QCheckBox>(window, "工资表选择框")->setChecked(false);
  // A successful backup adds today's date to the student restore points and selects it.
  test::findNamed<QPushButton>(window, "备份按钮")->click();
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("备份系统数据完成！")});
  EXPECT_TRUE(window.logText().contains(QStringLiteral("√完成学生数据文件的备份")));
  EXPECT_EQ(points->currentText(), dateText(QDate::currentDate()));
  window.show();
  test::saveScreenshot(window, "maintenance_window");

  exec("delete from 学籍表");
  prompt.clear();
  // The restore asks for confirmation, so a yes is queued first.
  prompt.answer(true);
  // Only the student box stays checked, so the restore brings back just the pupil tables from the
  // selected date.
  for (const char* box : {"教工数据选择框", "管理员数据选择框", "其他表格选择框"})
    test::findNamed<QCheckBox>(window, box)->setChecked(false);
  test::findNamed<QPushButton>(window, "还原按钮")->click();
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("还原系统数据完成！")});
  EXPECT_EQ(scalar("select name from 学籍表"), QStringLiteral("甲"));
}

}  // namespace
}  // namespace sa::maintenance
