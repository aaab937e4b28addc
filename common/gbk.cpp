#include "common/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace sa::gbk {

// Opening an ICU converter is costly and every field of every row passes
// through here, so each thread keeps one stateless converter per direction.
namespace {
QStringEncoder& encoder() {
  thread_local QStringEncoder e("GBK", QStringConverter::Flag::Stateless);
  return e;
}
QStringDecoder& decoder() {
  thread_local QStringDecoder d("GBK", QStringConverter::Flag::Stateless);
  return d;
}
}  // namespace

QByteArray encode(const QString& text) {
  QByteArray out = encoder().encode(text);
  return out;
}

QString decode(const QByteArray& bytes) {
  QString out = decoder().decode(bytes);
  return out;
}

namespace {

// Bytes the server's gbk accepts: ASCII, or a lead byte 81..FE with a trail
// byte 40..7E or 80..FE. A converter may give a lone high byte (0x80 for €),
// which the server stores as "?".
bool wellFormed(const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) continue;
    if (b == 0x80 || b == 0xFF || i + 1 >= bytes.size()) return false;
    const auto t = static_cast<unsigned char>(bytes[++i]);
    if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
  }
  return true;
}

bool storable(const QString& text) {
  const QByteArray bytes = encode(text);
  return wellFormed(bytes) && decode(bytes) == text;
}

}  // namespace

QString unencodable(const QString& text) {
  // Most texts pass whole; only then look at each character.
  if (storable(text)) return {};
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    QString one(text[i]);
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) one += text[++i];
    const bool lone = one.size() == 1 && one[0].isSurrogate();
    if ((lone || !storable(one)) && !out.contains(one)) out += one;
  }
  return out;
}

QString decodeCString(const char* bytes) {
  return decode(QByteArray(bytes));
}

}  // namespace sa::gbk
