#pragma once
// Installing an update archive without ever leaving a half-updated folder:
// every entry is checked and unpacked into a staging folder first (names,
// sizes, CRCs), and only then moved over the installation by renames that are
// undone if any of them fails.
#include <QString>
#include <QStringList>
#include <functional>

namespace sa::updater {

struct ArchiveLimits {
  qint64 maxTotalBytes = qint64(1) << 30;  // unpacked size of all entries
  int maxEntries = 20000;
};

// One file unpacked into the staging folder, by its path relative to the
// installation ("sub/file.txt", '/' separated).
struct StagedArchive {
  bool ok = false;
  QString error;          // why the archive was refused; empty when ok
  QStringList files;      // relative paths now present in the staging folder
  QStringList skipped;    // entries that would have replaced local data
};

// The relative path an entry name stands for, or an empty text when the name
// may not be unpacked inside the installation (absolute, drive letter, "..",
// empty). Backslashes count as separators; "." components are dropped.
QString safeRelativePath(const QString& entryName);

// Local data an update must never replace: config.ini, Users.dat, the wage
// tables Data/*.wdb, score caches *.wdb beside the program, and backup/.
bool isLocalData(const QString& relativePath);

// Tests every entry and unpacks the archive into `stagingDir` (created, and
// emptied first). Refuses the whole archive for an unsafe name, a symbolic
// link, a bad CRC, a damaged or oversized archive. `progress` gets 0..100.
StagedArchive stageArchive(const QString& zipPath, const QString& stagingDir, const ArchiveLimits& limits = {},
                           const std::function<void(int)>& progress = {});

// Moves the staged files over `targetDir`, keeping each replaced file in
// `previousDir` until all have been moved. On any failure every move is undone
// and the error says which file failed. Afterwards both folders are removed.
struct InstallResult {
  bool ok = false;
  QString error;
};
InstallResult installStaged(const QString& stagingDir, const QStringList& files, const QString& targetDir,
                            const QString& previousDir);

}  // namespace sa::updater
