#include "tests/support/qt_test_app.h"

#include <QApplication>

#include "app/ui/qt_chinese.h"
#include "app/ui/safe_defaults.h"

namespace sa::test {

QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "sa-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    // As the programs do, so windows and pictures show Qt's texts in Chinese.
    ui::installQtChinese(*a);
    // As the application does: Enter presses only a safe default button.
    ui::installSafeDefaults(*a);
    return a;
  }();
  return *app;
}

}  // namespace sa::test
