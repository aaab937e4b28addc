#include "app/exams/sheet_naming.h"

#include "common/pinyin.h"

namespace sa::exams {

QString termPrefix(const QDate& day) {
  const int month = day.month();
  const int yy = day.year() % 100;
  // Autumn and January: the two-digit year and "01" (January 2012 gives 1201).
  if (month >= 8 || month == 1) return QStringLiteral("%1").arg(yy, 2, 10, QLatin1Char('0')) + QStringLiteral("01");
  // Spring: the year before as a plain number and "02" (2010 gives 902).
  return QString::number((yy + 99) % 100) + QStringLiteral("02");
}

SheetNames sheetNames(const QString& prefix, const QString& examName) {
  return {prefix + examName, prefix + pinyin::tableNameForm(examName)};
}

SheetNames partSheet(const SheetNames& combined, char part) {
  const bool a = part == 'A';
  return {combined.display + (a ? QStringLiteral("A") : QStringLiteral("B")),
          combined.table + (a ? QStringLiteral("_a") : QStringLiteral("_b"))};
}

}  // namespace sa::exams
