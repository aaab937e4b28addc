/*
 * Refuses search keywords holding characters that gbk::unencodable reports, naming those
 * characters through shownCharacters and showing the message through a Prompt.
 */
#include "app/ui/search_keyword.h"

#include "app/ui/shown_characters.h"
#include "common/gbk.h"

namespace sa::ui {

QString unmatchableKeywordMessage(const QString& keyword) {
  const QString bad = gbk::unencodable(keyword);
  if (bad.isEmpty()) return {};
  return QStringLiteral("关键词中有不能保存的字符：%1\r\n\r\n没有记录可以匹配，请删除这些字符后再搜索。")
      .arg(shownCharacters(bad));
}

bool checkSearchKeyword(Prompt& prompt, const QString& keyword) {
  const QString answer = unmatchableKeywordMessage(keyword);
  // An empty message means every character encodes, so the search may run.
  if (answer.isEmpty()) return true;
  prompt.message(answer, QStringLiteral("提示"), Icon::Information);
  return false;
}

}  // namespace sa::ui
