#pragma once
// Printing a table of texts on A4: a title on every page, the heading row
// repeated above each page's rows, each column as wide as its widest text
// (a very long text is cut, not allowed to squeeze the rest) and the whole
// scaled down to the page width; "第 n 页 共 m 页" and the print date at the
// foot of every page.
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace sa::ui {

struct TextGrid {
  QString title;
  QStringList headings;
  QVector<QStringList> rows;
  // Cells written against the right edge (amounts); the rest are centred.
  std::function<bool(int row, int column)> alignRight;
  // A line under the last row (a list's counts); may be empty.
  QString footer;
};

// The foot of page `page` (1-based) of `pages`.
QString pageNumberText(int page, int pages);

// How a grid falls on pages of one printable size, measured with the fonts
// of `device` (a printer, or an image for a picture of one page).
class GridPages {
 public:
  GridPages(const TextGrid& grid, QPaintDevice* device, QSize area);

  int count() const { return pages_; }
  int rowsPerPage() const { return rowsPerPage_; }
  // Paints page `page` (0-based) with the printable area's corner at 0,0.
  void paint(QPainter& painter, int page) const;

 private:
  const TextGrid& grid_;
  QSize area_;
  QVector<double> widths_;
  double pointSize_ = 9;
  int rowHeight_ = 0;
  int titleHeight_ = 0;
  int rowsPerPage_ = 1;
  int pages_ = 1;
  QString date_;
};

// Prints every page of the grid; returns the number of pages.
int printTextGrid(QPrinter* printer, const TextGrid& grid);

// A landscape A4 preview of the grid, from which the user prints.
void previewTextGrid(QWidget* parent, const TextGrid& grid);
// Straight to a printer the user picks.
void printTextGridWithDialog(QWidget* parent, const TextGrid& grid);

}  // namespace sa::ui
