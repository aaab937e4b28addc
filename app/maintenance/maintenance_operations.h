#pragma once
// The data maintenance commands of the main window's system menu.
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::maintenance {

// Registers "系统数据维护", "历史资料", "系统数据库察看" and "系统数据初始化", and
// installs the day backup that other windows (graduation) ask for.
void registerMaintenanceOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa::maintenance
