// Lines that show a name typed by the school next to counts: a "%1" in the
// name is part of the name, and the counts still land in their places.
#include <gtest/gtest.h>

#include "app/students/roster_service.h"
#include "app/students/student_entry_service.h"
#include "app/ui/storable_text.h"

namespace sa::students {
namespace {

TEST(TypedMarkers, NamesInCountLinesAreShownAsTyped) {
  const RosterCounts three{3, 2, 1};
  const struct {
    const char* what;
    QString shown;
    QString expected;
  } cases[] = {
      {"tutor", classRosterFooter(QStringLiteral("%1 %2 %3 %99"), three),
       QStringLiteral("班主任：%1 %2 %3 %99 共3人(男2人,女1人)")},
      {"class", classCountLine(QStringLiteral("a%1b"), 2, 1), QStringLiteral("目前a%1b共有3名学生  其中男生2人  女生1人")},
      {"field caption", ui::unstorableFieldMessage({{QStringLiteral("进步%2"), QStringLiteral("12345"), 3}}),
       QStringLiteral("“进步%2”最多只能保存3个字，现在有5个字。")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.expected) << c.what;
}

}  // namespace
}  // namespace sa::students
