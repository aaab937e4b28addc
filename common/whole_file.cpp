#include "common/whole_file.h"

#include <QSaveFile>

namespace sa {

bool writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Set on the temporary file before anything is written, so the content is
  // never readable by others, not even before the rename. A file system
  // without permissions refuses this; the file is written all the same.
  if (access == FileAccess::OwnerOnly) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace sa
