// The date picker of the entry windows: empty until a date is set, and a
// stored text that is no date kept unless the user changes the date.
#include <QDate>
#include <gtest/gtest.h>

#include "app/ui/date_box.h"
#include "tests/support/qt_test_app.h"

namespace sa::test {
namespace {

TEST(DateBox, StartsEmptyAndStoresNothingUntilADateIsSet) {
  qtApp();
  ui::DateBox box;
  EXPECT_TRUE(box.isEmpty());
  EXPECT_EQ(box.text().trimmed(), QString());
  EXPECT_EQ(box.storedText(), QString());
  box.setDate(QDate(2011, 9, 12));
  EXPECT_EQ(box.storedText(), QStringLiteral("2011年9月12日"));
  box.clearDate();
  EXPECT_EQ(box.storedText(), QString());
}

TEST(DateBox, StoredTextsComeBackAsTheyWereUnlessTheDateChanges) {
  qtApp();
  const struct {
    const char* stored;
    bool shownEmpty;
  } cases[] = {{"2011年9月12日", false}, {"", true}, {"不详", true}, {"2011年13月40日", true}, {"%1 '\\", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ui::DateBox box;
    box.setDate(QDate(2020, 1, 1));  // a previous record's date
    box.setStoredText(QString::fromUtf8(c.stored));
    EXPECT_EQ(box.isEmpty(), c.shownEmpty);
    EXPECT_EQ(box.storedText(), QString::fromUtf8(c.stored));
    box.setDate(QDate(2012, 2, 29));
    EXPECT_EQ(box.storedText(), QStringLiteral("2012年2月29日"));
  }
}

}  // namespace
}  // namespace sa::test
