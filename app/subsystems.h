#pragma once
// Every subsystem's menu operations and pages, plugged into the main window
// as the application does after the window is created (the update check,
// which needs the running program, is registered apart).
namespace sa::core {
class MainWindow;
class AppState;
}  // namespace sa::core
namespace sa::ui {
class Prompt;
}

namespace sa {

void registerSubsystems(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa
