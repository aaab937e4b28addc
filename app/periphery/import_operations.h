#pragma once
// Plugs the import page into the main window: page 13 and the menu items
// "导入EXCEL数据", "导入DBF数据" and "导入ACCESS数据".
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::periphery {

inline constexpr int kImportPage = 13;

class ImportPage;

void registerImportOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

// The import page placed on the main window, if registered.
ImportPage* importPage(core::MainWindow& window);

}  // namespace sa::periphery
