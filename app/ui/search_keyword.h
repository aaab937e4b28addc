#pragma once
// A search keyword travels to the server as GBK. A character GBK cannot hold
// would arrive as "?" and find every row holding a "?", so such a keyword is
// answered here: nothing stored can contain it.
#include <QString>

#include "app/ui/prompt.h"

namespace sa::ui {

// The answer for a keyword that nothing can match, or "" for a usable one.
QString unmatchableKeywordMessage(const QString& keyword);

// Shows that answer (title "提示") and returns false; true when the search
// may run.
bool checkSearchKeyword(Prompt& prompt, const QString& keyword);

}  // namespace sa::ui
