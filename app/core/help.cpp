/*
 * Opens help either in the school's Help.chm beside the executable or in the built-in manual
 * window. Each main page maps to a topic inside Help.chm. Without the file, context help falls
 * back to the manual's chapter for the page.
 */
#include "app/core/help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "app/core/help_window.h"

namespace sa::core {

namespace {
const QString kHelpFile = QStringLiteral("Help.chm");
}

// Pages without a case, such as 7, 9 and 14, give an empty topic.
QString helpTopicForPage(int page) {
  switch (page) {
    case 0: return QStringLiteral("Help.chm::/index.html");
    case 1: return QStringLiteral("Help.chm::/7banwuguanli.html");
    case 2: return QStringLiteral("Help.chm::/other.html#lszl");
    case 3: return QStringLiteral("Help.chm::/other.html#xsmd");
    case 4: return QStringLiteral("Help.chm::/pingceguanli.html");
    case 5:
    case 6: return QStringLiteral("Help.chm::/7banwuguanli.html#zzz");
    case 8: return QStringLiteral("Help.chm::/pingceguanli.html#cjck");
    case 10: return QStringLiteral("Help.chm::/6jiaowuguanli.html");
    case 11: return QStringLiteral("Help.chm::/6jiaowuguanli.html#ksap");
    case 12: return QStringLiteral("Help.chm::/6jiaowuguanli.html#cjfx");
    case 13: return QStringLiteral("Help.chm::/shujudaoru.html");
    default: return {};
  }
}

bool schoolHelpFilePresent(const QString& appDir) { return QFileInfo::exists(QDir(appDir).filePath(kHelpFile)); }

// Without the file, the topic is ignored and the manual opens at its contents.
void openHelp(const QString& appDir, const QString& topic, ui::Prompt& prompt) {
  const QString file = QDir(appDir).filePath(kHelpFile);
  if (!QFileInfo::exists(file)) {
    // No help file of the school's own: the manual that comes with the program.
    HelpWindow::showManual(QStringLiteral("index.md"));
    return;
  }
  // HTML Help takes "<file>::/<page>"; other viewers only open the file.
  const QString hh = QStandardPaths::findExecutable(QStringLiteral("hh"));
  if (!hh.isEmpty()) {
    QString target = QDir::toNativeSeparators(file);
    // Topic "Help.chm::/other.html#lszl" gives "<native path>::/other.html#lszl"; a topic that
    // does not start with the file name opens the file alone.
    if (topic.startsWith(kHelpFile)) target += topic.mid(kHelpFile.size());
    if (QProcess::startDetached(hh, {target})) return;
  }
  // Reached when hh is missing or fails to start.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
    prompt.message(QStringLiteral("本机没有可以打开帮助文件的程序。"), QStringLiteral("提示"));
}

void openContextHelp(const QString& appDir, int page, ui::Prompt& prompt) {
  if (!schoolHelpFilePresent(appDir)) {
    HelpWindow::showManual(manualChapterForPage(page));
    return;
  }
  const QString topic = helpTopicForPage(page);
  // An empty topic is reported instead of opening the file at no page.
  if (topic.isEmpty()) {
    prompt.message(QStringLiteral("暂无帮助"));
    return;
  }
  openHelp(appDir, topic, prompt);
}

}  // namespace sa::core
