#pragma once
// Plugs the wage page into the main window: page 7, the menu items
// "打开工资表一" .. "打开工资表五" and the pop-up menu "工资".
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::staff {

inline constexpr int kWagePage = 7;

class WagePage;

void registerWageOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

// The wage page placed on the main window, if registered.
WagePage* wagePage(core::MainWindow& window);

}  // namespace sa::staff
