#pragma once
// Plugs the score grid into the main window (page 4): "期中成绩查看",
// "期末成绩查看" and "其他成绩查看" open it to view that term (the toolbar's
// "学生成绩管理" is "期中成绩查看"), "成绩报告处理" to prepare report cards.
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::exams {

class ScoreGridPage;

void registerScoreGridOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

// The page placed by registerScoreGridOperations, or null.
ScoreGridPage* scoreGridPage(core::MainWindow& window);

}  // namespace sa::exams
