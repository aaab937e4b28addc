#include "app/ui/grid_printing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>

namespace sa::ui {

namespace {

void setUp(QPrinter& printer, const QString& title) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(title);
}

}  // namespace

void printTextGrid(QPrinter* printer, const TextGrid& grid) {
  QPainter painter(printer);
  const QRect area(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPointSizeF(9);
  painter.setFont(font);
  QFontMetrics fm(font, printer);
  const int columns = int(grid.headings.size());
  auto cell = [&grid](int row, int column) -> QString {
    if (row < 0) return grid.headings.value(column);
    return grid.rows[row].value(column);
  };
  // Each column as wide as its widest text; the whole scaled to the page.
  QVector<double> widths(columns, 0);
  for (int c = 0; c < columns; ++c)
    for (int r = -1; r < grid.rows.size(); ++r)
      widths[c] = qMax<double>(widths[c], fm.horizontalAdvance(cell(r, c)) + fm.height());
  double total = 0;
  for (double w : widths) total += w;
  const double scale = total > area.width() ? area.width() / total : 1.0;
  if (scale < 1.0) {
    font.setPointSizeF(qMax(4.0, 9 * scale));
    painter.setFont(font);
    for (double& w : widths) w *= scale;
  }
  QFont titleFont = font;
  titleFont.setPointSizeF(font.pointSizeF() * 1.6);
  titleFont.setBold(true);
  const int rowHeight = QFontMetrics(font, printer).height() * 3 / 2;
  const int titleHeight = QFontMetrics(titleFont, printer).height() * 2;
  const int rowsPerPage = qMax(1, (area.height() - titleHeight) / rowHeight - 1);

  auto paintRow = [&](int r, int top) {
    double x = 0;
    for (int c = 0; c < columns; ++c) {
      const QRectF cellRect(x, top, widths[c], rowHeight);
      painter.drawRect(cellRect);
      const bool right = r >= 0 && grid.alignRight && grid.alignRight(r, c);
      painter.drawText(cellRect.adjusted(rowHeight / 6.0, 0, -rowHeight / 6.0, 0),
                       Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignHCenter), cell(r, c));
      x += widths[c];
    }
  };
  int r = 0;
  bool first = true;
  while (first || r < grid.rows.size()) {
    if (!first) printer->newPage();
    first = false;
    painter.setFont(titleFont);
    painter.drawText(QRect(0, 0, area.width(), titleHeight), Qt::AlignCenter, grid.title);
    painter.setFont(font);
    int top = titleHeight;
    paintRow(-1, top);
    top += rowHeight;
    for (int n = 0; n < rowsPerPage && r < grid.rows.size(); ++n, ++r) {
      paintRow(r, top);
      top += rowHeight;
    }
  }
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
  if (dialog.exec() == QDialog::Accepted) printTextGrid(&printer, grid);
}

}  // namespace sa::ui
