#pragma once
// The manual that comes with the application: Markdown chapters built into
// the program (docs/manual), shown with a contents list and a search box.
#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace sa::core {

// One chapter of the manual: its file ("06-exams.md"), its title (the
// chapter's "# " line) and its section headings (the "## " lines).
struct ManualChapter {
  QString file;
  QString title;
  QStringList sections;
};

// The chapters in reading order; the contents page "index.md" first.
const QList<ManualChapter>& manualChapters();
// A chapter's Markdown text ("" for an unknown file).
QString manualText(const QString& file);
// The chapter that explains main page `page` ("index.md" for the main screen).
QString manualChapterForPage(int page);

// A place in the manual that holds a searched text: the chapter and the
// section heading above the first hit ("" when it is above every heading).
struct ManualHit {
  QString file;
  QString section;
};
// Every section whose text holds `text`, ignoring case; empty for a blank text.
QList<ManualHit> searchManual(const QString& text);

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // The one manual window of the application, created on first use and shown
  // at the chapter (and section) asked for.
  static HelpWindow* showManual(const QString& file, const QString& section = {});

  void openChapter(const QString& file, const QString& section = {});
  QString currentChapter() const { return current_; }
  QString shownText() const;

 private:
  void fillContents();
  void search(const QString& text);
  void itemChosen(QTreeWidgetItem* item);
  void scrollToSection(const QString& section);

  QLineEdit* searchBox_;
  QTreeWidget* contents_;
  QTextBrowser* text_;
  QString current_;
  QString searched_;
};

}  // namespace sa::core
