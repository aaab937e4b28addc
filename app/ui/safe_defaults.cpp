#include "app/ui/safe_defaults.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QRegularExpression>

namespace sa::ui {

namespace {

// Words of captions whose action cannot be taken back.
const QStringList& destructiveWords() {
  static const QStringList words = {
      QStringLiteral("删除"), QStringLiteral("删掉"), QStringLiteral("清空"), QStringLiteral("清除"),
      QStringLiteral("初始化"), QStringLiteral("恢复"), QStringLiteral("还原"), QStringLiteral("覆盖"),
      QStringLiteral("替换"), QStringLiteral("毕业"), QStringLiteral("升级"), QStringLiteral("移除"),
      QStringLiteral("重置")};
  return words;
}

// Buttons created with a window are polished when it is first shown; the
// dialog's Show event comes after its buttons', so a default set by a button
// box or by the window's own code is seen there before Qt picks one.
class SafeDefaultsFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::Polish) {
      if (auto* button = qobject_cast<QPushButton*>(watched); button && isOwnDialog(button->window()))
        makeSafe(button);
    } else if (event->type() == QEvent::Show) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && isOwnDialog(widget)) applySafeDefaults(widget);
    }
    return false;
  }

  static void makeSafe(QPushButton* button) {
    // Without auto-default a button takes Enter only when the window made it
    // the default; Space still presses a focused button.
    button->setAutoDefault(false);
    if (isDestructiveCaption(button->text())) button->setDefault(false);
  }
};

}  // namespace

bool isDestructiveCaption(const QString& caption) {
  QString text = caption;
  text.remove(QLatin1Char('&'));
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  for (const QString& word : destructiveWords())
    if (text.contains(word)) return true;
  return false;
}

bool isOwnDialog(const QWidget* window) {
  if (!qobject_cast<const QDialog*>(window)) return false;
  // Qt's own dialogs (QMessageBox, QFileDialog, QPrintDialog, ...) are
  // subclasses named Q...; ours are plain QDialogs or classes of our namespaces.
  const char* name = window->metaObject()->className();
  return qstrcmp(name, "QDialog") == 0 || name[0] != 'Q';
}

void applySafeDefaults(QWidget* window) {
  if (!window) return;
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->window() == window) SafeDefaultsFilter::makeSafe(button);
}

void installSafeDefaults(QApplication& app) {
  static const char* const kProperty = "saSafeDefaultsInstalled";
  if (app.property(kProperty).toBool()) return;
  app.setProperty(kProperty, true);
  app.installEventFilter(new SafeDefaultsFilter(&app));
}

}  // namespace sa::ui
