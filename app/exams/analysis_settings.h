#pragma once
// The workstation's analysis settings in config.ini: the excellence threshold
// (section 优秀分数, key 分数, percent of the full mark) and the seven sizes of
// the best-candidate bands (section 分数段, keys one..seven, in persons).
//
// Thresholds are whole numbers computed exactly from the texts, never in
// binary floating point: 85 % of 115 is 97.75, cut to 97, and a score of 97.0
// reaches it.
#include <QString>
#include <array>
#include <optional>

namespace sa::exams {

inline constexpr int kBandCount = 7;

// A non-negative decimal number kept as an integer and a power of ten
// (97.5 is 975 / 10), so that products and cuts stay exact.
struct ExactNumber {
  qint64 units = 0;
  qint64 scale = 1;
  // "120", "97.5", ".5"; at most 7 digits before and 4 after the point.
  // nullopt for anything else (signs, exponents, spaces, empty text).
  static std::optional<ExactNumber> parse(const QString& text);
  // Cut to an integer.
  qint64 whole() const { return units / scale; }
};

// The threshold of `percent` % of `fullMark`, cut to an integer. A missing or
// unreadable full mark gives 0.
qint64 thresholdOf(const std::optional<ExactNumber>& fullMark, const ExactNumber& percent);

// The least score, in tenths, that reaches `percent` % of `fullMark` with
// nothing cut: 90 % of 35 is 31.5, so 315, and a 31.0 stays below it. The
// percentage bands compare against this; E and P are cut (thresholdOf). A
// missing or unreadable full mark gives 0.
qint64 exactThresholdTenths(const std::optional<ExactNumber>& fullMark, const ExactNumber& percent);

// A score of a sheet ("97.5", one decimal at most) in tenths; non-numbers 0.
qint64 scoreTenths(const QString& text);

struct AnalysisSettings {
  QString excellence = QStringLiteral("85");  // percent, as typed
  std::array<int, kBandCount> bands{10, 20, 50, 80, 100, 150, 200};

  ExactNumber excellencePercent() const;
  bool operator==(const AnalysisSettings& o) const { return excellence == o.excellence && bands == o.bands; }
  bool operator!=(const AnalysisSettings& o) const { return !(*this == o); }
};

// The keys of the band sizes, in order.
const std::array<QString, kBandCount>& bandKeys();

// An excellence percent as a user may give it: a number above 0 and at most
// 100 (two decimals at most). A band size: a whole number from 1 to 99999.
bool isExcellencePercent(const QString& text);
std::optional<int> bandSize(const QString& text);

// Reads config.ini; a missing or unusable value gives its default.
AnalysisSettings readAnalysisSettings(const QString& iniPath);
// Writes every key; false when the file could not be written.
bool writeAnalysisSettings(const QString& iniPath, const AnalysisSettings& settings);

}  // namespace sa::exams
