#include "app/exams/exam_operations.h"

#include "app/core/main_window.h"
#include "app/exams/room_window.h"
#include "app/exams/score_sheet_window.h"

namespace sa::exams {

namespace {
// The main window's score page lists sheets in its choosers.
constexpr int kScorePage = 4;
}  // namespace

void registerExamOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;
  auto open = [w, &state, &prompt](ScoreSheetWindow::Tab tab) {
    ScoreSheetWindow sheets(state, prompt, tab, w);
    sheets.exec();
    if (sheets.sheetsChanged()) w->reloadCurrentPage({kScorePage});
  };
  window.operations().setHandler(QStringLiteral("生成登分表"), [open] { open(ScoreSheetWindow::CreateTab); });
  window.operations().setHandler(QStringLiteral("登分表管理"), [open] { open(ScoreSheetWindow::ManageTab); });
  window.operations().setHandler(QStringLiteral("考试场地管理"), [w, &state, &prompt] {
    RoomWindow rooms(state, prompt, w);
    rooms.exec();
  });
}

}  // namespace sa::exams
