// A search keyword GBK cannot hold would reach the server as "?" and find the
// rows that hold a "?": such a keyword is answered before any search runs.
#include <gtest/gtest.h>

#include "app/ui/scripted_prompt.h"
#include "app/ui/search_keyword.h"
#include "common/gbk.h"

namespace sa::ui {
namespace {

TEST(SearchKeyword, OnlyKeywordsGbkCannotHoldAreAnswered) {
  const QString tail = QStringLiteral("\r\n\r\n没有记录可以匹配，请删除这些字符后再搜索。");
  const struct {
    QString keyword;
    QString shown;  // "" when the search may run
  } cases[] = {
      {QStringLiteral("王小明"), {}},
      {QStringLiteral("?' %1 \\"), {}},
      {gbk::decode(QByteArray("\xBF\x5C\x95\x60")), {}},  // second bytes 0x5C and 0x60
      {QStringLiteral("王😀"), QStringLiteral("😀")},
      {QStringLiteral("😀a😀₩"), QStringLiteral("😀 ₩")},
      {QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("U+D800")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword.toStdString());
    ScriptedPrompt prompt;
    EXPECT_EQ(checkSearchKeyword(prompt, c.keyword), c.shown.isEmpty());
    if (c.shown.isEmpty()) {
      EXPECT_TRUE(prompt.messages().isEmpty());
      EXPECT_TRUE(unmatchableKeywordMessage(c.keyword).isEmpty());
    } else {
      EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("关键词中有不能保存的字符：") + c.shown + tail});
      EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
    }
  }
}

}  // namespace
}  // namespace sa::ui
