/*
 * Builds test archives by writing the entries with minizip into a temporary file and returning the
 * file's bytes. It returns an empty array if the archive cannot be created.
 */
#include "test_archive.h"

#include <zip.h>

#include <QFile>
#include <QTemporaryDir>

namespace sa::test {

QByteArray makeArchive(const QList<ArchiveEntry>& entries) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.zip"));
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!zip) return {};
  for (const ArchiveEntry& e : entries) {
    zip_fileinfo info{};
    // The Unix mode goes into the high 16 bits, and host byte 3 in madeBy marks the entry as made
    // on Unix. For example, kRegular | 0755 yields an executable file.
    info.external_fa = uLong(e.unixMode) << 16;
    const uLong madeBy = e.unixMode ? (3u << 8) | 20u : 20u;
    zipOpenNewFileInZip4_64(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                            e.stored ? 0 : Z_DEFLATED, e.stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                            DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, e.utf8Name ? 0x800 : 0, 0);
    zipWriteInFileInZip(zip, e.data.constData(), unsigned(e.data.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace sa::test
