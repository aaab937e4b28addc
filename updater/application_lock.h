#pragma once
// The application's single-instance lock, seen from the updater: files of the
// installation are replaced only while the updater itself holds it, that is
// after the application has really ended and before it starts again.
#include <QLockFile>
#include <QString>
#include <memory>

namespace sa::updater {

// The lock file of the application installed in `folder` (the same name the
// application's single-instance guard uses).
QString applicationLockPath(const QString& folder);

// Waits up to `timeoutMs` for the lock, letting window events run. Null when
// the application did not end in time.
std::unique_ptr<QLockFile> waitForApplicationEnd(const QString& folder, int timeoutMs);

}  // namespace sa::updater
