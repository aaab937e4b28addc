#pragma once
// What a subsystem's pages say to the main window: the heading above the
// pages and the status bar texts.
//
// A page being opened speaks before the window shows it (its loader fills the
// texts on the way), while the page it replaces is still shown; so what it
// says then is held and shown with the page, and nothing is said if it has
// nothing to show. A page in the background says nothing. When another page
// is shown, the status texts these pages wrote are set back to those of the
// main screen, unless the new page has already written its own there.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

namespace sa::core {

class MainWindow;

class PageVoice : public QObject {
  Q_OBJECT
 public:
  PageVoice(MainWindow& window, std::initializer_list<int> pages, QObject* parent);

  // Loads page `index` with `load`; when it returns true the page is shown,
  // then what it said while loading.
  bool open(int index, const std::function<bool()>& load);
  void heading(int index, const QString& text);
  void status(int index, int part, const QString& text);

 private:
  bool speaks(int index) const;
  void writeStatus(int part, const QString& text);
  void pageLeft(int page);

  MainWindow& window_;
  QSet<int> pages_;
  int opening_ = -1;
  std::optional<QString> heldHeading_;
  QHash<int, QString> heldStatus_;
  QHash<int, QString> said_;  // status part -> what these pages last wrote there
};

}  // namespace sa::core
