#pragma once
// Plugs the windows "成绩单公共内容设置" (menu 成绩单设置) and "评语录入"
// (menu 智能评语录入, toolbar 录入学生评语) into the main window.
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::exams {

void registerReportCardOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa::exams
