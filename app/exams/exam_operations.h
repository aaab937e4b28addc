#pragma once
// Plugs the examinations into the main window: "生成登分表" and "登分表管理"
// open the score-sheet window on their tabs, "考试场地管理" the rooms,
// "试场安排" the arrangement page (page 11), "分析报表统计" the report page
// (page 12: ranking, the analysis views and score reports; it asks for the
// full-mark window and for page 8, the class averages of the term scores,
// whose double-click opens the score grid on the class), "远程登分系统" the
// score entry and "删除本地表" removes this machine's score caches.
#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::exams {

void registerExamOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa::exams
