// The subtotal formulas: kept in Users.dat and on the server, read local
// first, and the item editor that edits them with the item names and title.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/staff/wage_formula_service.h"
#include "app/staff/wage_item_editor.h"
#include "app/staff/wage_table_service.h"
#include "app/ui/scripted_prompt.h"
#include "common/ini_file.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"
#include "tests/support/widget_helpers.h"

namespace sa::staff {
namespace {

// Adds to the database test base a temporary folder whose Users.dat holds the local copies of the
// formulas.
class WageFormulaTest : public test::DatabaseTest {
 protected:
  QString usersDat() const { return dir.filePath("Users.dat"); }
  // Reads the server rule stored for FormulaName 'Formula<i>' and ForTable '<table>'.
  QString serverRule(int i, int table) {
    return scalar(QStringLiteral("select FormulaRule from formula where FormulaName='Formula%1' and ForTable='%2';")
                      .arg(i)
                      .arg(table));
  }

  QTemporaryDir dir;
  ui::ScriptedPrompt prompt;
  // Declared after dir, so dir already exists when usersDat() is called in this initializer.
  WageFormulaService formulas{db, usersDat(), prompt};
};

TEST_F(WageFormulaTest, TheLocalFormulaWinsAndAnEmptyOneComesFromTheServer) {
  const struct {
    const char* local;
    const char* server;
    const char* expected;
  } cases[] = {
      {"|8|=|5|+|6|", "|9|=|5|", "|8|=|5|+|6|"},
      {"", "|9|=|5|", "|9|=|5|"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // Local copies live in Users.dat under the section "<table>Formula" and the key "Formula<i>";
    // the server row is changed along with it for each case.
    ASSERT_TRUE(IniFile(usersDat()).write("3Formula", "Formula2", c.local));
    exec(QStringLiteral("update formula set FormulaRule='%1' where FormulaName='Formula2' and ForTable='3';")
             .arg(c.server));
    // A non-empty local rule wins over the server, an empty one falls back to the server rule, and
    // both empty give "".
    EXPECT_EQ(formulas.formula(3, 2), c.expected) << c.local << " / " << c.server;
    // Another table's formula is another row.
    EXPECT_EQ(formulas.formula(2, 2), "");
  }
}

TEST_F(WageFormulaTest, TheSchemaHoldsAnEmptyRuleForEveryFormulaOfEveryTable) {
  // Fifteen rows, each with an empty rule and a distinct name and table, matching the table
  // indexes 0 to 4 with three formulas each that these tests use.
  EXPECT_EQ(scalar("select count(*) from formula where FormulaRule='';"), "15");
  EXPECT_EQ(scalar("select count(distinct FormulaName, ForTable) from formula;"), "15");
}

TEST_F(WageFormulaTest, SavingStoresEveryFormulaLocallyAndOnTheServer) {
  const QStringList rules = {"|8|=|5|+|6|+|7|", "|9|=|8|*0.05", ""};
  // The empty third rule is stored as well; both stores report success with no message, and table
  // 0, which was not saved, keeps "".
  const auto result = formulas.save(1, rules);
  EXPECT_TRUE(result.local && result.server);
  EXPECT_TRUE(prompt.shown().empty());
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(IniFile(usersDat()).read("1Formula", QStringLiteral("Formula%1").arg(i)), rules[i - 1]);
    EXPECT_EQ(serverRule(i, 1), rules[i - 1]);
  }
  EXPECT_EQ(serverRule(1, 0), "");
}

TEST_F(WageFormulaTest, SavingAfterTheTableWasEmptiedCreatesTheRows) {
  // An initialisation leaves `formula` empty: an update alone would match
  // nothing and still be reported as sent.
  exec("delete from formula;");
  // With every row deleted, saving table 4 has to insert; the second save finds those rows and
  // updates them, so the count stays at 3.
  const QStringList rules = {"|8|=|5|+|6|", "", "|7|=|2|-|3|"};
  EXPECT_TRUE(formulas.save(4, rules).server);
  EXPECT_TRUE(formulas.save(4, rules).server);  // a second save updates, no duplicates
  EXPECT_EQ(scalar("select count(*) from formula where ForTable='4';"), "3");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(serverRule(i, 4), rules[i - 1]);
  EXPECT_TRUE(prompt.shown().empty());
  // Another workstation without local copies now finds them.
  QTemporaryDir other;
  // A Users.dat path with no local copies makes the formula come from the server rows just
  // created.
  WageFormulaService elsewhere(db, other.filePath("Users.dat"), prompt);
  EXPECT_EQ(elsewhere.formula(4, 1), "|8|=|5|+|6|");
}

TEST_F(WageFormulaTest, AServerThatCannotStoreThemLeavesTheLocalCopyInForce) {
  exec("drop table formula;");
  // With the formula table dropped only the local store succeeds, a single kFormulasOnlyLocal
  // message says so, and reading still returns the local rule.
  const auto result = formulas.save(0, {"|8|=|5|", "", ""});
  EXPECT_TRUE(result.local);
  EXPECT_FALSE(result.server);
  EXPECT_EQ(prompt.messages(), QStringList{kFormulasOnlyLocal});
  EXPECT_EQ(formulas.formula(0, 1), "|8|=|5|");
}

TEST_F(WageFormulaTest, QuotesInARuleAreStoredAsTyped) {
  // The rule contains a quote and SQL text; it comes back unchanged and the formula table still
  // exists, so the text was stored as a value.
  const QString rule = QStringLiteral("|8|=|5|+'1');drop table formula;--");
  EXPECT_TRUE(formulas.save(2, {rule, "", ""}).server);
  EXPECT_EQ(serverRule(1, 2), rule);
}

// ---------------------------------------------------------------- the window

class WageEditorTest : public WageFormulaTest {
 protected:
  void SetUp() override {
    WageFormulaTest::SetUp();
    // The QApplication must exist before any widget is created.
    test::qtApp();
    ASSERT_TRUE(table.openTable(dir.path(), 2));
  }
  QString configIni() const { return dir.filePath("config.ini"); }

  WageTableService table{prompt};
};

TEST_F(WageEditorTest, FormulasAreEditedAndSentFromTheWindow) {
  exec("update formula set FormulaRule='|9|=|5|' where FormulaName='Formula2' and ForTable='1';");
  WageItemEditor editor(table, formulas, prompt, QStringLiteral("实验学校教员工资表(表二)"), configIni());
  editor.show();
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("设置修改 工资表二 的工资项目名称"));
  auto* rule1 = test::findNamed<QLineEdit>(editor, "公式编辑框1");
  auto* rule2 = test::findNamed<QLineEdit>(editor, "公式编辑框2");
  auto* save = test::findNamed<QPushButton>(editor, "保存公式按钮");
  ASSERT_TRUE(rule1 && rule2 && save);
  // The second rule comes from the server because Users.dat holds none; the rule boxes start
  // read-only with saving disabled until the edit button is clicked.
  EXPECT_EQ(rule2->text(), "|9|=|5|");  // from the server
  EXPECT_TRUE(rule1->isReadOnly());
  EXPECT_FALSE(save->isEnabled());

  QTest::mouseClick(test::findNamed<QPushButton>(editor, "编辑公式按钮"), Qt::LeftButton);
  EXPECT_FALSE(rule1->isReadOnly());
  // A rule naming a column the table does not have is refused.
  rule1->setText("|40|=|5|+|6|");
  // Column 40 is outside this table, so saving is refused with the formula's label placed before
  // kMalformedFormula, and the server keeps "".
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("小计计算公式一：") + kMalformedFormula});
  EXPECT_EQ(serverRule(1, 1), "");

  prompt.clear();
  rule1->clear();
  // keyClicks types each character as a key press, so the line edit receives real input.
  QTest::keyClicks(rule1, "|8|=|5|+|6|+|7|");
  test::saveScreenshot(editor, "wage_item_editor");
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_TRUE(prompt.shown().empty());
  // After a successful save the hint label shows kFormulasSent and the boxes lock again; Users.dat
  // now holds the server's "|9|=|5|" for Formula2, because saving stores every rule shown, not
  // only the edited one.
  EXPECT_EQ(test::findNamed<QLabel>(editor, "公式提示标签")->text(), kFormulasSent);
  EXPECT_EQ(serverRule(1, 1), "|8|=|5|+|6|+|7|");
  EXPECT_EQ(IniFile(usersDat()).read("1Formula", "Formula2"), "|9|=|5|");
  EXPECT_TRUE(rule1->isReadOnly());
}

TEST_F(WageEditorTest, ConfirmingStoresTheTitleWithYearAndMonthAndTheItemNames) {
  // The stored title is the four-digit year, then the two-digit month, then the text; a leading
  // year-month such as 201009 is replaced, while 2024年 is ordinary text and stays, so month 3
  // gives year + "03" + "2024年秋季工资".
  const struct {
    const char* shown;
    int month;
    const char* stored;  // after the year
  } cases[] = {
      {"201009实验学校工资", 12, "12实验学校工资"},  // the old prefix goes
      {"2024年秋季工资", 3, "032024年秋季工资"},     // a year in the text stays
  };
  for (const auto& c : cases) {
    WageItemEditor editor(table, formulas, prompt, QString::fromUtf8(c.shown), configIni());
    auto* items = test::findNamed<QLineEdit>(editor, "工资项目编辑框1");
    const int columns = table.grid().columns();
    // Only the items the table has are offered.
    EXPECT_FALSE(editor.findChild<QLineEdit*>(QStringLiteral("工资项目编辑框%1").arg(columns - 3))->isHidden());
    // Box k edits header column k + 1, so with 10 columns box 7 (column 8) is shown and box 8
    // (column 9, the signature) is hidden.
    EXPECT_TRUE(editor.findChild<QLineEdit*>(QStringLiteral("工资项目编辑框%1").arg(columns - 2))->isHidden());
    items->setText(QStringLiteral("岗位工资"));
    auto* year = test::findNamed<QComboBox>(editor, "年份组合框");
    // Ten years are offered; the first is chosen, and the month index is the month minus one.
    EXPECT_EQ(year->count(), 10);
    year->setCurrentIndex(0);
    test::findNamed<QComboBox>(editor, "月份组合框")->setCurrentIndex(c.month - 1);
    ASSERT_TRUE(editor.confirm());
    const QString yearText = year->currentText().left(4);
    EXPECT_EQ(editor.storedTitle(), yearText + QString::fromUtf8(c.stored));
    // The date text uses the year text as shown and an unpadded month number, e.g. "3月份".
    EXPECT_EQ(editor.dateText(), year->currentText() + QStringLiteral("%1月份").arg(c.month));
    // Confirming writes the title to config.ini under [Wages], and writes the item name both to
    // the open grid and to its file.
    EXPECT_EQ(IniFile(configIni()).read("Wages", "工资表二"), editor.storedTitle());
    EXPECT_EQ(table.grid().cell(1, 2), QStringLiteral("岗位工资"));
    EXPECT_EQ(readWageFile(table.path())->cell(1, 2), QStringLiteral("岗位工资"));
  }
}

TEST_F(WageEditorTest, TheHelpNamesTheTablesOwnItems) {
  const WageGrid& g = table.grid();
  // The help text quotes the table's own header cells, so renamed items appear in it.
  const QString help = WageItemEditor::formulaHelp(g);
  EXPECT_TRUE(help.startsWith(QStringLiteral("    至少一条计算公式")));
  EXPECT_TRUE(help.contains(QStringLiteral("(%1 + %2)除以(%3 + %4)。").arg(g.cell(1, 5), g.cell(1, 2), g.cell(1, 3), g.cell(1, 4))));
  EXPECT_TRUE(help.endsWith(QStringLiteral("总计有系统自动结算。")));
}

}  // namespace
}  // namespace sa::staff
