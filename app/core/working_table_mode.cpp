/*
 * Keeps one process-wide opener in a function-local static; installing replaces it, and opening
 * returns false while none is installed.
 */
#include "app/core/working_table_mode.h"

namespace sa::core {

namespace {
WorkingTableOpener& opener() {
  static WorkingTableOpener installed;
  return installed;
}
}  // namespace

void installWorkingTableOpener(WorkingTableOpener o) { opener() = std::move(o); }

bool openWorkingTableMode(const QString& spreadsheet) { return opener() && opener()(spreadsheet); }

}  // namespace sa::core
