/*
 * The dialog lists the tables from viewerTables, shows the rows of the one chosen, and aims
 * emptying and exporting at current_, which showTable sets whenever it finds the table in a
 * freshly read list. Running a statement takes whatever text the entry box holds, which showTable
 * fills with the table name. While busy, the list and buttons are disabled and the dialog refuses
 * to close, so a load or export runs to its end.
 */
#include "app/maintenance/database_viewer_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/core/levels.h"
#include "app/maintenance/database_viewer_service.h"
#include "app/ui/named.h"
#include "common/xlsx_writer.h"

namespace sa::maintenance {

DatabaseViewerWindow::DatabaseViewerWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("系统数据库察看"));
  setWindowTitle(QStringLiteral("系统数据库察看"));
  listFrame_ = ui::named(new QGroupBox(QStringLiteral("数据库列表（0个）"), this), "分组框1");
  tables_ = ui::named(new QListWidget(listFrame_), "列表框1");
  auto* listLayout = new QVBoxLayout(listFrame_);
  listLayout->addWidget(tables_);
  listFrame_->setFixedWidth(200);
  auto* rowFrame = ui::named(new QGroupBox(QStringLiteral("数据表内容"), this), "分组框2");
  rows_ = ui::named(new QTableWidget(rowFrame), "超级列表框1");
  rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_->verticalHeader()->setDefaultSectionSize(22);
  auto* rowLayout = new QVBoxLayout(rowFrame);
  rowLayout->addWidget(rows_);

  statement_ = ui::named(new QLineEdit(this), "执行语句编辑框");
  auto* run = ui::named(new QPushButton(QStringLiteral("执行语句"), this), "执行语句按钮");
  auto* empty = ui::named(new QPushButton(QStringLiteral("清空数据"), this), "按钮2");
  auto* exportButton = ui::named(new QPushButton(QStringLiteral("导出数据"), this), "按钮3");
  auto* close = ui::named(new QPushButton(QStringLiteral("关闭窗口"), this), "按钮1");
  buttons_ = {run, empty, exportButton, close};
  // With no button auto-default, Enter in the statement box presses neither 执行语句 nor 清空数据.
  for (QPushButton* b : buttons_) b->setAutoDefault(false);
  connect(run, &QPushButton::clicked, this, &DatabaseViewerWindow::runStatement);
  connect(empty, &QPushButton::clicked, this, &DatabaseViewerWindow::emptyChosen);
  connect(exportButton, &QPushButton::clicked, this, &DatabaseViewerWindow::exportChosen);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(tables_, &QListWidget::currentTextChanged, this, &DatabaseViewerWindow::showTable);

  auto* statusBar = ui::named(new QWidget(this), "状态条1");
  auto* statusLayout = new QHBoxLayout(statusBar);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  // Three panels: 0 and 1 hold the load result and hint, 2 names the table being viewed.
  for (QLabel*& l : status_) {
    l = new QLabel(statusBar);
    l->setFrameShape(QFrame::StyledPanel);
    statusLayout->addWidget(l, 1);
  }
  progress_ = ui::named(new QProgressBar(statusBar), "进度条1");
  progress_->hide();
  statusLayout->addWidget(progress_, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(listFrame_);
  top->addWidget(rowFrame, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(statement_, 1);
  for (QPushButton* b : buttons_) bottom->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);
  layout->addWidget(statusBar);
  resize(800, 600);
}

// The override cursor is pushed and popped once per call, so every setBusy(true) must be matched
// by setBusy(false) or the wait cursor stays.
void DatabaseViewerWindow::setBusy(bool on) {
  busy_ = on;
  tables_->setEnabled(!on);
  for (QPushButton* b : buttons_) b->setEnabled(!on);
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void DatabaseViewerWindow::loadTables() {
  tables_->clear();
  const std::optional<QStringList> names = viewerTables(state_.db);
  if (!names) {
    prompt_.message(QStringLiteral("取数据表名称列表失败！"), QStringLiteral("提示"), ui::Icon::Exclamation);
    return;
  }
  listFrame_->setTitle(QStringLiteral("数据库列表（%1个）").arg(names->size()));
  // Selecting would load the first table's rows at once; the user chooses.
  const QSignalBlocker quiet(tables_);
  tables_->addItems(*names);
  // Nothing selected means the first click on any row, the top one included, changes the current
  // text and loads that table.
  tables_->setCurrentRow(-1);
  status_[0]->setText(QStringLiteral("读取数据库表成功"));
  status_[1]->setText(QStringLiteral("需要修改请开启相关功能窗口 "));
}

void DatabaseViewerWindow::showTable(const QString& table) {
  const std::optional<QStringList> names = viewerTables(state_.db);
  // A table dropped meanwhile on another workstation: nothing to show.
  if (table.isEmpty() || !names || !names->contains(table)) return;
  // current_ is set before the rows are read, so a failed read still leaves emptying and exporting
  // aimed at this table.
  current_ = table;
  statement_->setText(table);
  status_[2]->clear();
  setBusy(true);
  rows_->clear();
  rows_->setRowCount(0);
  const std::optional<TableRows> rows = viewerRows(state_.db, table);
  if (!rows) {
    setBusy(false);
    prompt_.message(QStringLiteral("执行SQL语句失败"), QStringLiteral("错误提示"), ui::Icon::Exclamation);
    return;
  }
  rows_->setColumnCount(int(rows->fields.size()));
  rows_->setHorizontalHeaderLabels(rows->fields);
  rows_->setRowCount(int(rows->rows.size()));
  progress_->setRange(0, int(rows->rows.size()));
  progress_->show();
  for (int r = 0; r < rows->rows.size(); ++r) {
    const QStringList& row = rows->rows[r];
    for (int c = 0; c < row.size(); ++c)
      if (!row[c].isEmpty()) rows_->setItem(r, c, new QTableWidgetItem(row[c]));
    // Every 200 rows (at 0, 200, 400 ...) the bar moves and pending paint events run, user input
    // excluded so no click is handled mid-load.
    if (r % 200 == 0) {
      progress_->setValue(r);
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  }
  progress_->hide();
  setBusy(false);
  status_[2]->setText(QStringLiteral("你现在看的是<<") + table + QStringLiteral(">>"));
}

void DatabaseViewerWindow::emptyChosen() {
  if (current_.isEmpty()) {
    prompt_.message(QStringLiteral("  请选择需要清空的数据表"), QStringLiteral("提 示"));
    return;
  }
  if (!prompt_.askYesNo(QStringLiteral("  你确定要清空表格《") + current_ + QStringLiteral("》的数据吗？"),
                        QStringLiteral("询问")))
    return;
  // The level is checked on the server after the question, so an account lowered meanwhile is
  // refused even with this window still open.
  if (!stillTopLevel(state_)) {
    prompt_.message(core::refusalMessage());
    return;
  }
  if (!emptyTable(state_.db, current_)) {
    prompt_.message(QStringLiteral("清空数据表《") + current_ + QStringLiteral("》失败！"), QStringLiteral("错误提示"),
                    ui::Icon::Error);
    return;
  }
  // Reloading shows the table now empty and resets the status panel.
  showTable(current_);
}

void DatabaseViewerWindow::runStatement() {
  if (!prompt_.askYesNo(QStringLiteral("   这个功能只有高级数据库管理员才可以使用。\r\n  你确实要执行这条语句吗？"),
                        QStringLiteral("询问")))
    return;
  if (!stillTopLevel(state_)) {
    prompt_.message(core::refusalMessage());
    return;
  }
  const QString sql = statement_->text();
  // A statement that returns rows counts as run: its rows are not shown.
  if (state_.db.query(sql))
    prompt_.message(QStringLiteral("执行成功！请刷新。"), QStringLiteral("信息"), ui::Icon::Information);
  else
    prompt_.message(QStringLiteral("   执行失败！请检查语句语法是否正确。"), QStringLiteral("信息"), ui::Icon::Error);
}

bool DatabaseViewerWindow::exportChosen() {
  if (current_.isEmpty()) {
    prompt_.message(QStringLiteral("  请选择需要导出的数据表"), QStringLiteral("提 示"));
    return false;
  }
  const std::optional<TableRows> rows = viewerRows(state_.db, current_);
  if (!rows) {
    prompt_.message(QStringLiteral("执行SQL语句失败"), QStringLiteral("错误提示"), ui::Icon::Exclamation);
    return false;
  }
  QVector<xlsx::Row> cells;
  for (const QStringList& row : rows->rows) {
    xlsx::Row out;
    // Empty values become blank cells rather than cells holding empty text, as in the view.
    for (const QString& v : row) out << (v.isEmpty() ? xlsx::Cell{} : xlsx::Cell{v});
    cells << out;
  }
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // The workbook goes to the desktop under the table's name, e.g. table 2023 gives 2023.xlsx.
  const QString path = folder + QLatin1Char('/') + current_ + QStringLiteral(".xlsx");
  setBusy(true);
  QString error;
  // The sheet name is cut to 31 characters, the longest a worksheet name may be.
  const bool ok = xlsx::writeWorkbook(path, current_.left(31), rows->fields, cells, &error);
  setBusy(false);
  if (ok)
    prompt_.message(QStringLiteral("数据已导出到：\r\n") + path, QStringLiteral("信息"), ui::Icon::Information);
  else
    prompt_.message(QStringLiteral("导出数据失败！\r\n") + error, QStringLiteral("错误提示"), ui::Icon::Error);
  return ok;
}

// Both Escape and the 关闭窗口 button end here; while busy they do nothing.
void DatabaseViewerWindow::reject() {
  if (busy_) return;
  QDialog::reject();
}

// Closing from the title bar goes through here and is refused the same way while busy.
void DatabaseViewerWindow::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace sa::maintenance
