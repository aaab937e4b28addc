#pragma once
// How a score sheet is named: the term prefix of the day it is made, the
// display name users see and the MySQL table name, and the names of the two
// part sheets of an examination marked in two batches.
#include <QDate>
#include <QString>

namespace sa::exams {

// From August to January the two-digit year and "01" (September 2011 gives
// "1101", January 2012 "1201"); from February to July the year before as a
// plain number and "02" (March 2012 gives "1102", March 2010 "902").
QString termPrefix(const QDate& day);

struct SheetNames {
  QString display;  // prefix + exam name, as users see it (登分表记录.TableName)
  QString table;    // prefix + pinyin form of the exam name (TableEnglishName)
};
SheetNames sheetNames(const QString& prefix, const QString& examName);

// The part sheets A and B of a combined sheet.
SheetNames partSheet(const SheetNames& combined, char part);  // part 'A' or 'B'

// Longest exam name, in GBK bytes (seven Chinese characters).
inline constexpr int kExamNameBytes = 14;

}  // namespace sa::exams
