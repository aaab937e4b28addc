/*
 * Hands the main window, the application state and the prompt to each subsystem's register
 * function, calling each one once in a fixed order. The same three references go to every call, so
 * all subsystems share one state and one prompt. The student operations come first, then the exam
 * operations, then staff wages, maintenance, the remaining staff operations, division, and the
 * periphery import and address book operations.
 */
#include "app/subsystems.h"

#include "app/core/main_window.h"
#include "app/division/division_operations.h"
#include "app/exams/analysis_operations.h"
#include "app/exams/exam_operations.h"
#include "app/exams/prelude_operations.h"
#include "app/exams/report_card_operations.h"
#include "app/exams/score_grid_operations.h"
#include "app/exams/standard_score_operations.h"
#include "app/maintenance/maintenance_operations.h"
#include "app/periphery/address_book_operations.h"
#include "app/periphery/import_operations.h"
#include "app/staff/staff_operations.h"
#include "app/staff/wage_operations.h"
#include "app/students/change_operations.h"
#include "app/students/lifecycle_operations.h"
#include "app/students/record_operations.h"
#include "app/students/setup_operations.h"

namespace sa {

void registerSubsystems(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  // The registrations run strictly in the order of these calls, with no condition or early return.
  students::registerSetupOperations(window, state, prompt);
  students::registerRecordOperations(window, state, prompt);
  students::registerLifecycleOperations(window, state, prompt);
  students::registerChangeOperations(window, state, prompt);
  exams::registerExamOperations(window, state, prompt);
  exams::registerScoreGridOperations(window, state, prompt);
  exams::registerStandardScoreOperations(window, state, prompt);
  exams::registerPreludeOperations(window, state, prompt);
  exams::registerReportCardOperations(window, state, prompt);
  exams::registerAnalysisOperations(window, state, prompt);
  // The wage operations are registered before maintenance, and the other staff registration comes
  // after it, so the two staff calls are not adjacent.
  staff::registerWageOperations(window, state, prompt);
  maintenance::registerMaintenanceOperations(window, state, prompt);
  staff::registerStaffOperations(window, state, prompt);
  division::registerDivisionOperations(window, state, prompt);
  periphery::registerImportOperations(window, state, prompt);
  periphery::registerAddressBookOperations(window, state, prompt);
}

}  // namespace sa
