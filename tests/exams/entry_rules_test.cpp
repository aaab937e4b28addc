// Who may enter scores, what counts as a score, and where the local cache of
// a scope lives.
#include <gtest/gtest.h>

#include "app/exams/entry_rules.h"

namespace sa::exams {
namespace {

// Each row pairs a sheet's writing-level text, of the form office|number, with a user's level and
// office. An empty text admits anyone, and a refusal carries the message the user is shown.
TEST(EntryRules, PermissionByLevelAndOffice) {
  const struct {
    const char* writingLevel;
    double level;
    const char* office;
    bool allowed;
    const char* message;
  } cases[] = {
      {"", 1000, "", true, ""},                             // open to all
      {"|2", 1100, "", true, ""},                           // class-tutor level reached
      {"|2", 1000, "", false, "管理员已经关闭了分数输入。"},  // below it, no office
      {"教务处|4", 1110, "教务处", true, ""},                // the sheet's office may
      {"教务处|4", 1110, "政教处", false, "只有教务处才有登分权限。"},
      {"教务处|3", 1111, "", true, ""},
      {"|0", 100, "", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writingLevel);
    // SCOPED_TRACE labels failures with the row's writing-level text.
    const EntryPermission p = entryPermission(QString::fromUtf8(c.writingLevel), c.level, QString::fromUtf8(c.office));
    EXPECT_EQ(p.allowed, c.allowed);
    EXPECT_EQ(p.message, QString::fromUtf8(c.message));
  }
}

// Accepted text comes back normalized: spaces trimmed, "85.0" and "85." stored as "85", ".5" as
// "0.5", "-0" as "0". Two decimals, 1000, exponents, full-width digits and text with commas are
// refused.
TEST(EntryRules, OnlyNumbersThatFitTheScoreColumnAreScores) {
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {{"85", "85"},     {" 85.5 ", "85.5"}, {"85.0", "85"},  {"0", "0"},      {"-0", "0"},   {".5", "0.5"},
               {"999.9", "999.9"}, {"85.", "85"},   {"abc", nullptr}, {"85x", nullptr}, {"1000", nullptr},
               {"85.55", nullptr}, {"", nullptr},   {"0,Subject9=0 #", nullptr}, {"1e2", nullptr}, {"８５", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // An empty optional means refused; otherwise it holds the text to store.
    const auto s = scoreText(QString::fromUtf8(c.typed));
    if (c.stored)
      EXPECT_EQ(s, QString::fromUtf8(c.stored));
    else
      EXPECT_FALSE(s.has_value());
  }
}

// With no class, grade "3" is written into the file name as 三年级; a class name takes the place of
// the grade.
TEST(EntryRules, CachePathsNameTheSheetAndScope) {
  EXPECT_EQ(cachePath(QStringLiteral("/app"), QStringLiteral("2601期中"), QStringLiteral("3"), {}),
            QStringLiteral("/app/2601期中-三年级.wdb"));
  EXPECT_EQ(cachePath(QStringLiteral("/app"), QStringLiteral("2601期中"), QStringLiteral("1"), QStringLiteral("高中1年级2班")),
            QStringLiteral("/app/2601期中-高中1年级2班.wdb"));
  // Slash, question mark, colon and backslash become underscores, so 2601A/B卷? is written as
  // 2601A_B卷_.
  EXPECT_EQ(cachePath(QStringLiteral("/app"), QStringLiteral("2601A/B卷?"), {}, QStringLiteral("1:2\\班")),
            QStringLiteral("/app/2601A_B卷_-1_2_班.wdb"));
}

}  // namespace
}  // namespace sa::exams
