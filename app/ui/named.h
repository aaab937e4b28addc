#pragma once
// Gives a control its designed name (objectName), by which tests and the
// rest of the window find it: `auto* box = ui::named(new QLineEdit(this), "分数输入编辑框");`
#include <QObject>
#include <QString>

namespace sa::ui {

template <typename T>
T* named(T* control, const char* name) {
  control->setObjectName(QString::fromUtf8(name));
  return control;
}

}  // namespace sa::ui
