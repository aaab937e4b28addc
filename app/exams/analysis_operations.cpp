/*
 * Ties the full-mark window to the main window's operation 科目总分设置, and runs the analysis
 * preparation with a progress window on screen. When the user agrees to set missing full marks,
 * prepareAnalysisShown opens that same modal window through openFullMarkWindow.
 */
#include "app/exams/analysis_operations.h"

#include "app/core/main_window.h"
#include "app/exams/analysis_progress_window.h"
#include "app/exams/full_mark_window.h"

namespace sa::exams {

void registerAnalysisOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  // The lambda keeps the window's address and references to state and prompt, so all three must
  // outlive the registered handler.
  core::MainWindow* w = &window;
  window.operations().setHandler(QStringLiteral("科目总分设置"), [w, &state, &prompt] { openFullMarkWindow(state, prompt, w); });
}

void openFullMarkWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent, const SheetRow* sheet) {
  FullMarkWindow window(state, prompt, parent);
  if (sheet) window.chooseSheet(sheet->gradeId, sheet->table);
  window.exec();
}

AnalysisReady prepareAnalysisShown(core::AppState& state, ui::Prompt& prompt, QWidget* parent, const SheetRow& sheet) {
  AnalysisReady ready;
  {
    // The progress window lives only in this block, so it is gone before any full-mark window
    // opens.
    AnalysisProgressWindow progress(parent);
    ready = prepareAnalysis(state, prompt, sheet, progress.callback());
  }
  if (ready == AnalysisReady::OpenFullMarks) openFullMarkWindow(state, prompt, parent, &sheet);
  return ready;
}

}  // namespace sa::exams
