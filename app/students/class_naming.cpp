/*
 * Holds the shared class vocabulary: stored words, chooser entries, name-to-number rules,
 * promotion rules and SQL ordering text. Every constant is a function-local static, built once on
 * the first call and returned by reference. The name functions work on characters and digit runs.
 * gradeIdOf and classIdOf keep digits, shortClassLabel rebuilds a display label from the first two
 * digit runs, and promotionName rewrites a single character to raise the grade.
 */
#include "app/students/class_naming.h"

#include "common/chinese_numerals.h"
#include "common/digit_runs.h"

namespace sa::students {

const QString& standardClassCategory() {
  static const QString s = QStringLiteral("通用");
  return s;
}
const QString& customClassCategory() {
  static const QString s = QStringLiteral("自设");
  return s;
}
const QString& noCategory() {
  static const QString s = QStringLiteral("无分类");
  return s;
}
const QString& noCategoryChoice() {
  static const QString s = QStringLiteral("如果无分类选择此项");
  return s;
}
const QString& customClassNumber() {
  static const QString s = QStringLiteral("0");
  return s;
}

// Twelve names in school order: six primary, then three junior middle and three senior middle
// grades.
const QStringList& standardGradeNames() {
  static const QStringList names = [] {
    QStringList out;
    for (int g = 1; g <= 6; ++g) out << QString::number(g) + QStringLiteral("年级");
    for (int g = 1; g <= 3; ++g) out << QStringLiteral("初中%1年级").arg(g);
    for (int g = 1; g <= 3; ++g) out << QStringLiteral("高中%1年级").arg(g);
    return out;
  }();
  return names;
}

const QStringList& standardClassNames() {
  static const QStringList names = [] {
    QStringList out;
    // "1班" to "15班".
    for (int c = 1; c <= 15; ++c) out << QString::number(c) + QStringLiteral("班");
    return out;
  }();
  return names;
}

// "初中2年级" has one digit run closed by 年, so it gives "2".
QString gradeIdOf(const QString& gradeName) { return joinedDigitRuns(gradeName, TrailingRun::Drop); }

QString classIdOf(const QString& className) { return joinedDigitRuns(className, TrailingRun::Drop); }

QString shortClassLabel(const QString& fullClassName) {
  // Runs come in name order, so for "高中1年级5班" runs[0] is the grade "1" and runs[1] is the class
  // "5".
  const QStringList runs = digitRuns(fullClassName, TrailingRun::Drop);
  // A typed name with fewer than two numbers has nothing to abbreviate.
  if (runs.size() < 2) return fullClassName;
  // Runs "1" and "5" give the tail "（5）班".
  const QString tail = QStringLiteral("（") + runs[1] + QStringLiteral("）班");
  // "高中1年级5班" becomes 高 + chineseNumeral("1") + "（5）班".
  if (fullClassName.startsWith(QStringLiteral("高中"))) return QStringLiteral("高") + chineseNumeral(runs[0]) + tail;
  if (fullClassName.startsWith(QStringLiteral("初中"))) {
    // Junior middle grades are counted on from primary school: 初中1 is year seven.
    if (runs[0] == QLatin1String("1")) return QStringLiteral("七") + tail;
    if (runs[0] == QLatin1String("2")) return QStringLiteral("八") + tail;
    if (runs[0] == QLatin1String("3")) return QStringLiteral("九") + tail;
    return fullClassName;
  }
  // Safe to index: two digit runs mean the name is not empty.
  const QChar first = fullClassName.at(0);
  // Only primary names start with a digit: "3年级2班" gives 三（2）班. Names starting with any other
  // character are returned unchanged.
  if (first >= QLatin1Char('1') && first <= QLatin1Char('9')) return chineseNumeral(runs[0]) + tail;
  return fullClassName;
}

// "3" gives 三年级; the suffix is appended whatever chineseNumeral returns.
QString gradeWords(const QString& gradeId) { return chineseNumeral(gradeId) + QStringLiteral("年级"); }

const QStringList& graduatingPrefixes() {
  static const QStringList p = {QStringLiteral("6年级"), QStringLiteral("初中3年级"), QStringLiteral("高中3年级"),
                                QStringLiteral("幼儿园大班")};
  return p;
}

// Prefix match, so "6年级" matches any class of that grade, such as "6年级12班".
bool isGraduatingClass(const QString& fullClassName) {
  for (const QString& prefix : graduatingPrefixes())
    if (fullClassName.startsWith(prefix)) return true;
  return false;
}

const QStringList& kindergartenPrefixes() {
  static const QStringList p = {QStringLiteral("幼儿园小"), QStringLiteral("幼儿园中"), QStringLiteral("幼儿园大")};
  return p;
}

bool isKindergartenClass(const QString& fullClassName) {
  for (const QString& prefix : kindergartenPrefixes())
    if (fullClassName.startsWith(prefix)) return true;
  return false;
}

namespace {
// The digit at `pos` raised by one, when it is a single-digit grade 1..limit
// (a longer number such as 初中12 is not a grade this rule knows).
QString raisedAt(const QString& name, qsizetype pos, char limit) {
  // There must be a character after the digit, so a digit that ends the name is not raised.
  if (name.size() <= pos + 1) return {};
  const QChar d = name.at(pos);
  // Digits above the limit are rejected: with limit '5' a primary "6" is not raised.
  if (d < QLatin1Char('1') || d > QLatin1Char(limit)) return {};
  // A second digit means a two-digit number such as 12, which this rule does not raise.
  if (name.at(pos + 1).isDigit()) return {};
  QString out = name;
  // The digit's code point plus one: '3' becomes '4', never past the limit plus one.
  out[pos] = QChar(d.unicode() + 1);
  return out;
}
}  // namespace

QString promotionName(const QString& fullClassName) {
  // Graduating classes leave here before the rules below can rename them.
  if (fullClassName.isEmpty() || isGraduatingClass(fullClassName)) return {};
  if (fullClassName.startsWith(QStringLiteral("初中")) || fullClassName.startsWith(QStringLiteral("高中")))
    return raisedAt(fullClassName, 2, '2');
  if (fullClassName.startsWith(QStringLiteral("幼儿园小"))) {
    QString out = fullClassName;
    // Index 3 is the size character after 幼儿园, so 幼儿园小班 becomes 幼儿园中班.
    out[3] = QChar(u'中');
    return out;
  }
  if (fullClassName.startsWith(QStringLiteral("幼儿园中"))) {
    QString out = fullClassName;
    out[3] = QChar(u'大');
    return out;
  }
  // A single character followed by 年级 is a primary grade; limit '5' raises 1 to 5, and grade 6 has
  // already returned empty as graduating.
  if (fullClassName.mid(1).startsWith(QStringLiteral("年级"))) return raisedAt(fullClassName, 0, '5');
  return {};
}

// Slot 3 gives "Subject3".
QString subjectColumn(int slot) { return QStringLiteral("Subject") + QString::number(slot); }

QString subjectTeacherColumn(int slot) { return QStringLiteral("Subject%1T").arg(slot); }

// Day 2, period 5 gives "Week25"; there is no separator, because days 1..6 and periods 1..8 are
// single digits.
QString timetableColumn(int day, int period) { return QStringLiteral("Week%1%2").arg(day).arg(period); }

const QString& classOrderNumeric() {
  static const QString s = QStringLiteral("order by GradeID+0 asc,ClassID+0 asc,Class asc");
  return s;
}
const QString& classOrderText() {
  static const QString s = QStringLiteral("order by GradeID asc,ClassID asc,Class asc");
  return s;
}
const QString& pupilNameKey() {
  static const QString s = QStringLiteral("convert (Name  USING gbk)  COLLATE  gbk_chinese_ci");
  return s;
}
const QString& pupilNameOrder() {
  // Built once from pupilNameKey on the first call.
  static const QString s = QStringLiteral("order by ") + pupilNameKey();
  return s;
}
const QString& wholeSchoolListing() {
  static const QString s = QStringLiteral("select * from 学籍表 where class<>'' ") + classOrderText() +
                           QLatin1Char(',') + pupilNameKey() + QStringLiteral(" asc,ID asc;");
  return s;
}
const QString& leaverOrder() {
  static const QString s = QStringLiteral("order by name");
  return s;
}

}  // namespace sa::students
