#pragma once
// Plugs the window "新生分班" into the main window's menu.
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::division {

void registerDivisionOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa::division
