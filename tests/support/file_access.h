#pragma once
// Whether a file holding salaries, scores or user names can be read by
// nobody but its owner.
#include <QFileInfo>
#include <QString>

namespace sa::test {

inline bool ownerOnly(const QString& path) {
#ifdef Q_OS_UNIX
  const QFileDevice::Permissions p = QFileInfo(path).permissions();
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  return QFileInfo::exists(path) && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner) && !(p & others);
#else
  return QFileInfo::exists(path);  // no Unix modes to check
#endif
}

}  // namespace sa::test
