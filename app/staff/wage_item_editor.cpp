/*
 * A dialog that edits one wage table's title, its item names and its three subtotal formulas. The
 * constructor builds the widgets from the open table's grid and the formulas in force. The
 * formulas stay read-only until unlockFormulas, and saveFormulas checks and stores them through
 * WageFormulaService on its own. confirm, run by the OK button before accept, hands the item names
 * to WageTableService and writes the title to config.ini; storedTitle and dateText are set only
 * when the names are accepted.
 */
#include "app/staff/wage_item_editor.h"

#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "common/ini_file.h"

namespace sa::staff {

namespace {
// Indexed by formula number minus one, for the form labels and in error messages.
const char* const kFormulaCaptions[] = {"小计计算公式一", "小计计算公式二", "小计计算公式三"};
}  // namespace

// Spells out the sample with this table's header row: columns 5 and 2 summed, divided by the sum
// of columns 3 and 4; a column the grid lacks gives an empty name.
QString WageItemEditor::formulaHelp(const WageGrid& grid) {
  return QStringLiteral(
             "    至少一条计算公式，编号在先的公式先运算，在\r\n后的后运算，计算项目写在“| |”中间,计算符号只\r\n"
             "能是“()+ - * /”。\r\n如：(|6|=|5|+|2|)/(|3|+|4|)\r\n(") +
         grid.cell(1, 5) + QStringLiteral(" + ") + grid.cell(1, 2) + QStringLiteral(")除以(") + grid.cell(1, 3) +
         QStringLiteral(" + ") + grid.cell(1, 4) + QStringLiteral(")。\r\n总计有系统自动结算。");
}

WageItemEditor::WageItemEditor(WageTableService& table, WageFormulaService& formulas, ui::Prompt& prompt,
                               const QString& shownTitle, const QString& configIni, QWidget* parent)
    : QDialog(parent), table_(table), formulas_(formulas), prompt_(prompt), configIni_(configIni) {
  const WageGrid& grid = table.grid();
  setWindowTitle(QStringLiteral("设置修改 %1 的工资项目名称").arg(wageTableName(table.tableNumber())));

  auto* caption = new QLabel(QStringLiteral("设置修改工资项目名称及编辑计算公式"), this);
  caption->setObjectName(QStringLiteral("工资项目标题标签"));
  QFont big = caption->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  caption->setFont(big);
  caption->setAlignment(Qt::AlignCenter);

  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("工资表标题编辑框"));
  // Shown as stored; "确 定" drops the old year-month prefix.
  title_->setText(shownTitle);
  const QDate today = QDate::currentDate();
  year_ = new QComboBox(this);
  year_->setObjectName(QStringLiteral("年份组合框"));
  // Ten years, from four before the current year to five after, so index 4 selects the current
  // year; the month index is the month minus one.
  for (int y = today.year() - 4; y <= today.year() + 5; ++y) year_->addItem(QStringLiteral("%1年").arg(y));
  year_->setCurrentIndex(4);
  month_ = new QComboBox(this);
  month_->setObjectName(QStringLiteral("月份组合框"));
  for (int m = 1; m <= 12; ++m) month_->addItem(QStringLiteral("%1月份").arg(m));
  month_->setCurrentIndex(today.month() - 1);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(new QLabel(QStringLiteral("标题："), this));
  titleRow->addWidget(title_, 1);
  titleRow->addWidget(year_);
  titleRow->addWidget(month_);

  // Item n is column n+1 of the grid; the column number is what formulas use.
  auto* itemBox = new QGroupBox(QStringLiteral("工资项目名称（括号内为栏号）"), this);
  auto* itemGrid = new QGridLayout(itemBox);
  // Besides the items, the grid holds the name column and the two stored columns at the end, so a
  // 10-column grid shows 7 item boxes for columns 2 to 8.
  const int shown = qMax(0, grid.columns() - 3);
  // All kItemBoxes edits are built but only the first `shown` are visible, and confirm reads only
  // those.
  for (int i = 1; i <= kItemBoxes; ++i) {
    auto* label = new QLabel(QStringLiteral("项目%1(%2)").arg(i).arg(i + 1), itemBox);
    auto* edit = new QLineEdit(grid.cell(1, i + 1), itemBox);
    edit->setObjectName(QStringLiteral("工资项目编辑框%1").arg(i));
    // Five label-edit pairs per layout row: item 7 goes to row 1, its label in layout column 2 and
    // its edit in column 3.
    const int row = (i - 1) / 5;
    const int col = (i - 1) % 5;
    itemGrid->addWidget(label, row, col * 2);
    itemGrid->addWidget(edit, row, col * 2 + 1);
    label->setVisible(i <= shown);
    edit->setVisible(i <= shown);
    items_ << edit;
  }

  auto* ruleBox = new QGroupBox(QStringLiteral("计算公式"), this);
  auto* ruleForm = new QFormLayout(ruleBox);
  // The service takes a 0-based index, while tableNumber counts from 1.
  const QStringList stored = formulas.formulas(table.tableNumber() - 1);
  for (int i = 1; i <= kWageFormulaCount; ++i) {
    auto* edit = new QLineEdit(stored.value(i - 1), ruleBox);
    edit->setObjectName(QStringLiteral("公式编辑框%1").arg(i));
    // Read-only until 编辑公式 unlocks the fields; the save button starts disabled for the same
    // reason.
    edit->setReadOnly(true);
    ruleForm->addRow(QString::fromUtf8(kFormulaCaptions[i - 1]) + QStringLiteral("："), edit);
    rules_ << edit;
  }
  // The help text uses \r\n line breaks, which are turned into \n for the label.
  auto* help = new QLabel(QString(formulaHelp(grid)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), ruleBox);
  help->setObjectName(QStringLiteral("公式说明标签"));
  help->setWordWrap(true);
  ruleForm->addRow(help);

  hint_ = new QLabel(this);
  hint_->setObjectName(QStringLiteral("公式提示标签"));
  auto* editRules = new QPushButton(QStringLiteral("编辑公式"), this);
  editRules->setObjectName(QStringLiteral("编辑公式按钮"));
  saveRules_ = new QPushButton(QStringLiteral("保存公式"), this);
  saveRules_->setObjectName(QStringLiteral("保存公式按钮"));
  saveRules_->setEnabled(false);
  auto* ok = new QPushButton(QStringLiteral("确 定"), this);
  ok->setObjectName(QStringLiteral("确定按钮"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
  cancel->setObjectName(QStringLiteral("取消按钮"));
  connect(editRules, &QPushButton::clicked, this, &WageItemEditor::unlockFormulas);
  connect(saveRules_, &QPushButton::clicked, this, &WageItemEditor::saveFormulas);
  // The dialog closes only when confirm returns true; a refusal leaves it open.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (confirm()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(hint_, 1);
  buttons->addWidget(editRules);
  buttons->addWidget(saveRules_);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addLayout(titleRow);
  layout->addWidget(itemBox);
  layout->addWidget(ruleBox);
  layout->addLayout(buttons);
  resize(860, 560);
}

void WageItemEditor::unlockFormulas() {
  for (QLineEdit* e : rules_) e->setReadOnly(false);
  saveRules_->setEnabled(true);
  // rules_ holds kWageFormulaCount edits, so first() always exists.
  rules_.first()->setFocus();
}

bool WageItemEditor::saveFormulas() {
  QStringList rules;
  const int columns = table_.grid().columns();
  // Each rule is checked against the grid's current column count; the first bad one stops the save
  // before anything is written and gets the focus. Empty rules pass and are stored blank.
  for (int i = 0; i < rules_.size(); ++i) {
    const QString rule = rules_[i]->text().trimmed();
    // A rule that names no wage column would only fail at every entry later.
    if (!rule.isEmpty() && !parseWageFormula(rule, columns)) {
      prompt_.message(QString::fromUtf8(kFormulaCaptions[i]) + QStringLiteral("：") + kMalformedFormula,
                      QStringLiteral("错误"), ui::Icon::Error);
      rules_[i]->setFocus();
      return false;
    }
    rules << rule;
  }
  const auto result = formulas_.save(table_.tableNumber() - 1, rules);
  if (result.local && result.server) {
    hint_->setText(kFormulasSent);
    QToolTip::showText(saveRules_->mapToGlobal(QPoint(0, 0)), kFormulasSent, saveRules_);
  } else {
    hint_->setText(result.local ? kFormulasOnlyLocal : kFormulasNotSavedLocally);
  }
  // After a local save the fields lock again and the save button is disabled; if even the local
  // save failed, both stay open so the user can retry.
  for (QLineEdit* e : rules_) e->setReadOnly(result.local);
  saveRules_->setEnabled(!result.local);
  return result.local;
}

bool WageItemEditor::confirm() {
  QStringList names;
  // The same count as the visible boxes, so the names match columns 2 to columns-2.
  const int count = qMax(0, table_.grid().columns() - 3);
  for (int i = 0; i < count; ++i) names << items_[i]->text().trimmed();
  // The names first: a backup copy refuses them, and its title must not
  // replace the live table's title either.
  if (!table_.setItemNames(names)) return false;
  storedTitle_ = storedWageTitle(year_->currentText(), month_->currentText(), title_->text().trimmed());
  // The two combo texts joined as shown, e.g. the year entry followed by "9月份".
  dateText_ = year_->currentText() + month_->currentText();
  // A failed config write is only reported; the names are already saved, so confirm still returns
  // true.
  if (!IniFile(configIni_).write(QStringLiteral("Wages"), wageTableName(table_.tableNumber()), storedTitle_))
    prompt_.message(QStringLiteral("不能把工资表标题写入config.ini！"), QStringLiteral("错误"), ui::Icon::Error);
  return true;
}

}  // namespace sa::staff
