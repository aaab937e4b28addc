/*
 * Hands out the linked-in updater executable as a byte array without copying it. Also makes a
 * patched copy whose placeholder run of 'C' carries the archive address.
 */
#include "app/update/updater_image.h"

// Defined by the generated updater_image_data.cpp (see embed_updater.cmake).
extern "C" const char sa_updater_image_begin[];
extern "C" const char sa_updater_image_end[];

namespace sa::update {

namespace {
constexpr qsizetype kAreaLetters = 500;
}

QByteArray embeddedUpdaterImage() {
  return QByteArray::fromRawData(sa_updater_image_begin, sa_updater_image_end - sa_updater_image_begin);
}

std::optional<QByteArray> withZipAddress(const QByteArray& image, const QByteArray& address) {
  if (address.size() > kAreaLetters - 1 || address.contains('\0')) return std::nullopt;
  const qsizetype at = image.indexOf(QByteArray(kAreaLetters, 'C'));
  if (at < 0) return std::nullopt;
  QByteArray copy(image.constData(), image.size());  // a deep copy: the image is read-only
  // For a 30-byte address, bytes at to at+29 take the address, byte at+30 becomes zero and the
  // other 469 'C' stay, so the size is unchanged.
  copy.replace(at, address.size(), address);
  copy[at + address.size()] = '\0';
  return copy;
}

}  // namespace sa::update
