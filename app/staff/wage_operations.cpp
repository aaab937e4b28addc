/*
 * Creates the wage page on main-window page kWagePage and registers its handlers with the window's
 * operation dispatcher. Each of the five tables gets one opener, shared by its menu caption and
 * its pop-up caption. Row and column edits and the item editor run only while the wage page is
 * showing with a table open, while print, preview and export need only an open table. Every
 * handler checks the user's wage level itself before it acts.
 */
#include "app/staff/wage_operations.h"


#include "app/core/levels.h"
#include "app/core/main_window.h"
#include "app/core/menu_tree.h"
#include "app/staff/wage_page.h"
#include "app/ui/page_host.h"

namespace sa::staff {

namespace {
// Every wage function needs this level; the menu items are not in the
// dispatcher's table, so the handlers test it themselves.
constexpr core::LevelRequirement kWageLevel{core::LevelRequirement::Kind::AtLeast, 1110};
}  // namespace

// Gives whatever pageContent finds on the page, which is the WagePage once registerWageOperations
// has placed it.
WagePage* wagePage(core::MainWindow& window) {
  return ui::pageContent<WagePage>(window.page(kWagePage));
}

void registerWageOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;
  QWidget* host = window.page(kWagePage);
  auto* page = new WagePage(state, prompt, host);
  ui::placeOnPage(host, page);
  // The pop-up menu is attached only when the window has one by that name.
  if (QMenu* popup = window.menu(QStringLiteral("工资"))) page->setPopupMenu(popup);
  page->onStatus = [w](int part, const QString& text) { w->setStatusText(part, text); };
  // A table chosen on the page goes through the same menu caption as the menu bar, so the level
  // check and check-mark handling below apply to it too.
  page->onTableChosen = [w](int n) { w->runOperation(core::wageMenuCaption(n)); };

  for (int n = 1; n <= kWageTableCount; ++n) {
    // n is captured by value so each caption opens its own table; state and prompt are captured by
    // reference.
    auto open = [w, page, &state, &prompt, n] {
      if (!core::checkLevel(state.user, kWageLevel, prompt)) {
        // The dispatcher has already moved the check mark to this table.
        w->markWageTable(page->table().isOpen() && !page->table().isReadOnly() &&
                                 w->currentPage() == kWagePage
                             ? page->table().tableNumber()
                             : 0);
        return;
      }
      // A failed open clears the mark and leaves the current page showing.
      if (!page->openTable(n)) {
        w->markWageTable(0);
        return;
      }
      w->showPage(kWagePage);
    };
    window.operations().setHandler(core::wageMenuCaption(n), open);
    window.operations().setHandler(core::wagePopupCaption(n), open);
  }
  // Turns a WagePage member into a handler; the page and table test comes first, so the level
  // prompt appears only when there is something to act on.
  auto onPage = [w, page, &state, &prompt](void (WagePage::*work)()) {
    return [w, page, &state, &prompt, work] {
      if (w->currentPage() != kWagePage || !page->table().isOpen()) return;
      if (!core::checkLevel(state.user, kWageLevel, prompt)) return;
      (page->*work)();
    };
  };
  // The main window's print and export items work on the open table.
  auto output = [page, &state, &prompt](std::function<void(WagePage*)> work) -> std::function<void()> {
    // Unlike onPage, this does not require the wage page to be the one showing.
    return [page, &state, &prompt, work] {
      if (!page->table().isOpen() || !core::checkLevel(state.user, kWageLevel, prompt)) return;
      work(page);
    };
  };
  window.setPageOutput(kWagePage, {output(&WagePage::printPreview), output(&WagePage::print),
                                   output([](WagePage* p) { p->exportWorkbook(); })});
  window.operations().setHandler(QStringLiteral("添加一行"), onPage(&WagePage::addRow));
  window.operations().setHandler(QStringLiteral("添加一列"), onPage(&WagePage::addColumn));
  window.operations().setHandler(QStringLiteral("删除一行"), onPage(&WagePage::deleteRow));
  window.operations().setHandler(QStringLiteral("删除一列"), onPage(&WagePage::removeColumn));
  window.operations().setHandler(QStringLiteral("标题设置  "), onPage(&WagePage::openItemEditor));
}

}  // namespace sa::staff
