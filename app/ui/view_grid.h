#pragma once
// What a list or table shows, as a grid to print or to export: the columns
// not hidden, in the order the user sees them (moved columns included), with
// their header texts, and the rows not hidden, each cell as displayed.
#include <QString>

#include "app/ui/grid_printing.h"

class QAbstractItemView;

namespace sa::ui {

class Prompt;

// A model that loads its rows in steps is asked for all of them first: a
// printed roster holds every pupil, not only those scrolled to.
TextGrid textGridOfView(QAbstractItemView& view, const QString& title, const QString& footer = {});

// "导出到Excel": asks for the file (.xlsx by default, in `dir`) and writes the
// heading row and the rows there as texts, exactly as shown. True when the
// workbook was written; the user is told either way, nothing when cancelled.
bool exportTextGrid(Prompt& prompt, const TextGrid& grid, const QString& dir = {});

}  // namespace sa::ui
