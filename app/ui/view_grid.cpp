/*
 * Turns what an item view shows into a TextGrid and writes such a grid to an .xlsx workbook.
 * columnHeader and rowHidden let textGridOfView treat table and tree views alike. Any other kind
 * of view gets every column in model order and no hidden rows. exportTextGrid asks the Prompt for
 * a file name, converts each text to an xlsx cell, and reports the result through the same Prompt.
 */
#include "app/ui/view_grid.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include "app/ui/prompt.h"
#include "common/xlsx_writer.h"

namespace sa::ui {

namespace {

QHeaderView* columnHeader(QAbstractItemView& view) {
  if (auto* table = qobject_cast<QTableView*>(&view)) return table->horizontalHeader();
  if (auto* tree = qobject_cast<QTreeView*>(&view)) return tree->header();
  return nullptr;
}

bool rowHidden(QAbstractItemView& view, int row) {
  if (auto* table = qobject_cast<QTableView*>(&view)) return table->isRowHidden(row);
  if (auto* tree = qobject_cast<QTreeView*>(&view)) return tree->isRowHidden(row, tree->rootIndex());
  return false;
}

}  // namespace

TextGrid textGridOfView(QAbstractItemView& view, const QString& title, const QString& footer) {
  TextGrid grid;
  grid.title = title;
  grid.footer = footer;
  QAbstractItemModel* model = view.model();
  // Without a model the grid carries only the title and footer.
  if (!model) return grid;
  // Rows are read only directly under the view's root index, so a tree contributes the top level
  // of the branch it shows, not nested children.
  const QModelIndex root = view.rootIndex();
  while (model->canFetchMore(root)) model->fetchMore(root);

  QVector<int> columns;
  const QHeaderView* header = columnHeader(view);
  const int columnCount = model->columnCount(root);
  if (header) {
    // Walking visual positions and mapping each to its logical column keeps the user's order. If
    // column 2 was dragged to the front, logicalIndex(0) is 2 and that column is exported first.
    for (int visual = 0; visual < header->count(); ++visual) {
      const int logical = header->logicalIndex(visual);
      // The bounds check drops header sections beyond the model's current column count.
      if (logical >= 0 && logical < columnCount && !header->isSectionHidden(logical)) columns << logical;
    }
  } else {
    for (int c = 0; c < columnCount; ++c) columns << c;
  }
  // Headings follow the same column list as the cells, so headings and cells stay aligned.
  for (int c : columns) grid.headings << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();

  const int rowCount = model->rowCount(root);
  grid.rows.reserve(rowCount);
  for (int r = 0; r < rowCount; ++r) {
    if (rowHidden(view, r)) continue;
    QStringList cells;
    cells.reserve(columns.size());
    for (int c : columns) cells << model->index(r, c, root).data(Qt::DisplayRole).toString();
    grid.rows << cells;
  }
  return grid;
}

bool exportTextGrid(Prompt& prompt, const TextGrid& grid, const QString& dir) {
  const QString chosen = prompt.saveFile(QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿|*.xlsx"),
                                         QStringLiteral("xlsx"), dir);
  if (chosen.isEmpty()) return false;
  // The path returned by workbookPath, not the chosen name, is the one written and reported.
  const QString path = xlsx::workbookPath(chosen);
  QVector<xlsx::Row> rows;
  rows.reserve(grid.rows.size());
  for (const QStringList& texts : grid.rows) {
    xlsx::Row row;
    row.reserve(texts.size());
    for (const QString& text : texts) {
      // Empty texts become default-constructed cells instead of cells holding an empty string.
      if (text.isEmpty())
        row << xlsx::Cell{};
      else
        row << xlsx::Cell{text};
    }
    rows << row;
  }
  QString error;
  // If the write fails, the error text from writeWorkbook is shown under an error title and false
  // is returned.
  if (!xlsx::writeWorkbook(path, grid.title, grid.headings, rows, &error)) {
    prompt.message(QStringLiteral("导出到Excel失败！\r\n%1").arg(error), QStringLiteral("错误"), Icon::Error);
    return false;
  }
  prompt.message(QStringLiteral("已导出到：\r\n%1").arg(path), QStringLiteral("提示"), Icon::Information);
  return true;
}

}  // namespace sa::ui
