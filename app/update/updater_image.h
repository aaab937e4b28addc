#pragma once
// The updater program the application carries inside itself, and the filling
// of its zip address area.
#include <QByteArray>
#include <optional>

namespace sa::update {

// The updater executable of this build. Not owned; it lives in read-only data.
QByteArray embeddedUpdaterImage();

// A copy of `image` whose first run of 500 'C' starts with `address` and a zero
// byte; the rest of the run and the size stay. Nothing when the image has no
// such run, or the address has more than 499 bytes or a zero byte.
std::optional<QByteArray> withZipAddress(const QByteArray& image, const QByteArray& address);

}  // namespace sa::update
