#pragma once
// The main window's "打印预览", "打印" and "导出到Excel" for a page that shows
// a list: each works on what `grid` returns when the item is chosen (built
// with ui::textGridOfView), so it prints and exports what the user sees.
#include <functional>

#include "app/ui/grid_printing.h"

namespace sa::ui {
class Prompt;
}

namespace sa::core {

class MainWindow;
class AppState;

void setListPageOutput(MainWindow& window, int page, AppState& state, ui::Prompt& prompt,
                       std::function<ui::TextGrid()> grid);

// What the items say when the page lists nothing at the moment.
QString nothingToPrintText();
QString nothingToExportText();

}  // namespace sa::core
