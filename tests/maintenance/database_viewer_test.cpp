// The database viewer: tables with names that need quoting, emptying and
// statements only while the account still has the top level, and failures
// reported.
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "app/core/levels.h"
#include "app/maintenance/database_viewer_window.h"
#include "app/ui/scripted_prompt.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"
#include "tests/support/widget_helpers.h"

namespace sa::maintenance {
namespace {

// Fixture that logs the shared state in as 校长 at level 1111 and creates two tables whose names are
// all digits or digits with an E, so every statement on them needs backquotes; each table holds
// one named row and one row with a NULL name.
class DatabaseViewer : public test::DatabaseTest {
 protected:
  void SetUp() override {
    test::qtApp();
    DatabaseTest::SetUp();
    // A fatal failure in the base setup leaves no usable connection, so the rest of the setup is
    // skipped.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.user.loggedIn = true;
    state.user.name = QStringLiteral("校长");
    state.user.level = 1111;
    state.user.levelText = QStringLiteral("1111");
    // The viewer reads the level from this row, not from state.user. That is why the test can
    // demote the account later just by updating the row.
    exec("insert into users (User,Level) values ('校长','1111')");
    for (const char* t : {"1101E5", "2023"}) {
      exec(QStringLiteral("create table `%1` (id int primary key, name varchar(10))").arg(QString::fromUtf8(t)));
      exec(QStringLiteral("insert into `%1` values (1,'甲'),(2,NULL)").arg(QString::fromUtf8(t)));
    }
  }

  core::AppState state;
  ui::ScriptedPrompt prompt;
};

TEST_F(DatabaseViewer, ShowsEmptiesAndRunsWithTheTopLevelOnly) {
  DatabaseViewerWindow viewer(state, prompt);
  viewer.loadTables();
  auto* list = test::findNamed<QListWidget>(viewer, "列表框1");
  EXPECT_EQ(test::findNamed<QGroupBox>(viewer, "分组框1")->title(),
            QStringLiteral("数据库列表（%1个）").arg(list->count()));
  // Choosing 2023 in the list loads that table into the grid. Row 0 holds id 1's name, and row 1
  // holds id 2, whose NULL name leaves no cell item.
  list->setCurrentItem(list->findItems(QStringLiteral("2023"), Qt::MatchExactly).value(0));
  auto* rows = test::findNamed<QTableWidget>(viewer, "超级列表框1");
  ASSERT_EQ(rows->rowCount(), 2);
  EXPECT_EQ(rows->item(0, 1)->text(), QStringLiteral("甲"));
  EXPECT_EQ(rows->item(1, 1), nullptr);  // NULL stays blank
  viewer.show();
  test::saveScreenshot(viewer, "database_viewer");

  // Demoted meanwhile by another administrator: refused.
  exec("update users set Level='1110'");
  // The confirmation is answered yes, so the refusal can only come from the level check and not
  // from a declined prompt.
  prompt.answer(true);
  viewer.emptyChosen();
  EXPECT_EQ(prompt.messages(), QStringList{core::refusalMessage()});
  EXPECT_EQ(scalar("select count(*) from `2023`"), "2");

  exec("update users set Level='1111'");
  prompt.clear();
  prompt.answer(true);
  viewer.emptyChosen();
  EXPECT_TRUE(prompt.messages().isEmpty());
  EXPECT_EQ(scalar("select count(*) from `2023`"), "0");
  // Emptying refreshes the grid itself, so it falls to no rows without the table being chosen
  // again.
  EXPECT_EQ(rows->rowCount(), 0);

  struct Case {
    const char* sql;
    QString text;
  };
  // Any statement that runs, even a select, gets the same success text, while a syntax error gets
  // the failure text with its leading spaces. Only the first case changes data, leaving 1 of the
  // table's 2 rows.
  const Case cases[] = {
      {"delete from `1101E5` where id=1", QStringLiteral("执行成功！请刷新。")},
      {"select * from `1101E5`", QStringLiteral("执行成功！请刷新。")},
      {"delete form nowhere", QStringLiteral("   执行失败！请检查语句语法是否正确。")},
  };
  for (const Case& c : cases) {
    prompt.clear();
    prompt.answer(true);
    test::findNamed<QLineEdit>(viewer, "执行语句编辑框")->setText(QString::fromUtf8(c.sql));
    viewer.runStatement();
    EXPECT_EQ(prompt.messages(), QStringList{c.text}) << c.sql;
  }
  EXPECT_EQ(scalar("select count(*) from `1101E5`"), "1");

  // A table dropped on another workstation is passed over.
  exec("drop table `1101E5`");
  // Asking for a table that no longer exists keeps the table already shown instead of clearing the
  // view.
  viewer.showTable(QStringLiteral("1101E5"));
  EXPECT_EQ(viewer.currentTable(), QStringLiteral("2023"));
}

}  // namespace
}  // namespace sa::maintenance
