#include "common/pinyin.h"

#include "common/gbk.h"

namespace sa::pinyin {

QString of(QChar hanzi) {
  // A GB2312 hanzi is one two-byte GBK code with a lead byte B0..F7 and a
  // trail byte A1..FE; anything GBK cannot hold comes back as a one-byte '?'.
  const QByteArray code = gbk::encode(QString(hanzi));
  if (code.size() != 2) return {};
  const int lead = static_cast<unsigned char>(code[0]);
  const int trail = static_cast<unsigned char>(code[1]);
  if (lead < 0xB0 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return {};
  return QString::fromLatin1(detail::gb2312Reading(lead - 0xB0, trail - 0xA1));
}

QString tableNameForm(const QString& examName) {
  // Character by character: a name such as "a期中" stepped through in byte
  // pairs would pair 'a' with half of 期 and read an unrelated character.
  QString out;
  for (const QChar c : examName) {
    QString reading = of(c);
    if (reading.isEmpty()) continue;
    reading[0] = reading[0].toUpper();
    out += reading;
  }
  return out;
}

}  // namespace sa::pinyin
