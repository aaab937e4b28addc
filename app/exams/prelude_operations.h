#pragma once
// Plugs the window "成绩处理前奏" into the main window: its seven menu items
// open it on their tabs.
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::exams {

void registerPreludeOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa::exams
