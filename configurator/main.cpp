// The Configurator: with options a scripted install, without them the window.
#include <QApplication>
#include <QCoreApplication>

#include "app/ui/qt_chinese.h"
#include "configurator/app_image.h"
#include "configurator/command_line.h"
#include "configurator/configurator_window.h"

int main(int argc, char** argv) {
  // Any command-line argument selects the scripted path: no GUI application is created, and
  // runCommandLine's result becomes the exit code.
  if (argc > 1) {
    QCoreApplication app(argc, argv);
    return sa::configurator::runCommandLine(QCoreApplication::arguments(), sa::configurator::embeddedAppImage());
  }
  // Called before the QApplication is constructed.
  sa::ui::preferChineseDates();
  QApplication app(argc, argv);
  sa::ui::installQtChinese(app);
  sa::configurator::ConfiguratorWindow window(sa::configurator::embeddedAppImage());
  window.show();
  return QApplication::exec();
}
