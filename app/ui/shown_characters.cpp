/*
 * Joins characters with single spaces. A valid surrogate pair stays together as one character, and
 * an unpaired surrogate is written as its uppercase four-digit code.
 */
#include "app/ui/shown_characters.h"

#include <QStringList>

namespace sa::ui {

QString shownCharacters(const QString& chars) {
  QStringList parts;
  for (qsizetype i = 0; i < chars.size(); ++i) {
    // A high surrogate at the end, or one followed by a non-low surrogate, has no partner and is
    // named by its code in the next branch.
    if (chars[i].isHighSurrogate() && i + 1 < chars.size() && chars[i + 1].isLowSurrogate()) {
      parts << chars.mid(i, 2);
      ++i;
    } else if (chars[i].isSurrogate()) {
      parts << QStringLiteral("U+%1").arg(chars[i].unicode(), 4, 16, QLatin1Char('0')).toUpper();
    } else {
      parts << QString(chars[i]);
    }
  }
  return parts.join(QStringLiteral(" "));
}

}  // namespace sa::ui
