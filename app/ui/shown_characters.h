#pragma once
// Characters named in a message, one after another with spaces: a lone
// surrogate cannot be drawn, so it is named by its code ("U+D83D").
#include <QString>

namespace sa::ui {

QString shownCharacters(const QString& chars);

}  // namespace sa::ui
