// No Access database can be written here (mdbtools only reads), so the
// reader is tested on files it must refuse.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "common/mdb_reader.h"

using namespace sa::sheet;

namespace {

// The first bytes of a database's header page: Jet 3 (Access 97) or Jet 4.
QByteArray header(bool jet4, const char* signature = "Standard Jet DB") {
  // The four lead bytes, the 15-character signature and its closing zero come to exactly 20 bytes,
  // which is offset 0x14. The padding therefore adds nothing for either signature used here. The
  // byte written at 0x14 is the only one that differs between the Jet 3 and Jet 4 headers, giving
  // 21 bytes in all.
  QByteArray h = QByteArray("\x00\x01\x00\x00", 4) + QByteArray(signature) + '\0';
  h += QByteArray(0x14 - h.size(), 0);
  h += char(jet4 ? 1 : 0);
  return h;
}

// Seeded, so each case gets the same bytes on every run and a failure can be repeated.
QByteArray garbage(qsizetype size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, 0);
  for (char& b : bytes) b = char(random.bounded(256));
  return bytes;
}

}  // namespace

TEST(MdbReader, RefusesMissingForeignCutAndDamagedFiles) {
  QTemporaryDir dir;
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a lambda that returns a value; a
  // failed open still hands back the path.
  auto file = [&](const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  };
  // A page full of one byte after a proper header page.
  auto pages = [](bool jet4, char fill, int count) {
    // The header is padded out to one full page (2048 bytes for Jet 3, 4096 for Jet 4) before the
    // filler pages, so pages(false, 0, 8) is 2048 + 8 × 2048 = 18432 bytes.
    const int page = jet4 ? 4096 : 2048;
    QByteArray bytes = header(jet4);
    bytes += QByteArray(page - bytes.size(), 0);
    return bytes + QByteArray(qsizetype(page) * count, fill);
  };
  const QString damaged = QStringLiteral("文件已损坏，不能读取。");
  const struct {
    QString path;
    QString error;  // empty: any message will do (mdbtools decides what it can read)
  } cases[] = {
      {dir.filePath(QStringLiteral("missing.mdb")), QStringLiteral("不能打开文件missing.mdb")},
      {file(QStringLiteral("text.mdb"), "姓名,性别\n"), QStringLiteral("text.mdb不是Access数据库文件。")},
      {file(QStringLiteral("empty.mdb"), {}), QStringLiteral("empty.mdb不是Access数据库文件。")},
      {file(QStringLiteral("xls.mdb"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(9000, 0)),
       QStringLiteral("xls.mdb不是Access数据库文件。")},
      {file(QStringLiteral("small3.mdb"), header(false) + QByteArray(3000, 0)), damaged},
      {file(QStringLiteral("small4.mdb"), header(true, "Standard ACE DB") + QByteArray(8000, 0)), damaged},
      {file(QStringLiteral("zeros3.mdb"), pages(false, 0, 8)), {}},
      {file(QStringLiteral("zeros4.mdb"), pages(true, 0, 8)), {}},
      {file(QStringLiteral("ones4.mdb"), pages(true, char(0xFF), 8)), {}},
      {file(QStringLiteral("noise3.mdb"), header(false) + garbage(2048 * 16, 1)), {}},
      {file(QStringLiteral("noise4.mdb"), header(true) + garbage(4096 * 16, 2)), {}},
      {file(QStringLiteral("noise4b.mdb"), header(true) + garbage(4096 * 64, 3)), {}},
      {file(QStringLiteral("pages4.mdb"), pages(true, 0, 1) + garbage(4096 * 16, 4)), {}},
  };
  // Each file is tried with no table named and with a named one, and must fail the same way both
  // times: false, a message, and a sheet with no headings and no rows. mdbTables must then also
  // return nothing and report an error.
  for (const auto& c : cases) {
    for (const QString& table : {QString(), QStringLiteral("学生")}) {
      QString error;
      Sheet sheet;
      EXPECT_FALSE(readMdbTable(c.path, table, {}, {}, &sheet, &error)) << c.path.toStdString();
      EXPECT_FALSE(error.isEmpty()) << c.path.toStdString();
      if (!c.error.isEmpty()) {
        EXPECT_EQ(error, c.error) << c.path.toStdString();
      }
      EXPECT_TRUE(sheet.headings.isEmpty() && sheet.rows.isEmpty());
    }
    QString error;
    EXPECT_TRUE(mdbTables(c.path, &error).isEmpty()) << c.path.toStdString();
    EXPECT_FALSE(error.isEmpty()) << c.path.toStdString();
    if (!c.error.isEmpty()) {
      EXPECT_EQ(error, c.error) << c.path.toStdString();
    }
  }
}
