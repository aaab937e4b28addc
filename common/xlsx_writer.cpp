/*
 * Writes a one-sheet workbook with libxlsxwriter into a temporary file beside the target, then
 * renames it over the target. Headings fill sheet row 0 and each entry of `rows` goes one row
 * lower. `workbookPath` picks the target's extension before `writeWorkbook` is called. Every
 * failure removes the temporary file and reports through `fail`.
 */
#include "common/xlsx_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <xlsxwriter.h>

namespace sa::xlsx {

namespace {

// Stores the text only when the caller asked for it, and returns false so that callers can write
// `return fail(...)`.
bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// Worksheet names: at most 31 characters, none of []:*?/\ , not starting
// or ending with an apostrophe.
QString safeSheetName(QString name) {
  // Replacing comes before truncating: "a/b:c" becomes "a_b_c". The apostrophe checks then see the
  // 31-character name, and an empty name becomes "Sheet1".
  for (QChar& c : name)
    if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
  name = name.left(31);
  if (name.startsWith(QLatin1Char('\''))) name[0] = QLatin1Char('_');
  if (name.endsWith(QLatin1Char('\''))) name[name.size() - 1] = QLatin1Char('_');
  return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

}  // namespace

bool writeWorkbook(const QString& path, const QString& sheetName, const QStringList& headings, const QVector<Row>& rows,
                   QString* error) {
  const QFileInfo target(path);
  QString temp;
  {
    // Only the unique name is taken here; libxlsxwriter writes the file itself.
    QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!reserve.open()) return fail(error, reserve.errorString());
    temp = reserve.fileName();
    // Without this, leaving the scope would delete the file and give up the name.
    reserve.setAutoRemove(false);
  }
  const QByteArray tempName = QFile::encodeName(temp);
  lxw_workbook* book = workbook_new(tempName.constData());
  if (!book) {
    QFile::remove(temp);
    return fail(error, QStringLiteral("不能创建工作簿"));
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, safeSheetName(sheetName).toUtf8().constData());
  if (!sheet) {
    workbook_close(book);
    QFile::remove(temp);
    return fail(error, QStringLiteral("不能创建工作表"));
  }
  // The UTF-8 buffer is a temporary that lives until the call returns.
  for (int c = 0; c < headings.size(); ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), headings[c].toUtf8().constData(), nullptr);
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) {
      const Cell& cell = rows[r][c];
      // Empty (monostate) cells are skipped, which leaves the sheet cell blank.
      if (const QString* text = std::get_if<QString>(&cell))
        worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), text->toUtf8().constData(), nullptr);
      else if (const double* number = std::get_if<double>(&cell))
        worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), *number, nullptr);
    }
  }
  // Closing is what writes the file, so write errors surface only here.
  const lxw_error result = workbook_close(book);
  if (result != LXW_NO_ERROR) {
    QFile::remove(temp);
    return fail(error, QString::fromUtf8(lxw_strerror(result)));
  }
  // rename() replaces the old file in one step: a reader sees the old or the new.
  if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp);
    return fail(error, QStringLiteral("不能写入%1").arg(path));
  }
  return true;
}

// "marks.xls" becomes "marks.xlsx", "marks" and "marks.csv" get ".xlsx" added, and "marks.XLSX" is
// kept as it is.
QString workbookPath(const QString& chosen) {
  const QString suffix = QFileInfo(chosen).suffix().toLower();
  if (suffix == QLatin1String("xlsx")) return chosen;
  if (suffix == QLatin1String("xls")) return chosen + QLatin1Char('x');
  return chosen + QStringLiteral(".xlsx");
}

}  // namespace sa::xlsx
