// Staging and installing an update archive: unsafe or damaged archives are
// refused whole, local data is never replaced, and a failed replacement
// leaves every file as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/gbk.h"
#include "test_archive.h"
#include "updater/archive_install.h"

namespace sa::updater {
namespace {

using test::ArchiveEntry;
using test::makeArchive;

// Reads the whole file, or returns an empty array if it cannot be opened, so a missing file never
// equals non-empty expected content.
QByteArray slurp(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, and returns true only when the file opened and every byte was
// written.
bool spit(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Each test gets a fresh temporary directory. The archive is always written there as temp.temp,
// and staging goes to .update-staging beside it.
class StagingTest : public ::testing::Test {
 protected:
  // A non-empty bytes is written as it is, which lets a test supply a damaged or non-zip payload;
  // otherwise the entries are packed with makeArchive.
  QString zip(const QList<ArchiveEntry>& entries, const QByteArray& bytes = {}) {
    const QString path = dir.filePath(QStringLiteral("temp.temp"));
    spit(path, bytes.isEmpty() ? makeArchive(entries) : bytes);
    return path;
  }
  // The same folder name appears in the refusal test as an archive entry, where it must be
  // rejected.
  QString staging() const { return dir.filePath(QStringLiteral(".update-staging")); }
  QTemporaryDir dir;
};

// An empty expectation means the name is refused. Backslashes become slashes, and "." and doubled
// separators are dropped. Any "..", even "a/../b" which would stay inside, is refused, as is a
// leading separator, a drive letter or any colon.
TEST(SafeRelativePath, KeepsNamesInsideTheFolderOnly) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"a.txt", "a.txt"},           {"sub/b.txt", "sub/b.txt"},   {"sub\\c.txt", "sub/c.txt"},
      {"./d.txt", "d.txt"},         {"e//f.txt", "e/f.txt"},      {"../x", ""},
      {"a/../../x", ""},            {"a/../b", ""},               {"..\\x", ""},
      {"/etc/passwd", ""},          {"\\x", ""},                  {"C:/x", ""},
      {"c:x", ""},                  {"a/b:c", ""},
  };
  // The streamed name identifies which case failed.
  for (const auto& c : cases) EXPECT_EQ(safeRelativePath(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

// Case is ignored. config.ini and Users.dat match only at the top level, .wdb files only directly
// inside Data, and backup matches the folder itself and everything below it. "backups.txt" shows
// that backup must be a whole path component.
TEST(IsLocalData, NamesTheFilesAnUpdateMustNotReplace) {
  for (const char* p : {"config.ini", "CONFIG.INI", "Users.dat", "Data/1.wdb", "data/5.WDB", "2601期中.wdb",
                        "backup", "backup/2010_9/1.wdb", "Backup/x.txt"})
    EXPECT_TRUE(isLocalData(QString::fromUtf8(p))) << p;
  for (const char* p : {"schooladmin", "Data/readme.txt", "Help/config.ini", "Data/sub/1.wdb", "backups.txt"})
    EXPECT_FALSE(isLocalData(QString::fromUtf8(p))) << p;
}

// An entry without the UTF-8 flag is decoded as GBK, and a flagged one as UTF-8. The bin/
// directory entry yields no file, bin/tool must keep its 0755 mode, and the three local-data
// entries are reported but never written.
TEST_F(StagingTest, UnpacksNamesInTheirEncodingKeepsModesAndSkipsLocalData) {
  const StagedArchive r = stageArchive(
      zip({{gbk::encode(QStringLiteral("说明.txt")), "gbk name"},
           {QStringLiteral("资料/新.txt").toUtf8(), "utf-8 name", true},
           {"bin/", {}, false, 040755},
           {"bin/tool", "#!/bin/sh\n", false, test::kRegular | 0755},
           {"config.ini", "[x]"},
           {"Data/1.wdb", "wages"},
           {"backup/2010_9/1.wdb", "old wages"}}),
      staging());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // Only regular files are listed, in archive order, under their decoded names.
  EXPECT_EQ(r.files, (QStringList{QStringLiteral("说明.txt"), QStringLiteral("资料/新.txt"), QStringLiteral("bin/tool")}));
  EXPECT_EQ(r.skipped, (QStringList{QStringLiteral("config.ini"), QStringLiteral("Data/1.wdb"),
                                    QStringLiteral("backup/2010_9/1.wdb")}));
  EXPECT_EQ(slurp(staging() + QStringLiteral("/说明.txt")), "gbk name");
  EXPECT_EQ(slurp(staging() + QStringLiteral("/资料/新.txt")), "utf-8 name");
  EXPECT_TRUE(QFileInfo(staging() + QStringLiteral("/bin/tool")).isExecutable());
  EXPECT_FALSE(QFileInfo::exists(staging() + QStringLiteral("/config.ini")));
}

// Every case must fail with a message, and no evil.txt may appear in the test directory or in its
// parent.
TEST_F(StagingTest, RefusesTheWholeArchive) {
  // b.txt is stored uncompressed (the fifth field), so its bytes lie in the archive as written.
  // Changing the fourth byte of PAYLOAD after the CRC was computed leaves a well-formed archive
  // whose data no longer matches its CRC.
  QByteArray badCrc = makeArchive({{"a.txt", "first"}, {"b.txt", "PAYLOAD-WITH-A-GOOD-CRC", false, 0, true}});
  badCrc[badCrc.indexOf("PAYLOAD") + 3] = 'X';
  // good unpacks to 10 + 10 + 1 = 21 bytes in 3 entries. The limit cases below show the second
  // field capping entries (3 > 2) and the first capping unpacked bytes (21 > 15).
  const QByteArray good = makeArchive({{"a.txt", "0123456789"}, {"b.txt", "0123456789"}, {"c.txt", "x"}});
  const struct {
    const char* what;
    QByteArray archive;
    ArchiveLimits limits;
  } cases[] = {
      {"parent folder", makeArchive({{"ok.txt", "fine"}, {"../evil.txt", "outside"}}), {}},
      {"parent inside a path", makeArchive({{"ok.txt", "fine"}, {"sub/../../evil.txt", "outside"}}), {}},
      {"absolute path", makeArchive({{"ok.txt", "fine"}, {"/tmp/evil.txt", "outside"}}), {}},
      {"drive letter", makeArchive({{"ok.txt", "fine"}, {"C:\\evil.txt", "outside"}}), {}},
      {"the updater's staging folder", makeArchive({{".update-staging/x", "staged"}}), {}},
      {"symbolic link", makeArchive({{"ok.txt", "fine"}, {"link", "/etc/passwd", false, test::kSymlink | 0777}}), {}},
      {"bad CRC", badCrc, {}},
      {"too many entries", good, {1 << 30, 2}},
      {"too large unpacked", good, {15, 100}},
      {"not an archive", "<html>not found</html>", {}},
      {"cut off", good.left(good.size() / 2), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // zip({}, bytes) writes the raw archive unchanged. Only the two limit cases override the
    // default limits.
    const StagedArchive r = stageArchive(zip({}, c.archive), staging(), c.limits);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil.txt"))));
    // This is where "../evil.txt" would land if it were resolved against the test directory.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).absoluteFilePath(QStringLiteral("../evil.txt"))));
  }
}

// Files not named in the list, such as Users.dat, stay untouched. Missing subfolders like sub are
// created, and both the staging folder and the folder for replaced files are removed after
// success.
TEST_F(StagingTest, InstallReplacesByRenameAndKeepsOtherFiles) {
  const QString target = dir.filePath(QStringLiteral("install"));
  spit(target + QStringLiteral("/app"), "old app");
  spit(target + QStringLiteral("/Users.dat"), "local");
  ASSERT_TRUE(stageArchive(zip({{"app", "new app"}, {"sub/new.txt", "new"}}), staging()).ok);
  // The last argument is the folder where the replaced originals are kept while the install runs.
  const InstallResult r = installStaged(staging(), {QStringLiteral("app"), QStringLiteral("sub/new.txt")}, target,
                                        dir.filePath(QStringLiteral("previous")));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(slurp(target + QStringLiteral("/app")), "new app");
  EXPECT_EQ(slurp(target + QStringLiteral("/sub/new.txt")), "new");
  EXPECT_EQ(slurp(target + QStringLiteral("/Users.dat")), "local");
  EXPECT_FALSE(QFileInfo::exists(staging()));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("previous"))));
}

// ghost.txt already exists in the target, so after the failure it must still hold its own content.
// Rollback must restore app from its saved copy and delete the newly added fresh.txt.
TEST_F(StagingTest, AFailedReplacementRollsBackEveryFile) {
  const QString target = dir.filePath(QStringLiteral("install"));
  spit(target + QStringLiteral("/app"), "old app");
  spit(target + QStringLiteral("/ghost.txt"), "kept");
  ASSERT_TRUE(stageArchive(zip({{"app", "new app"}, {"fresh.txt", "new"}}), staging()).ok);
  // The third move fails (its staged file has gone): the first two are undone.
  const InstallResult r =
      installStaged(staging(), {QStringLiteral("app"), QStringLiteral("fresh.txt"), QStringLiteral("ghost.txt")},
                    target, dir.filePath(QStringLiteral("previous")));
  EXPECT_FALSE(r.ok);
  // The error names the file whose move failed.
  EXPECT_TRUE(r.error.contains(QStringLiteral("ghost.txt")));
  EXPECT_EQ(slurp(target + QStringLiteral("/app")), "old app");
  EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/fresh.txt")));
  EXPECT_EQ(slurp(target + QStringLiteral("/ghost.txt")), "kept");
}

}  // namespace
}  // namespace sa::updater
