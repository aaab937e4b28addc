#pragma once
// Enter in an entry box must never start an action the user did not mean.
// Qt makes every push button of a dialog "auto-default" and, when the dialog
// opens, makes the first of them the default button, which Enter then clicks
// from any line edit or combo box, even when it deletes a table. Installed
// once at start-up, this rule keeps our dialogs to the default a window
// declares itself (its safe primary action) or none, and never lets a button
// that destroys data be the default.
#include <QString>

class QApplication;
class QWidget;

namespace sa::ui {

// True for the caption of a button whose action deletes, clears, overwrites,
// restores over or resets data ("删除分班表", "清 空", "系统数据初始化").
bool isDestructiveCaption(const QString& caption);

// True for dialogs the rule covers: the application's own, not Qt's message
// boxes and file or print dialogs, which set their defaults themselves.
bool isOwnDialog(const QWidget* window);

// Applies the rule to the push buttons of `window` now (a dialog shown
// before the rule was installed).
void applySafeDefaults(QWidget* window);

// Installs the rule for every dialog of the application; a second call does
// nothing.
void installSafeDefaults(QApplication& app);

}  // namespace sa::ui
