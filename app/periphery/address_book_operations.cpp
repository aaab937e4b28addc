#include "app/periphery/address_book_operations.h"

#include <QRegularExpression>
#include <QTableWidget>

#include "app/core/levels.h"
#include "app/core/list_output.h"
#include "app/core/main_window.h"
#include "app/periphery/address_book_page.h"
#include "app/ui/page_host.h"
#include "app/ui/view_grid.h"

namespace sa::periphery {

namespace {
// Hiding the menu item below this level is not enough: the item can also be
// reached through the dispatcher, so its handler tests the level itself.
constexpr core::LevelRequirement kBureauLevel{core::LevelRequirement::Kind::AtLeast, kBureauBookLevel};
// The heading without the block bars that frame it on screen.
QString printedHeading(QString heading) {
  static const QRegularExpression bars(QStringLiteral("[\\x{2580}-\\x{259F}]"));
  return heading.remove(bars).trimmed();
}
}  // namespace

AddressBookPage* addressBookPage(core::MainWindow& window) {
  return ui::pageContent<AddressBookPage>(window.page(kAddressBookPage));
}

void registerAddressBookOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;
  QWidget* host = window.page(kAddressBookPage);
  auto* page = new AddressBookPage(state, prompt, host);
  ui::placeOnPage(host, page);

  auto open = [w, page, &state, &prompt](AddressBookKind book) {
    return [w, page, &state, &prompt, book] {
      if (book == AddressBookKind::Bureau && !core::checkLevel(state.user, kBureauLevel, prompt)) return;
      const QString school = w->schoolLabelText();
      if (!page->openBook(book, school)) return;
      w->setStatusText(2, addressBookStatusPart2(school));
      w->setStatusText(3, addressBookStatusPart3());
      w->showPage(kAddressBookPage);
    };
  };
  window.operations().setHandler(QStringLiteral("学校通讯录"), open(AddressBookKind::School));
  window.operations().setHandler(QStringLiteral("教育局通讯录"), open(AddressBookKind::Bureau));
  // The book prints and exports the entries listed (a search's result when one is shown).
  core::setListPageOutput(window, kAddressBookPage, state, prompt,
                          [page] { return ui::textGridOfView(*page->list(), printedHeading(page->headingText())); });
}

}  // namespace sa::periphery
