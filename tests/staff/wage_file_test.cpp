// The wage record files: the documented byte layout, whole-or-nothing writes,
// damaged files refused and kept, the initial table of a fresh installation,
// and backup copies opened for viewing only.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/staff/wage_file.h"
#include "app/staff/wage_table_service.h"
#include "app/ui/scripted_prompt.h"
#include "settings/record_cipher.h"
#include "tests/support/file_access.h"

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#endif

namespace sa::staff {
namespace {

// Returns empty bytes when the file cannot be opened, so a missing file compares equal to an empty
// one.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first; a failed ASSERT here only leaves this helper, and the calling
// test goes on.
void putFile(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Four rows of ten columns: header, one paid member, one member with empty amounts, and totals;
// the cell format containing a zero byte checks that formats are kept as binary, not as C strings.
WageGrid sampleGrid() {
  WageGrid grid(4, 10);
  grid.setTableFormat("font=宋体;12");
  const QStringList header = {"姓名", "岗位工资", "薪级工资", "教龄", "绩效", "补贴", "其他", "应发", "签名", "总计"};
  for (int c = 1; c <= 10; ++c) grid.setCell(1, c, header.at(c - 1));
  grid.setCell(2, 1, QStringLiteral("张三"));
  grid.setCell(2, 5, QStringLiteral("1500.00"));
  grid.setCell(3, 1, QStringLiteral("李四"));  // a row of empty amounts
  grid.setCell(4, 1, QStringLiteral("合计："));
  grid.setCell(4, 5, QStringLiteral("1500.00"));
  grid.setCellFormat(2, 5, QByteArray("\x01\x00\xff", 3));
  return grid;
}

TEST(WageGridLayout, TwoByTwoGridHasTheDocumentedBytes) {
  WageGrid grid(2, 2);
  grid.setCell(1, 1, QStringLiteral("姓名"));  // GBK D0 D5 C3 FB
  grid.setCell(2, 2, QStringLiteral("9"));
  grid.setCellFormat(2, 1, "F");
  // Traced for a 2×2 grid: three 32-bit little-endian values (rows, columns, table-format length),
  // then the cells row by row, each as a text length with GBK bytes and a format length with its
  // bytes; an empty cell is two zero lengths.
  const QByteArray expected = QByteArray::fromHex(
      "02000000" "02000000" "00000000"                   // R, N, no table formatting
      "04000000" "d0d5c3fb" "00000000"                   // row 1: 姓名
      "00000000" "00000000"                              //        empty
      "00000000" "01000000" "46"                         // row 2: empty text, format "F"
      "01000000" "39" "00000000");                       //        "9"
  EXPECT_EQ(serializeGrid(grid).toHex(), expected.toHex());
  // Parsing the expected bytes gives back the same grid, so the layout is read exactly as it is
  // written.
  EXPECT_EQ(parseGrid(expected), grid);
  // The file is that block under the record cipher with the key text QJKV.
  EXPECT_EQ(settings::decipherRecord(encipherGrid(grid), "QJKV"), expected);
}

TEST(WageGridLayout, EveryCellTextAndFormatSurvivesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("1.wdb");
  ASSERT_TRUE(writeWageFile(path, sampleGrid()));
  EXPECT_TRUE(test::ownerOnly(path));  // salaries
  const auto read = readWageFile(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, sampleGrid());
  EXPECT_EQ(read->cellFormat(2, 5), QByteArray("\x01\x00\xff", 3));
  EXPECT_EQ(read->tableFormat(), QByteArray("font=宋体;12"));
}

TEST(WageGridLayout, BlocksThatAreNoWholeGridAreRefused) {
  const QByteArray good = serializeGrid(sampleGrid());
  QByteArray hugeCounts = good;
  // Rows and columns are both set to all-ones bytes, counts that no table can hold.
  hugeCounts.replace(0, 8, QByteArray::fromHex("ffffffffffffffff"));
  QByteArray overlongCell = good;
  // The first cell's length field sits after the 12 header bytes and the table-format bytes; it is
  // overwritten with 0x7fffffff, the largest positive 32-bit value.
  const qsizetype firstCell = 12 + sampleGrid().tableFormat().size();
  overlongCell.replace(firstCell, 4, QByteArray::fromHex("ffffff7f"));  // first cell's length
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty", {}},
      {"truncated in the last cell", good.left(good.size() - 1)},
      {"a byte after the last cell", good + 'x'},
      {"only a totals row", serializeGrid(WageGrid(1, 10))},
      {"a single column", serializeGrid(WageGrid(3, 1))},
      {"row and column counts beyond any table", hugeCounts},
      {"a cell longer than the block", overlongCell},
  };
  // Each case is refused as a whole: every byte must be used, none may be missing, and grids of
  // one row or one column are rejected, while the 2×2 grid above is accepted.
  for (const auto& c : cases) EXPECT_FALSE(parseGrid(c.bytes)) << c.what;
}

TEST(WageInitialTable, HeaderItemsAndTotalsRowUnderTheWageKey) {
  const WageGrid grid = initialWageGrid();
  EXPECT_GE(grid.columns(), kMinWageColumns);
  EXPECT_LE(grid.columns(), kMaxWageColumns);
  EXPECT_EQ(grid.cell(1, 1), QStringLiteral("姓名"));
  EXPECT_EQ(grid.cell(grid.rows(), 1), QStringLiteral("合计："));
  for (int c = 2; c <= grid.columns(); ++c) EXPECT_FALSE(grid.cell(1, c).isEmpty()) << c;
  // initialWageFileBytes is the enciphered form of initialWageGrid, so opening those bytes yields
  // that grid.
  EXPECT_EQ(decipherGrid(initialWageFileBytes()), grid);
}

TEST(WageInitialTable, AFreshInstallationOpensEachTableFromTheInitialBytes) {
  QTemporaryDir app;
  ui::ScriptedPrompt prompt;
  WageTableService service(prompt);
  // In an empty folder each table from 1 to kWageTableCount opens: the missing Data/n.wdb is
  // created from the initial bytes and made owner-only, and no prompt is shown.
  for (int n = 1; n <= kWageTableCount; ++n) {
    ASSERT_TRUE(service.openTable(app.path(), n)) << n;
    EXPECT_EQ(service.path(), app.path() + QStringLiteral("/Data/%1.wdb").arg(n));
    EXPECT_EQ(fileBytes(service.path()), initialWageFileBytes());
    EXPECT_EQ(service.grid(), initialWageGrid());
    EXPECT_TRUE(test::ownerOnly(service.path())) << n;  // salaries
  }
  EXPECT_TRUE(prompt.shown().empty());
}

TEST(WageFileWrite, DamagedFilesAreRefusedAndLeftAsTheyAre) {
  const QByteArray good = encipherGrid(sampleGrid());
  QByteArray flipped = good;
  // XOR with 0x5a changes one byte in the middle of the enciphered file.
  flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x5a);
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty file", {}},
      {"a byte flipped", flipped},
      {"cut at a block boundary", good.left(good.size() - 8)},
      {"not whole blocks", good.left(good.size() - 3)},
      {"under another key", settings::encipherRecord(serializeGrid(sampleGrid()), "k&?#@!*789")},
      {"plain serialised grid", serializeGrid(sampleGrid())},
  };
  // Each case gets its own folder, so a file created for one case cannot affect another.
  for (const auto& c : cases) {
    QTemporaryDir app;
    const QString path = wageFilePath(app.path(), 2);
    putFile(path, c.bytes);
    ui::ScriptedPrompt prompt;
    WageTableService service(prompt);
    // Unlike a missing file, a damaged one is not replaced by the initial table: opening fails
    // with exactly one kCannotOpenWageFile message and the service stays closed.
    EXPECT_FALSE(service.openTable(app.path(), 2)) << c.what;
    EXPECT_EQ(prompt.messages(), QStringList{kCannotOpenWageFile}) << c.what;
    EXPECT_FALSE(service.isOpen()) << c.what;
    // Nothing was written over it, and editing without a table writes nothing.
    EXPECT_FALSE(service.editCell(2, 5, "100", [](int) { return QString(); }).accepted);
    // Neither the failed open nor the refused edit changed a byte of the file.
    EXPECT_EQ(fileBytes(path), c.bytes) << c.what;
  }
}

#if defined(Q_OS_UNIX) && GTEST_HAS_DEATH_TEST
// The process dies while the new table is half written (the file size limit
// kills it with SIGXFSZ): the old table is still whole, an unfinished
// temporary file beside it does no harm, and the next write succeeds.
TEST(WageFileWrite, AWriteInterruptedMidwayLeavesTheOldTableReadable) {
  QTemporaryDir app;
  const QString path = wageFilePath(app.path(), 1);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  ASSERT_TRUE(writeWageFile(path, sampleGrid()));
  const QByteArray before = fileBytes(path);

  // Two thousand inserted rows make the enciphered table much larger than the 4096-byte limit set
  // below.
  WageGrid big = sampleGrid();
  for (int i = 0; i < 2000; ++i) {
    big.insertRow(3);
    big.setCell(3, 1, QStringLiteral("教师%1").arg(i));
  }
  // In the child process the file size limit is 4096 bytes, so the write raises SIGXFSZ; reaching
  // _Exit(0) would mean the write never hit the limit, and the test would then fail because it
  // expects a signal.
  EXPECT_EXIT(
      {
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        writeWageFile(path, big);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGXFSZ), "");

  // The old file's bytes are intact after the kill, so the new table is not written over the old
  // file in place.
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(readWageFile(path), sampleGrid());
  // Where the platform names its temporary files, one may be left behind.
  putFile(path + ".Ab12Cd", encipherGrid(big).left(4096));
  ui::ScriptedPrompt prompt;
  WageTableService service(prompt);
  // A leftover file beside the table, named like a temporary and holding part of an enciphered
  // table, does not disturb opening.
  ASSERT_TRUE(service.openTable(app.path(), 1));
  EXPECT_EQ(service.grid(), sampleGrid());

  ASSERT_TRUE(writeWageFile(path, big));
  EXPECT_EQ(readWageFile(path), big);
}
#endif

TEST(WageBackupCopy, OnlyYearMonthNamesOfExistingCopiesOpen) {
  QTemporaryDir app;
  // The backup holds sampleGrid while the current Data/3.wdb holds a different 2×10 grid, so a
  // grid equal to sampleGrid proves the backup was read.
  putFile(backupWageFilePath(app.path(), "2010_9", 3), encipherGrid(sampleGrid()));
  putFile(app.path() + "/Data/3.wdb", encipherGrid(WageGrid(2, 10)));
  const struct {
    QString month;
    QString message;  // empty: opens
  } cases[] = {
      {"2010_9", {}},
      {" 2010_9 ", {}},
      {"", "  请输入备份时间"},
      {"2010_10", "  2010_10的备份不存在"},
      {"2010_09", "  备份时间应写作“年_月”，如 2010_9"},
      {"2010-9", "  备份时间应写作“年_月”，如 2010_9"},
      {"2010_13", "  备份时间应写作“年_月”，如 2010_9"},
      {"../Data", "  备份时间应写作“年_月”，如 2010_9"},
      {"2010_9/../../Data", "  备份时间应写作“年_月”，如 2010_9"},
  };
  for (const auto& c : cases) {
    ui::ScriptedPrompt prompt;
    WageTableService service(prompt);
    // Opening succeeds exactly when no message is expected: surrounding spaces are trimmed, while
    // a zero-padded month, a dash, month 13 or a path component fails the year_month format check.
    EXPECT_EQ(service.openBackup(app.path(), c.month, 3), c.message.isEmpty()) << qPrintable(c.month);
    EXPECT_EQ(prompt.messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << qPrintable(c.month);
    if (c.message.isEmpty()) {
      EXPECT_EQ(service.grid(), sampleGrid());
    }
  }
}

TEST(WageBackupCopy, ACopyIsNeverChanged) {
  QTemporaryDir app;
  const QString path = backupWageFilePath(app.path(), "2010_9", 1);
  putFile(path, encipherGrid(sampleGrid()));
  const QByteArray before = fileBytes(path);
  ui::ScriptedPrompt prompt;
  // Every confirmation would be answered yes, so the refusals below come from the read-only rule
  // and not from a declined question.
  prompt.answer(true);
  WageTableService service(prompt);
  ASSERT_TRUE(service.openBackup(app.path(), "2010_9", 1));
  EXPECT_TRUE(service.isReadOnly());

  EXPECT_FALSE(service.editCell(2, 5, "2000", [](int) { return QStringLiteral("|8|=|5|"); }).accepted);
  EXPECT_FALSE(service.editCell(2, 1, "王五", {}).accepted);
  EXPECT_FALSE(service.insertRow(2));
  EXPECT_FALSE(service.deleteRow(2));
  EXPECT_FALSE(service.addItemColumn());
  EXPECT_FALSE(service.setItemNames({"新项目"}));
  // Each of the six attempts shows one kBackupReadOnly message, and neither the grid nor the file
  // changes.
  EXPECT_EQ(prompt.messages(), QStringList(6, kBackupReadOnly));
  EXPECT_EQ(service.grid(), sampleGrid());
  EXPECT_EQ(fileBytes(path), before);
}

}  // namespace
}  // namespace sa::staff
