#include <QApplication>

#include <cstring>

#include "app/core/app_controller.h"
#include "app/core/app_state.h"
#include "app/core/main_window.h"
#include "app/division/division_operations.h"
#include "app/exams/analysis_operations.h"
#include "app/exams/exam_operations.h"
#include "app/exams/prelude_operations.h"
#include "app/exams/report_card_operations.h"
#include "app/exams/command_line.h"
#include "app/exams/score_grid_operations.h"
#include "app/exams/standard_score_operations.h"
#include "app/maintenance/backup_command.h"
#include "app/maintenance/maintenance_operations.h"
#include "app/periphery/address_book_operations.h"
#include "app/periphery/import_operations.h"
#include "app/students/change_operations.h"
#include "app/students/lifecycle_operations.h"
#include "app/students/record_operations.h"
#include "app/students/setup_operations.h"
#include "app/staff/staff_operations.h"
#include "app/staff/wage_operations.h"
#include "app/ui/qt_chinese.h"
#include "app/ui/qt_prompt.h"
#include "app/update/update_operations.h"
#include "settings/own_area.h"

int main(int argc, char** argv) {
  // Lets an installer check what a configured copy carries, without a display.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--print-settings") == 0) return sa::settings::printOwnSettings();
  // Work without windows (ranking, analysis, backups), beside a running copy.
  if (const auto status = sa::exams::runCommandLine(argc, argv, &sa::settings::readOwnSettings)) return *status;
  if (const auto status = sa::maintenance::runBackupCommandLine(argc, argv, &sa::settings::readOwnSettings))
    return *status;
  QApplication app(argc, argv);
  sa::ui::installQtChinese(app);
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
    sa::students::registerSetupOperations(*window, state, prompt);
    sa::students::registerRecordOperations(*window, state, prompt);
    sa::students::registerLifecycleOperations(*window, state, prompt);
    sa::students::registerChangeOperations(*window, state, prompt);
    sa::exams::registerExamOperations(*window, state, prompt);
    sa::exams::registerScoreGridOperations(*window, state, prompt);
    sa::exams::registerStandardScoreOperations(*window, state, prompt);
    sa::exams::registerPreludeOperations(*window, state, prompt);
    sa::exams::registerReportCardOperations(*window, state, prompt);
    sa::exams::registerAnalysisOperations(*window, state, prompt);
    sa::staff::registerWageOperations(*window, state, prompt);
    sa::maintenance::registerMaintenanceOperations(*window, state, prompt);
    sa::staff::registerStaffOperations(*window, state, prompt);
    sa::division::registerDivisionOperations(*window, state, prompt);
    sa::periphery::registerImportOperations(*window, state, prompt);
    sa::periphery::registerAddressBookOperations(*window, state, prompt);
    // The update check logs out itself before it ends the program.
    sa::update::registerUpdateOperations(
        *window, state, [&controller] { return controller.splash(); },
        [&state] {
          state.db.close();
          QCoreApplication::exit(0);
        });
  });
  if (!controller.start(sa::settings::readOwnSettings())) return 0;
  return app.exec();
}
