/*
 * Routes a page's heading and status texts to the main window: while its loader runs they are held
 * and applied after the page is shown, and on leaving a watched page its status texts are reset
 * unless overwritten.
 */
#include "app/core/page_voice.h"

#include <utility>

#include "app/core/main_window.h"
#include "app/core/welcome_line.h"

namespace sa::core {

PageVoice::PageVoice(MainWindow& window, std::initializer_list<int> pages, QObject* parent)
    : QObject(parent), window_(window), pages_(pages) {
  connect(&window_, &MainWindow::pageLeft, this, &PageVoice::pageLeft);
}

// Nesting works by saving the outer opening_ and held texts, running load, then restoring them; if
// load fails, the inner page's held texts are dropped and nothing is shown.
bool PageVoice::open(int index, const std::function<bool()>& load) {
  // An open started from inside another one's loading keeps the outer one's texts apart.
  const int outer = opening_;
  auto outerHeading = std::exchange(heldHeading_, std::nullopt);
  auto outerStatus = std::exchange(heldStatus_, {});
  opening_ = index;
  const bool ok = load();
  opening_ = outer;
  auto heading = std::exchange(heldHeading_, std::move(outerHeading));
  auto status = std::exchange(heldStatus_, std::move(outerStatus));
  if (!ok) return false;
  window_.showPage(index);
  if (heading) window_.setHeading(*heading);
  for (auto it = status.cbegin(); it != status.cend(); ++it) writeStatus(it.key(), it.value());
  return true;
}

// False for the page being opened, so its texts are held rather than written over the page still
// on screen.
bool PageVoice::speaks(int index) const { return opening_ != index && window_.currentPage() == index; }

void PageVoice::heading(int index, const QString& text) {
  if (opening_ == index) heldHeading_ = text;
  else if (speaks(index)) window_.setHeading(text);
}

void PageVoice::status(int index, int part, const QString& text) {
  if (opening_ == index) heldStatus_.insert(part, text);
  else if (speaks(index)) writeStatus(part, text);
}

void PageVoice::writeStatus(int part, const QString& text) {
  said_.insert(part, text);
  window_.setStatusText(part, text);
}

// said_ is emptied on each leave; only parts 2 and 3 are reset, and other parts keep their text.
void PageVoice::pageLeft(int page) {
  if (!pages_.contains(page)) return;
  const QHash<int, QString> said = std::exchange(said_, {});
  for (auto it = said.cbegin(); it != said.cend(); ++it) {
    if (window_.statusText(it.key()) != it.value()) continue;  // the new page's own text
    if (it.key() == 2) window_.setStatusText(2, mainScreenStatus());
    else if (it.key() == 3) window_.showWelcome(false);
  }
}

}  // namespace sa::core
