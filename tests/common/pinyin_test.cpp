#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/gbk.h"
#include "common/pinyin.h"

namespace sa::pinyin {
namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

TEST(CommonPinyin, TableNameForm) {
  struct Case {
    const char* name;
    const char* form;
  };
  const Case cases[] = {
      {"期中考试", "QiZhongKaoShi"},
      {"期末考试", "QiMoKaoShi"},
      {"", ""},
      {"2024", ""},
      {"Midterm", ""},
      {"2024年期中", "NianQiZhong"},
      {"高一（3）班，月考", "GaoYiBanYueKao"},  // full-width punctuation is not hanzi
      {"Ⅲαａ、〇", ""},                         // GB2312 symbols outside the hanzi rows
      // Characters with several readings read as their place in GB2312 says.
      {"长跑", "ChangPao"},
      {"还原", "HuanYuan"},
      {"地理", "DiLi"},
      {"重庆", "ZhongQing"},
      {"行为", "XingWei"},
      {"藏文", "CangWen"},
      {"单元", "DanYuan"},
      {"曾经", "ZengJing"},
      {"了解", "LiaoJie"},
      // ü is written v.
      {"女子长跑", "NvZiChangPao"},
      {"绿", "Lv"},
      {"策略", "CeLve"},
      {"学习", "XueXi"},  // after x the letter u stays u
      // Level-2 hanzi (ordered by radical) have their readings too.
      {"亟", "Ji"},
      {"邬", "Wu"},
      // Characters GB2312 does not hold contribute nothing.
      {"期中考試", "QiZhongKao"},  // 試 is GBK only
      {"期中䶮", "QiZhong"},
      {"期😀中", "QiZhong"},
      // A single-byte character before a hanzi must not shift what follows.
      {"a期中", "QiZhong"},
      {"1期中考试", "QiZhongKaoShi"},
      {"A卷期中", "JuanQiZhong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tableNameForm(u8(c.name)), u8(c.form));
  }
}

TEST(CommonPinyin, OneCharacter) {
  EXPECT_EQ(of(u8("期")[0]), u8("qi"));
  EXPECT_EQ(of(u8("女")[0]), u8("nv"));
  EXPECT_EQ(of(u8("啊")[0]), u8("a"));   // first place of the table, B0A1
  EXPECT_EQ(of(u8("齄")[0]), u8("zha"));  // last place, F7FE
  EXPECT_EQ(of(QChar(u'A')), QString());
  EXPECT_EQ(of(QChar(u'7')), QString());
  EXPECT_EQ(of(QChar(u' ')), QString());
  EXPECT_EQ(of(QChar(0xD83D)), QString());  // half of a surrogate pair
  EXPECT_EQ(of(QChar(0xE810)), QString());  // private use; GBK may put it after 座 in row D7
}

// GB2312 key of a syllable's place in the order: ü sorts as u, after u on a tie.
QString orderKey(const QString& s) { return QString(s).replace(u'v', u'u') + u'\x01' + s; }

TEST(CommonPinyin, WholeTable) {
  const QRegularExpression syllable("^[a-z]{1,6}$");
  QString previous;
  QString previousChar;
  int hanzi = 0;
  for (int lead = 0xB0; lead <= 0xF7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const QString decoded = gbk::decode(QByteArray(code, 2));
      ASSERT_EQ(decoded.size(), 1) << std::hex << lead << trail;
      const QString reading = of(decoded[0]);
      if (lead == 0xD7 && trail >= 0xFA) {  // the five empty places of GB2312
        EXPECT_EQ(reading, QString()) << std::hex << lead << trail;
        continue;
      }
      SCOPED_TRACE(decoded.toStdString());
      ASSERT_TRUE(syllable.match(reading).hasMatch()) << reading.toStdString();
      ++hanzi;
      // Level 1 is ordered by pinyin; a reading out of order is the wrong one
      // of a character with several.
      if (lead <= 0xD7) {
        EXPECT_LE(orderKey(previous), orderKey(reading))
            << previousChar.toStdString() << " " << previous.toStdString() << " before " << reading.toStdString();
        previous = reading;
        previousChar = decoded;
      }
    }
  }
  EXPECT_EQ(hanzi, 6763);
}

}  // namespace
}  // namespace sa::pinyin
