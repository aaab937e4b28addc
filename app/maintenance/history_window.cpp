/*
 * Dialog that lists the history years and either switches the connection to a chosen year's
 * database or runs the year backup and restore from history_service. load must be called to fill
 * the list. choose accepts only after selectDatabase succeeds, leaving the item in chosen_. The
 * backup and restore handlers disable the dialog and show a progress bar that the service's
 * callback advances.
 */
#include "app/maintenance/history_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/maintenance/history_service.h"
#include "app/ui/named.h"

namespace sa::maintenance {

HistoryWindow::HistoryWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("历史资料查询窗口"));
  setWindowTitle(QStringLiteral("历史资料查询"));
  years_ = ui::named(new QComboBox(this), "历史组合框");
  years_->setMinimumWidth(200);
  progress_ = ui::named(new QProgressBar(this), "历史进度条");
  progress_->hide();
  auto* choose = ui::named(new QPushButton(QStringLiteral("选  择"), this), "选择按钮");
  auto* cancel = ui::named(new QPushButton(QStringLiteral("取  消"), this), "取消按钮");
  auto* backup = ui::named(new QPushButton(QStringLiteral("备份成历史资料"), this), "备份历史按钮");
  auto* restore = ui::named(new QPushButton(QStringLiteral("从历史资料还原"), this), "还原历史按钮");
  connect(choose, &QPushButton::clicked, this, &HistoryWindow::choose);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(backup, &QPushButton::clicked, this, &HistoryWindow::backupYear);
  connect(restore, &QPushButton::clicked, this, &HistoryWindow::restoreYear);
  // Below the top level the window only offers viewing.
  const bool top = state.user.level >= 1111;
  // The buttons are hidden, not removed; the services check the same level again.
  backup->setVisible(top);
  restore->setVisible(top);

  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("请选择需要查询的学年"), this));
  row->addWidget(years_, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {backup, restore}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {choose, cancel}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(progress_);
  layout->addLayout(buttons);
  // The dialog is wider when the two extra buttons are shown.
  resize(top ? 520 : 360, 120);
}

bool HistoryWindow::load() {
  const std::optional<QStringList> items = historyItems(state_.db);
  if (!items) {
    prompt_.message(QStringLiteral("  打开历史文档失败！"));
    return false;
  }
  years_->clear();
  years_->addItems(*items);
  return true;
}

void HistoryWindow::choose() {
  const QString item = years_->currentText();
  if (item.isEmpty()) {
    prompt_.message(QStringLiteral("  请选择历史文档！"));
    return;
  }
  // The database is selected before accept, so on failure the dialog stays open and chosen_ is
  // unchanged.
  if (!state_.db.selectDatabase(historyDatabase(historyYearOf(item)))) {
    prompt_.message(QStringLiteral("  打开历史文档失败！"));
    return;
  }
  chosen_ = item;
  accept();
}

void HistoryWindow::backupYear() {
  setEnabled(false);
  progress_->show();
  // processEvents repaints the bar during the long run but skips user input, and the dialog stays
  // disabled meanwhile.
  const auto step = [this](int done, int total) {
    progress_->setRange(0, total);
    progress_->setValue(done);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  // viewingHistory is true while the application shows a history item. On success this year's item
  // is put at the top unless it is already listed, which keeps the list newest first.
  if (backupAsHistory(state_, prompt_, !state_.historyItem.isEmpty(), step)) {
    const QString item = historyItem(QDate::currentDate().year());
    if (years_->findText(item) < 0) years_->insertItem(0, item);
  }
  progress_->hide();
  setEnabled(true);
}

void HistoryWindow::restoreYear() {
  setEnabled(false);
  progress_->show();
  // The list is not changed after a restore; the service reports the result in its own message.
  restoreFromHistory(state_, prompt_, years_->currentText(), !state_.historyItem.isEmpty(), [this](int done, int total) {
    progress_->setRange(0, total);
    progress_->setValue(done);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  progress_->hide();
  setEnabled(true);
}

}  // namespace sa::maintenance
