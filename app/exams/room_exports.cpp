#include "app/exams/room_exports.h"

#include <minizip/zip.h>

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <filesystem>
#include <system_error>

namespace sa::exams {

namespace {

// A code "first--last" in numeric order: the shorter number is the smaller,
// so the 1000th candidate's four-digit counter sorts after the 999th. The
// length is put in front of the code for min()/max() and cut off again.
const QString kOrderedCode = QStringLiteral("concat(lpad(char_length(ExamCode),3,'0'),ExamCode)");

QString dropLengthPrefix(const QString& v) { return v.size() >= 3 ? v.mid(3) : QString(); }

}  // namespace

std::optional<QVector<RoomSpan>> readRoomDistribution(db::Connection& db, const QString& sheetTable) {
  // One grouped statement gives the rooms and categories of
  // "select distinct ExamRoom,TypeOfClass ... order by ExamRoom" together
  // with each one's first and last number and its count.
  db::Result r = db.query(QStringLiteral("select ExamRoom,TypeOfClass,min(%2),max(%2),count(*) from %1 "
                                         "where ExamRoom is not null and ExamRoom<>'' "
                                         "group by ExamRoom,TypeOfClass order by ExamRoom asc,TypeOfClass asc;")
                              .arg(db::quoteName(sheetTable), kOrderedCode));
  if (!r) return std::nullopt;
  QVector<RoomSpan> out;
  while (r.next()) {
    RoomSpan s;
    s.room = r.value(0);
    s.category = r.value(1);
    const QString first = dropLengthPrefix(r.value(2));
    const QString last = dropLengthPrefix(r.value(3));
    // A group whose candidates have no number yet shows no range.
    if (!first.isEmpty() || !last.isEmpty()) s.range = first + QStringLiteral("--") + last;
    s.count = r.value(4).toInt();
    out.append(s);
  }
  return out;
}

// ---------------------------------------------------------------- Word document

namespace {

// Text for an XML element: the markup characters escaped, and the control
// characters XML cannot carry at all left out.
QString xmlText(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') continue;
    if (u == 0xFFFE || u == 0xFFFF) continue;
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

// A run of text in the East Asian font Word shows Chinese in; `size` in half points.
QString run(const QString& text, bool bold, int size) {
  return QStringLiteral("<w:r><w:rPr><w:rFonts w:ascii=\"宋体\" w:hAnsi=\"宋体\" w:eastAsia=\"宋体\"/>%1"
                        "<w:sz w:val=\"%2\"/><w:szCs w:val=\"%2\"/></w:rPr><w:t xml:space=\"preserve\">%3</w:t></w:r>")
      .arg(bold ? QStringLiteral("<w:b/><w:bCs/>") : QString(), QString::number(size), xmlText(text));
}

QString cell(const QString& text, int width, bool bold) {
  return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
                        "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>%2</w:p></w:tc>")
      .arg(QString::number(width), run(text, bold, 24));
}

QByteArray documentXml(const QString& title, const QVector<RoomSpan>& spans) {
  // Twentieths of a point; together the width of an A4 page's text.
  static const int widths[] = {2000, 3400, 2000, 1600};
  QString x = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
  x += QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/><w:spacing w:after=\"240\"/></w:pPr>%1</w:p>").arg(run(title, true, 32));

  const QString border = QStringLiteral("w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"000000\"");
  x += QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/><w:tblBorders>"
                      "<w:top %1/><w:left %1/><w:bottom %1/><w:right %1/><w:insideH %1/><w:insideV %1/>"
                      "</w:tblBorders></w:tblPr><w:tblGrid>")
           .arg(border);
  for (int w : widths) x += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(w);
  x += QStringLiteral("</w:tblGrid>");

  auto row = [&](const QStringList& texts, bool header) {
    x += header ? QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>") : QStringLiteral("<w:tr>");
    for (int i = 0; i < texts.size(); ++i) x += cell(texts[i], widths[i], header);
    x += QStringLiteral("</w:tr>");
  };
  row({QStringLiteral("试场"), QStringLiteral("考号范围"), QStringLiteral("分类"), QStringLiteral("人数")}, true);
  for (const RoomSpan& s : spans) row({s.room, s.range, s.category, QString::number(s.count)}, false);

  x += QStringLiteral("</w:tbl><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                      "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"851\" "
                      "w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
  return x.toUtf8();
}

bool addEntry(zipFile zf, const char* name, const QByteArray& data) {
  zip_fileinfo info{};
  if (zipOpenNewFileInZip(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
    return false;
  const bool written = zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size())) == ZIP_OK;
  return zipCloseFileInZip(zf) == ZIP_OK && written;
}

std::filesystem::path fsPath(const QString& s) {
  const QByteArray u = s.toUtf8();
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(u.constData()), static_cast<size_t>(u.size())));
}

}  // namespace

bool writeRoomDistributionDocx(const QString& path, const QString& title, const QVector<RoomSpan>& spans) {
  if (path.isEmpty()) return false;
  const QString part = path + QStringLiteral(".part");
  zipFile zf = zipOpen(QFile::encodeName(part).constData(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  const bool complete = addEntry(zf, "[Content_Types].xml", QByteArray(kContentTypes)) &&
                        addEntry(zf, "_rels/.rels", QByteArray(kRels)) &&
                        addEntry(zf, "word/document.xml", documentXml(title, spans));
  const bool closed = zipClose(zf, nullptr) == ZIP_OK;
  if (!complete || !closed) {
    QFile::remove(part);
    return false;
  }
  // A rename replaces the old file in one step, so readers see the old
  // document or the new one, never half of one.
  std::error_code ec;
  std::filesystem::rename(fsPath(part), fsPath(path), ec);
  if (ec) {
    QFile::remove(part);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- printing

QVector<QVector<int>> pageRows(int candidates, int perPage) {
  QVector<QVector<int>> pages;
  if (candidates <= 0 || perPage <= 0) return pages;
  for (int start = 0; start < candidates; start += perPage) {
    QVector<int> page;
    for (int i = start; i < qMin(candidates, start + perPage); ++i) page.append(i);
    pages.append(page);
  }
  return pages;
}

const QStringList& roomListColumns() {
  static const QStringList columns{QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("班级"),
                                   QStringLiteral("座号")};
  return columns;
}

void paintRoomPage(QPainter& painter, const QRect& area, const QString& heading, const QVector<QStringList>& rows) {
  // Lines are sized for the fullest page (40 candidates and the header), so
  // a page of 30 looks like the top of one of 40.
  constexpr int kLines = 41;
  static const double shares[] = {0.28, 0.22, 0.32, 0.18};
  const int headingHeight = area.height() / 12;
  const int lineHeight = qMax(1, (area.height() - headingHeight) / kLines);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setPen(QPen(Qt::black, qMax(1, lineHeight / 20)));

  QFont headingFont = painter.font();
  headingFont.setBold(true);
  headingFont.setPixelSize(qMax(1, headingHeight * 4 / 10));
  painter.setFont(headingFont);
  painter.drawText(QRect(area.left(), area.top(), area.width(), headingHeight), Qt::AlignCenter, heading);

  QVector<int> xs{area.left()};
  for (double s : shares) xs.append(xs.last() + int(area.width() * s));
  xs.last() = area.left() + area.width() - 1;

  QFont body = painter.font();
  body.setBold(false);
  body.setPixelSize(qMax(1, lineHeight * 55 / 100));
  QFont bold = body;
  bold.setBold(true);

  const int top = area.top() + headingHeight;
  auto line = [&](int index, const QStringList& texts, const QFont& font) {
    const int y = top + index * lineHeight;
    painter.setFont(font);
    for (int c = 0; c < 4; ++c) {
      const QRect box(xs[c], y, xs[c + 1] - xs[c], lineHeight);
      painter.drawRect(box);
      const QString text = c < texts.size() ? texts[c] : QString();
      painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                       QFontMetrics(font, painter.device()).elidedText(text, Qt::ElideRight, box.width() - 4));
    }
  };
  line(0, roomListColumns(), bold);
  for (int i = 0; i < rows.size(); ++i) line(i + 1, rows[i], body);
  painter.restore();
}

int askPerPage(ui::Prompt& prompt) {
  return prompt.askYesNo(QStringLiteral("你选择40人打印还是30人打印？\r\n选择《是》设置40人打印，选择《否》设置30人打印。"),
                         QStringLiteral("请你选择"), ui::Icon::Question)
             ? 40
             : 30;
}

QVector<RoomPage> roomPages(const QString& title, const QVector<QStringList>& rowsOfRoom, int perPage) {
  QStringList rooms;
  QVector<QVector<QStringList>> byRoom;
  for (const QStringList& r : rowsOfRoom) {
    const QString room = r.value(0);
    int at = rooms.indexOf(room);
    if (at < 0) {
      rooms << room;
      byRoom.append(QVector<QStringList>());
      at = rooms.size() - 1;
    }
    byRoom[at].append(r.mid(1));
  }
  QVector<RoomPage> out;
  for (int i = 0; i < rooms.size(); ++i) {
    const QVector<QVector<int>> pages = pageRows(byRoom[i].size(), perPage);
    for (int p = 0; p < pages.size(); ++p) {
      RoomPage page;
      page.heading = QStringLiteral("%1　试场：%2").arg(title, rooms[i]);
      if (pages.size() > 1) page.heading += QStringLiteral("（第%1页，共%2页）").arg(p + 1).arg(pages.size());
      for (int row : pages[p]) page.rows.append(byRoom[i][row]);
      out.append(page);
    }
  }
  return out;
}

void printRoomLists(QWidget* parent, ui::Prompt& prompt, const QString& title, const QVector<QStringList>& rowsOfRoom) {
  if (rowsOfRoom.isEmpty()) {
    prompt.message(QStringLiteral("没有可以打印的考生名单！"), {}, ui::Icon::Exclamation);
    return;
  }
  const QVector<RoomPage> pages = roomPages(title, rowsOfRoom, askPerPage(prompt));
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setDocName(title);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(title);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&pages](QPrinter* p) {
    QPainter painter(p);
    const QRect area(QPoint(0, 0), p->pageLayout().paintRectPixels(p->resolution()).size());
    for (int i = 0; i < pages.size(); ++i) {
      if (i > 0) p->newPage();
      paintRoomPage(painter, area, pages[i].heading, pages[i].rows);
    }
  });
  preview.exec();
}

}  // namespace sa::exams
