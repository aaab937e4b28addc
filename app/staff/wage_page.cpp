/*
 * Shows one wage table held by a WageTableService in an editable QTableWidget, with a title, a
 * month label, a table chooser, a backup month field, and print and export buttons. Opening a live
 * table or a backup goes through showOpened, which sets the labels and check marks and then calls
 * refresh. Each cell edit is passed to the service's editCell, and the whole grid is then redrawn
 * from the service's grid; the filling_ flag keeps that redraw from reaching cellEdited again.
 * Service rows and columns start at 1 and widget ones at 0, so every call between them shifts by
 * one. The free functions turn a WageGrid into a workbook or a printable TextGrid.
 */
#include "app/staff/wage_page.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
// The staff library's CMake target does not link Qt Print Support itself; the
// programs that use this page do.
#include <QtPrintSupport/QPrinter>

#include "app/staff/wage_item_editor.h"
#include "app/ui/grid_printing.h"
#include "common/ini_file.h"
#include "common/xlsx_writer.h"

namespace sa::staff {

namespace {

// Sent to the main window through onStatus as status parts 2 and 3.
const QString kStateText = QStringLiteral("    当前状态：教员工资管理");
const QString kHintText = QStringLiteral("    提示：移动方格光标直接键入修改内容，单击右键可弹出操作菜单！");
const QString kBackupHintText = QStringLiteral("    提示：备份的旧表只能查看，不能修改！");

// Backgrounds that refresh gives the heading row, the totals row and the last column.
const QColor kHeaderColour(214, 230, 248);
const QColor kTotalsColour(255, 246, 200);
const QColor kGrandTotalColour(232, 245, 228);

}  // namespace

// ---------------------------------------------------------------- export, print

bool writeWageWorkbook(const QString& path, const QString& sheetName, const WageGrid& grid, QString* error) {
  QStringList headings;
  // Row 1 supplies the headings; rows 2 to the end, the totals row included, become data rows.
  for (int c = 1; c <= grid.columns(); ++c) headings << grid.cell(1, c);
  QVector<xlsx::Row> rows;
  for (int r = 2; r <= grid.rows(); ++r) {
    xlsx::Row row;
    for (int c = 1; c <= grid.columns(); ++c) {
      const QString text = grid.cell(r, c).trimmed();
      bool number = false;
      const double value = text.toDouble(&number);
      // An empty cell stays empty. Column 1 always stays text, so a name made of digits is never
      // turned into a number. From column 2 on, a trimmed text such as " 12.50 " becomes the
      // number 12.5. Any other text is written untrimmed, as it stands in the grid.
      if (text.isEmpty())
        row << xlsx::Cell{};
      else if (c > 1 && number)
        row << xlsx::Cell{value};
      else
        row << xlsx::Cell{grid.cell(r, c)};
    }
    rows << row;
  }
  return xlsx::writeWorkbook(path, sheetName, headings, rows, error);
}

ui::TextGrid wageTextGrid(const QString& title, const WageGrid& grid) {
  ui::TextGrid out;
  out.title = title;
  for (int c = 1; c <= grid.columns(); ++c) out.headings << grid.cell(1, c);
  for (int r = 2; r <= grid.rows(); ++r) {
    QStringList row;
    for (int c = 1; c <= grid.columns(); ++c) row << grid.cell(r, c);
    out.rows << row;
  }
  // Amounts stand against the right edge; names are centred.
  out.alignRight = [](int, int column) { return column > 0; };
  return out;
}

void printWageGrid(QPrinter* printer, const QString& title, const WageGrid& grid) {
  ui::printTextGrid(printer, wageTextGrid(title, grid));
}

// ---------------------------------------------------------------- the page

WagePage::WagePage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent),
      state_(state),
      prompt_(prompt),
      table_(prompt),
      formulas_(state.db, state.usersDatPath(), prompt) {
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("工资表标题标签"));
  QFont big = title_->font();
  // The title is shown in bold at one and a half times the label's default point size.
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  title_->setFont(big);
  title_->setAlignment(Qt::AlignCenter);
  date_ = new QLabel(this);
  date_->setObjectName(QStringLiteral("工资日期标签"));
  // Room for the longest month text, so a crowded row never clips it.
  date_->setMinimumWidth(date_->fontMetrics().horizontalAdvance(QStringLiteral("0000年00月份")) + 8);

  tables_ = new QComboBox(this);
  tables_->setObjectName(QStringLiteral("工资表组合框"));
  for (int n = 1; n <= kWageTableCount; ++n) tables_->addItem(wageTableName(n));
  // The index from activated starts at 0, so table n is index n - 1.
  connect(tables_, &QComboBox::activated, this, [this](int index) {
    if (onTableChosen)
      onTableChosen(index + 1);
    else
      openTable(index + 1);
  });
  auto* settings = new QPushButton(QStringLiteral("设  置"), this);
  settings->setObjectName(QStringLiteral("工资设置按钮"));
  connect(settings, &QPushButton::clicked, this, &WagePage::openItemEditor);
  backupMonth_ = new QLineEdit(this);
  backupMonth_->setObjectName(QStringLiteral("编辑框_工资备份文件夹"));
  backupMonth_->setPlaceholderText(QStringLiteral("备份时间，如 2010_9"));
  backupMonth_->setMaximumWidth(150);
  auto* openOld = new QPushButton(QStringLiteral("打开旧表"), this);
  openOld->setObjectName(QStringLiteral("打开旧表按钮"));
  connect(openOld, &QPushButton::clicked, this, &WagePage::openBackup);
  connect(backupMonth_, &QLineEdit::returnPressed, this, &WagePage::openBackup);
  auto* print = new QPushButton(QStringLiteral("打印预览"), this);
  print->setObjectName(QStringLiteral("工资打印按钮"));
  connect(print, &QPushButton::clicked, this, &WagePage::printPreview);
  auto* exportButton = new QPushButton(QStringLiteral("导出Excel"), this);
  exportButton->setObjectName(QStringLiteral("工资导出按钮"));
  connect(exportButton, &QPushButton::clicked, this, &WagePage::exportWorkbook);

  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("工资表格"));
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->horizontalHeader()->setDefaultSectionSize(86);
  grid_->verticalHeader()->setDefaultSectionSize(26);
  connect(grid_, &QTableWidget::cellChanged, this, &WagePage::cellEdited);
  // Right-clicking first moves the current cell to the item under the pointer, so the row
  // operations act on that row.
  connect(grid_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // The menu works on the row under the pointer.
    if (QTableWidgetItem* item = grid_->itemAt(pos)) grid_->setCurrentItem(item);
    // The menu is shown only while a table is open, and it is whichever menu setPopupMenu last
    // set.
    if (popup_ && table_.isOpen()) popup_->exec(grid_->viewport()->mapToGlobal(pos));
  });

  ownPopup_ = new QMenu(QStringLiteral("工资"), this);
  ownPopup_->setObjectName(QStringLiteral("工资"));
  // Each caption is also used as the action's object name.
  const std::pair<const char*, void (WagePage::*)()> actions[] = {
      {"添加一行", &WagePage::addRow},       {"添加一列", &WagePage::addColumn},
      {"删除一行", &WagePage::deleteRow},    {"删除一列", &WagePage::removeColumn},
      {"标题设置  ", &WagePage::openItemEditor},
  };
  for (const auto& [caption, slot] : actions) {
    QAction* a = ownPopup_->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(caption));
    connect(a, &QAction::triggered, this, slot);
  }
  ownPopup_->addSeparator();
  for (int n = 1; n <= kWageTableCount; ++n) {
    // Every caption but the last gets two trailing spaces. markTable trims the object name before
    // comparing, so this padding never stops a match.
    const QString caption = wageTableName(n) + (n < kWageTableCount ? QStringLiteral("  ") : QString());
    QAction* a = ownPopup_->addAction(caption);
    a->setObjectName(caption);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, n] {
      if (onTableChosen)
        onTableChosen(n);
      else
        openTable(n);
    });
  }
  // popup_ may later be replaced through setPopupMenu, but markTable always works on ownPopup_.
  popup_ = ownPopup_;

  auto* top = new QHBoxLayout;
  top->addWidget(date_);
  top->addStretch(1);
  top->addWidget(new QLabel(QStringLiteral("工资表："), this));
  top->addWidget(tables_);
  top->addWidget(settings);
  top->addSpacing(16);
  top->addWidget(new QLabel(QStringLiteral("备份时间："), this));
  top->addWidget(backupMonth_);
  top->addWidget(openOld);
  top->addSpacing(16);
  top->addWidget(print);
  top->addWidget(exportButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(title_);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);

  // By default the editor runs as a modal dialog; openItemEditor reads its result once it returns.
  runEditor = [](WageItemEditor& editor) { editor.exec(); };
}

WagePage::~WagePage() = default;

QString WagePage::title() const { return title_->text(); }
QString WagePage::dateText() const { return date_->text(); }

bool WagePage::openTable(int tableNumber) {
  // If this fails, the service keeps whatever table was open before, and the page is left as it
  // was.
  if (!table_.openTable(state_.appDir, tableNumber)) return false;
  // The stored title comes from config.ini, section Wages, keyed by the table name; an empty value
  // falls back to the default title.
  const QString stored = IniFile(state_.configIniPath()).read(QStringLiteral("Wages"), wageTableName(tableNumber));
  showOpened(wageTableTitle(stored, state_.schoolName, tableNumber));
  return true;
}

bool WagePage::openBackup() {
  const QString month = backupMonth_->text().trimmed();
  // The table number comes from the chooser, but the title is always built from table one's stored
  // title.
  if (!table_.openBackup(state_.appDir, month, tables_->currentIndex() + 1)) return false;
  const QString storedOne = IniFile(state_.configIniPath()).read(QStringLiteral("Wages"), wageTableName(1));
  showOpened(backupWageTableTitle(storedOne, state_.schoolName, month));
  return true;
}

void WagePage::showOpened(const QString& title) {
  // The users data path is read from the application state again each time a table is opened.
  formulas_.setUsersDatPath(state_.usersDatPath());
  title_->setText(title);
  // The month label always shows today's month, even for a backup.
  date_->setText(wageMonthLabel(QDate::currentDate()));
  tables_->setCurrentIndex(table_.tableNumber() - 1);
  // For a backup this passes 0; wageTableName(0) is empty and matches no caption, so every check
  // mark is cleared.
  markTable(table_.isReadOnly() ? 0 : table_.tableNumber());
  refresh();
  // Widget cell (1, 1) is service row 2, column 2: the first staff row's first amount.
  grid_->setCurrentCell(1, 1);
  grid_->setFocus();
  if (onStatus) {
    onStatus(2, kStateText);
    onStatus(3, table_.isReadOnly() ? kBackupHintText : kHintText);
  }
}

void WagePage::markTable(int tableNumber) {
  for (QAction* a : ownPopup_->actions())
    if (a->isCheckable()) a->setChecked(a->objectName().trimmed() == wageTableName(tableNumber));
}

void WagePage::refresh() {
  const WageGrid& g = table_.grid();
  // While this is set, cellChanged signals caused by setText below are ignored in cellEdited.
  filling_ = true;
  // The current cell is saved here and restored after redrawing, clamped because the grid may have
  // shrunk.
  const int currentRow = grid_->currentRow();
  const int currentColumn = grid_->currentColumn();
  grid_->setRowCount(g.rows());
  grid_->setColumnCount(g.columns());
  // Column numbers in the heading: formulas name columns by number.
  QStringList numbers;
  for (int c = 1; c <= g.columns(); ++c) numbers << QString::number(c);
  grid_->setHorizontalHeaderLabels(numbers);
  // A backup gets no edit triggers at all; a live table can be edited by double-click, F2 or
  // simply typing.
  grid_->setEditTriggers(table_.isReadOnly() ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed);
  QFont bold = grid_->font();
  bold.setBold(true);
  for (int r = 1; r <= g.rows(); ++r) {
    for (int c = 1; c <= g.columns(); ++c) {
      // Items are reused: this runs inside the grid's own change signal, when
      // the edited item must stay alive.
      QTableWidgetItem* item = grid_->item(r - 1, c - 1);
      if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(r - 1, c - 1, item);
      }
      item->setText(g.cell(r, c));
      // Reused items keep their old flags, background and font, so all three are reset first. A
      // row can change role after an insert or a delete, for example when the totals row moves
      // down.
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
      item->setData(Qt::BackgroundRole, QVariant());
      item->setFont(grid_->font());
      const bool header = r == 1;
      const bool totals = r == g.rows();
      // The heading row and the name column are centred; every other cell is aligned right.
      item->setTextAlignment(Qt::AlignVCenter | (header || c == 1 ? Qt::AlignHCenter : Qt::AlignRight));
      if (header) {
        item->setBackground(kHeaderColour);
        item->setFont(bold);
      } else if (totals) {
        item->setBackground(kTotalsColour);
        item->setFont(bold);
        // Only the totals row is made read-only in the widget; the grand total column stays
        // editable.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      } else if (c == g.columns()) {
        item->setBackground(kGrandTotalColour);
      }
    }
  }
  grid_->setColumnWidth(0, 100);
  // With a current row of 5 and a grid now 5 rows long, the current cell moves to row 4.
  if (currentRow >= 0 && currentColumn >= 0)
    grid_->setCurrentCell(qMin(currentRow, g.rows() - 1), qMin(currentColumn, g.columns() - 1));
  filling_ = false;
}

void WagePage::cellEdited(int row, int column) {
  if (filling_ || !table_.isOpen()) return;
  // The service is called with the widget row and column plus one.
  const QString text = grid_->item(row, column) ? grid_->item(row, column)->text() : QString();
  const int index = table_.tableNumber() - 1;
  const auto result = table_.editCell(row + 1, column + 1, text,
                                      [this, index](int i) { return formulas_.formula(index, i); });
  // Whatever the service made of the entry (cleared, rounded, refused) is
  // what the grid shows.
  refresh();
  // wantsItemEditor is set when formula 1 is empty, so the user is taken straight to the editor to
  // set it.
  if (result.wantsItemEditor) openItemEditor();
}

void WagePage::addRow() {
  if (!table_.isOpen()) return;
  // This is the current row's service number. With no current row it is 0, which the qMax raises
  // to 2, just below the heading.
  const int row = grid_->currentRow() + 1;
  if (table_.insertRow(qMax(2, row))) refresh();
}

void WagePage::deleteRow() {
  if (!table_.isOpen() || grid_->currentRow() < 0) return;
  if (table_.deleteRow(grid_->currentRow() + 1)) refresh();
}

void WagePage::addColumn() {
  if (table_.isOpen() && table_.addItemColumn()) refresh();
}

void WagePage::removeColumn() {
  if (table_.isOpen() && table_.removeLastItemColumn()) refresh();
}

void WagePage::openItemEditor() {
  if (!table_.isOpen()) return;
  // The editor works directly on the page's table and formula services.
  WageItemEditor editor(table_, formulas_, prompt_, title_->text(), state_.configIniPath(), this);
  runEditor(editor);
  if (editor.result() == QDialog::Accepted) {
    // The labels change only if the editor was accepted, but the grid is redrawn either way,
    // because the editor may have changed columns or names.
    title_->setText(editor.storedTitle());
    date_->setText(editor.dateText());
  }
  refresh();
}

bool WagePage::exportWorkbook() {
  if (!table_.isOpen()) return false;
  const QString chosen = prompt_.saveFile(QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿|*.xlsx"),
                                          QStringLiteral("xlsx"), state_.appDir);
  if (chosen.isEmpty()) return false;
  // The message and the writer both use the path returned by xlsx::workbookPath, not the raw name
  // the user chose.
  const QString path = xlsx::workbookPath(chosen);
  QString error;
  // The sheet is named after the table, for example the name for table one.
  if (!writeWageWorkbook(path, wageTableName(table_.tableNumber()), table_.grid(), &error)) {
    prompt_.message(QStringLiteral("导出工资表失败！\r\n%1").arg(error), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  prompt_.message(QStringLiteral("工资表已导出到：\r\n%1").arg(path), QStringLiteral("提示"), ui::Icon::Information);
  return true;
}

void WagePage::print() {
  // The printed title is the label's current text, so a title changed in the editor is used.
  if (table_.isOpen()) ui::printTextGridWithDialog(this, wageTextGrid(title_->text(), table_.grid()));
}

void WagePage::printPreview() {
  if (table_.isOpen()) ui::previewTextGrid(this, wageTextGrid(title_->text(), table_.grid()));
}

}  // namespace sa::staff
