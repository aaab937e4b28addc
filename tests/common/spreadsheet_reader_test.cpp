// Workbooks are built here byte by byte (.xls as a BIFF8 stream in a compound
// file, .xlsx as zip parts), so each case shows exactly what a file holds.
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <map>

#include "common/gbk.h"
#include "common/spreadsheet_reader.h"
#include "common/xlsx_writer.h"

using namespace sa::sheet;

namespace {

// ---- .xlsx parts -----------------------------------------------------------

void writeZip(const QString& path, const std::map<QString, QByteArray>& parts) {
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : parts) {
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_BEST_COMPRESSION, 1),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

QByteArray workbookXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"名单\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"other\" sheetId=\"2\" r:id=\"rId8\"/>"
         "</sheets></workbook>";
}

QByteArray relsXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId8\" Type=\"x\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"x\" Target=\"/xl/worksheets/first.xml\"/></Relationships>";
}

QByteArray sheetXml(const QByteArray& rows, const QByteArray& encoding = "UTF-8") {
  return "<?xml version=\"1.0\" encoding=\"" + encoding +
         "\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
         "</sheetData></worksheet>";
}

// ---- .xls: BIFF8 records in a compound file -------------------------------

QByteArray le16(unsigned v) {
  QByteArray b(2, 0);
  qToLittleEndian<quint16>(quint16(v), b.data());
  return b;
}
QByteArray le32(unsigned v) {
  QByteArray b(4, 0);
  qToLittleEndian<quint32>(quint32(v), b.data());
  return b;
}
QByteArray record(unsigned type, const QByteArray& body) { return le16(type) + le16(unsigned(body.size())) + body; }
QByteArray bof(unsigned kind) {
  return record(0x0809, le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
}
QByteArray utf16Chars(const QString& s) {
  QByteArray b;
  for (const QChar c : s) b += le16(c.unicode());
  return b;
}

struct XlsCell {
  int row, column;
  std::variant<QString, double, QByteArray> value;  // QByteArray: 8-bit text in the file's code page
};

// A minimal BIFF8 workbook: globals (code page, XF records, one sheet, SST)
// and one worksheet whose text cells point into the SST.
QByteArray biff8(const std::vector<XlsCell>& cells, unsigned codePage = 1200) {
  QByteArray sst;
  unsigned strings = 0;
  QByteArray cellRecords;
  int maxRow = 0, maxColumn = 0;
  for (const XlsCell& c : cells) {
    maxRow = std::max(maxRow, c.row + 1);
    maxColumn = std::max(maxColumn, c.column + 1);
    const QByteArray where = le16(unsigned(c.row)) + le16(unsigned(c.column)) + le16(15);
    if (const double* d = std::get_if<double>(&c.value)) {
      QByteArray num(8, 0);
      qToLittleEndian<double>(*d, num.data());
      cellRecords += record(0x0203, where + num);
    } else {
      if (const QString* s = std::get_if<QString>(&c.value))
        sst += le16(unsigned(s->size())) + char(1) + utf16Chars(*s);
      else {
        const QByteArray& bytes = std::get<QByteArray>(c.value);
        sst += le16(unsigned(bytes.size())) + char(0) + bytes;
      }
      cellRecords += record(0x00FD, where + le32(strings++));
    }
  }
  QByteArray xfs;
  for (int i = 0; i < 16; ++i)
    xfs += record(0x00E0, le16(0) + le16(0) + le16(i < 15 ? 0xFFF5 : 0x0001) + le16(0x20) + le16(0) + le32(0) +
                              le32(0) + le16(0x20C0));
  const QByteArray name = "Sheet1";
  QByteArray globalsHead = bof(0x0005) + record(0x0042, le16(codePage)) + xfs;
  const QByteArray sstRecord = record(0x00FC, le32(strings) + le32(strings) + sst);
  const int boundSheetSize = 4 + 8 + int(name.size());
  const unsigned sheetOffset = unsigned(globalsHead.size() + boundSheetSize + sstRecord.size() + 4);
  QByteArray globals = globalsHead + record(0x0085, le32(sheetOffset) + char(0) + char(0) + char(name.size()) +
                                                        char(0) + name) +
                       sstRecord + record(0x000A, {});
  QByteArray sheet = bof(0x0010) +
                     record(0x0200, le32(0) + le32(unsigned(maxRow)) + le16(0) + le16(unsigned(maxColumn)) + le16(0)) +
                     cellRecords;
  // A compound-file stream under 4096 bytes would live in the mini stream;
  // a record readers skip makes it long enough (freexl wants more than 4096).
  const qsizetype used = globals.size() + sheet.size() + 4 + 4;
  if (used <= 4096) sheet += record(0x0867, QByteArray(4200 - used, 0));
  return globals + sheet + record(0x000A, {});
}

// Wraps a workbook stream of at least 4096 bytes in a compound file
// (512-byte sectors): FAT, directory, mini FAT, the root's mini stream (as
// every workbook saved by an office program has), then the stream.
QByteArray compoundFile(QByteArray stream) {
  const int sectors = int((stream.size() + 511) / 512);
  stream.append(QByteArray(sectors * 512 - stream.size(), 0));
  const unsigned end = 0xFFFFFFFE, free = 0xFFFFFFFF;
  QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, 0) + le16(0x3E) + le16(3) +
                      le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, 0) + le32(0) + le32(1) + le32(1) + le32(0) +
                      le32(4096) + le32(2) + le32(1) + le32(end) + le32(0) + le32(0);
  for (int i = 1; i < 109; ++i) header += le32(free);
  QByteArray fat = le32(0xFFFFFFFD) + le32(end) + le32(end) + le32(end);
  for (int i = 0; i < sectors; ++i) fat += le32(i + 1 < sectors ? unsigned(4 + i + 1) : end);
  while (fat.size() < 512) fat += le32(free);
  QByteArray miniFat = le32(end);
  while (miniFat.size() < 512) miniFat += le32(free);
  auto entry = [&](const QString& n, int type, unsigned child, unsigned start, unsigned size) {
    QByteArray e = utf16Chars(n) + le16(0);
    e.append(QByteArray(64 - e.size(), 0));
    e += le16(n.isEmpty() ? 0 : unsigned(n.size() + 1) * 2) + char(type) + char(1) + le32(free) + le32(free) +
         le32(child) + QByteArray(16, 0) + le32(0) + QByteArray(16, 0) + le32(start) + le32(size) + le32(0);
    return e;
  };
  QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 3, 64) +
                   entry(QStringLiteral("Workbook"), 2, free, 4, unsigned(stream.size()));
  while (dir.size() < 512) dir += entry(QString(), 0, free, free, 0);
  return header + fat + dir + miniFat + QByteArray(512, 0) + stream;
}

class SpreadsheetReaderTest : public ::testing::Test {
 protected:
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QString xlsx(const QByteArray& sheet, const QByteArray& sharedStrings = {}) {
    const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++count));
    std::map<QString, QByteArray> parts{{QStringLiteral("xl/workbook.xml"), workbookXml()},
                                        {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml()},
                                        {QStringLiteral("xl/worksheets/first.xml"), sheet},
                                        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml("<row><c t=\"inlineStr\"><is><t>wrong sheet</t></is></c></row>")}};
    if (!sharedStrings.isEmpty()) parts[QStringLiteral("xl/sharedStrings.xml")] = sharedStrings;
    writeZip(path, parts);
    return path;
  }
  QTemporaryDir dir;
  int count = 0;
};

}  // namespace

TEST(SpreadsheetNumberText, ShowsNumbersAsACellDoes) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{95.0, "95"},       {95.5, "95.5"},   {-0.0, "0"},
               {0.1 + 0.2, "0.3"}, {1e15, "1000000000000000"},
               {440106200001011000.0, "440106200001011008"},  // a long number is kept whole, not as 4.4e+17
               {-12.25, "-12.25"}};
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(SpreadsheetDecodeText, TakesUtf8AndFallsBackToGbk) {
  EXPECT_EQ(decodeText(QStringLiteral("张三").toUtf8()), QStringLiteral("张三"));
  EXPECT_EQ(decodeText(sa::gbk::encode(QStringLiteral("李四"))), QStringLiteral("李四"));
  EXPECT_EQ(decodeText("plain"), QStringLiteral("plain"));
}

TEST_F(SpreadsheetReaderTest, ReadsTheWritersWorkbook) {
  const QString path = dir.filePath(QStringLiteral("w.xlsx"));
  ASSERT_TRUE(sa::xlsx::writeWorkbook(
      path, QStringLiteral("名单"), {QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("语文(120)"), QStringLiteral("身份证")},
      {{QStringLiteral("张三"), QStringLiteral("男"), 98.0, QStringLiteral("44010620000101101X")},
       {QStringLiteral("李四"), QStringLiteral("女"), 87.5, QStringLiteral("440106200001011234")},
       {std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}}}));
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(path, &sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.headings, (QStringList{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("语文(120)"), QStringLiteral("身份证")}));
  ASSERT_EQ(sheet.rows.size(), 2);
  EXPECT_EQ(sheet.rows[0], (QStringList{QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("98"), QStringLiteral("44010620000101101X")}));
  EXPECT_EQ(sheet.rows[1][2], QStringLiteral("87.5"));
  EXPECT_EQ(sheet.rows[1][3], QStringLiteral("440106200001011234"));
}

TEST_F(SpreadsheetReaderTest, XlsxCellKindsGapsAndTheFirstSheet) {
  const QByteArray shared =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst><si><t>姓名</t></si>"
      "<si><r><t>总</t></r><r><t>分</t></r><rPh><t>ゾウ</t></rPh></si><si><t xml:space=\"preserve\"> 王 五 </t></si></sst>";
  const QByteArray rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>备注</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\"><v>612.0</v></c><c r=\"C2\" t=\"str\"><f>A1</f><v>公式</v></c>"
      "<c r=\"D2\" t=\"b\"><v>1</v></c></row>"
      "<row r=\"4\"><c t=\"s\"><v>0</v></c><c><v>1.5E2</v></c></row>"
      "<row r=\"6\"><c r=\"A6\" s=\"3\"/></row>";  // a styled empty cell is no data
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(xlsx(sheetXml(rows), shared), &sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.headings, (QStringList{QStringLiteral("姓名"), QStringLiteral("总分"), QString(), QStringLiteral("备注")}));
  ASSERT_EQ(sheet.rows.size(), 3);  // row 3 is empty, row 6 holds nothing
  EXPECT_EQ(sheet.rows[0], (QStringList{QStringLiteral(" 王 五 "), QStringLiteral("612"), QStringLiteral("公式"), QStringLiteral("TRUE")}));
  EXPECT_EQ(sheet.rows[1], (QStringList{QString(), QString(), QString(), QString()}));
  EXPECT_EQ(sheet.rows[2], (QStringList{QStringLiteral("姓名"), QStringLiteral("150"), QString(), QString()}));
}

TEST_F(SpreadsheetReaderTest, XlsxInGbk) {
  const QByteArray rows = sa::gbk::encode(QStringLiteral("<row><c t=\"inlineStr\"><is><t>性别</t></is></c></row>"
                                                         "<row><c t=\"inlineStr\"><is><t>男</t></is></c></row>"));
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(xlsx(sheetXml(rows, "GBK")), &sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.headings, QStringList{QStringLiteral("性别")});
  EXPECT_EQ(sheet.rows, (QVector<QStringList>{{QStringLiteral("男")}}));
}

TEST_F(SpreadsheetReaderTest, Xls) {
  const std::vector<XlsCell> cells{
      {0, 0, QStringLiteral("姓名")},  {0, 1, QStringLiteral("数学")}, {0, 2, QStringLiteral("身份证")},
      {1, 0, QStringLiteral("张三")},  {1, 1, 120.0},                  {1, 2, QStringLiteral("440106200001011234")},
      {2, 0, QStringLiteral("李四")},  {2, 1, 99.5}};
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(file(QStringLiteral("a.xls"), compoundFile(biff8(cells))), &sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.headings, (QStringList{QStringLiteral("姓名"), QStringLiteral("数学"), QStringLiteral("身份证")}));
  EXPECT_EQ(sheet.rows, (QVector<QStringList>{{QStringLiteral("张三"), QStringLiteral("120"), QStringLiteral("440106200001011234")},
                                              {QStringLiteral("李四"), QStringLiteral("99.5"), QString()}}));
}

TEST_F(SpreadsheetReaderTest, XlsWithGbkBytesUnderAWesternCodePage) {
  const std::vector<XlsCell> cells{{0, 0, sa::gbk::encode(QStringLiteral("性别"))}, {1, 0, sa::gbk::encode(QStringLiteral("女"))},
                                   {2, 0, QByteArray("caf\xE9")}};  // real Latin text stays as it is
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(file(QStringLiteral("g.xls"), compoundFile(biff8(cells, 1252))), &sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.headings, QStringList{QStringLiteral("性别")});
  ASSERT_EQ(sheet.rows.size(), 2);
  EXPECT_EQ(sheet.rows[0][0], QStringLiteral("女"));
  EXPECT_EQ(sheet.rows[1][0], QStringLiteral("café"));
}

TEST_F(SpreadsheetReaderTest, RefusesDamagedAndOversizedFiles) {
  const QByteArray goodXls = compoundFile(biff8({{0, 0, QStringLiteral("a")}}));
  const QString bomb = xlsx(sheetXml("<row><c t=\"inlineStr\"><is><t>" + QByteArray(4 << 20, 'x') + "</t></is></c></row>"));
  QByteArray truncatedZip;
  {
    QFile f(xlsx(sheetXml("<row><c t=\"inlineStr\"><is><t>a</t></is></c></row>")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    truncatedZip = f.readAll().left(120);
  }
  Limits small;
  small.maxUnpackedBytes = 1 << 20;
  small.maxRows = 1000;
  const struct {
    QString path;
    Limits limits;
    const char* error;
  } cases[] = {
      {file(QStringLiteral("text.xlsx"), "姓名,性别\n"), {}, "text.xlsx不是EXCEL文件。"},
      {file(QStringLiteral("empty.xls"), {}), {}, "empty.xls不是EXCEL文件。"},
      {dir.filePath(QStringLiteral("missing.xlsx")), {}, "不能打开文件missing.xlsx"},
      {file(QStringLiteral("cut.xlsx"), truncatedZip), {}, "文件已损坏，不能读取。"},
      {file(QStringLiteral("cut.xls"), goodXls.left(1100)), {}, "文件已损坏，不能读取。"},
      {xlsx(sheetXml("<row><c t=\"s\"><v>7</v></c></row>")), {}, "文件已损坏，不能读取。"},  // no such shared string
      {xlsx(sheetXml("<row><c t=\"inlineStr\"><is><t>a</t></is></c></row><row>")), {}, "文件已损坏，不能读取。"},
      {bomb, small, "文件太大，不能读取。"},
      {xlsx(sheetXml("<row r=\"99999999\"><c t=\"inlineStr\"><is><t>a</t></is></c></row>")), small,
       "工作表超过1000行或16384列，不能读取。"},
      {xlsx(sheetXml("<row><c r=\"ZZZZZZ1\" t=\"inlineStr\"><is><t>a</t></is></c></row>")), {},
       "工作表超过1048576行或16384列，不能读取。"},
      {xlsx(sheetXml("")), {}, "工作表是空的。"},
  };
  for (const auto& c : cases) {
    Sheet sheet;
    QString error;
    EXPECT_FALSE(readFirstSheet(c.path, &sheet, &error, c.limits)) << c.path.toStdString();
    EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.path.toStdString();
    EXPECT_TRUE(sheet.headings.isEmpty() && sheet.rows.isEmpty());
  }
}

TEST_F(SpreadsheetReaderTest, ReadsALargeSheetWithinItsLimits) {
  QByteArray rows = "<row><c t=\"inlineStr\"><is><t>id</t></is></c><c t=\"inlineStr\"><is><t>score</t></is></c></row>";
  for (int r = 0; r < 20000; ++r) rows += "<row><c><v>" + QByteArray::number(r) + "</v></c><c><v>" + QByteArray::number(r % 150) + ".0</v></c></row>";
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(xlsx(sheetXml(rows)), &sheet, &error)) << error.toStdString();
  ASSERT_EQ(sheet.rows.size(), 20000);
  EXPECT_EQ(sheet.rows[19999], (QStringList{QStringLiteral("19999"), QStringLiteral("49")}));
}
