#pragma once
// Writing a file whole: the new content replaces the old only once it is
// completely on disk, so a failed write leaves the earlier file intact.
#include <QByteArray>
#include <QString>

namespace sa {

enum class FileAccess {
  Usual,      // as the platform makes new files
  OwnerOnly,  // salaries, scores, user names: read and written by the owner alone
};

bool writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::Usual);

}  // namespace sa
