#pragma once
// Plugs the window "标准成绩转换" into the main window's menu.
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::exams {

void registerStandardScoreOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa::exams
