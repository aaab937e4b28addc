/*
 * Each test matches the whole text against one fixed pattern, compiled once into a function-local
 * static; isBasisColumn only combines the subject and total tests.
 */
#include "app/exams/total_shapes.h"

#include <QRegularExpression>

namespace sa::exams {

namespace {

bool matches(const QRegularExpression& shape, const QString& text) { return shape.match(text).hasMatch(); }

}  // namespace

// Anchored at both ends: "$" alone would also let a trailing newline through.
bool isTotalMethod(const QString& text) {
  static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("(\\+Subject([1-9]|1[0-3]))+")));
  return matches(shape, text);
}

bool isTotalColumn(const QString& text) {
  // The alternation is one digit 1..9 or exactly 10, so "Total10" passes while "Total0", "Total01"
  // and "Total11" fail.
  static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("Total([1-9]|10)")));
  return matches(shape, text);
}

bool isSubjectColumn(const QString& text) {
  static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("Subject([1-9]|1[0-9]|20)")));
  return matches(shape, text);
}

bool isBasisColumn(const QString& text) { return isSubjectColumn(text) || isTotalColumn(text); }

}  // namespace sa::exams
