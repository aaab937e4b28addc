// The manual built into the program: every chapter reachable, its pictures and
// links present, the search finding sections, and the help items opening it
// where the school has no Help.chm of its own.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include "app/core/help.h"
#include "app/core/help_window.h"
#include "tests/core/main_window_fixture.h"

namespace sa::test {
namespace {

// Checks three things: manualChapters lists index.md first, no chapter's title equals its file
// name, and manualChapterForPage gives a listed chapter file for each page from 0 to 14.
TEST(Manual, EveryChapterHasATitleAndEveryPageAChapter) {
  const QList<core::ManualChapter>& chapters = core::manualChapters();
  ASSERT_FALSE(chapters.isEmpty());
  EXPECT_EQ(chapters.first().file, QStringLiteral("index.md"));
  QStringList files;
  for (const core::ManualChapter& c : chapters) {
    // The failure message treats a title equal to the file name as a chapter with no "# " heading.
    EXPECT_NE(c.title, c.file) << "a chapter without a \"# \" title: " << c.file.toStdString();
    files << c.file;
  }
  // Pages 0 through 14 inclusive, so fifteen page numbers are mapped.
  for (int page = 0; page <= 14; ++page)
    EXPECT_TRUE(files.contains(core::manualChapterForPage(page))) << page;
}

// A picture or a link to another chapter that is not there shows as a hole.
TEST(Manual, EveryPictureAndChapterLinkIsThere) {
  // Group 1 captures a Markdown target up to any "#", space or ")", and group 2 takes the anchor.
  // For example, "](img/a.png#x)" checks img/a.png.
  static const QRegularExpression link(QStringLiteral(R"(\]\(([^)#\s]+)(#[^)]*)?\))"));
  for (const core::ManualChapter& c : core::manualChapters()) {
    const QString text = core::manualText(c.file);
    for (auto it = link.globalMatch(text); it.hasNext();) {
      const QString target = it.next().captured(1);
      // Targets containing "://" are skipped. Every other target must exist under the ":/manual/"
      // resource prefix.
      if (target.contains(QStringLiteral("://"))) continue;
      EXPECT_TRUE(QFile::exists(QStringLiteral(":/manual/") + target))
          << c.file.toStdString() << " -> " << target.toStdString();
    }
  }
}

// A query of only spaces gives no hits, and so does text that appears nowhere in the manual. The
// mixed-case "config.INI" must match at least once, and one of the matches must be in
// 01-install.md.
TEST(Manual, SearchFindsSectionsIgnoringCaseAndNothingForBlanks) {
  EXPECT_TRUE(core::searchManual(QStringLiteral("  ")).isEmpty());
  EXPECT_TRUE(core::searchManual(QStringLiteral("没有这段文字的手册")).isEmpty());
  const QList<core::ManualHit> hits = core::searchManual(QStringLiteral("config.INI"));
  ASSERT_FALSE(hits.isEmpty());
  bool inInstall = false;
  for (const core::ManualHit& h : hits) inInstall |= h.file == QStringLiteral("01-install.md");
  EXPECT_TRUE(inInstall);
}

class HelpItems : public MainWindowTest {
 protected:
  // Closes every help window this test left open, so that shownManual in a later test cannot find
  // one. processEvents lets the close take effect before the base fixture tears down.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<core::HelpWindow*>(w)) w->close();
    QApplication::processEvents();
    MainWindowTest::TearDown();
  }
  // Returns the first visible top-level HelpWindow, or nullptr when none is shown.
  core::HelpWindow* shownManual() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* h = qobject_cast<core::HelpWindow*>(w); h && h->isVisible()) return h;
    return nullptr;
  }
};

// The trailing space in "使用手册 " is part of the item's caption; the menu-bar test lists it the same
// way.
TEST_F(HelpItems, WithoutHelpChmTheManualOpensAtThePagesChapter) {
  login(QStringLiteral("1111"));
  item("使用手册 ")->trigger();
  core::HelpWindow* manual = shownManual();
  ASSERT_TRUE(manual);
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(manual->currentChapter(), QStringLiteral("index.md"));
  EXPECT_TRUE(manual->shownText().startsWith(QStringLiteral("校务管理系统使用手册")));

  // Each case pairs a page index with the chapter context help should open. The ASSERT in the loop
  // also requires every trigger to reuse the one open window.
  const struct {
    int page;
    const char* chapter;
  } cases[] = {{13, "10-import.md"}, {7, "08-staff-wages.md"}, {14, "11-address-books.md"}, {4, "06-exams.md"}};
  for (const auto& c : cases) {
    window->showPage(c.page);
    item("即时帮助")->trigger();
    ASSERT_EQ(shownManual(), manual) << "one manual window";
    EXPECT_EQ(manual->currentChapter(), QString::fromUtf8(c.chapter)) << c.page;
  }
  EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(HelpItems, TheSearchBoxListsWhereTheTextIsAndEnterOpensTheFirst) {
  core::HelpWindow* manual = core::HelpWindow::showManual(QStringLiteral("index.md"));
  auto* box = manual->findChild<QLineEdit*>(QStringLiteral("帮助搜索框"));
  auto* contents = manual->findChild<QTreeWidget*>(QStringLiteral("帮助目录"));
  ASSERT_TRUE(box && contents);
  // Remembers the unfiltered chapter count, so the filtered and cleared trees can be compared with
  // it.
  const int chapters = contents->topLevelItemCount();
  // Setting the text filters the tree at once, without Enter. A match must leave at least one
  // entry, but fewer than the full list.
  box->setText(QStringLiteral("毕业升级"));
  ASSERT_GT(contents->topLevelItemCount(), 0);
  EXPECT_LT(contents->topLevelItemCount(), chapters);
  // Return opens the first listed hit, and its shown text must contain the query.
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(manual->shownText().contains(QStringLiteral("毕业升级")));

  // The query holds a "%1" placeholder, a quote, a backslash and an emoji. It must come back
  // unchanged inside the quotation marks of the single "not found" row.
  box->setText(QStringLiteral("%1 '\\ 😀"));
  ASSERT_EQ(contents->topLevelItemCount(), 1);
  EXPECT_EQ(contents->topLevelItem(0)->text(0), QStringLiteral("没有找到“%1 '\\ 😀”"));
  // Clearing the box brings back the full contents.
  box->clear();
  EXPECT_EQ(contents->topLevelItemCount(), chapters);
}

}  // namespace
}  // namespace sa::test
