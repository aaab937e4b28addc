#pragma once
// One open wage table: the grid, the file it came from, and the edits of the
// wage page (cell entry with totals and subtotal formulas, rows, item
// columns, item names). Every change is written to the file at once.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/staff/wage_file.h"
#include "app/ui/prompt.h"

namespace sa::staff {

// "工资表一" .. "工资表五" for n = 1 .. 5.
QString wageTableName(int tableNumber);
// The title shown for a live table: the stored title, or the school name and
// "教员工资表(表一)" .. when none is stored.
QString wageTableTitle(const QString& storedTitle, const QString& schoolName, int tableNumber);
// The title of a backup copy: the stored title of table one, or the school
// name, the month and "教员工资表".
QString backupWageTableTitle(const QString& storedTitleOfTableOne, const QString& schoolName,
                             const QString& month);
// "2010年9月份".
QString wageMonthLabel(const QDate& date);
// The month as two digits from a month text such as "9月份" or "12月份".
QString twoDigitMonth(const QString& monthText);
// The stored title from the item editor: the first 4 characters of the year
// text, the month as two digits, then the title without an earlier
// year-month prefix of 6 digits.
QString storedWageTitle(const QString& yearText, const QString& monthText, const QString& title);

// A subtotal formula "|T|=expression" with its column references checked
// against a grid of `columns` columns: the target and every reference must be
// a wage column (2 .. columns-1), never the name column or the grand total.
struct WageFormula {
  int target = 0;
  QString expression;
};
std::optional<WageFormula> parseWageFormula(const QString& rule, int columns);
// The expression with every column reference replaced by that column's value
// in `row` (an empty cell gives 0).
QString substituteRow(const WageFormula& formula, const WageGrid& grid, int row);

// Formula i (1 .. 3) of the open table, read anew for every recalculation.
using FormulaSource = std::function<QString(int formulaNumber)>;

// Texts other windows and tests compare against.
inline const QString kCannotOpenWageFile = QStringLiteral("不能打开工资表数据文件！");
inline const QString kCannotSaveWageFile = QStringLiteral("不能保存工资表数据文件！");
inline const QString kNoFormulaYet = QStringLiteral("你还没有设置计算公式，请设置");
inline const QString kMalformedFormula = QStringLiteral("表达式输入错误");
inline const QString kBackupReadOnly = QStringLiteral("  备份的旧表只能查看，不能修改！");

class WageTableService {
 public:
  explicit WageTableService(ui::Prompt& prompt) : prompt_(prompt) {}

  // Opens Data/<n>.wdb; a missing file is first created from the initial
  // table. An unreadable file is reported and left as it is; the table open
  // before stays open.
  bool openTable(const QString& appFolder, int tableNumber);
  // Opens backup/<month>/<n>.wdb for viewing only.
  bool openBackup(const QString& appFolder, const QString& month, int tableNumber);

  bool isOpen() const { return !path_.isEmpty(); }
  bool isReadOnly() const { return readOnly_; }
  QString path() const { return path_; }
  int tableNumber() const { return tableNumber_; }
  const WageGrid& grid() const { return grid_; }

  struct EditResult {
    bool accepted = false;        // the grid changed
    bool saved = false;           // and was written to the file
    bool wantsItemEditor = false; // formula 1 is not set: the item editor should open
  };
  // The user typed `text` into a cell. Names and header cells are kept as
  // typed; amounts that are not numbers above 0.0000001 empty the cell. The
  // column total, the row's formulas, its grand total and the affected
  // totals are recomputed, then the table is written.
  EditResult editCell(int row, int column, const QString& text, const FormulaSource& formulas);

  // Pop-up menu "添加一行": an empty staff row at `row` (kept between the
  // header and the totals row).
  bool insertRow(int row);
  // Pop-up menu "删除一行".
  bool deleteRow(int row);
  // The item editor: one more wage item before the two last columns, or the
  // last wage item removed, within 7 .. 25 items.
  bool addItemColumn();
  bool removeLastItemColumn();
  // The item editor's names into header cells 2 .. N-2.
  bool setItemNames(const QStringList& names);

 private:
  bool refuseIfReadOnly();
  bool load(const QString& path, int tableNumber, bool readOnly);
  bool save();
  void recomputeColumnTotal(int column);
  void recomputeAllTotals();
  void applyFormulas(int row, const FormulaSource& formulas, EditResult& result);

  ui::Prompt& prompt_;
  WageGrid grid_;
  QString path_;
  int tableNumber_ = 0;
  bool readOnly_ = false;
};

}  // namespace sa::staff
