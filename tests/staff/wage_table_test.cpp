// The wage table: cell entry with column totals, subtotal formulas and grand
// totals; rows and item columns; titles; and what is written to the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/staff/wage_file.h"
#include "app/staff/wage_table_service.h"
#include "app/ui/scripted_prompt.h"

namespace sa::staff {
namespace {

// Ten columns: name, items 2 .. 8, signature (9), grand total (10).
// Rows: header, 张三, 李四, a row without a name, totals.
class WageTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WageGrid grid(5, 10);
    const QStringList header = {"姓名", "岗位", "薪级", "教龄", "绩效", "补贴", "其他", "应发", "签名", "总计"};
    for (int c = 1; c <= 10; ++c) grid.setCell(1, c, header.at(c - 1));
    grid.setCell(2, 1, QStringLiteral("张三"));
    grid.setCell(3, 1, QStringLiteral("李四"));
    grid.setCell(3, 5, QStringLiteral("800.00"));
    grid.setCell(5, 1, QStringLiteral("合计："));
    ASSERT_TRUE(QDir().mkpath(app.filePath("Data")));
    ASSERT_TRUE(writeWageFile(wageFilePath(app.path(), 1), grid));
    ASSERT_TRUE(service.openTable(app.path(), 1));
  }

  // Forwards to editCell with a callback that maps the 1-based formula number i to formulas[i -
  // 1]. QStringList::value gives an empty string past the end, so only the three entries kept here
  // can ever hold a rule, and a test changes the rules simply by reassigning formulas before it
  // edits.
  WageTableService::EditResult edit(int row, int column, const QString& text) {
    return service.editCell(row, column, text, [this](int i) { return formulas.value(i - 1); });
  }
  QString cell(int row, int column) const { return service.grid().cell(row, column); }
  // Rereads whatever the service last wrote to its path and falls back to a default WageGrid when
  // nothing is read, so tests compare the file and service.grid() directly.
  WageGrid onDisk() const { return readWageFile(service.path()).value_or(WageGrid()); }

  QTemporaryDir app;
  ui::ScriptedPrompt prompt;
  WageTableService service{prompt};
  // The default rule makes column 8 the sum of columns 5, 6 and 7 on the edited row; entries 2 and
  // 3 are empty.
  QStringList formulas = {QStringLiteral("|8|=|5|+|6|+|7|"), {}, {}};
};

// Every case edits 张三's cell in row 2 and overwrites the previous case. The row-5 total therefore
// adds only 李四's 800: 1500 + 800 = 2300.00 and 1234.5 + 800 = 2034.50.
TEST_F(WageTableTest, EnteredAmountsAndTheirColumnTotals) {
  const struct {
    int column;
    QString typed;
    QString stored;
    QString total;  // of the column, 李四 holding 800 in column 5
  } cases[] = {
      {5, "1500", "1500.00", "2300.00"},
      {5, " 1234.5 ", "1234.50", "2034.50"},
      {3, "120", "120", "120.00"},      // before column 5 the text stays as typed
      {5, "0", "", "800.00"},           // 0, negatives and text clear the cell
      {5, "-20", "", "800.00"},
      {5, "abc", "", "800.00"},
      {5, "0.00000001", "", "800.00"},
  };
  // Each case checks four things: the edit was accepted and saved, the stored text, the column
  // total, and that the file on disk matches the grid in memory.
  for (const auto& c : cases) {
    const auto result = edit(2, c.column, c.typed);
    EXPECT_TRUE(result.accepted && result.saved) << qPrintable(c.typed);
    EXPECT_EQ(cell(2, c.column), c.stored) << qPrintable(c.typed);
    EXPECT_EQ(cell(5, c.column), c.total) << qPrintable(c.typed);
    EXPECT_EQ(onDisk(), service.grid()) << qPrintable(c.typed);
  }
  // Cleared and refused amounts raise no message; they just leave the cell empty.
  EXPECT_TRUE(prompt.messages().isEmpty());
}

// Default rule traced: 1500 + 200.5 + 0 = 1700.5. A formula result keeps its own digits, while
// totals and the grand total in column 10 get two decimals. Column 10 equals column 8 because
// column 8 is the only formula target.
TEST_F(WageTableTest, AFormulaFillsItsColumnTheGrandTotalAndTheirTotals) {
  edit(2, 5, "1500");
  edit(2, 6, "200.5");
  // Column 7 is empty and counts as 0.
  EXPECT_EQ(cell(2, 8), "1700.5");
  EXPECT_EQ(cell(2, 10), "1700.50");
  EXPECT_EQ(cell(5, 8), "1700.50");
  EXPECT_EQ(cell(5, 10), "1700.50");
  // 李四's row runs the rule as well: 800 + 100 = 900, and the column-8 total becomes 1700.50 + 900
  // = 2600.50.
  edit(3, 6, "100");  // 李四: 800 + 100
  EXPECT_EQ(cell(3, 8), "900");
  EXPECT_EQ(cell(5, 8), "2600.50");
  EXPECT_EQ(cell(5, 10), "2600.50");
  EXPECT_EQ(onDisk(), service.grid());
}

// The three rules run in order on row 2: 100 * 2 = 200, then 200 - 100 * 0.1 = 190, then 200 + 1 =
// 201. Column 10 is 201 + 190 = 391; column 6 is counted once although two rules target it.
TEST_F(WageTableTest, LaterFormulasSeeEarlierResultsAndTheGrandTotalSumsEachTargetOnce) {
  formulas = {QStringLiteral("|6|=|5|*2"), QStringLiteral("|7|=|6|-|5|*0.1"), QStringLiteral("|6|=|6|+1")};
  edit(2, 5, "100");
  EXPECT_EQ(cell(2, 6), "201");
  EXPECT_EQ(cell(2, 7), "190");
  EXPECT_EQ(cell(2, 10), "391.00");  // columns 6 and 7, not 6 twice
  EXPECT_EQ(cell(5, 6), "201.00");
  EXPECT_EQ(cell(5, 7), "190.00");
}

TEST_F(WageTableTest, ClearingACellRecomputesLikeAnyOtherEdit) {
  edit(2, 5, "1500");
  edit(2, 6, "300");
  ASSERT_EQ(cell(2, 8), "1800");
  // Non-numeric text such as 清空 clears the cell, and the rule then reads it as 0: column 8 becomes
  // 0 + 0 + 300 = 300, and column 5's total falls back to 李四's 800.00.
  const auto result = edit(2, 5, "清空");
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(cell(2, 5), "");
  EXPECT_EQ(cell(5, 5), "800.00");
  EXPECT_EQ(cell(2, 8), "300");
  EXPECT_EQ(cell(2, 10), "300.00");
  EXPECT_EQ(cell(5, 8), "300.00");
  EXPECT_EQ(onDisk(), service.grid());
}

// With rule 1 empty, the edit asks for the item editor and shows kNoFormulaYet. Rule 2 is skipped,
// yet the amount is still stored, totalled (1500 + 800 = 2300.00) and saved.
TEST_F(WageTableTest, WithoutFormulaOneTheEditorIsAskedForAndTheTotalStillWritten) {
  formulas = {{}, QStringLiteral("|7|=|5|"), {}};
  const auto result = edit(2, 5, "1500");
  EXPECT_TRUE(result.wantsItemEditor);
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(prompt.messages(), QStringList{kNoFormulaYet});
  EXPECT_EQ(cell(2, 7), "");  // formula 2 was not taken
  EXPECT_EQ(cell(5, 5), "2300.00");
  EXPECT_EQ(onDisk(), service.grid());
}

// Each rule in the list is placed as formula 1. Every one must raise kMalformedFormula and leave
// column 8 empty, while formula 2 still runs: 1000 / 2 = 500, which alone makes the grand total
// 500.00. Checking cell (2, 1) shows a rule aimed at the name column wrote nothing.
TEST_F(WageTableTest, FormulasReachingOutsideTheGridAreRefusedAndTheOthersStillRun) {
  const QString rules[] = {
      "|1|=|5|",         // the name column
      "|10|=|5|",        // the grand total
      "|0|=|5|",         // no column 0
      "|11|=|5|",        // beyond the last
      "|-1|=|5|",
      "|x|=|5|",
      "8=|5|",
      "|8|=|1|+|5|",     // a name as an operand
      "|8|=|10|+|5|",    // the grand total as an operand
      "|8|=|0|",
      "|8|=|99|",
      "|8|=|2.5|*2",
      "|8|=",
      "|8|",
  };
  for (const QString& rule : rules) {
    // The prompt is cleared on each pass so the expected list holds only this rule's single
    // message.
    prompt.clear();
    formulas = {rule, QStringLiteral("|7|=|5|/2"), {}};
    const auto result = edit(2, 5, "1000");
    EXPECT_EQ(prompt.messages(), QStringList{kMalformedFormula}) << qPrintable(rule);
    EXPECT_EQ(prompt.last().title, QStringLiteral("错误")) << qPrintable(rule);
    EXPECT_EQ(cell(2, 1), QStringLiteral("张三")) << qPrintable(rule);
    EXPECT_EQ(cell(2, 8), "") << qPrintable(rule);
    EXPECT_EQ(cell(2, 7), "500") << qPrintable(rule);
    EXPECT_EQ(cell(2, 10), "500.00") << qPrintable(rule);
    EXPECT_TRUE(result.saved) << qPrintable(rule);
  }
}

// parseWageFormula is given 10 columns, so 9 is a valid target. substituteRow pastes row 2's
// values: text in column 3 becomes 0, and the negative in column 8 is wrapped in brackets, so -|8|
// reads -(-3) rather than --3.
TEST(WageFormulaRule, TargetsAndReferencesWithinTheWageColumns) {
  const auto formula = parseWageFormula(QStringLiteral("|9|=(|2|+|3|)*0.05-|8|"), 10);
  ASSERT_TRUE(formula);
  EXPECT_EQ(formula->target, 9);
  WageGrid grid(3, 10);
  grid.setCell(2, 2, "1000");
  grid.setCell(2, 8, "-3");
  grid.setCell(2, 3, "some text");  // only numbers are pasted
  EXPECT_EQ(substituteRow(*formula, grid, 2), "(1000+0)*0.05-(-3)");
}

// Column 6 is empty, so rule 1 divides 100 by 0. The evaluator's own message is shown under the
// title 错误, column 8 stays empty, and rule 2 still gives 100 + 1 = 101.
TEST_F(WageTableTest, AnEvaluatorErrorIsShownAndTheNextFormulaTaken) {
  formulas = {QStringLiteral("|8|=|5|/|6|"), QStringLiteral("|7|=|5|+1"), {}};
  edit(2, 5, "100");
  EXPECT_EQ(prompt.messages(), QStringList{"除数不能为零"});
  EXPECT_EQ(prompt.last().title, QStringLiteral("错误"));
  EXPECT_EQ(cell(2, 8), "");
  EXPECT_EQ(cell(2, 7), "101");
  EXPECT_EQ(cell(2, 10), "101.00");
}

// Names and headings are taken as text and saved at once, with no message.
TEST_F(WageTableTest, NamesAndHeadingsAreTextsWrittenAtOnce) {
  EXPECT_TRUE(edit(4, 1, QStringLiteral("王五")).saved);
  EXPECT_TRUE(edit(1, 5, QStringLiteral("奖励性绩效")).saved);
  EXPECT_EQ(onDisk().cell(4, 1), QStringLiteral("王五"));
  EXPECT_EQ(onDisk().cell(1, 5), QStringLiteral("奖励性绩效"));
  EXPECT_TRUE(prompt.messages().isEmpty());

  // The totals row is computed, and names must fit GBK.
  EXPECT_FALSE(edit(5, 5, "99").accepted);
  EXPECT_FALSE(edit(4, 1, QStringLiteral("😀")).accepted);
  EXPECT_EQ(prompt.messages().size(), 2);
  EXPECT_EQ(cell(5, 5), "");
  EXPECT_EQ(onDisk(), service.grid());
}

// A second service with its own prompt reopens the file, proving that every edit reached disk. The
// row inserted at 5 pushes the totals to row 6, where column 5 holds 1500 + 800 + 600 = 2900.00.
TEST_F(WageTableTest, EditedClosedAndReopenedCellByCell) {
  edit(2, 5, "1500");
  edit(2, 6, "88.8");
  edit(4, 1, QStringLiteral("王五"));
  edit(4, 5, "600");
  service.insertRow(5);
  edit(5, 1, QStringLiteral("赵六"));
  const WageGrid edited = service.grid();

  ui::ScriptedPrompt otherPrompt;
  WageTableService reopened(otherPrompt);
  ASSERT_TRUE(reopened.openTable(app.path(), 1));
  ASSERT_EQ(reopened.grid().rows(), edited.rows());
  ASSERT_EQ(reopened.grid().columns(), edited.columns());
  for (int r = 1; r <= edited.rows(); ++r)
    for (int c = 1; c <= edited.columns(); ++c) EXPECT_EQ(reopened.grid().cell(r, c), edited.cell(r, c)) << r << "," << c;
  EXPECT_EQ(reopened.grid().cell(6, 5), "2900.00");
  EXPECT_EQ(reopened.grid().cell(5, 1), QStringLiteral("赵六"));
}

TEST_F(WageTableTest, DeletingRows) {
  edit(2, 5, "1500");
  // The totals and the header rows stay.
  EXPECT_FALSE(service.deleteRow(5));
  EXPECT_FALSE(service.deleteRow(1));
  EXPECT_EQ(prompt.messages().first(), QStringLiteral("抱歉！您不能删除“合计：”的资料！"));
  EXPECT_EQ(service.grid().rows(), 5);

  // A named row asks; Cancel keeps it.
  prompt.clear();
  // Answers are queued: the first question gets Cancel (false), the second gets OK (true).
  prompt.answer(false).answer(true);
  EXPECT_FALSE(service.deleteRow(2));
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确认要删除张三的工资资料吗？"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("询问"));
  EXPECT_EQ(service.grid().rows(), 5);
  EXPECT_TRUE(service.deleteRow(2));
  // With 张三 gone, 李四 moves up to row 2 and the totals to row 4. Column 10's total drops to 0.00
  // because only 张三's row had been given a grand total.
  EXPECT_EQ(cell(2, 1), QStringLiteral("李四"));
  EXPECT_EQ(cell(4, 5), "800.00");   // every column total recomputed
  EXPECT_EQ(cell(4, 10), "0.00");

  // A row without a name goes without asking.
  prompt.clear();
  // Row 3 is now the nameless row, so it is deleted without any question.
  EXPECT_TRUE(service.deleteRow(3));
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(service.grid().rows(), 3);
  EXPECT_EQ(onDisk(), service.grid());
}

TEST_F(WageTableTest, NewRowsStayBetweenHeaderAndTotals) {
  // Inserting at the header row puts the blank row just below the header. Inserting at 99, past
  // the end, places it just above the totals: six rows become seven, with the totals in row 7.
  EXPECT_TRUE(service.insertRow(1));
  EXPECT_EQ(cell(1, 1), QStringLiteral("姓名"));
  EXPECT_EQ(cell(2, 1), "");
  EXPECT_EQ(cell(3, 1), QStringLiteral("张三"));
  EXPECT_TRUE(service.insertRow(99));
  EXPECT_EQ(cell(7, 1), QStringLiteral("合计："));
  EXPECT_EQ(cell(6, 1), "");
  EXPECT_EQ(onDisk(), service.grid());
}

TEST_F(WageTableTest, ItemColumnsBetweenSevenAndTwentyFiveItems) {
  // Ten columns means seven items (2 to 8) plus the name, signature and grand-total columns. A new
  // item column enters at 9, before the signature, with an empty heading and a 0.00 total.
  EXPECT_FALSE(service.removeLastItemColumn());  // ten columns is the least
  EXPECT_TRUE(service.addItemColumn());
  EXPECT_EQ(service.grid().columns(), 11);
  EXPECT_EQ(cell(1, 9), "");
  EXPECT_EQ(cell(1, 10), QStringLiteral("签名"));
  EXPECT_EQ(cell(1, 11), QStringLiteral("总计"));
  EXPECT_EQ(cell(5, 9), "0.00");
  while (service.grid().columns() < kMaxWageColumns) ASSERT_TRUE(service.addItemColumn());
  EXPECT_FALSE(service.addItemColumn());

  // Removing a column that holds amounts asks first.
  edit(2, 26, "50");
  prompt.answer(false).answer(true);
  EXPECT_FALSE(service.removeLastItemColumn());
  EXPECT_EQ(service.grid().columns(), kMaxWageColumns);
  EXPECT_TRUE(service.removeLastItemColumn());
  EXPECT_EQ(cell(1, 27), QStringLiteral("总计"));
  EXPECT_EQ(onDisk(), service.grid());

  // Only as many headings are replaced as there are names given, starting at column 2, so column 4
  // keeps 教龄.
  EXPECT_TRUE(service.setItemNames({"甲", "乙"}));
  EXPECT_EQ(onDisk().cell(1, 2), QStringLiteral("甲"));
  EXPECT_EQ(onDisk().cell(1, 3), QStringLiteral("乙"));
  EXPECT_EQ(onDisk().cell(1, 4), QStringLiteral("教龄"));
}

TEST(WageTitles, NamesTitlesAndMonths) {
  EXPECT_EQ(wageTableName(1), QStringLiteral("工资表一"));
  EXPECT_EQ(wageTableName(5), QStringLiteral("工资表五"));
  EXPECT_EQ(wageTableTitle({}, QStringLiteral("实验中学"), 3), QStringLiteral("实验中学教员工资表(表三)"));
  EXPECT_EQ(wageTableTitle(QStringLiteral("201009工资"), QStringLiteral("实验中学"), 3), QStringLiteral("201009工资"));
  EXPECT_EQ(backupWageTableTitle({}, QStringLiteral("实验中学"), "2010_9"), QStringLiteral("实验中学2010_9教员工资表"));
  EXPECT_EQ(wageMonthLabel(QDate(2010, 9, 1)), QStringLiteral("2010年9月份"));

  const struct {
    QString month, title, stored;
  } cases[] = {
      {"1月份", "教师工资", "201001教师工资"},
      {"9月份", "教师工资", "201009教师工资"},
      {"10月份", "教师工资", "201010教师工资"},
      {"12月份", "教师工资", "201012教师工资"},
      {"3月份", "200912教师工资", "201003教师工资"},  // the old prefix is replaced
      {"3月份", "2010年春季工资", "2010032010年春季工资"},  // a title that only starts with a year is kept
  };
  // The year's digits and a two-digit month form the prefix: 2010年 with 9月份 gives 201009. An
  // existing six-digit prefix is replaced, while a title that merely starts with 2010年 is kept
  // whole after the new prefix.
  for (const auto& c : cases)
    EXPECT_EQ(storedWageTitle(QStringLiteral("2010年"), c.month, c.title), c.stored) << qPrintable(c.month) << qPrintable(c.title);
}

#if defined(Q_OS_UNIX)
// A folder is put where the file was, so the edit is applied in memory (accepted) but not saved,
// and kCannotSaveWageFile is shown.
TEST_F(WageTableTest, AFailedWriteIsReported) {
  // Replace the file by a folder of the same name: no write can succeed.
  const QString path = service.path();
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QDir().mkpath(path));
  const auto result = edit(2, 5, "100");
  EXPECT_TRUE(result.accepted);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(prompt.messages(), QStringList{kCannotSaveWageFile});
}
#endif

}  // namespace
}  // namespace sa::staff
