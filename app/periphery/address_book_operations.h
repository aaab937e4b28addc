#pragma once
// Plugs the address books into the main window: page 14 and the menu items
// "学校通讯录" and "教育局通讯录".
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::periphery {

class AddressBookPage;

void registerAddressBookOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

// The address-book page placed on the main window, if registered.
AddressBookPage* addressBookPage(core::MainWindow& window);

}  // namespace sa::periphery
