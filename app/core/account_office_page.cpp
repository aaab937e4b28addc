/*
 * Shows the school's offices in a three-column table beside a name box, add, rename and delete
 * buttons, a menu choice box with a hide button, and a help label, and lets a right click clear an
 * office's hidden menus. Each button passes the typed text and the selected row index to the
 * page's AccountOfficeService, which keeps the row list and the help text. `done` then puts the
 * service's help text in the label and, after a success, refills the table from the service's
 * rows. `reload` loads the list again from the database before filling the table.
 */
#include "app/core/account_office_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/named.h"

namespace sa::core {

AccountOfficePage::AccountOfficePage(AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), service_(state, prompt) {
  setObjectName(QStringLiteral("处室页"));
  table_ = ui::named(new QTableWidget(0, 3, this), "处室浏览超级列表框");
  table_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("处室名称"), QStringLiteral("隐藏菜单")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  table_->setMinimumSize(250, 280);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);

  name_ = ui::named(new QLineEdit(this), "编辑框_处室名称");
  name_->setMaxLength(50);
  auto* add = ui::named(new QPushButton(QStringLiteral("添加处室"), this), "按钮_添加处室");
  auto* rename = ui::named(new QPushButton(QStringLiteral("修改名称"), this), "按钮_修改名称");
  auto* remove = ui::named(new QPushButton(QStringLiteral("删除处室"), this), "按钮_删除处室");
  menus_ = ui::named(new QComboBox(this), "组合框_默认菜单");
  menus_->addItems(AccountOfficeService::menuChoices());
  // With no menu chosen the box's current text is empty, and `hideMenu` refuses that because it is
  // not one of the choices. The user must pick a menu before hiding it.
  menus_->setCurrentIndex(-1);
  auto* hide = ui::named(new QPushButton(QStringLiteral("隐藏菜单"), this), "按钮_默认菜单");
  help_ = ui::named(new QLabel(this), "帮助标签");
  help_->setWordWrap(true);
  help_->setMinimumWidth(200);
  help_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  for (QPushButton* b : {add, rename, remove, hide}) b->setAutoDefault(false);

  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("处室名称："), this));
  side->addWidget(name_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(rename);
  buttons->addWidget(remove);
  side->addLayout(buttons);
  side->addSpacing(12);
  side->addWidget(new QLabel(QStringLiteral("对选中处室隐藏的菜单："), this));
  side->addWidget(menus_);
  side->addWidget(hide);
  side->addSpacing(12);
  side->addWidget(help_, 1);
  auto* h = new QHBoxLayout(this);
  h->addWidget(table_, 1);
  h->addLayout(side);

  popup_ = new QMenu(this);
  // The menu acts on the current row. When nothing is selected that row is -1, and the service
  // answers with its "select first" text.
  popup_->addAction(QStringLiteral("清除隐藏"), this, [this] { done(service_.clearHidden(table_->currentRow())); });
  connect(table_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { popup_->popup(table_->viewport()->mapToGlobal(p)); });
  connect(add, &QPushButton::clicked, this, [this] { done(service_.add(name_->text())); });
  connect(rename, &QPushButton::clicked, this,
          [this] { done(service_.rename(table_->currentRow(), name_->text())); });
  connect(remove, &QPushButton::clicked, this, [this] { done(service_.remove(table_->currentRow())); });
  connect(hide, &QPushButton::clicked, this,
          [this] { done(service_.hideMenu(table_->currentRow(), menus_->currentText())); });
  // Selecting a row copies that office's name into the edit box, so a rename starts from the
  // current name. The range check skips the -1 row that arrives when the table is emptied.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (row >= 0 && row < service_.rows().size()) name_->setText(service_.rows()[row].name);
  });
}

void AccountOfficePage::reload() {
  service_.load();
  fillTable();
  help_->setText(service_.help());
}

void AccountOfficePage::fillTable() {
  // The selection is restored by index, not by office. For example, with five rows and index 4
  // selected, a delete leaves four rows, so index 4 is out of range and no row is selected.
  // Deleting index 2 of five selects the office that moved up into index 2.
  const int current = table_->currentRow();
  const QList<OfficeRow>& rows = service_.rows();
  table_->setRowCount(int(rows.size()));
  for (int i = 0; i < rows.size(); ++i) {
    table_->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
    table_->setItem(i, 1, new QTableWidgetItem(rows[i].name));
    table_->setItem(i, 2, new QTableWidgetItem(rows[i].hiddenMenu));
  }
  // The hidden-menu column takes the rest of the width.
  table_->resizeColumnToContents(0);
  // Only the first two columns are fitted. Column 2 was set to stretch in the constructor.
  table_->resizeColumnToContents(1);
  if (current >= 0 && current < table_->rowCount()) table_->selectRow(current);
}

void AccountOfficePage::done(bool changed) {
  // Refused or failed operations leave the table as it was. The label is still updated, so the
  // reason for the refusal is shown.
  if (changed) fillTable();
  help_->setText(service_.help());
}

}  // namespace sa::core
