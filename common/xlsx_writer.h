#pragma once
// Writes a workbook of one worksheet (.xlsx): a heading row, then rows of
// text, number or empty cells. The file appears whole or not at all: it is
// written under a temporary name beside the target and renamed over it.
#include <QString>
#include <QStringList>
#include <QVector>
#include <variant>

namespace sa::xlsx {

using Cell = std::variant<std::monostate, QString, double>;
using Row = QVector<Cell>;

bool writeWorkbook(const QString& path, const QString& sheetName, const QStringList& headings, const QVector<Row>& rows,
                   QString* error = nullptr);

// The target name of an export: a name without an extension, or with the old
// workbook extension ".xls", gets ".xlsx", since that is what is written.
QString workbookPath(const QString& chosen);

}  // namespace sa::xlsx
