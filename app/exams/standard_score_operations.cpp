/*
 * Registers the handler of the menu operation 标准成绩转换, which opens a modal StandardScoreWindow over
 * the main window each time it is chosen.
 */
#include "app/exams/standard_score_operations.h"

#include "app/core/main_window.h"
#include "app/exams/standard_score_window.h"

namespace sa::exams {

void registerStandardScoreOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;
  window.operations().setHandler(QStringLiteral("标准成绩转换"), [w, &state, &prompt] {
    StandardScoreWindow standard(state, prompt, w);
    standard.exec();
  });
}

}  // namespace sa::exams
