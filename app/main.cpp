#include <QApplication>

#include "app/core/app_controller.h"
#include "app/core/app_state.h"
#include "app/core/command_line_table.h"
#include "app/core/command_session.h"
#include "app/core/main_window.h"
#include "app/exams/command_line.h"
#include "app/maintenance/backup_command.h"
#include "app/subsystems.h"
#include "app/ui/qt_chinese.h"
#include "app/ui/qt_prompt.h"
#include "app/ui/safe_defaults.h"
#include "app/update/update_operations.h"
#include "settings/own_area.h"

int main(int argc, char** argv) {
  // Work without windows (ranking, analysis, backups), beside a running copy;
  // the first command registered wins when several are named.
  sa::core::CommandLineTable commands(
      [](sa::core::AppState& s) { sa::core::prepareCommandState(s, sa::settings::readOwnSettings()); });
  // Lets an installer check what a configured copy carries, without a display.
  commands.add(QStringLiteral("--print-settings"), QStringLiteral("schooladmin --print-settings"),
               [](const sa::core::CommandInvocation&) { return sa::settings::printOwnSettings(); });
  sa::exams::registerExamCommands(commands);
  sa::maintenance::registerBackupCommands(commands);
  if (const auto status = commands.run(argc, argv)) return *status;
  sa::ui::preferChineseDates();
  QApplication app(argc, argv);
  sa::ui::installQtChinese(app);
  // Enter in an entry box never presses a button the window did not make
  // its default, and never one that destroys data.
  sa::ui::installSafeDefaults(app);
  // The main window stays hidden until a login; windows closing must not end
  // the program, only the controller does.
  app.setQuitOnLastWindowClosed(false);

  sa::core::AppState state;
  sa::ui::QtPrompt prompt;
  sa::core::AppController controller(state, prompt);
  QObject::connect(&controller, &sa::core::AppController::finished, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  // Each subsystem plugs its menu operations and pages into the main window.
  QObject::connect(&controller, &sa::core::AppController::mainWindowCreated, [&](sa::core::MainWindow* window) {
    sa::registerSubsystems(*window, state, prompt);
    // The update check logs out itself before it ends the program.
    sa::update::registerUpdateOperations(
        *window, state, prompt, [&controller] { return controller.splash(); },
        [&state] {
          state.db.close();
          QCoreApplication::exit(0);
        });
  });
  if (!controller.start(sa::settings::readOwnSettings())) return 0;
  return app.exec();
}
