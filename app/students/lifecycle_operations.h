#pragma once
// Plugs the class synchronisation ("根据班级名称", "根据班级级段号") and the
// batch photo import ("批量导入照片") into the main window.
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::students {

void registerLifecycleOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa::students
