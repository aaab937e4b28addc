#pragma once
// The wage page of the main window: one of the five wage tables (or an older
// month's copy of one, for viewing) in a grid, with its title, month, the
// item editor, printing and export.
#include <QWidget>
#include <functional>
#include <memory>

#include "app/core/app_state.h"
#include "app/staff/wage_formula_service.h"
#include "app/staff/wage_table_service.h"
#include "app/ui/grid_printing.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPrinter;
class QPushButton;
class QTableWidget;

namespace sa::staff {

class WageItemEditor;

// The grid as a workbook: row 1 as the headings, amounts as numbers.
bool writeWageWorkbook(const QString& path, const QString& sheetName, const WageGrid& grid, QString* error = nullptr);
// The grid as a table to print: row 1 the headings, names centred, amounts
// against the right edge.
ui::TextGrid wageTextGrid(const QString& title, const WageGrid& grid);
// The grid on as many pages of `printer` as its rows need, the title on each.
void printWageGrid(QPrinter* printer, const QString& title, const WageGrid& grid);

class WagePage : public QWidget {
  Q_OBJECT
 public:
  WagePage(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  ~WagePage() override;

  // Opens live table n (1 .. 5); the caller has tested the level.
  bool openTable(int tableNumber);
  // "打开旧表": the month in `编辑框_工资备份文件夹`, the table in `工资表组合框`.
  bool openBackup();

  // The pop-up menu's work on the current cell's row.
  void addRow();
  void deleteRow();
  void addColumn();
  void removeColumn();
  // "标题设置" and "设  置".
  void openItemEditor();
  // Asks for a file and writes the table as a workbook.
  bool exportWorkbook();
  void printPreview();
  // Straight to a printer the user picks.
  void print();

  WageTableService& table() { return table_; }
  WageFormulaService& formulas() { return formulas_; }
  QString title() const;
  QString dateText() const;
  QMenu* popupMenu() const { return popup_; }
  // The right-click menu: the page's own, or the main window's "工资".
  void setPopupMenu(QMenu* menu) { popup_ = menu; }

  // Status field texts (2: state, 3: hint) for the main window.
  std::function<void(int part, const QString& text)> onStatus;
  // A table chosen in `工资表组合框`; the main window routes it through its
  // menu item (level test, check mark). Unset: the page opens it itself.
  std::function<void(int tableNumber)> onTableChosen;
  // Shows the item editor; tests drive it without a modal loop.
  std::function<void(WageItemEditor& editor)> runEditor;

 private:
  void refresh();
  void cellEdited(int row, int column);
  void showOpened(const QString& title);
  void markTable(int tableNumber);

  core::AppState& state_;
  ui::Prompt& prompt_;
  WageTableService table_;
  WageFormulaService formulas_;
  QLabel* title_ = nullptr;
  QLabel* date_ = nullptr;
  QComboBox* tables_ = nullptr;
  QLineEdit* backupMonth_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QMenu* popup_ = nullptr;
  QMenu* ownPopup_ = nullptr;
  bool filling_ = false;
};

}  // namespace sa::staff
