// dBASE tables are written with shapelib through the test support (as other
// programs write them) or, for damaged and Visual FoxPro files, byte by byte.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "common/dbf_reader.h"
#include "common/gbk.h"
#include "tests/support/workbook_fixture.h"

using namespace sa::sheet;
using sa::test::DbfField;
using sa::test::DbfText;
using sa::test::le16;
using sa::test::le32;

namespace {

// A field descriptor written straight into the header bytes, so tests can build field types and
// widths that a dBASE writer would refuse, such as 'X', 'I', 'Y', 'T', 'B' or '0'.
struct RawField {
  QByteArray name;
  char type;
  int width;
};


// A table as its bytes: header, descriptors, records (each already holding
// its deletion flag), end-of-file mark.
QByteArray dbfBytes(unsigned char version, const QVector<RawField>& fields, const QVector<QByteArray>& records,
                    unsigned char languageDriver = 0x4D) {
  // Starts at 1 for the deletion-flag byte that opens every record, which is why each record
  // passed in begins with " ".
  int recordLength = 1;
  QByteArray descriptors;
  for (const RawField& f : fields) {
    // Each descriptor is 32 bytes: the name padded or cut to 11 bytes, the type byte, 4 zero
    // bytes, the width in one byte (so at most 255), then 15 zero bytes.
    QByteArray d = f.name.leftJustified(11, '\0', true) + f.type + QByteArray(4, 0) + char(f.width) + QByteArray(15, 0);
    descriptors += d;
    recordLength += f.width;
  }
  // 0x0D ends the descriptor array, and the header length below counts it.
  descriptors += '\x0D';
  if (version == 0x30) descriptors += QByteArray(263, 0);  // Visual FoxPro's backlink area
  // The header is 32 bytes: version, three fixed bytes, record count (le32, offset 4), header
  // length (le16, offset 8), record length (le16, offset 10), 17 zeros, the language-driver byte
  // at offset 29, and 2 zeros. For one field NAME C 6 with version 0x03, the header length is
  // 32+33=65 and the record length is 1+6=7.
  QByteArray header = char(version) + QByteArray("\x7C\x0C\x01", 3) + le32(records.size()) +
                      le16(32 + int(descriptors.size())) + le16(recordLength) + QByteArray(17, 0) +
                      char(languageDriver) + QByteArray(2, 0);
  QByteArray bytes = header + descriptors;
  for (const QByteArray& r : records) bytes += r;
  // The 0x1A end-of-file mark follows the last record.
  return bytes + '\x1A';
}

// Each test writes its files into its own temporary directory, which goes away with the fixture.
class DbfReaderTest : public ::testing::Test {
 protected:
  QString file(const QString& name, const QByteArray& bytes) { return sa::test::writeFile(dir.filePath(name), bytes); }
  QByteArray bytesOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  QTemporaryDir dir;
};

// One field of each classic kind. 身高 is numeric with width 6 and 2 decimals, which is why the
// expected rows show 1.5 as 1.50 and 150 as 150.00.
const QVector<DbfField> kPupilFields{{QStringLiteral("姓名"), 'C', 20},    {QStringLiteral("班级"), 'C', 16},
                                     {QStringLiteral("年龄"), 'N', 3},     {QStringLiteral("身高"), 'N', 6, 2},
                                     {QStringLiteral("生日"), 'D', 8}, {QStringLiteral("住校"), 'L', 1}};

}  // namespace

TEST_F(DbfReaderTest, ReadsEveryFieldKindInEachEncoding) {
  // 乗 癨 誠 運 end in the byte 0x5C ('\'), which a byte-wise reader mistakes
  // for an escape or a path separator.
  const QVector<QStringList> rows{
      {QStringLiteral("乗癨誠運"), QStringLiteral("一(1)班"), QStringLiteral("12"), QStringLiteral("1.5"),
       QStringLiteral("20120901"), QStringLiteral("T")},
      {QStringLiteral("删除的人"), QStringLiteral("一(2)班"), QStringLiteral("9"), QString(), QString(), QStringLiteral("F")},
      {QStringLiteral("O'Brien \"小\""), QString(), QString(), QStringLiteral("-0.25"), QString(), QString()},
      {QStringLiteral(" 王五"), QStringLiteral("高三(10)班"), QStringLiteral("0"), QStringLiteral("150"),
       QStringLiteral("19991231"), QStringLiteral("N")}};
  // The row 删除的人 is absent, so the {1} passed to writeDbf marks row 1 as deleted and readDbf skips
  // it. Dates become 年月日 text, empty numbers stay empty, and the leading space of " 王五" is kept.
  const QVector<QStringList> expected{
      {QStringLiteral("乗癨誠運"), QStringLiteral("一(1)班"), QStringLiteral("12"), QStringLiteral("1.50"),
       QStringLiteral("2012年9月1日"), QStringLiteral("T")},
      {QStringLiteral("O'Brien \"小\""), QString(), QString(), QStringLiteral("-0.25"), QString(), QString()},
      {QStringLiteral(" 王五"), QStringLiteral("高三(10)班"), QStringLiteral("0"), QStringLiteral("150.00"),
       QStringLiteral("1999年12月31日"), QStringLiteral("N")}};
  for (const DbfText text : {DbfText::Gbk, DbfText::Utf8, DbfText::GbkUndeclared}) {
    // The encoding number goes into the file name, so each pass writes and reads its own file.
    const QString path = dir.filePath(QStringLiteral("pupils%1.dbf").arg(int(text)));
    QString error;
    ASSERT_TRUE(sa::test::writeDbf(path, kPupilFields, rows, text, {1}, &error)) << error.toStdString();
    Sheet sheet;
    ASSERT_TRUE(readDbf(path, &sheet, &error)) << error.toStdString() << int(text);
    EXPECT_EQ(sheet.headings, (QStringList{QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("年龄"),
                                           QStringLiteral("身高"), QStringLiteral("生日"), QStringLiteral("住校")}));
    EXPECT_EQ(sheet.rows, expected) << int(text);
  }
}

TEST_F(DbfReaderTest, DeclaredGbkWinsOverBytesThatLookLikeUtf8) {
  // The UTF-8 bytes of "中文" are also three well-formed GBK characters: the
  // file declares GBK (language driver 0x7A), so GBK it is.
  const QByteArray bytes = QStringLiteral("中文").toUtf8();
  Sheet sheet;
  QString error;
  // The six UTF-8 bytes of 中文 fill the width-6 field exactly, after the deletion-flag space.
  ASSERT_TRUE(readDbf(file(QStringLiteral("g.dbf"), dbfBytes(0x03, {{"NAME", 'C', 6}}, {" " + bytes}, 0x7A)), &sheet,
                      &error))
      << error.toStdString();
  // Correct output is the GBK reading of those bytes, not the UTF-8 one, as the next line checks.
  EXPECT_EQ(sheet.rows, (QVector<QStringList>{{sa::gbk::decode(bytes)}}));
  EXPECT_NE(sheet.rows[0][0], QStringLiteral("中文"));
}

TEST_F(DbfReaderTest, ReadsVisualFoxProBinaryFields) {
  QByteArray record = " ";
  record += le32(-42);                                      // I
  QByteArray money(8, 0);
  qToLittleEndian<qint64>(1234500, money.data());          // Y: 123.45
  record += money;
  record += le32(QDate(2024, 3, 5).toJulianDay()) + le32((8 * 3600 + 30 * 60) * 1000);  // T
  QByteArray real(8, 0);
  qToLittleEndian<double>(87.5, real.data());              // B
  record += real;
  // A record is 1+4+8+8+8+1 = 30 bytes; the 1 extra byte of the empty record makes it the same
  // length.
  record += QByteArray(1, 0);                               // _NullFlags, not shown
  QByteArray empty = " " + QByteArray(4 + 8 + 8 + 8 + 1, 0);
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readDbf(file(QStringLiteral("vfp.dbf"),
                           dbfBytes(0x30, {{"ID", 'I', 4}, {"FEE", 'Y', 8}, {"AT", 'T', 8}, {"SCORE", 'B', 8},
                                           {"_NullFlags", '0', 1}},
                                    {record, empty})),
                      &sheet, &error))
      << error.toStdString();
  EXPECT_EQ(sheet.headings, (QStringList{QStringLiteral("ID"), QStringLiteral("FEE"), QStringLiteral("AT"), QStringLiteral("SCORE")}));
  // The currency integer is divided by 10000: 1234500 gives 123.45. The time field's milliseconds,
  // 30600000, give 08:30:00. An all-zero record reads as 0 for I, Y and B but as empty for T, and
  // the _NullFlags column never becomes a heading.
  EXPECT_EQ(sheet.rows, (QVector<QStringList>{
                            {QStringLiteral("-42"), QStringLiteral("123.45"), QStringLiteral("2024年3月5日 08:30:00"), QStringLiteral("87.5")},
                            {QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("0")}}));
}

TEST_F(DbfReaderTest, RefusesDamagedForeignAndOversizedFiles) {
  const QString good = dir.filePath(QStringLiteral("good.dbf"));
  QVector<QStringList> rows;
  for (int i = 0; i < 5; ++i) rows.append({QStringLiteral("学生%1").arg(i), QStringLiteral("一(1)班"), QString::number(i)});
  ASSERT_TRUE(sa::test::writeDbf(good, kPupilFields.mid(0, 3), rows));
  const QByteArray bytes = bytesOf(good);
  // Bytes 8–9 hold the header length: 0xFFFF is 65535 bytes, far beyond the real 129-byte header
  // (32 + 3×32 + 1).
  QByteArray hugeHeader = bytes;  // header length 65535: some 2000 fields promised
  hugeHeader[8] = char(0xFF);
  hugeHeader[9] = char(0xFF);
  QByteArray shortRecords = bytes;  // records shorter than their fields
  // Bytes 10–11 hold the record length: 10, while the three fields need 1+20+16+3 = 40 bytes.
  shortRecords[10] = char(10);
  shortRecords[11] = char(0);
  QByteArray manyRecords = bytes;
  manyRecords[4] = char(0xFF);
  manyRecords[5] = char(0xFF);
  manyRecords[6] = char(0xFF);
  // Bytes 4–7 hold the record count: 0x7FFFFFFF records, far more than the file holds.
  manyRecords[7] = char(0x7F);
  QByteArray dBase7 = bytes;
  // Byte 0 is the version byte; 0x04 is reported as dBASE 7.
  dBase7[0] = char(0x04);
  Limits twoFields;
  twoFields.maxColumns = 2;
  Limits fourRows;
  fourRows.maxRows = 4;
  Limits littleText;
  littleText.maxTextBytes = 40;
  Limits smallFile;
  smallFile.maxFileBytes = 100;
  // Each refusal message names both limits, with the unchanged one at its default: 1048576 records
  // and 16384 fields.
  const struct {
    QString path;
    Limits limits;
    const char* error;
  } cases[] = {
      {dir.filePath(QStringLiteral("missing.dbf")), {}, "不能打开文件missing.dbf"},
      {file(QStringLiteral("text.dbf"), "姓名,性别\n张三,男\n"), {}, "text.dbf不是DBF文件。"},
      {file(QStringLiteral("empty.dbf"), {}), {}, "empty.dbf不是DBF文件。"},
      {file(QStringLiteral("head.dbf"), bytes.left(20)), {}, "文件已损坏，不能读取。"},
      {file(QStringLiteral("cut.dbf"), bytes.left(bytes.size() - 30)), {}, "文件已损坏，不能读取。"},
      {file(QStringLiteral("fields.dbf"), bytes.left(100)), {}, "文件已损坏，不能读取。"},
      {file(QStringLiteral("huge.dbf"), hugeHeader), {}, "文件已损坏，不能读取。"},
      {file(QStringLiteral("short.dbf"), shortRecords), {}, "文件已损坏，不能读取。"},
      {file(QStringLiteral("many.dbf"), manyRecords), {}, "文件已损坏，不能读取。"},
      {file(QStringLiteral("type.dbf"), dbfBytes(0x03, {{"A", 'X', 3}}, {" abc"})), {}, "文件已损坏，不能读取。"},
      {file(QStringLiteral("none.dbf"), dbfBytes(0x03, {}, {})), {}, "none.dbf不是DBF文件。"},
      {file(QStringLiteral("seven.dbf"), dBase7), {},
       "不支持这种DBF文件（dBASE 7格式），请另存为dBASE III或FoxPro格式。"},
      {good, twoFields, "DBF文件超过1048576条记录或2个字段，不能读取。"},
      {good, fourRows, "DBF文件超过4条记录或16384个字段，不能读取。"},
      {good, littleText, "文件太大，不能读取。"},
      {good, smallFile, "文件太大，不能读取。"},
  };
  for (const auto& c : cases) {
    Sheet sheet;
    QString error;
    EXPECT_FALSE(readDbf(c.path, &sheet, &error, c.limits)) << c.path.toStdString();
    EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.path.toStdString();
    // A refused file leaves the sheet with no headings and no rows.
    EXPECT_TRUE(sheet.headings.isEmpty() && sheet.rows.isEmpty()) << c.path.toStdString();
  }
  Sheet sheet;
  // With the default limits the same file reads fully, so each limit case fails only because of
  // its lowered limit.
  EXPECT_TRUE(readDbf(good, &sheet));
  EXPECT_EQ(sheet.rows.size(), 5);
}

// 255 one-byte fields and a million records: 256 MB on disk (written as a
// sparse file here) and 255 million cells, every one of them empty.
TEST_F(DbfReaderTest, AHugeTableOfEmptyCellsEndsInOneMessage) {
  QVector<RawField> fields;
  // 255 one-byte fields give 256-byte records (flag included) and a header of 32 + 255×32 + 1 =
  // 8193 bytes.
  for (int i = 1; i <= 255; ++i) fields.append({"F" + QByteArray::number(i), 'C', 1});
  QByteArray header = dbfBytes(0x03, fields, {});
  header.chop(1);  // the end-of-file mark goes after the records
  // Sets the record count at offset 4 after building the header, because the records themselves
  // are never written into the array.
  qToLittleEndian<quint32>(1000000, header.data() + 4);
  const QString path = file(QStringLiteral("huge.dbf"), header);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Resizing pads with zero bytes up to one byte past the million records, so every cell is
    // empty without the test writing 256 MB itself.
    ASSERT_TRUE(f.resize(header.size() + 1000000LL * 256 + 1));
  }
  const QString fault = sa::test::boundedRead(
      [&] {
        Sheet sheet;
        QString error;
        const bool read = readDbf(path, &sheet, &error);
        // Reports "(read)" if the read succeeds or leaves any rows behind, otherwise readDbf's
        // error text; an empty result from boundedRead means the read ended only in the expected
        // message.
        return read || !sheet.rows.isEmpty() ? QStringLiteral("(read)") : error;
      },
      QStringLiteral("文件太大，不能读取。"));
  EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
}
