// Which characters GBK can hold: the rest must be refused before a save, or
// they would be stored as "?".
#include <gtest/gtest.h>

#include "common/gbk.h"

namespace sa::gbk {
namespace {

TEST(Gbk, UnencodableNamesEachCharacterGbkCannotHoldOnce) {
  const QString loneSurrogate(QChar(0xD83D));
  const struct {
    QString text;
    QString bad;
  } cases[] = {
      {QStringLiteral("张三 O'Brien 高中2年级12班 全角　空格 ·—“”①"), QString()},
      {QString(), QString()},
      {QStringLiteral("王😀"), QStringLiteral("😀")},
      {QStringLiteral("𠀀家"), QStringLiteral("𠀀")},
      {QStringLiteral("李䶮"), QStringLiteral("䶮")},
      {QStringLiteral("一•二"), QStringLiteral("•")},
      {QStringLiteral("100€"), QStringLiteral("€")},
      {QStringLiteral("赵") + loneSurrogate + QStringLiteral("钱"), loneSurrogate},
      {QStringLiteral("😀😀€😀"), QStringLiteral("😀€")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(unencodable(c.text), c.bad);
  }
}

}  // namespace
}  // namespace sa::gbk
