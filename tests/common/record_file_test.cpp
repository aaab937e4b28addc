// Fixed-width record files: fields padded to their widths, values never cut,
// files written whole and never read out of step.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/record_file.h"
#include "tests/support/file_access.h"

namespace sa::records {
namespace {

const Layout& small() {
  static const Layout layout({{QStringLiteral("ID"), 4}, {QStringLiteral("name"), 6}, {QStringLiteral("score"), 5}});
  return layout;
}

TEST(RecordFile, RecordsRoundTripAndValuesThatDoNotFitAreRefused) {
  EXPECT_EQ(small().recordSize(), 15);
  EXPECT_EQ(small().index(QStringLiteral("score")), 2);
  const QStringList values{QStringLiteral("1382"), QStringLiteral("欧阳修"), QStringLiteral("88.5")};
  const auto bytes = encode(small(), values);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 15);
  EXPECT_EQ(decode(small(), *bytes), values);
  // Trailing spaces are part of a value; empty values stay empty.
  EXPECT_EQ(decode(small(), *encode(small(), {QStringLiteral("1 "), QString(), QString()})),
            (QStringList{QStringLiteral("1 "), QString(), QString()}));

  const struct {
    QStringList values;
    int bad;
  } refused[] = {
      {{QStringLiteral("13820"), QStringLiteral("甲"), QStringLiteral("1")}, 0},  // 5 bytes in 4
      {{QStringLiteral("1"), QStringLiteral("欧阳修远"), QStringLiteral("1")}, 1},  // 8 GBK bytes in 6: never cut
      {{QStringLiteral("1"), QStringLiteral("甲")}, -1},                              // a field missing
  };
  for (const auto& c : refused) {
    int bad = 99;
    EXPECT_FALSE(encode(small(), c.values, &bad));
    EXPECT_EQ(bad, c.bad);
  }
}

TEST(RecordFile, FilesAreWrittenWholeAndADamagedFileIsNotRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("2601QiZhong.wdb"));
  EXPECT_EQ(readFile(path, small()), QVector<QStringList>{});  // a missing file is empty
  const QVector<QStringList> records = {{QStringLiteral("1382"), QStringLiteral("甲"), QStringLiteral("90")},
                                        {QStringLiteral("1383"), QStringLiteral("乙"), QString()}};
  QString error;
  ASSERT_TRUE(writeFile(path, small(), records, &error)) << error.toStdString();
  EXPECT_EQ(QFile(path).size(), 30);
  EXPECT_EQ(readFile(path, small()), records);

  // A record that does not fit: refused, and the file keeps its records.
  EXPECT_FALSE(writeFile(path, small(), {{QStringLiteral("1384"), QStringLiteral("欧阳修远"), QString()}}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("欧阳修远"))) << error.toStdString();
  EXPECT_EQ(readFile(path, small()), records);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("2601QiZhong.wdb")});

  // Cut short (a copy interrupted elsewhere): not read out of step.
  QFile cut(path);
  ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
  ASSERT_TRUE(cut.resize(22));
  cut.close();
  EXPECT_FALSE(readFile(path, small()));
}

TEST(RecordFile, ScoreCachesAreReadableByTheOwnerOnly) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("2601QiZhong.wdb"));
  const QVector<QStringList> records = {{QStringLiteral("1382"), QStringLiteral("甲"), QStringLiteral("90")}};
  ASSERT_TRUE(writeFile(path, small(), records));
  EXPECT_TRUE(test::ownerOnly(path));
  // A cache an older version left readable by everyone is closed on rewrite.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther));
  ASSERT_TRUE(writeFile(path, small(), records));
  EXPECT_TRUE(test::ownerOnly(path));
}

}  // namespace
}  // namespace sa::records
