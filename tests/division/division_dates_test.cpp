// New-pupil lists often carry dates of birth. A spreadsheet stores a date as
// a day number that only its cell style shows as a date; the import must
// read the date the user sees, not the day number.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QTemporaryDir>

#include "common/spreadsheet_reader.h"

namespace {

TEST(DivisionImportDates, DateStyledCellsReadAsDates) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dates.xlsx"));
  lxw_workbook* book = workbook_new(path.toUtf8().constData());
  ASSERT_NE(book, nullptr);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
  auto styled = [&](const char* code, int builtin) {
    lxw_format* f = workbook_add_format(book);
    if (code) format_set_num_format(f, code);
    else format_set_num_format_index(f, uint8_t(builtin));
    return f;
  };
  const struct {
    lxw_format* format;
    double number;
    const char* shown;
  } cases[] = {
      {styled(nullptr, 14), 40422, "2010年9月1日"},                     // built-in short date
      {styled(nullptr, 31), 40422, "2010年9月1日"},                     // built-in Chinese date
      {styled("yyyy\"年\"m\"月\"d\"日\"", 0), 40422.75, "2010年9月1日"},  // the time of day is not shown
      {styled("yyyy-mm-dd hh:mm", 0), 40422.75, "2010年9月1日 18:00:00"},
      {styled("yyyy-mm-dd hh:mm", 0), 40422, "2010年9月1日"},           // midnight
      {styled("h:mm", 0), 0.5, "12:00:00"},
      {styled("d/m/yyyy", 0), 59, "1900年2月28日"},                     // before the 29th of February 1900 that never was
      {styled("d/m/yyyy", 0), 61, "1900年3月1日"},
      {styled("d/m/yyyy", 0), -3, "-3"},                                // no date: the number stays
      {styled("[Red]0.00\"分\"", 0), 88.5, "88.5"},                     // "d" and "m" only inside colour or quotes
      {styled("0.00", 0), 40422, "40422"},
      {nullptr, 40422, "40422"},
  };
  worksheet_write_string(sheet, 0, 0, "出生日期", nullptr);
  for (int i = 0; i < int(std::size(cases)); ++i) worksheet_write_number(sheet, lxw_row_t(i + 1), 0, cases[i].number, cases[i].format);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

  sa::sheet::Sheet read;
  QString error;
  ASSERT_TRUE(sa::sheet::readFirstSheet(path, &read, &error)) << error.toStdString();
  ASSERT_EQ(read.rows.size(), qsizetype(std::size(cases)));
  for (int i = 0; i < int(std::size(cases)); ++i) EXPECT_EQ(read.rows[i].value(0), QString::fromUtf8(cases[i].shown)) << "row " << i + 2;
}

}  // namespace
