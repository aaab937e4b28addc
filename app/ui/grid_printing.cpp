/*
 * Lays a TextGrid out on landscape A4 pages and paints them. The GridPages constructor measures
 * every column with the grid font on the target device. It scales the widths and the font down to
 * fit the printable width, then works out row height, rows per page and page count. paint() draws
 * one page from those figures. printTextGrid calls it for each page on a printer, and the preview
 * and dialog functions set the printer up before calling printTextGrid. GridPages holds a
 * reference to the grid, so the grid must outlive it.
 */
#include "app/ui/grid_printing.h"

#include <QDate>
#include <QFontMetrics>
#include <QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>

#include "common/date_text.h"

namespace sa::ui {

namespace {

constexpr double kPointSize = 9;
// Shrinking to fit never goes below this size; a grid that needs more scaling keeps 4 points while
// its widths still scale fully.
constexpr double kSmallestPointSize = 4;

void setUp(QPrinter& printer, const QString& title) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(title);
}

QFont gridFont(double pointSize) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPointSizeF(pointSize);
  return font;
}

QFont titleFont(double pointSize) {
  QFont font = gridFont(pointSize * 1.6);
  font.setBold(true);
  return font;
}

}  // namespace

QString pageNumberText(int page, int pages) {
  return QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(pages);
}

GridPages::GridPages(const TextGrid& grid, QPaintDevice* device, QSize area)
    : grid_(grid), area_(area), date_(QStringLiteral("打印日期：") + dateText(QDate::currentDate())) {
  const QFontMetrics fm(gridFont(kPointSize), device);
  const int columns = int(grid.headings.size());
  // Each column as wide as its widest text, but no column wider than a third
  // of the page: one long address must not shrink the whole list.
  const double widest = area.width() / 3.0;
  widths_.fill(0, columns);
  for (int c = 0; c < columns; ++c) {
    // Each width is the text's advance plus one line height of padding, over the heading and every
    // row; row.value(c) gives empty text for rows shorter than the headings.
    widths_[c] = fm.horizontalAdvance(grid.headings[c]) + fm.height();
    for (const QStringList& row : grid.rows)
      widths_[c] = qMax<double>(widths_[c], fm.horizontalAdvance(row.value(c)) + fm.height());
    widths_[c] = qMin(widths_[c], widest);
  }
  double total = 0;
  for (double w : widths_) total += w;
  // An area 2800 wide with columns totalling 3500 gives scale 0.8, so the font becomes 7.2 points
  // and every width is multiplied by 0.8.
  const double scale = total > area.width() ? area.width() / total : 1.0;
  if (scale < 1.0) {
    pointSize_ = qMax(kSmallestPointSize, kPointSize * scale);
    for (double& w : widths_) w *= scale;
  }
  // Rows are one and a half lines of the final grid font; the title band is two lines of the title
  // font, which is bold and 1.6 times the grid size.
  rowHeight_ = QFontMetrics(gridFont(pointSize_), device).height() * 3 / 2;
  titleHeight_ = QFontMetrics(titleFont(pointSize_), device).height() * 2;
  // Below the rows: the footer line (when there is one) and the page foot.
  const int foot = rowHeight_ * (grid.footer.isEmpty() ? 1 : 2);
  // The -1 leaves room for the heading row that repeats on each page, and at least one row per
  // page is kept. For an area 2000 high with a title of 200, rows of 100 and no footer:
  // (2000-200-100)/100-1 = 16 rows.
  rowsPerPage_ = qMax(1, (area.height() - titleHeight_ - foot) / rowHeight_ - 1);
  // Ceiling division with a floor of one page, so an empty grid still prints its title and
  // headings; 33 rows at 16 per page give 3 pages.
  pages_ = qMax(1, int((grid.rows.size() + rowsPerPage_ - 1) / rowsPerPage_));
}

void GridPages::paint(QPainter& painter, int page) const {
  const QFont font = gridFont(pointSize_);
  const int columns = int(widths_.size());
  // A narrow list stands in the middle of the page.
  double tableWidth = 0;
  for (double w : widths_) tableWidth += w;
  const double left = qMax(0.0, (area_.width() - tableWidth) / 2);
  auto paintRow = [&](int r, int top) {
    // r = -1 selects the heading row; alignRight is consulted only for r >= 0, and when it is
    // unset every cell is centred.
    const QStringList& texts = r < 0 ? grid_.headings : grid_.rows[r];
    double x = left;
    for (int c = 0; c < columns; ++c) {
      const QRectF cellRect(x, top, widths_[c], rowHeight_);
      painter.drawRect(cellRect);
      const bool right = r >= 0 && grid_.alignRight && grid_.alignRight(r, c);
      // Insets the text by a sixth of the row height on each side, away from the cell border.
      painter.drawText(cellRect.adjusted(rowHeight_ / 6.0, 0, -rowHeight_ / 6.0, 0),
                       Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignHCenter), texts.value(c));
      x += widths_[c];
    }
  };
  painter.setFont(titleFont(pointSize_));
  const QRect titleRect(0, 0, area_.width(), titleHeight_);
  painter.drawText(titleRect, Qt::AlignCenter,
                   painter.fontMetrics().elidedText(grid_.title, Qt::ElideRight, area_.width()));
  painter.setFont(font);
  int top = titleHeight_;
  paintRow(-1, top);
  top += rowHeight_;
  const int first = page * rowsPerPage_;
  const int end = qMin(int(grid_.rows.size()), first + rowsPerPage_);
  for (int r = first; r < end; ++r, top += rowHeight_) paintRow(r, top);
  // The footer appears only on the last page, directly under its final row.
  if (page == pages_ - 1 && !grid_.footer.isEmpty())
    painter.drawText(QRectF(left, top, area_.width() - left, rowHeight_), Qt::AlignLeft | Qt::AlignVCenter, grid_.footer);
  const QRect foot(0, area_.height() - rowHeight_, area_.width(), rowHeight_);
  painter.drawText(foot, Qt::AlignCenter, pageNumberText(page + 1, pages_));
  painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, date_);
}

int printTextGrid(QPrinter* printer, const TextGrid& grid) {
  QPainter painter(printer);
  // Measures against the printer's paint rectangle in device pixels, the same units paint() draws
  // in.
  const GridPages pages(grid, printer, printer->pageLayout().paintRectPixels(printer->resolution()).size());
  for (int p = 0; p < pages.count(); ++p) {
    // New pages start only between pages, so no blank page comes before the first.
    if (p > 0) printer->newPage();
    pages.paint(painter, p);
  }
  return pages.count();
}

void previewTextGrid(QWidget* parent, const TextGrid& grid) {
  QPrinter printer(QPrinter::HighResolution);
  setUp(printer, grid.title);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(grid.title);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&grid](QPrinter* p) { printTextGrid(p, grid); });
  preview.exec();
}

void printTextGridWithDialog(QWidget* parent, const TextGrid& grid) {
  QPrinter printer(QPrinter::HighResolution);
  setUp(printer, grid.title);
  QPrintDialog dialog(&printer, parent);
  // Nothing is printed when the dialog is cancelled.
  if (dialog.exec() == QDialog::Accepted) printTextGrid(&printer, grid);
}

}  // namespace sa::ui
