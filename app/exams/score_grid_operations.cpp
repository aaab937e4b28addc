/*
 * Creates the score grid page on the main window's score page and binds four menu operations to
 * it. Each operation shows the page, opens the grid in a mode and a term, then points the window's
 * record navigator at the grid so that row-stepping controls count, read and select its rows.
 * Reloading the page re-reads the chosen class. Printing and exporting take the grid's text under
 * the window heading.
 */
#include "app/exams/score_grid_operations.h"

#include <QTableWidget>

#include "app/core/list_output.h"
#include "app/core/main_window.h"
#include "app/exams/score_grid_page.h"
#include "app/students/setup_operations.h"
#include "app/ui/page_host.h"
#include "app/ui/view_grid.h"

namespace sa::exams {

ScoreGridPage* scoreGridPage(core::MainWindow& window) {
  return ui::pageContent<ScoreGridPage>(window.page(students::kScorePage));
}

void registerScoreGridOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;
  QWidget* host = window.page(students::kScorePage);
  auto* page = new ScoreGridPage(state, prompt, w, host);
  ui::placeOnPage(host, page, 4);
  window.setPageReloader(students::kScorePage, [page] { page->reload(); });
  // The class's grid prints and exports as shown, under the page's heading.
  core::setListPageOutput(window, students::kScorePage, state, prompt,
                          [w, page] { return ui::textGridOfView(*page->table(), w->heading()); });

  // Shared by the four handlers. The navigator reads the grid live through its pointer, so it
  // follows every later reload. Moving to a row selects it and scrolls its first cell into view.
  auto open = [w, page](ScoreGridPage::Mode mode, Term term) {
    w->showPage(students::kScorePage);
    page->open(mode, term);
    QTableWidget* grid = page->table();
    w->setRecordNavigator({[grid] { return grid->rowCount(); }, [grid] { return grid->currentRow(); },
                           [grid](int row) {
                             grid->selectRow(row);
                             grid->scrollToItem(grid->item(row, 0));
                           },
                           grid->model()});
  };
  window.operations().setHandler(QStringLiteral("期中成绩查看"), [open] { open(ScoreGridPage::Mode::View, Term::Mid); });
  window.operations().setHandler(QStringLiteral("期末成绩查看"), [open] { open(ScoreGridPage::Mode::View, Term::End); });
  window.operations().setHandler(QStringLiteral("其他成绩查看"), [open] { open(ScoreGridPage::Mode::View, Term::Other); });
  window.operations().setHandler(QStringLiteral("成绩报告处理"), [open] { open(ScoreGridPage::Mode::Report, Term::Mid); });
}

}  // namespace sa::exams
