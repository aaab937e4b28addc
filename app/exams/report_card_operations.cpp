/*
 * Registers two main-window operation handlers. Each opens a modal window on the shared state and
 * prompt, with the main window as parent; the comment window runs only when it reports itself
 * opened.
 */
#include "app/exams/report_card_operations.h"

#include "app/core/main_window.h"
#include "app/exams/comment_window.h"
#include "app/exams/report_card_window.h"

namespace sa::exams {

void registerReportCardOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;
  window.operations().setHandler(QStringLiteral("成绩单设置"), [w, &state, &prompt] {
    ReportCardWindow settings(state, prompt, w);
    settings.exec();
  });
  window.operations().setHandler(QStringLiteral("智能评语录入"), [w, &state, &prompt] {
    CommentWindow comments(state, prompt, w);
    if (comments.opened()) comments.exec();
  });
}

}  // namespace sa::exams
