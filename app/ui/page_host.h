#pragma once
// A subsystem's page widget on one of the main window's pages: placing it,
// filling the page, and finding it again.
#include <QVBoxLayout>
#include <QWidget>

namespace sa::ui {

inline void placeOnPage(QWidget* host, QWidget* content, int margin = 0) {
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(content);
}

// The page widget of type T placed on `host`, or null when none is.
template <typename T>
T* pageContent(QWidget* host) {
  return host ? host->findChild<T*>() : nullptr;
}

}  // namespace sa::ui
