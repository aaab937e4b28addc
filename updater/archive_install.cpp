/*
 * Unpacks a zip archive through minizip in two passes over the entries, then moves the result into
 * the installation. The first pass reads every header and refuses the whole archive for a link, an
 * unsafe path, too many entries or too large a declared size before anything is written. The
 * second pass recreates the staging folder, extracts each entry while counting the bytes actually
 * produced, and records the staged paths and the skipped local data. installStaged then renames
 * each staged file into place, parking each replaced file so that every earlier move can be
 * reversed.
 */
#include "updater/archive_install.h"

#include <unzip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/gbk.h"

namespace sa::updater {

namespace {

// Without this flag bit, entry names are decoded as GBK.
constexpr unsigned long kUtf8NameFlag = 0x800;  // general purpose bit 11
// Only when the host is 3 are the upper 16 bits of the external attributes read as a Unix mode.
constexpr unsigned kUnixHost = 3;               // "version made by", high byte
// The Unix file-type field of a mode, with the link and directory type values below.
constexpr unsigned kFileTypeMask = 0170000;
constexpr unsigned kSymbolicLink = 0120000;
constexpr unsigned kDirectoryType = 0040000;
// The MS-DOS directory attribute in the low byte of the external attributes.
constexpr unsigned long kDosDirectory = 0x10;

struct Entry {
  QString name;
  QString path;  // relative, '/' separated
  bool directory = false;
  bool symbolicLink = false;
  // Holds only the permission bits (07777), never the file-type bits.
  unsigned unixMode = 0;  // 0 when the archive was not made on Unix
  quint64 size = 0;
};

// Owns the minizip handle and closes it on destruction, so every early return in stageArchive
// releases it. Copying is deleted so that the handle is closed exactly once.
class ZipFile {
 public:
  explicit ZipFile(const QString& path) : zip_(unzOpen64(QFile::encodeName(path).constData())) {}
  ~ZipFile() {
    if (zip_) unzClose(zip_);
  }
  ZipFile(const ZipFile&) = delete;
  ZipFile& operator=(const ZipFile&) = delete;
  unzFile get() const { return zip_; }

 private:
  unzFile zip_;
};

bool readEntryHeader(unzFile zip, Entry& e) {
  unz_file_info64 info{};
  char name[4096];
  if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // A name longer than the buffer is cut to 4095 bytes before decoding.
  const QByteArray raw(name, qsizetype(qMin<uLong>(info.size_filename, sizeof name - 1)));
  e.name = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(raw) : gbk::decode(raw);
  e.size = info.uncompressed_size;
  const bool unixMade = (info.version >> 8) == kUnixHost;
  const unsigned mode = unixMade ? unsigned(info.external_fa >> 16) : 0u;
  e.unixMode = mode & 07777;
  e.symbolicLink = unixMade && (mode & kFileTypeMask) == kSymbolicLink;
  // An entry counts as a directory if its name ends in either separator, its Unix type is
  // directory, or the DOS directory bit is set.
  e.directory = e.name.endsWith(QLatin1Char('/')) || e.name.endsWith(QLatin1Char('\\')) ||
                (unixMade && (mode & kFileTypeMask) == kDirectoryType) || (info.external_fa & kDosDirectory);
  e.path = safeRelativePath(e.name);
  return true;
}

// Owner bits set both the Owner and User flags of Qt. For example, 0755 gives read, write and
// execute to owner and user, and read and execute to group and others.
QFileDevice::Permissions permissionsFromMode(unsigned mode) {
  QFileDevice::Permissions p;
  if (mode & 0400) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
  if (mode & 0200) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
  if (mode & 0100) p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
  if (mode & 0040) p |= QFileDevice::ReadGroup;
  if (mode & 0020) p |= QFileDevice::WriteGroup;
  if (mode & 0010) p |= QFileDevice::ExeGroup;
  if (mode & 0004) p |= QFileDevice::ReadOther;
  if (mode & 0002) p |= QFileDevice::WriteOther;
  if (mode & 0001) p |= QFileDevice::ExeOther;
  return p;
}

// "./" and the like: a directory entry that names the folder itself.
bool isCurrentFolder(const QString& name) {
  // For example, "./" and "." leave nothing after removal and give true, while "a/" leaves "a" and
  // gives false.
  if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
    return false;
  QString rest = name;
  rest.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
  return rest.isEmpty();
}

StagedArchive refused(const QString& why) {
  StagedArchive r;
  r.error = why;
  return r;
}

}  // namespace

// For example, "a\.\b//c.txt" gives "a/b/c.txt", while "C:x", "/x" and "a/../b" give empty. "./"
// also gives empty, which stageArchive accepts only for a directory entry naming the folder
// itself.
QString safeRelativePath(const QString& entryName) {
  QString name = entryName;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (name.startsWith(QLatin1Char('/'))) return {};
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  if (drive.match(name).hasMatch()) return {};
  QStringList kept;
  for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) continue;
    // A colon anywhere in a component and an embedded NUL are refused along with "..".
    if (part == QLatin1String("..") || part.contains(QLatin1Char(':')) || part.contains(QChar(0))) return {};
    kept << part;
  }
  return kept.join(QLatin1Char('/'));
}

// Matching ignores case. "Users.DAT", "Backup/x" and "Data/pay.WDB" are local data, and so is
// "cache.wdb" at the top level. "data/sub/x.wdb" and "other/x.wdb" are not.
bool isLocalData(const QString& relativePath) {
  const QString p = relativePath.toLower();
  if (p == QLatin1String("config.ini") || p == QLatin1String("users.dat")) return true;
  if (p == QLatin1String("backup") || p.startsWith(QLatin1String("backup/"))) return true;
  if (!p.endsWith(QLatin1String(".wdb"))) return false;
  // Wage tables in Data/, score caches beside the program.
  return !p.contains(QLatin1Char('/')) || (p.startsWith(QLatin1String("data/")) && p.count(QLatin1Char('/')) == 1);
}

StagedArchive stageArchive(const QString& zipPath, const QString& stagingDir, const ArchiveLimits& limits,
                           const std::function<void(int)>& progress) {
  ZipFile zip(zipPath);
  if (!zip.get()) return refused(QStringLiteral("升级文件不是有效的压缩文件"));
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) return refused(QStringLiteral("升级文件已损坏"));
  // The entry count from the central directory is checked before any header is read.
  if (global.number_entry > quint64(limits.maxEntries)) return refused(QStringLiteral("升级文件中的文件过多"));

  // First every name and size, so that nothing is written for an archive
  // that would be refused anyway.
  QList<Entry> entries;
  quint64 declared = 0;
  for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.get())) {
    Entry e;
    if (!readEntryHeader(zip.get(), e)) return refused(QStringLiteral("升级文件已损坏"));
    if (e.symbolicLink) return refused(QStringLiteral("升级文件含有链接：") + e.name);
    // An empty path is allowed only for a directory entry naming the folder itself; such an entry
    // is neither created nor written.
    if (e.path.isEmpty() && !(e.directory && isCurrentFolder(e.name)))
      return refused(QStringLiteral("升级文件含有不安全的路径：") + e.name);
    // The updater's own working folders are not part of any installation.
    if (e.path.startsWith(QLatin1String(".update-"), Qt::CaseInsensitive))
      return refused(QStringLiteral("升级文件含有不安全的路径：") + e.name);
    declared += e.size;
    // The declared sizes are summed here, and the real output is checked again while unpacking.
    if (declared > quint64(limits.maxTotalBytes)) return refused(QStringLiteral("升级文件解压后过大"));
    entries << e;
  }
  // If iteration stops early on an error, fewer entries are collected than the central directory
  // announces, and the archive is refused.
  if (entries.size() != qsizetype(global.number_entry)) return refused(QStringLiteral("升级文件已损坏"));

  QDir staging(stagingDir);
  if (staging.exists() && !staging.removeRecursively()) return refused(QStringLiteral("无法清理临时文件夹"));
  if (!QDir().mkpath(stagingDir)) return refused(QStringLiteral("无法建立临时文件夹"));

  StagedArchive out;
  qint64 written = 0;
  int index = 0;
  char buffer[64 * 1024];
  // Both passes walk the entries in the same order, so entries[index] is the header of the current
  // entry.
  for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.get()), ++index) {
    const Entry& e = entries[index];
    // Progress is reported before each entry. With 4 entries the values are 0, 25, 50 and 75, then
    // 100 after the loop.
    if (progress) progress(int(qint64(index) * 100 / qMax<qsizetype>(1, entries.size())));
    // Skipped entries are still read through so that their sizes and CRC are verified, but nothing
    // is written for them.
    const bool skip = !e.path.isEmpty() && isLocalData(e.path);
    if (e.directory) {
      if (!e.path.isEmpty() && !skip && !staging.mkpath(e.path))
        return refused(QStringLiteral("无法建立文件夹：") + e.path);
      continue;
    }
    // Only skipped files are listed here; skipped directories are not.
    if (skip) out.skipped << e.path;

    QFile target(staging.filePath(e.path));
    if (!skip) {
      if (!staging.mkpath(QFileInfo(e.path).path()) || !target.open(QIODevice::WriteOnly))
        return refused(QStringLiteral("无法写入临时文件：") + e.path);
    }
    if (unzOpenCurrentFile(zip.get()) != UNZ_OK) return refused(QStringLiteral("升级文件已损坏：") + e.name);
    quint64 entryBytes = 0;
    int n = 0;
    while ((n = unzReadCurrentFile(zip.get(), buffer, sizeof buffer)) > 0) {
      entryBytes += quint64(n);
      written += n;
      // The header's size may lie; what counts is what comes out.
      if (entryBytes > e.size || written > limits.maxTotalBytes) {
        unzCloseCurrentFile(zip.get());
        return refused(QStringLiteral("升级文件解压后过大"));
      }
      if (!skip && target.write(buffer, n) != n) {
        unzCloseCurrentFile(zip.get());
        return refused(QStringLiteral("无法写入临时文件：") + e.path);
      }
    }
    const int closed = unzCloseCurrentFile(zip.get());
    // n < 0 means a read error. Closing reports a CRC mismatch, and a short output fails the size
    // comparison.
    if (n < 0 || closed == UNZ_CRCERROR || closed != UNZ_OK || entryBytes != e.size)
      return refused(QStringLiteral("升级文件校验错误：") + e.name);
    if (skip) continue;
    target.close();
    if (target.error() != QFileDevice::NoError) return refused(QStringLiteral("无法写入临时文件：") + e.path);
    if (e.unixMode) target.setPermissions(permissionsFromMode(e.unixMode));
    // For a duplicate name the path is kept once, at the place of its last copy, which is the
    // content left on disk.
    out.files.removeAll(e.path);
    out.files << e.path;
  }
  if (progress) progress(100);
  out.ok = true;
  return out;
}

// The files are moved in list order. If the third move fails, for example, the first two are
// undone in reverse and their originals come back from previousDir.
InstallResult installStaged(const QString& stagingDir, const QStringList& files, const QString& targetDir,
                            const QString& previousDir) {
  struct Move {
    QString target;
    QString kept;  // where the replaced file went; empty when there was none
  };
  QList<Move> done;
  QDir target(targetDir), previous(previousDir), staging(stagingDir);
  // previousDir is emptied first so it holds only files replaced by this install.
  previous.removeRecursively();

  // Runs from the last move to the first: each placed file is removed, and the kept original, if
  // any, is renamed back.
  auto rollBack = [&] {
    for (auto it = done.crbegin(); it != done.crend(); ++it) {
      QFile::remove(it->target);
      if (!it->kept.isEmpty()) QFile::rename(it->kept, it->target);
    }
  };

  InstallResult r;
  for (const QString& rel : files) {
    Move m{target.filePath(rel), {}};
    const QFileInfo existing(m.target);
    if (!target.mkpath(QFileInfo(rel).path())) {
      r.error = QStringLiteral("无法建立文件夹：") + rel;
      rollBack();
      return r;
    }
    // isSymLink is checked as well because exists() follows links and reports false for a dangling
    // one.
    if (existing.exists() || existing.isSymLink()) {
      const QString kept = previous.filePath(rel);
      if (!previous.mkpath(QFileInfo(rel).path()) || !QFile::rename(m.target, kept)) {
        r.error = QStringLiteral("无法替换文件：") + rel;
        rollBack();
        return r;
      }
      m.kept = kept;
    }
    if (!QFile::rename(staging.filePath(rel), m.target)) {
      // The current file is not yet in done, so its own original is restored here before rollBack
      // undoes the others.
      if (!m.kept.isEmpty()) QFile::rename(m.kept, m.target);
      r.error = QStringLiteral("无法替换文件：") + rel;
      rollBack();
      return r;
    }
    done << m;
  }
  // Both folders are removed only after every move succeeded; on failure they are left in place.
  staging.removeRecursively();
  previous.removeRecursively();
  r.ok = true;
  return r;
}

}  // namespace sa::updater
