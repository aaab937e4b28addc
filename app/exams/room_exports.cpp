/*
 * Turns a sheet's room assignments into paper. readRoomDistribution groups the candidates of a
 * sheet table by room and category, with the first and last admission number and a count, and
 * writeRoomDistributionDocx hands those lines to the shared .docx table writer. Printing runs
 * printRoomLists, then askPerPage, then roomPages, which groups the rows by room and cuts each
 * room with pageRows, then paintRoomPage once per page inside the print preview's paint callback.
 * Admission numbers are ordered by length first and text second: the SQL expression kOrderedCode
 * prefixes each code with its length, and dropLengthPrefix removes that prefix again in C++.
 */
#include "app/exams/room_exports.h"

#include "common/docx_table.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace sa::exams {

namespace {

// A code "first--last" in numeric order: the shorter number is the smaller,
// so the 1000th candidate's four-digit counter sorts after the 999th. The
// length is put in front of the code for min()/max() and cut off again.
const QString kOrderedCode = QStringLiteral("concat(lpad(char_length(ExamCode),3,'0'),ExamCode)");

// Removes the three-digit length that kOrderedCode puts in front, e.g. "0041000" becomes "1000". A
// value shorter than three characters gives an empty string, which the caller reads as no number.
QString dropLengthPrefix(const QString& v) { return v.size() >= 3 ? v.mid(3) : QString(); }

}  // namespace

// Candidates whose room is null or empty are filtered out in SQL. Grouping by room and category
// means a room holding two categories yields two spans, ordered by room and then category as text.
std::optional<QVector<RoomSpan>> readRoomDistribution(db::Connection& db, const QString& sheetTable) {
  // One grouped statement gives the rooms and categories of
  // "select distinct ExamRoom,TypeOfClass ... order by ExamRoom" together
  // with each one's first and last number and its count.
  db::Result r = db.query(QStringLiteral("select ExamRoom,TypeOfClass,min(%2),max(%2),count(*) from %1 "
                                         "where ExamRoom is not null and ExamRoom<>'' "
                                         "group by ExamRoom,TypeOfClass order by ExamRoom asc,TypeOfClass asc;")
                              .arg(db::quoteName(sheetTable), kOrderedCode));
  // A refused query returns nullopt, so the caller can tell a failure apart from a sheet with no
  // rooms set.
  if (!r) return std::nullopt;
  QVector<RoomSpan> out;
  while (r.next()) {
    RoomSpan s;
    s.room = r.value(0);
    s.category = r.value(1);
    // With codes 999 and 1000, the prefixed values are "003999" and "0041000", so min and max give
    // the range "999--1000". Plain text comparison would put "1000" first.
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

bool writeRoomDistributionDocx(const QString& path, const QString& title, const QVector<RoomSpan>& spans) {
  // One row per span, in the order room, range, category, count, matching the four headings passed
  // below.
  QVector<QStringList> rows;
  for (const RoomSpan& s : spans) rows << QStringList{s.room, s.range, s.category, QString::number(s.count)};
  // Twentieths of a point; together the width of an A4 page's text.
  return docx::writeTableDocx(path, title,
                              {QStringLiteral("试场"), QStringLiteral("考号范围"), QStringLiteral("分类"), QStringLiteral("人数")},
                              rows, {2000, 3400, 2000, 1600});
}

// ---------------------------------------------------------------- printing

QVector<QVector<int>> pageRows(int candidates, int perPage) {
  // Cuts the rows into consecutive chunks, e.g. 85 candidates at 40 a page give 0–39, 40–79 and
  // 80–84. A non-positive count or page size gives no pages, which also keeps the loop from
  // stepping by zero.
  QVector<QVector<int>> pages;
  if (candidates <= 0 || perPage <= 0) return pages;
  for (int start = 0; start < candidates; start += perPage) {
    QVector<int> page;
    for (int i = start; i < qMin(candidates, start + perPage); ++i) page.append(i);
    pages.append(page);
  }
  return pages;
}

// A function-level static, so the returned reference stays valid. It also serves as the header
// line of every printed page.
const QStringList& roomListColumns() {
  static const QStringList columns{QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("班级"),
                                   QStringLiteral("座号")};
  return columns;
}

// The heading takes a twelfth of the area's height, and the rest is split into 41 equal lines. For
// a height of 1200, the heading gets 100 and each line gets (1200 − 100) / 41 = 26.
void paintRoomPage(QPainter& painter, const QRect& area, const QString& heading, const QVector<QStringList>& rows) {
  // Lines are sized for the fullest page (40 candidates and the header), so
  // a page of 30 looks like the top of one of 40.
  constexpr int kLines = 41;
  // Width shares of the four columns, summing to 1.0.
  static const double shares[] = {0.28, 0.22, 0.32, 0.18};
  const int headingHeight = area.height() / 12;
  const int lineHeight = qMax(1, (area.height() - headingHeight) / kLines);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // The pen is a twentieth of a line's height thick, and at least one pixel.
  painter.setPen(QPen(Qt::black, qMax(1, lineHeight / 20)));

  QFont headingFont = painter.font();
  headingFont.setBold(true);
  // The heading text is 40% of the heading's height; body text below is 55% of a line's height.
  headingFont.setPixelSize(qMax(1, headingHeight * 4 / 10));
  painter.setFont(headingFont);
  painter.drawText(QRect(area.left(), area.top(), area.width(), headingHeight), Qt::AlignCenter, heading);

  QVector<int> xs{area.left()};
  for (double s : shares) xs.append(xs.last() + int(area.width() * s));
  // The int() truncations can leave the last edge short of the right side, so that edge is pinned
  // to the area's right edge.
  xs.last() = area.left() + area.width() - 1;

  QFont body = painter.font();
  body.setBold(false);
  body.setPixelSize(qMax(1, lineHeight * 55 / 100));
  QFont bold = body;
  bold.setBold(true);

  const int top = area.top() + headingHeight;
  // Draws row `index` as four framed boxes, where index 0 is the header. Missing texts leave a box
  // empty, and a long text is cut with an ellipsis to the box width minus the 2-pixel margins.
  auto line = [&](int index, const QStringList& texts, const QFont& font) {
    const int y = top + index * lineHeight;
    painter.setFont(font);
    for (int c = 0; c < 4; ++c) {
      const QRect box(xs[c], y, xs[c + 1] - xs[c], lineHeight);
      painter.drawRect(box);
      const QString text = c < texts.size() ? texts[c] : QString();
      // The font metrics are bound to the painter's device, so the elision is measured in printer
      // pixels rather than screen pixels.
      painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                       QFontMetrics(font, painter.device()).elidedText(text, Qt::ElideRight, box.width() - 4));
    }
  };
  line(0, roomListColumns(), bold);
  // roomPages keeps a page to at most perPage rows (40 or 30), which fits the 40 lines below the
  // header.
  for (int i = 0; i < rows.size(); ++i) line(i + 1, rows[i], body);
  // Pairs with save(), so the next page starts with the painter's earlier pen, font and hints.
  painter.restore();
}

// Yes gives 40 a page; any other answer gives 30.
int askPerPage(ui::Prompt& prompt) {
  return prompt.askYesNo(QStringLiteral("你选择40人打印还是30人打印？\r\n选择《是》设置40人打印，选择《否》设置30人打印。"),
                         QStringLiteral("请你选择"), ui::Icon::Question)
             ? 40
             : 30;
}

// Groups rows by their first column in the order each room first appears, so one room's rows need
// not be adjacent. The room column is then dropped from each row with mid(1).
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
      // The page suffix appears only when a room needs more than one page, e.g. 45 candidates at
      // 40 give "第1页，共2页" and "第2页，共2页".
      if (pages.size() > 1) page.heading += QStringLiteral("（第%1页，共%2页）").arg(p + 1).arg(pages.size());
      for (int row : pages[p]) page.rows.append(byRoom[i][row]);
      out.append(page);
    }
  }
  return out;
}

void printRoomLists(QWidget* parent, ui::Prompt& prompt, const QString& title, const QVector<QStringList>& rowsOfRoom) {
  // With nothing to print, the message is shown before the per-page question is asked.
  if (rowsOfRoom.isEmpty()) {
    prompt.message(QStringLiteral("没有可以打印的考生名单！"), {}, ui::Icon::Exclamation);
    return;
  }
  // The pages are built once and captured by reference. The lambda runs only during
  // preview.exec(), while `pages` is still alive.
  const QVector<RoomPage> pages = roomPages(title, rowsOfRoom, askPerPage(prompt));
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setDocName(title);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(title);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&pages](QPrinter* p) {
    QPainter painter(p);
    // The painter's coordinates start at the printable area, so the area is placed at the origin
    // with the paint rectangle's size in device pixels.
    const QRect area(QPoint(0, 0), p->pageLayout().paintRectPixels(p->resolution()).size());
    for (int i = 0; i < pages.size(); ++i) {
      // A new page is started before every page but the first, so no blank page trails at the end.
      if (i > 0) p->newPage();
      paintRoomPage(painter, area, pages[i].heading, pages[i].rows);
    }
  });
  // Blocks until the preview closes. Each paintRequested signal repaints every page.
  preview.exec();
}

}  // namespace sa::exams
