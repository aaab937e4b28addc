#include "app/core/list_output.h"

#include "app/core/app_state.h"
#include "app/core/main_window.h"
#include "app/ui/prompt.h"
#include "app/ui/view_grid.h"

namespace sa::core {

QString nothingToPrintText() { return QStringLiteral("当前页面没有可以打印的内容！"); }
QString nothingToExportText() { return QStringLiteral("当前页面没有可以导出的内容！"); }

void setListPageOutput(MainWindow& window, int page, AppState& state, ui::Prompt& prompt,
                       std::function<ui::TextGrid()> grid) {
  MainWindow* w = &window;
  // A page that lists nothing (nothing loaded yet, an empty result) is said
  // so instead of printing an empty sheet or writing an empty workbook.
  auto withGrid = [w, page, &prompt, grid](const QString& nothing, std::function<void(const ui::TextGrid&)> work) {
    return [w, page, &prompt, grid, nothing, work] {
      if (w->currentPage() != page) return;
      const ui::TextGrid g = grid();
      if (g.headings.isEmpty() || g.rows.isEmpty()) {
        prompt.message(nothing, QStringLiteral("提示"), ui::Icon::Information);
        return;
      }
      work(g);
    };
  };
  window.setPageOutput(
      page, {withGrid(nothingToPrintText(), [w](const ui::TextGrid& g) { ui::previewTextGrid(w, g); }),
             withGrid(nothingToPrintText(), [w](const ui::TextGrid& g) { ui::printTextGridWithDialog(w, g); }),
             withGrid(nothingToExportText(),
                      [&state, &prompt](const ui::TextGrid& g) { ui::exportTextGrid(prompt, g, state.appDir); })});
}

}  // namespace sa::core
