#pragma once
// The zip address area of the updater executable: 500 'C' and a zero byte in
// its read-only data, which the application overwrites with the archive's
// address when it writes the updater out.
#include <QString>

namespace sa::updater {

inline constexpr int kZipAddressLetters = 500;

// The text from the start of this executable's area up to its first zero
// byte. Still 500 'C' in an updater that was not written by the application.
QString ownZipAddress();

}  // namespace sa::updater
