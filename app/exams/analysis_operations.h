#pragma once
// Plugs the full-mark window "科目总分设置" into the main window's menu, and
// gives the analysis views the analysis with its progress window.
#include <QWidget>

#include "app/core/app_state.h"
#include "app/exams/analysis_service.h"
#include "app/ui/prompt.h"

namespace sa::core {
class MainWindow;
}

namespace sa::exams {

void registerAnalysisOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

// Opens "功课满分设置" (on the sheet when one is given) and waits until it closes.
void openFullMarkWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent, const SheetRow* sheet = nullptr);

// prepareAnalysis with the progress window shown while the analysis is
// built; when the user asks to set the missing full marks, the full-mark
// window is opened on the sheet (the result is then OpenFullMarks).
AnalysisReady prepareAnalysisShown(core::AppState& state, ui::Prompt& prompt, QWidget* parent, const SheetRow& sheet);

}  // namespace sa::exams
