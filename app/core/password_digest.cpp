#include "app/core/password_digest.h"

#include <QCryptographicHash>

#include "common/gbk.h"

namespace sa::core {

namespace {

// The two-byte rows of GBK whose letters the server upper-cases: row (lead
// byte), the small letters' trail-byte range, and the distance to the capital.
struct CaseRange {
  unsigned char lead;
  unsigned char first;
  unsigned char last;
  int toUpper;
};

constexpr CaseRange kCaseRanges[] = {
    {0xA2, 0xA1, 0xAA, +0x50},  // ⅰ..ⅹ -> Ⅰ..Ⅹ
    {0xA3, 0xE1, 0xFA, -0x20},  // ａ..ｚ -> Ａ..Ｚ
    {0xA6, 0xC1, 0xD8, -0x20},  // α..ω -> Α..Ω
    {0xA7, 0xD1, 0xF1, -0x30},  // а..я (with ё) -> А..Я
};

}  // namespace

QByteArray gbkUpper(const QByteArray& gbk) {
  QByteArray out = gbk;
  const int n = int(out.size());
  for (int i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b < 0x80) {
      if (b >= 'a' && b <= 'z') out[i] = char(b - 0x20);
      continue;
    }
    // A lead byte takes its trail byte with it, whatever that is: a trail
    // byte may look like ASCII (0x5C, 0x60, 0x61..) and must not be touched.
    if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
      const auto t = static_cast<unsigned char>(out[i + 1]);
      for (const CaseRange& r : kCaseRanges)
        if (b == r.lead && t >= r.first && t <= r.last) out[i + 1] = char(t + r.toUpper);
      ++i;
    }
  }
  return out;
}

QString passwordDigest(const QString& name, const QString& password) {
  const QByteArray text = gbkUpper(gbk::encode(name)) + ':' + gbkUpper(gbk::encode(password));
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex());
}

}  // namespace sa::core
