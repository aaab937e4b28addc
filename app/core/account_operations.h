#pragma once
// Plugs the account pages into the login window and their menu items into
// the main window.
#include <functional>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {

class LoginWindow;
class MainWindow;

// Adds pages 1 to 7 to the login window, each under its modes.
void installAccountPages(LoginWindow& window, AppState& state, ui::Prompt& prompt);

// The menu items that open those pages (`openMode` opens the login window
// modally in a mode), "修改密码", "FTP服务器设置" (1111 only) and
// "教员权限批量设置" (at least 1110).
void registerAccountOperations(MainWindow& window, AppState& state, ui::Prompt& prompt,
                               std::function<void(int mode)> openMode);

}  // namespace sa::core
