#pragma once
// Plugs the pupil moves into the main window: "学生转学退学" (also the
// toolbar's "学生转学、退学离校"), "调整学生班级" and the graduates-and-leavers
// pop-up's "离校学生复学". Each opens the change dialog on its page for the
// pupil selected on the pupil page shown, and the pupil pages are reloaded
// after a committed move.
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::students {

void registerChangeOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa::students
