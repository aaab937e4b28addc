/*
 * Builds the fixed-size updater window from a progress bar and five plain-text labels, fills the
 * labels from an UpdateInfo, and gives the flow setters and getters for the status line and
 * progress. Closing is refused, with a prompt, while the guard installed through setCloseGuard
 * reports busy.
 */
#include "updater/updater_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

namespace sa::updater {

namespace {
// The parent takes ownership of the label, so callers keep only the raw pointer.
QLabel* plainLabel(QWidget* parent, const QString& name, const QRect& at) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  // Texts come from the update list on a web server: never rich text.
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(at);
  return l;
}
}  // namespace

UpdaterWindow::UpdaterWindow(ui::Prompt& prompt, QWidget* parent) : QWidget(parent), prompt_(prompt) {
  setWindowTitle(QStringLiteral("软件升级"));
  setFixedSize(380, 138);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("进度条1"));
  bar_->setGeometry(8, 3, 360, 24);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  current_ = plainLabel(this, QStringLiteral("透明标签1"), {10, 29, 127, 24});
  next_ = plainLabel(this, QStringLiteral("透明标签2"), {154, 29, 118, 24});
  count_ = plainLabel(this, QStringLiteral("透明标签3"), {274, 29, 94, 24});
  status_ = plainLabel(this, QStringLiteral("透明标签5"), {10, 48, 360, 24});
  // It is taller than the other labels and wraps, so longer update descriptions fit.
  description_ = plainLabel(this, QStringLiteral("透明标签4"), {10, 72, 360, 36});
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void UpdaterWindow::showInfo(const UpdateInfo& info) {
  current_->setText(QStringLiteral("当前版本：V ") + info.version);
  next_->setText(QStringLiteral("更新版本：V ") + info.newVersion);
  count_->setText(QStringLiteral("更新个数：") + info.numberToUpdate);
  description_->setText(QStringLiteral("更新内容：\n") + info.description);
}

void UpdaterWindow::setStatus(const QString& text) { status_->setText(text); }
QString UpdaterWindow::status() const { return status_->text(); }
// Out-of-range values are clamped rather than passed on, so 150 shows as 100 and -5 as 0.
void UpdaterWindow::setProgress(int percent) { bar_->setValue(qBound(0, percent, 100)); }
int UpdaterWindow::progress() const { return bar_->value(); }

void UpdaterWindow::closeEvent(QCloseEvent* event) {
  // When no guard was set, the function is empty and the window always closes.
  if (busy_ && busy_()) {
    event->ignore();
    prompt_.message(QStringLiteral("正在更新，不能关闭。"), QStringLiteral("提示"), ui::Icon::Information);
    return;
  }
  event->accept();
}

}  // namespace sa::updater
