#pragma once
// Printing a table of texts: a title on every page, the heading row repeated
// above each page's rows, each column as wide as its widest text and the
// whole scaled down to the page width.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPrinter;
class QWidget;

namespace sa::ui {

struct TextGrid {
  QString title;
  QStringList headings;
  QVector<QStringList> rows;
  // Cells written against the right edge (amounts); the rest are centred.
  std::function<bool(int row, int column)> alignRight;
};

void printTextGrid(QPrinter* printer, const TextGrid& grid);

// A landscape A4 preview of the grid, from which the user prints.
void previewTextGrid(QWidget* parent, const TextGrid& grid);
// Straight to a printer the user picks.
void printTextGridWithDialog(QWidget* parent, const TextGrid& grid);

}  // namespace sa::ui
