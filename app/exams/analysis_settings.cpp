/*
 * Reads and writes the workstation's analysis settings in an INI file, and does the exact decimal
 * arithmetic that the analysis uses. ExactNumber::parse turns typed text into an integer and a
 * power of ten. thresholdOf and exactThresholdTenths combine a full mark with a percent using
 * integer division only, and scoreTenths turns sheet scores into tenths so they compare directly
 * with those thresholds. readAnalysisSettings keeps each default unless the stored text passes
 * isExcellencePercent or bandSize, and writeAnalysisSettings writes every key back.
 */
#include "app/exams/analysis_settings.h"

#include <QRegularExpression>

#include "common/ini_file.h"

namespace sa::exams {

namespace {

const QString kExcellenceSection = QStringLiteral("优秀分数");
const QString kExcellenceKey = QStringLiteral("分数");
const QString kBandSection = QStringLiteral("分数段");

}  // namespace

std::optional<ExactNumber> ExactNumber::parse(const QString& text) {
  // Both groups may be empty, so "", "." and "5." all match the pattern; "5." parses as 5 with
  // scale 1.
  static const QRegularExpression shape(QStringLiteral("^([0-9]{0,7})(?:\\.([0-9]{0,4}))?$"));
  const auto m = shape.match(text);
  // The empty text and a lone point match the pattern but carry no digit, so they are refused
  // here.
  if (!m.hasMatch() || text.isEmpty() || text == QLatin1String(".")) return std::nullopt;
  // The integer and fraction digits are joined: "97.5" gives "975" with one fraction digit, so
  // scale 10; "97.50" gives 9750 with scale 100.
  const QString digits = m.captured(1) + m.captured(2);
  if (digits.isEmpty()) return std::nullopt;
  ExactNumber n;
  // At most 11 digits, so the value always fits in qint64.
  n.units = digits.toLongLong();
  for (int i = 0; i < m.captured(2).size(); ++i) n.scale *= 10;
  return n;
}

// Integer division cuts toward zero: full 115 and percent 85 give 115×85/100 = 9775/100 = 97.
qint64 thresholdOf(const std::optional<ExactNumber>& fullMark, const ExactNumber& percent) {
  if (!fullMark) return 0;
  // full × percent / 100, both exact: at most 10^11 × 10^6, well inside 64 bits.
  return (fullMark->units * percent.units) / (fullMark->scale * percent.scale * 100);
}

qint64 exactThresholdTenths(const std::optional<ExactNumber>& fullMark, const ExactNumber& percent) {
  if (!fullMark) return 0;
  // Rounded up to the next tenth: a score in tenths reaches the exact
  // threshold exactly when it reaches this.
  const qint64 num = fullMark->units * percent.units * 10;
  const qint64 den = fullMark->scale * percent.scale * 100;
  // Ceiling division: full 115 and percent 85 give (97750 + 99) / 100 = 978, so 97.7 stays below
  // and 97.8 reaches it.
  return (num + den - 1) / den;
}

// "-12.5" gives -125 and ".5" gives 5. Only the first decimal digit counts, so "97.56" gives 975,
// and text with no readable whole part gives 0.
qint64 scoreTenths(const QString& text) {
  // Scores come from decimal(4,1) columns: "-12.5", "97.5", "100.0", "0".
  bool negative = text.startsWith(QLatin1Char('-'));
  const QString t = negative ? text.mid(1) : text;
  const int dot = t.indexOf(QLatin1Char('.'));
  bool ok = true;
  qint64 whole = (dot < 0 ? t : t.left(dot)).toLongLong(&ok);
  // An unreadable whole part gives 0, unless the text begins with the point; then the whole part
  // is empty and taken as 0 at the next line.
  if (!ok && dot != 0) return 0;
  if (dot == 0) whole = 0;
  qint64 tenth = 0;
  if (dot >= 0 && dot + 1 < t.size()) {
    const QChar d = t.at(dot + 1);
    if (d.isDigit()) tenth = d.digitValue();
  }
  const qint64 v = whole * 10 + tenth;
  return negative ? -v : v;
}

ExactNumber AnalysisSettings::excellencePercent() const {
  // A stored text that does not parse falls back to 85 %.
  return ExactNumber::parse(excellence).value_or(ExactNumber{85, 1});
}

const std::array<QString, kBandCount>& bandKeys() {
  static const std::array<QString, kBandCount> keys{
      QStringLiteral("one"),  QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four"),
      QStringLiteral("five"), QStringLiteral("six"), QStringLiteral("seven")};
  return keys;
}

bool isExcellencePercent(const QString& text) {
  const auto n = ExactNumber::parse(text);
  // scale ≤ 100 allows at most two decimals, and units ≤ 100 × scale caps the value at 100:
  // "100.5" is 1005 against 1000 and is refused.
  return n && n->units > 0 && n->scale <= 100 && n->units <= 100 * n->scale;
}

std::optional<int> bandSize(const QString& text) {
  // At most five digits, so toInt cannot overflow; "0" and "00000" pass the pattern and are
  // refused below.
  static const QRegularExpression shape(QStringLiteral("^[0-9]{1,5}$"));
  if (!shape.match(text).hasMatch()) return std::nullopt;
  const int n = text.toInt();
  if (n < 1) return std::nullopt;
  return n;
}

AnalysisSettings readAnalysisSettings(const QString& iniPath) {
  const IniFile ini(iniPath);
  AnalysisSettings s;
  // Trimmed, so spaces around the value in the file do not make it fall back to the default.
  const QString excellence = ini.read(kExcellenceSection, kExcellenceKey).trimmed();
  if (isExcellencePercent(excellence)) s.excellence = excellence;
  for (int k = 0; k < kBandCount; ++k)
    if (const auto n = bandSize(ini.read(kBandSection, bandKeys()[k]).trimmed())) s.bands[k] = *n;
  return s;
}

bool writeAnalysisSettings(const QString& iniPath, const AnalysisSettings& settings) {
  IniFile ini(iniPath);
  bool ok = ini.write(kExcellenceSection, kExcellenceKey, settings.excellence);
  // The write comes before "&& ok", so one failed key does not stop the later keys from being
  // written.
  for (int k = 0; k < kBandCount; ++k) ok = ini.write(kBandSection, bandKeys()[k], QString::number(settings.bands[k])) && ok;
  return ok;
}

}  // namespace sa::exams
