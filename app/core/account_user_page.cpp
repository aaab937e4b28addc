/*
 * Builds page 4's account list and passes every change to AccountUserService, which owns the rows
 * and does the database work. reload fills the search box and lists all accounts. A double-click
 * opens a floating editor over the password or level cell; Enter commits through the service and
 * Escape cancels. The pop-up menu removes the selected account or synchronises with the staff
 * table. editRow_ and editColumn_ hold the open edit, -1 when there is none, and every refill
 * closes it first.
 */
#include "app/core/account_user_page.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/core/account_rules.h"
#include "app/ui/named.h"

namespace sa::core {

AccountUserPage::AccountUserPage(AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), service_(state, prompt) {
  setObjectName(QStringLiteral("普通用户页"));
  table_ = ui::named(new QTableWidget(0, 5, this), "普通用户管理超级列表框");
  table_->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("用户密码"), QStringLiteral("所属处室"),
                                     QStringLiteral("权限等级"), QStringLiteral("最后登录IP")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
  table_->setMinimumSize(500, 300);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);

  search_ = ui::named(new QComboBox(this), "组合框_普通管理员");
  search_->setMinimumWidth(140);
  auto* all = ui::named(new QPushButton(QStringLiteral("全部显示"), this), "按钮_全部显示");
  all->setAutoDefault(false);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("查找用户："), this));
  top->addWidget(search_);
  top->addWidget(all);
  top->addStretch();
  auto* hint = new QLabel(QStringLiteral("双击“用户密码”或“权限等级”可修改；权限等级：4 超级，3 高级，2 中级，1 普通，0 查看，-1 无。"
                                         "右键菜单可删除用户或与教员表同步。"),
                          this);
  hint->setWordWrap(true);
  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addWidget(table_);
  v->addWidget(hint);

  // The editor floats over the list, with a caption naming what it changes.
  editorFrame_ = new QFrame(table_->viewport());
  // The frame's parent is the viewport, so the cell rectangles from visualRect, which are in
  // viewport coordinates, place it directly.
  editorFrame_->setFrameStyle(QFrame::Box | QFrame::Plain);
  editorFrame_->setAutoFillBackground(true);
  editorCaption_ = new QLabel(editorFrame_);
  editor_ = ui::named(new QLineEdit(editorFrame_), "编辑框_修改内容");
  auto* ev = new QHBoxLayout(editorFrame_);
  ev->setContentsMargins(4, 2, 4, 2);
  ev->addWidget(editorCaption_);
  ev->addWidget(editor_);
  editorFrame_->hide();
  // The filter lets Escape close the editor without committing.
  editor_->installEventFilter(this);

  popup_ = new QMenu(this);
  popup_->addAction(QStringLiteral("删除该管理员"), this, [this] { removeCurrent(); });
  popup_->addAction(QStringLiteral("更新管理员"), this, [this] { synchronise(); });

  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { editCell(r, c); });
  connect(table_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { popup_->popup(table_->viewport()->mapToGlobal(p)); });
  connect(all, &QPushButton::clicked, this, [this] {
    // The table is redrawn only when the query succeeded; on failure the service has already shown
    // its message and the old rows stay.
    if (service_.showAll()) fillTable();
  });
  connect(search_, &QComboBox::activated, this, [this](int) {
    // showName lists that exact name at any level, so it can show an account that showAll leaves
    // out.
    if (service_.showName(search_->currentText())) fillTable();
  });
  connect(editor_, &QLineEdit::returnPressed, this, [this] { commitEdit(); });
}

void AccountUserPage::reload() {
  cancelEdit();
  search_->clear();
  search_->addItems(service_.staffNames());
  // Index -1 leaves no name chosen, so the box starts empty while the full list shows.
  search_->setCurrentIndex(-1);
  service_.showAll();
  fillTable();
}

void AccountUserPage::fillTable() {
  // Rows may move or vanish on a refill, so an open editor would point at the wrong account.
  cancelEdit();
  const QList<AccountRow>& rows = service_.rows();
  table_->setRowCount(int(rows.size()));
  for (int i = 0; i < rows.size(); ++i) {
    const AccountRow& r = rows[i];
    // The password column stays blank: neither a typed password nor the stored digest is shown.
    const QString cells[5] = {r.name, QString(), r.office, r.levelCode, r.lastIp};
    for (int c = 0; c < 5; ++c) table_->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  // The last column (addresses) takes the rest of the width.
  const int least[4] = {90, 80, 110, 70};
  for (int c = 0; c < 4; ++c) {
    table_->resizeColumnToContents(c);
    // Each of the first four columns is at least its minimum: a name column whose contents need 60
    // pixels is widened to 90.
    table_->setColumnWidth(c, qMax(table_->columnWidth(c), least[c]));
  }
}

void AccountUserPage::editCell(int row, int column) {
  // Only the password and level cells open the editor; other double-clicks do nothing.
  if (row < 0 || row >= table_->rowCount() || (column != PasswordColumn && column != LevelColumn)) return;
  editRow_ = row;
  editColumn_ = column;
  const QString name = table_->item(row, NameColumn)->text();
  editorCaption_->setText(QStringLiteral("修改") + name + table_->horizontalHeaderItem(column)->text() +
                          QStringLiteral(":"));
  // Level codes accept only an optional minus and digits; passwords get no validator.
  editor_->setValidator(column == LevelColumn
                            ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), editor_)
                            : nullptr);
  editor_->setEchoMode(column == PasswordColumn ? QLineEdit::Password : QLineEdit::Normal);
  // A password edit starts empty instead of showing anything stored.
  editor_->setText(column == PasswordColumn ? QString() : table_->item(row, column)->text());
  const QRect cell = table_->visualRect(table_->model()->index(row, column));
  editorFrame_->adjustSize();
  editorFrame_->resize(qMax(editorFrame_->width(), 260), editorFrame_->height());
  // Keeps the frame inside the viewport: with a viewport 400 wide, a frame 260 wide and a cell
  // starting at 300, it moves to 140; a viewport narrower than the frame puts it at 0.
  editorFrame_->move(qMax(0, qMin(cell.left(), table_->viewport()->width() - editorFrame_->width())), cell.top());
  editorFrame_->show();
  editorFrame_->raise();
  editor_->setFocus();
  editor_->selectAll();
}

void AccountUserPage::commitEdit() {
  if (editRow_ < 0) return;
  const int row = editRow_;
  const int column = editColumn_;
  const QString name = table_->item(row, NameColumn)->text();
  const QString typed = editor_->text();
  if (column == PasswordColumn) {
    // On refusal the editor stays open with the typed text for another try.
    if (!service_.setPassword(name, typed)) return;
    // What was typed is never shown in the list.
    table_->item(row, PasswordColumn)->setText(accounts::kPasswordMask);
  } else {
    if (!service_.setLevelCode(name, typed)) return;
    // Shows the code as it was stored: typed "03" gives 3, level "1110", shown "3"; typed "-1" is
    // stored as "0" and shown as "-1".
    table_->item(row, LevelColumn)->setText(accounts::levelCodeOf(accounts::levelOfCode(typed.toInt())));
  }
  cancelEdit();
}

void AccountUserPage::cancelEdit() {
  editRow_ = editColumn_ = -1;
  editor_->clear();
  editorFrame_->hide();
}

bool AccountUserPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cancelEdit();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AccountUserPage::removeCurrent() {
  const int row = table_->currentRow();
  if (row < 0) return;
  // The service has already dropped the row from its list; the table is rebuilt from that list.
  if (service_.remove(table_->item(row, NameColumn)->text())) fillTable();
}

void AccountUserPage::synchronise() {
  if (service_.synchronise()) {
    // Synchronising may delete accounts and change levels, so the whole list is read again.
    service_.showAll();
    fillTable();
  }
}

}  // namespace sa::core
