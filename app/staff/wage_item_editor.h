#pragma once
// The item editor of a wage table: its title with year and month, the names
// of the wage items and the three subtotal formulas.
#include <QDialog>
#include <QStringList>

#include "app/staff/wage_formula_service.h"
#include "app/staff/wage_table_service.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sa::staff {

class WageItemEditor : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kItemBoxes = kMaxWageColumns - 3;

  // `shownTitle` is the title the page shows now; `configIni` receives the
  // new one under [Wages].
  WageItemEditor(WageTableService& table, WageFormulaService& formulas, ui::Prompt& prompt,
                 const QString& shownTitle, const QString& configIni, QWidget* parent = nullptr);

  // After "确 定": the title as stored and shown, and the date label's text.
  QString storedTitle() const { return storedTitle_; }
  QString dateText() const { return dateText_; }

  // The help on writing formulas, with this table's item names.
  static QString formulaHelp(const WageGrid& grid);

  // "编辑公式", "保存公式", "确 定".
  void unlockFormulas();
  bool saveFormulas();
  bool confirm();

 private:
  WageTableService& table_;
  WageFormulaService& formulas_;
  ui::Prompt& prompt_;
  QString configIni_;
  QLineEdit* title_ = nullptr;
  QComboBox* year_ = nullptr;
  QComboBox* month_ = nullptr;
  QList<QLineEdit*> items_;
  QList<QLineEdit*> rules_;
  QLabel* hint_ = nullptr;
  QPushButton* saveRules_ = nullptr;
  QString storedTitle_;
  QString dateText_;
};

}  // namespace sa::staff
