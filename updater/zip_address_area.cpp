#include "updater/zip_address_area.h"

#include <array>

#include "common/gbk.h"

namespace sa::updater {

namespace {
constexpr std::array<char, kZipAddressLetters + 1> placeholderArea() {
  std::array<char, kZipAddressLetters + 1> area{};
  for (int i = 0; i < kZipAddressLetters; ++i) area[size_t(i)] = 'C';
  return area;  // the zero byte comes from value-initialisation
}
}  // namespace

// External linkage keeps the area in the image as one object.
extern const std::array<char, kZipAddressLetters + 1> ownZipAddressArea;
alignas(64) constinit const std::array<char, kZipAddressLetters + 1> ownZipAddressArea = placeholderArea();

QString ownZipAddress() {
  // Volatile reads: what counts is what was patched into the file, not the
  // letters the compiler saw.
  const volatile char* area = ownZipAddressArea.data();
  QByteArray bytes;
  for (int i = 0; i < kZipAddressLetters && area[i] != '\0'; ++i) bytes.append(char(area[i]));
  return gbk::decode(bytes);
}

}  // namespace sa::updater
