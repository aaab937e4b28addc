// Workbooks are built byte by byte (.xls as a BIFF8 stream in a compound file
// by the test support, .xlsx as zip parts here), so each case shows exactly
// what a file holds.
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "common/gbk.h"
#include "common/spreadsheet_reader.h"
#include "common/xlsx_writer.h"
#include "tests/support/workbook_fixture.h"

using namespace sa::sheet;
using sa::test::XlsCell;
using sa::test::xlsBytes;

namespace {

// ---- .xlsx parts -----------------------------------------------------------

void writeZip(const QString& path, const std::map<QString, QByteArray>& parts) {
  // minizip builds the .xlsx, and std::map hands the parts over sorted by name. Each part is
  // deflated at the highest level with the zip64 flag set. A failed step ends this helper and
  // marks the test failed, but the caller carries on with the file as it stands.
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

// The first sheet, 名单, is reached through rId7, while the relationships list rId8 first. The
// reader must follow the id of the first sheet rather than take the first relationship or a part
// named sheet1.xml, whose "wrong sheet" text would show the mistake.
QByteArray workbookXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"名单\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"other\" sheetId=\"2\" r:id=\"rId8\"/>"
         "</sheets></workbook>";
}

// Targets come in both forms: rId8 relative to xl/, rId7 absolute from the package root.
QByteArray relsXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId8\" Type=\"x\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"x\" Target=\"/xl/worksheets/first.xml\"/></Relationships>";
}

// Only the declaration names the encoding and the row bytes pass through untouched, so a caller
// supplying GBK bytes must pass "GBK" too.
QByteArray sheetXml(const QByteArray& rows, const QByteArray& encoding = "UTF-8") {
  return "<?xml version=\"1.0\" encoding=\"" + encoding +
         "\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
         "</sheetData></worksheet>";
}

class SpreadsheetReaderTest : public ::testing::Test {
 protected:
  QString file(const QString& name, const QByteArray& bytes) { return sa::test::writeFile(dir.filePath(name), bytes); }
  // Each call writes a new numbered book, so workbooks built within one test never overwrite each
  // other. The shared-strings part is left out when none are given, which lets a cell point at a
  // string that does not exist.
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

// Each value is shown the way a cell displays it: the double sum 0.1 + 0.2 prints as 0.3, negative
// zero as 0, and 1e15 with all its digits rather than in exponent form.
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
  // Text that is valid UTF-8 is taken as such. The GBK bytes of 李四 must come back as 李四 through
  // the fallback, and plain ASCII reads the same either way.
  EXPECT_EQ(decodeText(QStringLiteral("张三").toUtf8()), QStringLiteral("张三"));
  EXPECT_EQ(decodeText(sa::gbk::encode(QStringLiteral("李四"))), QStringLiteral("李四"));
  EXPECT_EQ(decodeText("plain"), QStringLiteral("plain"));
}

TEST_F(SpreadsheetReaderTest, ReadsTheWritersWorkbook) {
  const QString path = dir.filePath(QStringLiteral("w.xlsx"));
  // A round trip through the project's own writer. The third row, empty in every cell, does not
  // appear among the rows read. 98.0 reads back as "98", and identity numbers stored as text keep
  // every digit and the trailing X.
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
  // The second string is built from two runs, 总 and 分, plus a phonetic run that must be ignored;
  // the third keeps its spaces under xml:space="preserve".
  const QByteArray shared =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst><si><t>姓名</t></si>"
      "<si><r><t>总</t></r><r><t>分</t></r><rPh><t>ゾウ</t></rPh></si><si><t xml:space=\"preserve\"> 王 五 </t></si></sst>";
  // Rows 1, 2, 4 and 6 are given, and row 3 comes back as a row of empty cells. The cells of row 4
  // carry no reference and fall into columns A and B in order. A formula cell of type str yields
  // its cached value.
  const QByteArray rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>备注</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\"><v>612.0</v></c><c r=\"C2\" t=\"str\"><f>A1</f><v>公式</v></c>"
      "<c r=\"D2\" t=\"b\"><v>1</v></c></row>"
      "<row r=\"4\"><c t=\"s\"><v>0</v></c><c><v>1.5E2</v></c></row>"
      "<row r=\"6\"><c r=\"A6\" s=\"3\"/></row>";  // a styled empty cell is no data
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(xlsx(sheetXml(rows), shared), &sheet, &error)) << error.toStdString();
  // Column C has no cell in row 1, so its heading is empty, yet the column is kept for D1. The
  // boolean 1 in D2 reads as TRUE, 612.0 as 612 and 1.5E2 as 150.
  EXPECT_EQ(sheet.headings, (QStringList{QStringLiteral("姓名"), QStringLiteral("总分"), QString(), QStringLiteral("备注")}));
  ASSERT_EQ(sheet.rows.size(), 3);  // row 3 is empty, row 6 holds nothing
  EXPECT_EQ(sheet.rows[0], (QStringList{QStringLiteral(" 王 五 "), QStringLiteral("612"), QStringLiteral("公式"), QStringLiteral("TRUE")}));
  EXPECT_EQ(sheet.rows[1], (QStringList{QString(), QString(), QString(), QString()}));
  EXPECT_EQ(sheet.rows[2], (QStringList{QStringLiteral("姓名"), QStringLiteral("150"), QString(), QString()}));
}

TEST_F(SpreadsheetReaderTest, XlsxInGbk) {
  // The whole row markup is encoded in GBK and the declaration says GBK, so the reader must honour
  // the declared encoding.
  const QByteArray rows = sa::gbk::encode(QStringLiteral("<row><c t=\"inlineStr\"><is><t>性别</t></is></c></row>"
                                                         "<row><c t=\"inlineStr\"><is><t>男</t></is></c></row>"));
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(xlsx(sheetXml(rows, "GBK")), &sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.headings, QStringList{QStringLiteral("性别")});
  EXPECT_EQ(sheet.rows, (QVector<QStringList>{{QStringLiteral("男")}}));
}

TEST_F(SpreadsheetReaderTest, Xls) {
  // Cell (2, 2) is never written, so 李四's identity column comes back empty; 120.0 reads as 120.
  const std::vector<XlsCell> cells{
      {0, 0, QStringLiteral("姓名")},  {0, 1, QStringLiteral("数学")}, {0, 2, QStringLiteral("身份证")},
      {1, 0, QStringLiteral("张三")},  {1, 1, 120.0},                  {1, 2, QStringLiteral("440106200001011234")},
      {2, 0, QStringLiteral("李四")},  {2, 1, 99.5}};
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(file(QStringLiteral("a.xls"), xlsBytes(cells)), &sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.headings, (QStringList{QStringLiteral("姓名"), QStringLiteral("数学"), QStringLiteral("身份证")}));
  EXPECT_EQ(sheet.rows, (QVector<QStringList>{{QStringLiteral("张三"), QStringLiteral("120"), QStringLiteral("440106200001011234")},
                                              {QStringLiteral("李四"), QStringLiteral("99.5"), QString()}}));
}

TEST_F(SpreadsheetReaderTest, XlsWithGbkBytesUnderAWesternCodePage) {
  // The stream declares code page 1252 while most text is GBK bytes; the same sheet must yield the
  // GBK names and the Latin word as written.
  const std::vector<XlsCell> cells{{0, 0, sa::gbk::encode(QStringLiteral("性别"))}, {1, 0, sa::gbk::encode(QStringLiteral("女"))},
                                   {2, 0, QByteArray("caf\xE9")},  // real Latin text stays as it is
                                   // lead bytes windows-1252 leaves undefined (0x81, 0x8D ...)
                                   {3, 0, sa::gbk::encode(QStringLiteral("李俓峔"))}};
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(file(QStringLiteral("g.xls"), xlsBytes(cells, 1252)), &sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.headings, QStringList{QStringLiteral("性别")});
  ASSERT_EQ(sheet.rows.size(), 3);
  EXPECT_EQ(sheet.rows[0][0], QStringLiteral("女"));
  EXPECT_EQ(sheet.rows[1][0], QStringLiteral("café"));
  EXPECT_EQ(sheet.rows[2][0], QStringLiteral("李俓峔"));
}

TEST_F(SpreadsheetReaderTest, RefusesDamagedAndOversizedFiles) {
  const QByteArray goodXls = xlsBytes({{0, 0, QStringLiteral("a")}});
  // 4 << 20 is 4,194,304 bytes of one letter, four times the 1 << 20 unpacked limit set in small
  // below.
  const QString bomb = xlsx(sheetXml("<row><c t=\"inlineStr\"><is><t>" + QByteArray(4 << 20, 'x') + "</t></is></c></row>"));
  QByteArray truncatedZip;
  {
    QFile f(xlsx(sheetXml("<row><c t=\"inlineStr\"><is><t>a</t></is></c></row>")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first 120 bytes of a real workbook: the archive starts correctly, but the rest of it,
    // with its central directory, is gone.
    truncatedZip = f.readAll().left(120);
  }
  Limits small;
  small.maxUnpackedBytes = 1 << 20;
  small.maxRows = 1000;
  // The row count in the message follows the Limits passed (1000 under small, 1048576 by default),
  // while the column part stays 16384. The shared-string case uses index 7 with no strings part at
  // all, and the last case is a sheet with no rows.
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
  // No partial result survives a refusal: headings and rows stay empty whatever the cause, and the
  // message must match exactly.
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
  // 20,000 data rows under one heading row. The last has r = 19999, and 19999 % 150 = 49, written
  // as 49.0 and read back as 49.
  for (int r = 0; r < 20000; ++r) rows += "<row><c><v>" + QByteArray::number(r) + "</v></c><c><v>" + QByteArray::number(r % 150) + ".0</v></c></row>";
  Sheet sheet;
  QString error;
  ASSERT_TRUE(readFirstSheet(xlsx(sheetXml(rows)), &sheet, &error)) << error.toStdString();
  ASSERT_EQ(sheet.rows.size(), 20000);
  EXPECT_EQ(sheet.rows[19999], (QStringList{QStringLiteral("19999"), QStringLiteral("49")}));
}

TEST_F(SpreadsheetReaderTest, ReadsTheTestSupportWorkbooks) {
  // Inner and trailing empty cells must survive as empty strings in all three formats. Code pages
  // 1200 and 1252 give two .xls encodings, and 0 selects .xlsx.
  const QVector<QStringList> rows{{QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("备注")},
                                  {QStringLiteral("乗癨誠運"), QStringLiteral("一(1)班"), QString()},
                                  {QStringLiteral("O'Brien"), QString(), QStringLiteral("12")}};
  const struct {
    QString name;
    unsigned codePage;  // 0: .xlsx
  } cases[] = {{QStringLiteral("t.xlsx"), 0}, {QStringLiteral("u.xls"), 1200}, {QStringLiteral("w.xls"), 1252}};
  for (const auto& c : cases) {
    const QString path = dir.filePath(c.name);
    QString error;
    ASSERT_TRUE(c.codePage ? sa::test::writeXls(path, rows, c.codePage, &error) : sa::test::writeXlsx(path, rows, &error))
        << error.toStdString();
    Sheet sheet;
    ASSERT_TRUE(readFirstSheet(path, &sheet, &error)) << c.name.toStdString() << error.toStdString();
    EXPECT_EQ(sheet.headings, rows[0]) << c.name.toStdString();
    EXPECT_EQ(sheet.rows, rows.mid(1)) << c.name.toStdString();
  }
}

// Files small on disk that hold or declare a great deal. Each must end in one
// message within a few seconds, without the reader's memory running away
// (see boundedRead: the read runs in a child process).
TEST_F(SpreadsheetReaderTest, HostileWorkbooksEndInOneMessage) {
  using sa::test::RepeatedPart;
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  const QByteArray tail = "</sheetData></worksheet>";
  auto text = [](const char* ref, const char* t) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
  };
  auto book = [&](const QString& name, RepeatedPart sheet, const std::vector<RepeatedPart>& more = {}) {
    // Whatever name the caller gave, the sheet part is stored where rId7 points, so the repeated
    // content is the sheet the reader opens.
    sheet.name = QStringLiteral("xl/worksheets/first.xml");
    std::vector<RepeatedPart> parts{{QStringLiteral("xl/workbook.xml"), workbookXml()},
                                    {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml()}, sheet};
    parts.insert(parts.end(), more.begin(), more.end());
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(sa::test::writeRepeatedZip(path, parts, &error)) << error.toStdString();
    return path;
  };
  const QString tooBig = QStringLiteral("文件太大，不能读取。");
  // XFD is column 16384, so a text in XFD1 above 5,001 rows spans about 82 million cells. A1 with
  // XFD1048576 spans the whole 1048576 × 16384 grid. The other cases repeat empty rows, shared
  // strings, blanks or a comment inside a small zip, or declare ten or twenty .xls sheets of
  // 65,536 × 256.
  const struct {
    const char* what;
    QString path;
    QString error;
  } cases[] = {
      {"5,000 rows in A-B and one text in XFD1",
       book(QStringLiteral("wide.xlsx"), {{}, head + "<row r=\"1\">" + text("A1", "姓名") + text("XFD1", "x") + "</row>",
                                          "<row><c><v>1</v></c><c><v>2</v></c></row>", 5000, tail}),
       tooBig},
      {"A1 and XFD1048576",
       book(QStringLiteral("corners.xlsx"), {{}, head + "<row r=\"1\">" + text("A1", "a") + "</row><row r=\"1048576\">" +
                                                     text("XFD1048576", "z") + "</row>" + tail}),
       tooBig},
      {"150 million empty rows", book(QStringLiteral("rows.xlsx"), {{}, head, "<row/>", 150'000'000, tail}),
       QStringLiteral("工作表超过1048576行或16384列，不能读取。")},
      {"40 million shared strings",
       book(QStringLiteral("shared.xlsx"), {{}, head + "<row><c t=\"s\"><v>0</v></c></row>" + tail},
            {{QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst>", "<si><t/></si>",
              40'000'000, "</sst>"}}),
       tooBig},
      {"a gigabyte of blanks", book(QStringLiteral("blanks.xlsx"), {{}, head, " ", 1'000'000'000, tail}), tooBig},
      {"a comment of 200 MB", book(QStringLiteral("comment.xlsx"), {{}, head + "<!--", "x", 200'000'000, "-->" + tail}),
       tooBig},
      {"ten .xls sheets each declaring 65,536 rows by 256 columns",
       file(QStringLiteral("sheets.xls"), xlsBytes({{0, 0, QStringLiteral("a")}}, 1200, {10, 65536, 256})), tooBig},
      {"the same in a 3 KB workbook (its stream in the mini stream)",
       file(QStringLiteral("mini.xls"), xlsBytes({{0, 0, QStringLiteral("a")}}, 1200, {20, 65536, 256, 0, true})), tooBig},
  };
  for (const auto& c : cases) {
    const QString fault = sa::test::boundedRead(
        [&] {
          Sheet sheet;
          QString error;
          const bool read = readFirstSheet(c.path, &sheet, &error);
          // A success, or any heading or row left behind, is reported as "(read)", which matches
          // no expected message and so counts as a fault.
          return read || !sheet.headings.isEmpty() || !sheet.rows.isEmpty() ? QStringLiteral("(read)") : error;
        },
        c.error);
    EXPECT_TRUE(fault.isEmpty()) << c.what << ": " << fault.toStdString();
  }

  // A sheet at the cell ceiling is still read, within the same memory (a
  // few seconds: two million cells).
  const QString full = book(QStringLiteral("full.xlsx"),
                            {{}, head, "<row>" + QByteArray("<c><v>7</v></c>").repeated(20) + "</row>", (2 << 20) / 20, tail});
  const QString fault = sa::test::boundedRead(
      [&] {
        Sheet sheet;
        QString error;
        if (!readFirstSheet(full, &sheet, &error)) return error;
        return QStringLiteral("%1×%2").arg(sheet.rows.size() + 1).arg(sheet.headings.size());
      },
      QStringLiteral("%1×20").arg((2 << 20) / 20), 15);
  EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
}

// Sheets keep their cells apart until the end: what a sheet declares or
// leaves empty takes no room, and the result is laid out as before.
TEST_F(SpreadsheetReaderTest, DeclaredAndEmptyRoomCostsNothing) {
  Sheet sheet;
  QString error;
  // The .xls declares three sheets of 5000 rows by 100 columns, yet the result is sized by the
  // cells present: three headings and two rows, the first of them empty.
  ASSERT_TRUE(readFirstSheet(file(QStringLiteral("declared.xls"),
                                  xlsBytes({{0, 0, QStringLiteral("姓名")}, {0, 2, QStringLiteral("班级")}, {2, 0, QStringLiteral("张三")}},
                                           1200, {3, 5000, 100})),
                             &sheet, &error))
      << error.toStdString();
  EXPECT_EQ(sheet.headings, (QStringList{QStringLiteral("姓名"), QString(), QStringLiteral("班级")}));
  EXPECT_EQ(sheet.rows, (QVector<QStringList>{{QString(), QString(), QString()}, {QStringLiteral("张三"), QString(), QString()}}));
  // The trailing true puts the workbook stream in the mini stream, as in the hostile mini.xls
  // case; the one number reads back as 95.
  ASSERT_TRUE(readFirstSheet(file(QStringLiteral("small.xls"),
                                  xlsBytes({{0, 0, QStringLiteral("姓名")}, {1, 0, 95.0}}, 1200, {1, 0, 0, 0, true})),
                             &sheet, &error))
      << error.toStdString();
  EXPECT_EQ(sheet.rows, (QVector<QStringList>{{QStringLiteral("95")}}));

  // Far-apart cells within the cell ceiling, and a later cell replacing an
  // earlier one at the same place.
  const QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>"
                          "<row r=\"3000\"><c r=\"CV3000\"><v>1</v></c><c r=\"CV3000\"><v>2</v></c></row>";
  ASSERT_TRUE(readFirstSheet(xlsx(sheetXml(rows)), &sheet, &error)) << error.toStdString();
  ASSERT_EQ(sheet.rows.size(), 2999);
  EXPECT_EQ(sheet.headings.size(), 100);
  EXPECT_EQ(sheet.rows.last().last(), QStringLiteral("2"));
  EXPECT_EQ(sheet.rows.first(), QStringList(100));

  // The same sheet is refused once maxCells is 100: it writes only a few cells, so what counts
  // against the limit is the laid-out grid of 300,000.
  Limits few;
  few.maxCells = 100;
  EXPECT_FALSE(readFirstSheet(xlsx(sheetXml(rows)), &sheet, &error, few));
  EXPECT_EQ(error, QStringLiteral("文件太大，不能读取。"));
}
