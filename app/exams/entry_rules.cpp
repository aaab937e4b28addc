/*
 * Score-entry rules that need no window. entryPermission turns a sheet's WritingLevel into a
 * required user level and an office. scoreText checks typed scores and brings them to the stored
 * one-decimal form, shownScore drops a trailing ".0…" for lists, and cachePath builds a cache file
 * path. The functions share no state beyond their compiled regular expressions.
 */
#include "app/exams/entry_rules.h"

#include <QRegularExpression>

#include "common/chinese_numerals.h"

namespace sa::exams {

EntryPermission entryPermission(const QString& writingLevel, double userLevel, const QString& userOffice) {
  if (writingLevel.isEmpty()) return {true, {}};
  // The level digit is the last character; the office is what stands before "|<digit>".
  static const double required[] = {100, 1000, 1100, 1110, 1111};
  const QChar digit = writingLevel.back();
  const int level = digit.isDigit() ? digit.digitValue() : 4;
  const double needed = required[std::clamp(level, 0, 4)];
  // Drops the last two characters ("|" and the digit). A one-character WritingLevel gives an empty
  // office, which never matches.
  const QString office = writingLevel.left(std::max<qsizetype>(0, writingLevel.size() - 2));
  if (userLevel >= needed) return {true, {}};
  if (userOffice.isEmpty()) return {false, QStringLiteral("管理员已经关闭了分数输入。")};
  if (!office.isEmpty() && userOffice == office) return {true, {}};
  return {false, QStringLiteral("只有%1才有登分权限。").arg(office)};
}

std::optional<QString> scoreText(const QString& typed) {
  static const QRegularExpression number(QStringLiteral("^-?([0-9]{1,3}(\\.[0-9]?)?|\\.[0-9])$"));
  const QString t = typed.trimmed();
  if (!number.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  // Stored with one decimal; whole numbers without ".0", and never "-0".
  const long long tenths = qRound64(v * 10);
  if (tenths == 0) return QStringLiteral("0");
  return tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(double(tenths) / 10, 'f', 1);
}

QString shownScore(const QString& stored) {
  static const QRegularExpression wholeTenths(QStringLiteral("^(-?[0-9]+)\\.0+$"));
  const auto m = wholeTenths.match(stored);
  return m.hasMatch() ? m.captured(1) : stored;
}

QString cachePath(const QString& folder, const QString& sheetDisplay, const QString& gradeId, const QString& className) {
  QString name = sheetDisplay + QLatin1Char('-') +
                 (className.isEmpty() ? chineseNumeral(gradeId) + QStringLiteral("年级") : className) + QStringLiteral(".wdb");
  static const QRegularExpression unsafe(QStringLiteral("[/\\\\:?*\"<>|]"));
  // Only the name is cleaned, so separators in folder stay: class "3/1" yields "…-3_1.wdb".
  name.replace(unsafe, QStringLiteral("_"));
  return folder + QLatin1Char('/') + name;
}

}  // namespace sa::exams
