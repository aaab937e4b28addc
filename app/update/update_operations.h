#pragma once
// Plugs the update check into the main window: the one-shot start-up timer
// 时钟_更新 and the Help menu item "软件升级".
#include <functional>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
class SplashWindow;
}  // namespace sa::core

namespace sa::update {

class UpdateCheck;

// `splash` gives the splash window while it exists; `endApplication` ends the
// program (the check has already logged out). The start-up check is silent; a
// check asked for through the menu says why no list could be had. Returns the
// check, owned by the window.
UpdateCheck* registerUpdateOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt,
                                      std::function<core::SplashWindow*()> splash,
                                      std::function<void()> endApplication);

}  // namespace sa::update
