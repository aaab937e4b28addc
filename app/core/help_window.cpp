/*
 * Shows the built-in manual, Markdown chapters under the :/manual/ resource folder, in one shared
 * window with a contents tree, a search box and a text browser. manualChapters() reads every
 * chapter once for its title and level-2 sections, and searchManual() scans the same prose lines
 * for hits. The tree is rebuilt from the chapters, or from the hits as the search text changes.
 * Each item carries its file and section in two data roles, which itemChosen() hands to
 * openChapter() to load the file and scroll to the heading. current_ tracks the loaded file so the
 * same chapter is not loaded twice.
 */
#include "app/core/help_window.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace sa::core {

namespace {

const QString kRoot = QStringLiteral(":/manual/");
const QString kIndex = QStringLiteral("index.md");
// Every tree item holds its chapter file under kFileRole; section items also hold the heading
// under kSectionRole.
constexpr int kFileRole = Qt::UserRole;
constexpr int kSectionRole = Qt::UserRole + 1;

// The lines of a chapter outside fenced code blocks, where "#" starts no heading.
QStringList proseLines(const QString& text) {
  QStringList out;
  bool fenced = false;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.trimmed().startsWith(QLatin1String("```"))) {
      // A fence line toggles the state and, like every line inside a fence, becomes an empty
      // string, so the list keeps one entry per line.
      fenced = !fenced;
      out << QString();
      continue;
    }
    out << (fenced ? QString() : line);
  }
  return out;
}

// For level 2 the mark is "## ": "## Setup " gives "Setup", while "### x" and "##x" give an empty
// string.
QString headingOf(const QString& line, int level) {
  const QString mark = QString(level, QLatin1Char('#')) + QLatin1Char(' ');
  return line.startsWith(mark) ? line.mid(mark.size()).trimmed() : QString();
}

}  // namespace

const QList<ManualChapter>& manualChapters() {
  // Built on the first call and kept. index.md comes first and the other chapters follow in name
  // order. The title is the first level-1 heading, or else the file name, and the sections are the
  // level-2 headings in order.
  static const QList<ManualChapter> chapters = [] {
    QStringList files = QDir(kRoot).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    files.removeAll(kIndex);
    files.prepend(kIndex);
    QList<ManualChapter> list;
    for (const QString& f : files) {
      ManualChapter c{f, {}, {}};
      for (const QString& line : proseLines(manualText(f))) {
        if (c.title.isEmpty()) c.title = headingOf(line, 1);
        const QString section = headingOf(line, 2);
        if (!section.isEmpty()) c.sections << section;
      }
      if (c.title.isEmpty()) c.title = f;
      list << c;
    }
    return list;
  }();
  return chapters;
}

QString manualText(const QString& file) {
  QFile f(kRoot + file);
  // A name containing '/' and a file that cannot be opened both give an empty text.
  if (file.contains(QLatin1Char('/')) || !f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QString manualChapterForPage(int page) {
  switch (page) {
    case 1:
    case 2:
    case 3: return QStringLiteral("04-pupils.md");
    case 4:
    case 8:
    case 11:
    case 12: return QStringLiteral("06-exams.md");
    case 5:
    case 6:
    case 7: return QStringLiteral("08-staff-wages.md");
    case 10: return QStringLiteral("03-school-setup.md");
    case 13: return QStringLiteral("10-import.md");
    case 14: return QStringLiteral("11-address-books.md");
    default: return kIndex;
  }
}

// Each chapter yields at most one hit per section, matched case-insensitively. Lines before the
// first level-2 heading give a hit with an empty section. Blank text finds nothing.
QList<ManualHit> searchManual(const QString& text) {
  const QString needle = text.trimmed();
  QList<ManualHit> hits;
  if (needle.isEmpty()) return hits;
  for (const ManualChapter& c : manualChapters()) {
    QString section;
    bool found = false;  // a hit in the current section, already listed
    for (const QString& line : proseLines(manualText(c.file))) {
      const QString heading = headingOf(line, 2);
      if (!heading.isEmpty()) {
        section = heading;
        // A new heading starts a new section, so the chapter can be listed again.
        found = false;
      }
      if (!found && line.contains(needle, Qt::CaseInsensitive)) {
        hits << ManualHit{c.file, section};
        found = true;
      }
    }
  }
  return hits;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("使用手册窗口"));
  setWindowTitle(QStringLiteral("校务管理系统使用手册"));
  // Deleted on close; the QPointer in showManual then becomes null, and the next call makes a new
  // window.
  setAttribute(Qt::WA_DeleteOnClose);

  searchBox_ = new QLineEdit;
  searchBox_->setObjectName(QStringLiteral("帮助搜索框"));
  searchBox_->setPlaceholderText(QStringLiteral("搜索手册，例如：毕业升级"));
  searchBox_->setClearButtonEnabled(true);
  contents_ = new QTreeWidget;
  contents_->setObjectName(QStringLiteral("帮助目录"));
  contents_->setHeaderHidden(true);
  contents_->setRootIsDecorated(true);
  text_ = new QTextBrowser;
  text_->setObjectName(QStringLiteral("帮助正文"));
  text_->setOpenExternalLinks(true);
  QFont body = text_->font();
  body.setPointSizeF(body.pointSizeF() * 1.1);
  text_->setFont(body);

  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(searchBox_);
  leftLayout->addWidget(contents_);
  auto* split = new QSplitter;
  split->addWidget(left);
  split->addWidget(text_);
  split->setStretchFactor(1, 1);
  split->setSizes({260, 700});
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(split);
  resize(980, 680);

  fillContents();
  connect(searchBox_, &QLineEdit::textChanged, this, &HelpWindow::search);
  // Enter goes to the first place found.
  connect(searchBox_, &QLineEdit::returnPressed, this, [this] {
    // The first item without children, in tree order, is taken; the "not found" item has no file,
    // so itemChosen ignores it.
    for (QTreeWidgetItemIterator it(contents_); *it; ++it)
      if ((*it)->childCount() == 0) {
        contents_->setCurrentItem(*it);
        itemChosen(*it);
        return;
      }
  });
  connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { itemChosen(item); });
  connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { itemChosen(item); });
  // A link to another chapter inside the text.
  connect(text_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    // Keeps current_ in step when a link loads another chapter: "qrc:/manual/06-exams.md" gives
    // "06-exams.md".
    if (url.scheme() == QLatin1String("qrc")) current_ = url.path().section(QLatin1Char('/'), -1);
  });
}

HelpWindow* HelpWindow::showManual(const QString& file, const QString& section) {
  // One window serves every call; a closed one is replaced.
  static QPointer<HelpWindow> window;
  if (!window) window = new HelpWindow;
  window->openChapter(file, section);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void HelpWindow::fillContents() {
  contents_->clear();
  for (const ManualChapter& c : manualChapters()) {
    auto* chapter = new QTreeWidgetItem(contents_, {c.title});
    chapter->setData(0, kFileRole, c.file);
    for (const QString& s : c.sections) {
      auto* item = new QTreeWidgetItem(chapter, {s});
      item->setData(0, kFileRole, c.file);
      item->setData(0, kSectionRole, s);
    }
  }
}

void HelpWindow::search(const QString& text) {
  searched_ = text.trimmed();
  if (searched_.isEmpty()) {
    // Clearing the search brings back the full contents.
    fillContents();
    return;
  }
  contents_->clear();
  QHash<QString, QTreeWidgetItem*> chapters;
  for (const ManualHit& hit : searchManual(searched_)) {
    // The reference creates a null entry for a new file, so each chapter item is made once and its
    // hits go under it.
    QTreeWidgetItem*& chapter = chapters[hit.file];
    if (!chapter) {
      QString title = hit.file;
      for (const ManualChapter& c : manualChapters())
        if (c.file == hit.file) title = c.title;
      chapter = new QTreeWidgetItem(contents_, {title});
      chapter->setData(0, kFileRole, hit.file);
      chapter->setExpanded(true);
    }
    // A hit before any heading is labelled with the chapter's title.
    auto* item = new QTreeWidgetItem(chapter, {hit.section.isEmpty() ? chapter->text(0) : hit.section});
    item->setData(0, kFileRole, hit.file);
    item->setData(0, kSectionRole, hit.section);
  }
  if (chapters.isEmpty()) {
    auto* none = new QTreeWidgetItem(contents_, {QStringLiteral("没有找到“%1”").arg(searched_)});
    // The item can be neither selected nor clicked.
    none->setFlags(Qt::NoItemFlags);
  }
}

void HelpWindow::itemChosen(QTreeWidgetItem* item) {
  // Items without a file, such as the "not found" item, do nothing.
  if (!item || item->data(0, kFileRole).toString().isEmpty()) return;
  openChapter(item->data(0, kFileRole).toString(), item->data(0, kSectionRole).toString());
  if (searched_.isEmpty()) return;
  // Mark the searched text from the section on.
  if (!text_->find(searched_)) {
    // When nothing is found after the cursor, the search starts again from the top of the chapter.
    QTextCursor c = text_->textCursor();
    c.movePosition(QTextCursor::Start);
    text_->setTextCursor(c);
    text_->find(searched_);
  }
}

void HelpWindow::openChapter(const QString& file, const QString& section) {
  // An unknown or unreadable file falls back to index.md; the browser reloads only when the file
  // changes.
  const QString known = manualText(file).isEmpty() ? kIndex : file;
  if (known != current_) {
    text_->setSource(QUrl(QStringLiteral("qrc") + kRoot + known), QTextDocument::MarkdownResource);
    current_ = known;
  }
  scrollToSection(section);
  // The tree item with the same file and section becomes current; a chapter's own item matches an
  // empty section.
  for (QTreeWidgetItemIterator it(contents_); *it; ++it)
    if ((*it)->data(0, kFileRole).toString() == current_ && (*it)->data(0, kSectionRole).toString() == section) {
      contents_->setCurrentItem(*it);
      break;
    }
}

void HelpWindow::scrollToSection(const QString& section) {
  QTextCursor c(text_->document());
  // A section that is not found leaves the cursor at the start, as an empty section does.
  if (!section.isEmpty())
    for (QTextBlock b = text_->document()->begin(); b.isValid(); b = b.next())
      if (b.blockFormat().headingLevel() == 2 && b.text().trimmed() == section) {
        // To the end first, so that going back puts the heading at the top.
        QTextCursor end(text_->document());
        end.movePosition(QTextCursor::End);
        text_->setTextCursor(end);
        text_->ensureCursorVisible();
        c = QTextCursor(b);
        break;
      }
  text_->setTextCursor(c);
  text_->ensureCursorVisible();
  // For an empty section the view is also scrolled to the very top.
  if (section.isEmpty()) text_->verticalScrollBar()->setValue(0);
}

QString HelpWindow::shownText() const { return text_->toPlainText(); }

}  // namespace sa::core
