/*
 * Builds a Word file with minizip from three package entries: the content-type list, the package
 * relationships, and a document body holding a bold centred title and one bordered table.
 * `writeTableDocx` writes them in that order into `path` plus ".part" and closes the archive. Only
 * then does it rename the result over `path`, and it removes the part file on any failure.
 * `documentXml` assembles the body from `run`, which gives every text the same font and a chosen
 * size after `xmlText` makes it safe to place in XML.
 */
#include "common/docx_table.h"

#include <minizip/zip.h>

#include <QFile>
#include <filesystem>
#include <system_error>

namespace sa::docx {

namespace {

// Drops the characters XML 1.0 cannot hold (controls below 0x20 other than tab, and U+FFFE/U+FFFF)
// and escapes markup, so "a\nb<" becomes "ab&lt;". Line breaks inside a cell are therefore lost.
QString xmlText(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t') || u == 0xFFFE || u == 0xFFFF) continue;
    switch (u) {
      case u'&': out += QStringLiteral("&amp;"); break;
      case u'<': out += QStringLiteral("&lt;"); break;
      case u'>': out += QStringLiteral("&gt;"); break;
      case u'"': out += QStringLiteral("&quot;"); break;
      default: out += c;
    }
  }
  return out;
}

const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

const char kRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

// `halfPoints` goes into w:sz, which counts half-points: the title's 32 is 16 pt and the cells' 24
// is 12 pt. Bold sets both the Latin and the complex-script flags.
QString run(const QString& text, bool bold, int halfPoints) {
  return QStringLiteral("<w:r><w:rPr><w:rFonts w:ascii=\"宋体\" w:hAnsi=\"宋体\" w:eastAsia=\"宋体\"/>%1"
                        "<w:sz w:val=\"%2\"/><w:szCs w:val=\"%2\"/></w:rPr><w:t xml:space=\"preserve\">%3</w:t></w:r>")
      .arg(bold ? QStringLiteral("<w:b/><w:bCs/>") : QString(), QString::number(halfPoints), xmlText(text));
}

QByteArray documentXml(const QString& title, const QStringList& headers, const QVector<QStringList>& rows,
                       const QVector<int>& givenWidths) {
  // The text width of an A4 page in twentieths of a point, shared evenly
  // unless the caller gives the columns' widths.
  QVector<int> widths = givenWidths;
  while (widths.size() < headers.size()) widths << (headers.isEmpty() ? 9000 : 9000 / int(headers.size()));
  QString x = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
  x += QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/><w:spacing w:after=\"240\"/></w:pPr>%1</w:p>").arg(run(title, true, 32));
  const QString border = QStringLiteral("w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"000000\"");
  x += QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/><w:tblBorders>"
                      "<w:top %1/><w:left %1/><w:bottom %1/><w:right %1/><w:insideH %1/><w:insideV %1/>"
                      "</w:tblBorders></w:tblPr><w:tblGrid>")
           .arg(border);
  for (int i = 0; i < headers.size(); ++i) x += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(widths[i]);
  x += QStringLiteral("</w:tblGrid>");
  // The column count comes from the headers. `texts.value(i)` yields "" past a row's end, so a
  // short row gets empty cells and a long row's extra cells are dropped. The header row carries
  // tblHeader, so Word repeats it on each page.
  auto row = [&](const QStringList& texts, bool header) {
    x += header ? QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>") : QStringLiteral("<w:tr>");
    for (int i = 0; i < headers.size(); ++i)
      x += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
                          "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>%2</w:p></w:tc>")
               .arg(QString::number(widths[i]), run(texts.value(i), header, 24));
    x += QStringLiteral("</w:tr>");
  };
  row(headers, true);
  for (const QStringList& r : rows) row(r, false);
  // A4 is 11906 by 16838 twentieths of a point, with 1440 (one inch) margins, leaving 9026 for
  // text, which the 9000 default fits.
  x += QStringLiteral("</w:tbl><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                      "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"851\" "
                      "w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
  return x.toUtf8();
}

// The entry is closed even after a failed write, so the archive stays consistent. The result is
// true only when both the write and the close succeed.
bool addEntry(zipFile zf, const char* name, const QByteArray& data) {
  zip_fileinfo info{};
  if (zipOpenNewFileInZip(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
    return false;
  const bool written = zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size())) == ZIP_OK;
  return zipCloseFileInZip(zf) == ZIP_OK && written;
}

// The path is built from UTF-8 as char8_t, so non-ASCII names reach the filesystem intact.
std::filesystem::path fsPath(const QString& s) {
  const QByteArray u = s.toUtf8();
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(u.constData()), static_cast<size_t>(u.size())));
}

}  // namespace

bool writeTableDocx(const QString& path, const QString& title, const QStringList& headers,
                    const QVector<QStringList>& rows, const QVector<int>& widths) {
  if (path.isEmpty()) return false;
  const QString part = path + QStringLiteral(".part");
  zipFile zf = zipOpen(QFile::encodeName(part).constData(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  const bool complete = addEntry(zf, "[Content_Types].xml", QByteArray(kContentTypes)) &&
                        addEntry(zf, "_rels/.rels", QByteArray(kRels)) &&
                        addEntry(zf, "word/document.xml", documentXml(title, headers, rows, widths));
  // The archive is closed even when an entry failed, so its handle is released before the part
  // file is removed.
  const bool closed = zipClose(zf, nullptr) == ZIP_OK;
  if (!complete || !closed) {
    QFile::remove(part);
    return false;
  }
  std::error_code ec;
  // The rename replaces an existing target. On error only the part file is removed, and the target
  // is left as it was.
  std::filesystem::rename(fsPath(part), fsPath(path), ec);
  if (ec) {
    QFile::remove(part);
    return false;
  }
  return true;
}

}  // namespace sa::docx
