/*
 * Registers the menu item so that choosing it opens the division window modally on the stack; the
 * window is destroyed when it closes.
 */
#include "app/division/division_operations.h"

#include "app/core/main_window.h"
#include "app/division/division_window.h"

namespace sa::division {

void registerDivisionOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;
  window.operations().setHandler(QStringLiteral("新生电脑分班"), [w, &state, &prompt] {
    DivisionWindow division(state, prompt, w);
    division.exec();
  });
}

}  // namespace sa::division
