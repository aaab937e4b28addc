/*
 * Keeps one open wage table: the grid read from a table file, its path and number, and whether it
 * is a read-only backup. Every editing method first calls refuseIfReadOnly, then changes the grid,
 * recomputes the totals it affects and writes the whole grid back through save. In the grid, row 1
 * holds the headings and the last row the column totals; column 1 holds names, the last column
 * each row's grand total, and columns 2 to columns - 1 are the ones formulas may use. The free
 * functions build table names, titles and month texts, and parse and fill in the subtotal formulas
 * that applyFormulas evaluates.
 */
#include "app/staff/wage_table_service.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <cmath>

#include "app/ui/storable_text.h"
#include "common/formula.h"
#include "common/whole_file.h"

namespace sa::staff {

namespace {

const QString kErrorTitle = QStringLiteral("错误");
// Indexed by table number minus one, for both names and default titles.
const QStringList kTableOrdinals = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                    QStringLiteral("四"), QStringLiteral("五")};

std::optional<double> numberOf(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // Texts that do not parse, and infinities or NaN, count as no number.
  if (!ok || !std::isfinite(value)) return {};
  return value;
}

QString twoDecimals(double value) {
  // + 0.0 turns a negative zero into "0.00" rather than "-0.00".
  return QString::number(value + 0.0, 'f', 2);
}

// Amounts must be above this to be kept.
constexpr double kSmallestAmount = 0.0000001;
// Columns from here on hold amounts written with two decimals.
constexpr int kFirstFixedColumn = 5;

}  // namespace

QString wageTableName(int tableNumber) {
  // Out-of-range numbers give an empty name, which markTable relies on to clear every check mark.
  if (tableNumber < 1 || tableNumber > kWageTableCount) return {};
  return QStringLiteral("工资表") + kTableOrdinals.at(tableNumber - 1);
}

QString wageTableTitle(const QString& storedTitle, const QString& schoolName, int tableNumber) {
  if (!storedTitle.isEmpty()) return storedTitle;
  if (tableNumber < 1 || tableNumber > kWageTableCount) return schoolName;
  return schoolName + QStringLiteral("教员工资表(表%1)").arg(kTableOrdinals.at(tableNumber - 1));
}

QString backupWageTableTitle(const QString& storedTitleOfTableOne, const QString& schoolName,
                             const QString& month) {
  if (!storedTitleOfTableOne.isEmpty()) return storedTitleOfTableOne;
  return schoolName + month + QStringLiteral("教员工资表");
}

QString wageMonthLabel(const QDate& date) {
  return QStringLiteral("%1年%2月份").arg(date.year()).arg(date.month());
}

QString twoDigitMonth(const QString& monthText) {
  // The leading digits: "9月份" gives 9, "12月份" gives 12.
  QString digits;
  for (const QChar ch : monthText) {
    // Reading stops at the first non-digit or after two digits, and the result is padded to two,
    // so "9月份" gives "09" and a text with no leading digit gives "00".
    if (ch < u'0' || ch > u'9' || digits.size() == 2) break;
    digits.append(ch);
  }
  return digits.rightJustified(2, u'0');
}

QString storedWageTitle(const QString& yearText, const QString& monthText, const QString& title) {
  QString text = title;
  // A title shown from config.ini still carries its year and month; only
  // that prefix of six digits is dropped, not the start of a title such as
  // "2024年秋季".
  bool hasPrefix = text.size() >= 6;
  // Only ASCII digits count, because isDigit also accepts other scripts' digits. Example: year
  // "2010年", month "9月份", title "201009某校" gives "201009某校"; the title "2024年秋季" has only four
  // digits before 年, so it is kept whole behind "201009".
  for (int i = 0; hasPrefix && i < 6; ++i) hasPrefix = text.at(i).isDigit() && text.at(i) < u'\x80';
  if (hasPrefix) text = text.mid(6);
  return yearText.left(4) + twoDigitMonth(monthText) + text;
}

std::optional<WageFormula> parseWageFormula(const QString& rule, int columns) {
  const qsizetype equals = rule.indexOf(u'=');
  // There must be at least two characters before "=", which also rejects a rule with no "=" at
  // all, where indexOf gives -1.
  if (equals < 2) return {};
  // "|T|": the text before "=" without its first and last character.
  bool ok = false;
  // For "|8|=|2|+|3|", equals is 3, left gives "|8|", and the middle gives target 8.
  const int target = rule.left(equals).mid(1, equals - 2).trimmed().toInt(&ok);
  auto isWageColumn = [columns](int column) { return column >= 2 && column <= columns - 1; };
  if (!ok || !isWageColumn(target)) return {};

  WageFormula formula{target, rule.mid(equals + 1)};
  if (formula.expression.trimmed().isEmpty()) return {};
  // Splitting "|2|+|3|" on bars gives "", "2", "+", "3", "". Only a piece that is a number and
  // reads back the same through formulaNumberText counts as a reference; every other piece is
  // operator text.
  for (const QString& piece : formula.expression.split(u'|')) {
    const auto value = numberOf(piece);
    if (!value || formulaNumberText(*value) != piece) continue;  // not a reference
    // A reference must name a wage column exactly, never a fraction of one.
    if (*value != std::floor(*value) || !isWageColumn(int(*value))) return {};
  }
  return formula;
}

QString substituteRow(const WageFormula& formula, const WageGrid& grid, int row) {
  QString text;
  for (const QString& piece : formula.expression.split(u'|')) {
    const auto value = numberOf(piece);
    if (!value || formulaNumberText(*value) != piece) {
      text += piece;
      continue;
    }
    // Only numbers are pasted: a stray text in a cell must not add operators.
    const QString cell = grid.cell(row, int(*value)).trimmed();
    // With 100 in column 2 and column 3 empty, "|2|+|3|" becomes the operand for "100", then "+",
    // then "0".
    text += numberOf(cell) ? formulaOperand(cell) : QStringLiteral("0");
  }
  return text;
}

bool WageTableService::openTable(const QString& appFolder, int tableNumber) {
  if (tableNumber < 1 || tableNumber > kWageTableCount) return false;
  const QString path = wageFilePath(appFolder, tableNumber);
  if (!QFileInfo::exists(path)) {
    // A fresh installation: start from the table initialisation writes.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
        !writeWholeFile(path, initialWageFileBytes(), FileAccess::OwnerOnly)) {
      prompt_.message(kCannotOpenWageFile);
      return false;
    }
  }
  return load(path, tableNumber, false);
}

bool WageTableService::openBackup(const QString& appFolder, const QString& month, int tableNumber) {
  const QString time = month.trimmed();
  if (time.isEmpty()) {
    prompt_.message(QStringLiteral("  请输入备份时间"));
    return false;
  }
  // The checks run in order: an empty month, then its format, then the table range, which fails
  // without a message, and then the file's existence.
  if (!isBackupMonthName(time)) {
    prompt_.message(QStringLiteral("  备份时间应写作“年_月”，如 2010_9"), kErrorTitle, ui::Icon::Error);
    return false;
  }
  if (tableNumber < 1 || tableNumber > kWageTableCount) return false;
  const QString path = backupWageFilePath(appFolder, time, tableNumber);
  if (!QFileInfo::exists(path)) {
    prompt_.message(QStringLiteral("  %1的备份不存在").arg(time), kErrorTitle, ui::Icon::Error);
    return false;
  }
  return load(path, tableNumber, true);
}

bool WageTableService::load(const QString& path, int tableNumber, bool readOnly) {
  // If the file cannot be read, every member keeps its old value, so the previous table stays
  // open.
  auto grid = readWageFile(path);
  if (!grid) {
    prompt_.message(kCannotOpenWageFile);
    return false;
  }
  grid_ = std::move(*grid);
  path_ = path;
  tableNumber_ = tableNumber;
  readOnly_ = readOnly;
  return true;
}

bool WageTableService::refuseIfReadOnly() {
  // With no table open this refuses without any message; only a backup produces the message.
  if (!isOpen()) return true;
  if (!readOnly_) return false;
  prompt_.message(kBackupReadOnly, kErrorTitle, ui::Icon::Error);
  return true;
}

bool WageTableService::save() {
  // If writing fails, the in-memory grid keeps the change and only the message tells the user.
  if (writeWageFile(path_, grid_)) return true;
  prompt_.message(kCannotSaveWageFile, kErrorTitle, ui::Icon::Error);
  return false;
}

void WageTableService::recomputeColumnTotal(int column) {
  const int totalsRow = grid_.rows();
  double sum = 0;
  // The heading and totals rows are left out of the sum, and non-numbers count as 0: "100", "",
  // "abc", "50.5" give "150.50".
  for (int row = 2; row < totalsRow; ++row) sum += numberOf(grid_.cell(row, column)).value_or(0);
  grid_.setCell(totalsRow, column, twoDecimals(sum));
}

void WageTableService::recomputeAllTotals() {
  // This runs through the last column too, so the grand total column also gets a column total.
  for (int column = 2; column <= grid_.columns(); ++column) recomputeColumnTotal(column);
}

WageTableService::EditResult WageTableService::editCell(int row, int column, const QString& text,
                                                        const FormulaSource& formulas) {
  EditResult result;
  // Cells outside the grid, a backup, or no open table all give a result with every flag false.
  if (refuseIfReadOnly() || !grid_.contains(row, column)) return result;
  const int totalsRow = grid_.rows();
  if (row == totalsRow) {
    // The totals row is computed; a typed value would be overwritten unseen.
    prompt_.message(QStringLiteral("抱歉！“合计：”一行由系统计算，不能修改！"), kErrorTitle, ui::Icon::Error);
    return result;
  }
  // From here on the edit counts as accepted, even when the typed amount ends up clearing the
  // cell.
  result.accepted = true;
  if (row == 1 || column == 1) {
    // The label names the field in any refusal message: the heading row uses the item-name label,
    // and a name cell uses its column's heading.
    const QString label = row == 1 ? QStringLiteral("工资项目名称") : grid_.cell(1, column);
    if (!ui::checkStorable(prompt_, {{label, text}})) {
      result.accepted = false;
      return result;
    }
    // Headings and names are texts; they are written at once so that a name
    // typed just before closing is not lost.
    grid_.setCell(row, column, text);
    result.saved = save();
    return result;
  }

  const auto value = numberOf(text);
  // Zero, negatives, and anything at or below 0.0000001 all empty the cell.
  if (!value || *value <= kSmallestAmount)
    grid_.setCell(row, column, QString());  // cleared, and the totals follow
  else
    grid_.setCell(row, column, column >= kFirstFixedColumn ? twoDecimals(*value) : text.trimmed());

  recomputeColumnTotal(column);
  applyFormulas(row, formulas, result);
  result.saved = save();
  return result;
}

void WageTableService::applyFormulas(int row, const FormulaSource& formulas, EditResult& result) {
  const int columns = grid_.columns();
  QString rules[3];
  std::optional<WageFormula> parsed[3];
  QList<int> targets;  // each target column once, so a refined subtotal is not counted twice
  for (int i = 0; i < 3; ++i) {
    rules[i] = formulas ? formulas(i + 1).trimmed() : QString();
    if (rules[i].isEmpty()) continue;
    parsed[i] = parseWageFormula(rules[i], columns);
    if (parsed[i] && !targets.contains(parsed[i]->target)) targets.append(parsed[i]->target);
  }

  // Without formula 1, neither formula 2 nor 3 is evaluated.
  if (rules[0].isEmpty()) {
    prompt_.message(kNoFormulaYet);
    result.wantsItemEditor = true;
  } else {
    for (int i = 0; i < 3; ++i) {
      if (rules[i].isEmpty()) continue;
      if (!parsed[i]) {
        prompt_.message(kMalformedFormula, kErrorTitle, ui::Icon::Error);
        continue;
      }
      // The row is read at this point, so a later formula can use the target a previous formula
      // has just filled.
      const FormulaResult value = evaluateFormula(substituteRow(*parsed[i], grid_, row));
      if (!value.ok) {
        prompt_.message(value.message, kErrorTitle, ui::Icon::Error);
        continue;
      }
      grid_.setCell(row, parsed[i]->target, value.value);
      double grandTotal = 0;
      for (int target : targets) grandTotal += numberOf(grid_.cell(row, target)).value_or(0);
      // The grand total sums only the target columns. For example, targets 8 and 12 holding 300.00
      // and 50.00 set the last column to "350.00".
      grid_.setCell(row, columns, twoDecimals(grandTotal));
    }
  }

  // These column totals are recomputed even when no formula was evaluated.
  for (int target : targets) recomputeColumnTotal(target);
  recomputeColumnTotal(columns);
}

bool WageTableService::insertRow(int row) {
  if (refuseIfReadOnly()) return false;
  // The clamp keeps the new row below the heading and no further down than the totals row's
  // position.
  grid_.insertRow(std::clamp(row, 2, grid_.rows()));
  return save();
}

bool WageTableService::deleteRow(int row) {
  if (refuseIfReadOnly() || !grid_.contains(row, 1)) return false;
  if (row == grid_.rows()) {
    prompt_.message(QStringLiteral("抱歉！您不能删除“合计：”的资料！"), kErrorTitle, ui::Icon::Error);
    return false;
  }
  if (row == 1) {
    prompt_.message(QStringLiteral("抱歉！您不能删除工资项目名称一行！"), kErrorTitle, ui::Icon::Error);
    return false;
  }
  const QString name = grid_.cell(row, 1);
  // Confirmation is asked only when the row has a name; an unnamed row is removed without asking.
  if (!name.trimmed().isEmpty() &&
      !prompt_.askOkCancel(QStringLiteral("您确认要删除%1的工资资料吗？").arg(name), QStringLiteral("询问"),
                           ui::Icon::Question))
    return false;
  grid_.removeRow(row);
  // Removing a row changes every column's sum, so all totals are recomputed.
  recomputeAllTotals();
  return save();
}

bool WageTableService::addItemColumn() {
  if (refuseIfReadOnly() || grid_.columns() >= kMaxWageColumns) return false;
  // After this insert the new column sits at columns() - 2, just before the last two columns, and
  // that is the column whose total is set.
  grid_.insertColumn(grid_.columns() - 1);
  recomputeColumnTotal(grid_.columns() - 2);
  return save();
}

bool WageTableService::removeLastItemColumn() {
  if (refuseIfReadOnly() || grid_.columns() <= kMinWageColumns) return false;
  const int column = grid_.columns() - 2;
  bool holdsAmounts = false;
  // Only staff rows are checked for amounts; the totals row is ignored.
  for (int row = 2; row < grid_.rows() && !holdsAmounts; ++row)
    holdsAmounts = !grid_.cell(row, column).trimmed().isEmpty();
  if (holdsAmounts &&
      !prompt_.askOkCancel(QStringLiteral("“%1”一栏还有工资数据，您确认要删除这一栏吗？").arg(grid_.cell(1, column)),
                           QStringLiteral("询问"), ui::Icon::Question))
    return false;
  grid_.removeColumn(column);
  return save();
}

bool WageTableService::setItemNames(const QStringList& names) {
  if (refuseIfReadOnly()) return false;
  QList<ui::TextField> fields;
  for (const QString& name : names) fields.append({QStringLiteral("工资项目名称"), name});
  // All names are checked before any heading changes, so one refused name changes nothing.
  if (!ui::checkStorable(prompt_, fields)) return false;
  // Names fill headings 2 to columns - 2 in order. Extra names are ignored, and headings beyond
  // the list keep their old text.
  for (int column = 2; column <= grid_.columns() - 2 && column - 2 < names.size(); ++column)
    grid_.setCell(1, column, names.at(column - 2));
  return save();
}

}  // namespace sa::staff
