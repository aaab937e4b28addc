#include "app/ui/search_keyword.h"

#include <QStringList>

#include "common/gbk.h"

namespace sa::ui {

QString unmatchableKeywordMessage(const QString& keyword) {
  const QString bad = gbk::unencodable(keyword);
  if (bad.isEmpty()) return {};
  // A lone surrogate cannot be drawn: it is named by its code.
  QStringList shown;
  for (qsizetype i = 0; i < bad.size(); ++i) {
    if (bad[i].isHighSurrogate() && i + 1 < bad.size() && bad[i + 1].isLowSurrogate()) {
      shown << bad.mid(i, 2);
      ++i;
    } else if (bad[i].isSurrogate()) {
      shown << QStringLiteral("U+%1").arg(bad[i].unicode(), 4, 16, QLatin1Char('0')).toUpper();
    } else {
      shown << QString(bad[i]);
    }
  }
  return QStringLiteral("关键词中有不能保存的字符：%1\r\n\r\n没有记录可以匹配，请删除这些字符后再搜索。")
      .arg(shown.join(QStringLiteral(" ")));
}

bool checkSearchKeyword(Prompt& prompt, const QString& keyword) {
  const QString answer = unmatchableKeywordMessage(keyword);
  if (answer.isEmpty()) return true;
  prompt.message(answer, QStringLiteral("提示"), Icon::Information);
  return false;
}

}  // namespace sa::ui
