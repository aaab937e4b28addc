/*
 * Creates the import page on page 13 of the main window. It binds the three import menu items and
 * the class-division window's working-table opener to that page. Every entry point goes through
 * the open lambda, which rebuilds the page's table tree before showing it and sets status parts 2
 * and 3. The file entries then load a file into the page.
 */
#include "app/periphery/import_operations.h"


#include "app/core/levels.h"
#include "app/core/main_window.h"
#include "app/core/working_table_mode.h"
#include "app/periphery/import_page.h"
#include "app/ui/page_host.h"

namespace sa::periphery {

ImportPage* importPage(core::MainWindow& window) {
  return ui::pageContent<ImportPage>(window.page(kImportPage));
}

void registerImportOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;
  QWidget* host = window.page(kImportPage);
  auto* page = new ImportPage(state, prompt, host);
  ui::placeOnPage(host, page);
  // Status text is written only while the import page is the current page, so a load finishing
  // elsewhere cannot overwrite another page's status.
  page->onStatus = [w](int part, const QString& text) {
    if (w->currentPage() == kImportPage) w->setStatusText(part, text);
  };

  // Each item shows the page with a fresh table tree; the file items then ask
  // for the file (dropping one onto the page works as well).
  auto open = [w, page](const QString& kind) {
    // prepare runs before the page is shown, so a table chosen in an earlier visit never carries
    // over.
    page->prepare();
    w->showPage(kImportPage);
    w->setStatusText(2, kind);
    w->setStatusText(3, QStringLiteral("   提示：进行相应的操作可以更新数据库的字段值"));
  };
  window.operations().setHandler(QStringLiteral("导入EXCEL数据"), [open, page, &prompt] {
    open(QStringLiteral("   Excel导入系统"));
    const QString path = prompt.openFile(QStringLiteral("导入EXCEL数据"), QStringLiteral("EXCEL文件(*.xls;*.xlsx)|*.xls;*.xlsx"));
    // An empty path leaves the page shown with whatever list it already held.
    if (!path.isEmpty()) page->loadFile(path);
  });
  window.operations().setHandler(QStringLiteral("导入DBF数据"), [open, page, &prompt] {
    open(QStringLiteral("   DBF导入系统"));
    const QString path = prompt.openFile(QStringLiteral("导入DBF数据"), QStringLiteral("DBF文件(*.dbf)|*.dbf"));
    if (!path.isEmpty()) page->loadFile(path);
  });
  window.operations().setHandler(QStringLiteral("导入ACCESS数据"), [open] { open(QStringLiteral("   ACCESS导入系统")); });
  // Opened from the class-division window with its spreadsheet.
  core::installWorkingTableOpener([open, page, &state, &prompt](const QString& spreadsheet) {
    // Refused below level 1110 before the page opens. Because of &&, the working table is built
    // only when the spreadsheet loaded, and true means both steps succeeded.
    if (!core::checkLevel(state.user, {core::LevelRequirement::Kind::AtLeast, 1110}, prompt)) return false;
    open(QStringLiteral("   Excel导入系统"));
    return page->loadFile(spreadsheet) && page->buildWorkingTable();
  });
}

}  // namespace sa::periphery
