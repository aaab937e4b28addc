#pragma once
// Help: the school's own "Help.chm" in the application folder where it has
// one, otherwise the manual built into the program.
#include <QString>

#include "app/ui/prompt.h"

namespace sa::core {

// The topic of a main page ("Help.chm::/index.html" for page 0); "" for pages
// that have no help yet (7 and 14) and for pages that are never shown.
QString helpTopicForPage(int page);

// Whether the school put a "Help.chm" into the application folder.
bool schoolHelpFilePresent(const QString& appDir);

// Opens "<appDir>/Help.chm", at `topic` where the platform's viewer can go to
// one; without that file, the built-in manual at its contents. Tells the user
// when no viewer can open the file.
void openHelp(const QString& appDir, const QString& topic, ui::Prompt& prompt);

// "即时帮助": the built-in manual at the current page's chapter; with a
// school's Help.chm, the page's topic there, or "暂无帮助".
void openContextHelp(const QString& appDir, int page, ui::Prompt& prompt);

}  // namespace sa::core
