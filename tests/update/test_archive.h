#pragma once
// Zip archives built by the tests with minizip, entry by entry.
#include <QByteArray>
#include <QList>

namespace sa::test {

struct ArchiveEntry {
  QByteArray name;      // as stored
  QByteArray data;
  bool utf8Name = false;   // general purpose bit 11
  unsigned unixMode = 0;   // with the file type bits; 0 = made on MS-DOS
  bool stored = false;     // no compression (the data lies in the archive as is)
};

QByteArray makeArchive(const QList<ArchiveEntry>& entries);

// Unix modes for ArchiveEntry::unixMode.
inline constexpr unsigned kRegular = 0100000;
inline constexpr unsigned kSymlink = 0120000;

}  // namespace sa::test
