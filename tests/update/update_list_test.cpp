// The update list's rules and the filling of the updater's address area.
#include <gtest/gtest.h>

#include "app/update/update_list.h"
#include "app/update/updater_image.h"
#include "common/gbk.h"

namespace sa::update {
namespace {

// Each case gives parseUpdateList raw bytes and checks only whether a list comes back. The labels
// name the rule each rejected case breaks: lines split by CR LF, four non-empty lines, a numeric
// unsigned version, an http or https address with a host, and a size limit.
TEST(UpdateList, ValidAndInvalidLists) {
  // The filler alone is kMaxListBytes bytes, so the version, separators and other lines push the
  // body past the limit. Its four lines would otherwise pass, so only the size check can refuse
  // it.
  const QByteArray big = "0.6\r\n" + QByteArray(kMaxListBytes, 'x') + "\r\n1\r\nhttp://h/u.zip";
  const struct {
    const char* what;
    QByteArray bytes;
    bool valid;
  } cases[] = {
      {"four lines", "0.6\r\nfix\r\n3\r\nhttp://h/u.zip", true},
      {"final line break adds no piece", "0.6\r\nfix\r\n3\r\nhttps://h/u.zip\r\n", true},
      {"empty line between lines", "0.6\r\n\r\nfix\r\n3\r\nhttp://h/u.zip", false},
      {"three lines", "0.6\r\nfix\r\nhttp://h/u.zip", false},
      {"bare line feeds", "0.6\nfix\n3\nhttp://h/u.zip", false},
      {"html page", "<html>\r\nfix\r\n3\r\nhttp://h/u.zip", false},
      {"capital HTML judged by the lines", "<HTML>\r\nfix\r\n3\r\nhttp://h/u.zip", false},
      {"version not a number", "abc\r\nfix\r\n3\r\nhttp://h/u.zip", false},
      {"version with a sign", "-1\r\nfix\r\n3\r\nhttp://h/u.zip", false},
      {"address not http", "0.6\r\nfix\r\n3\r\nftp://h/u.zip", false},
      {"address a local file", "0.6\r\nfix\r\n3\r\nfile:///etc/passwd", false},
      {"address without host", "0.6\r\nfix\r\n3\r\nhttp:///u.zip", false},
      {"larger than 64 KB", big, false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parseUpdateList(c.bytes).has_value(), c.valid) << c.what;
}

// Fields are kept exactly as decoded from GBK: the markup in the description and the leading space
// in the file count survive, and the final CR LF adds no fifth field.
TEST(UpdateList, LinesAreTakenAsTheyStandInGbk) {
  const auto list = parseUpdateList(gbk::encode(QStringLiteral("0.600\r\n修正成绩 <b>排名</b>\r\n 12\r\nhttp://h/新.zip\r\n")));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->version, QStringLiteral("0.600"));
  EXPECT_EQ(list->description, QStringLiteral("修正成绩 <b>排名</b>"));
  EXPECT_EQ(list->fileCount, QStringLiteral(" 12"));
  EXPECT_EQ(list->zipAddress, QStringLiteral("http://h/新.zip"));
}

// The cases require a numeric comparison. Equal values and trailing zeros are not newer, and a
// difference in the eighth decimal place is not counted either. "0.6" is newer than "0.514" even
// though it sorts lower as text.
TEST(UpdateList, VersionsCompareAsNumbers) {
  EXPECT_FALSE(isNewerVersion(QStringLiteral("0.514"), QStringLiteral("0.514")));
  EXPECT_FALSE(isNewerVersion(QStringLiteral("0.5140"), QStringLiteral("0.514")));
  EXPECT_FALSE(isNewerVersion(QStringLiteral("0.21"), QStringLiteral("0.514")));
  EXPECT_FALSE(isNewerVersion(QStringLiteral("0.51400001"), QStringLiteral("0.514")));
  EXPECT_TRUE(isNewerVersion(QStringLiteral("0.6"), QStringLiteral("0.514")));  // as text "0.6" < "0.514" fails
  EXPECT_TRUE(isNewerVersion(QStringLiteral("1"), QStringLiteral("0.514")));
  EXPECT_TRUE(isNewerVersion(QStringLiteral("0.515"), QStringLiteral("0.514")));
}

// The first run of 500 'C' bytes is the area that withZipAddress writes into. The check on the
// following byte shows that the area ends in a zero byte.
TEST(UpdaterImage, AddressFillsTheFirstRunAndKeepsTheSize) {
  const QByteArray image = embeddedUpdaterImage();
  const QByteArray run(500, 'C');
  const qsizetype at = image.indexOf(run);
  ASSERT_GE(at, 0);
  EXPECT_EQ(image[at + 500], '\0');

  const QByteArray address = "http://127.0.0.1/u.zip";
  const auto patched = withZipAddress(image, address);
  ASSERT_TRUE(patched);
  EXPECT_EQ(patched->size(), image.size());
  // The address starts the area and is followed by one zero byte. The remaining 500 - 22 - 1 = 477
  // bytes of the area stay 'C', so the image size never changes.
  EXPECT_EQ(patched->mid(at, address.size()), address);
  EXPECT_EQ((*patched)[at + address.size()], '\0');
  EXPECT_EQ(patched->mid(at + address.size() + 1, 500 - address.size() - 1),
            QByteArray(500 - address.size() - 1, 'C'));
  // withZipAddress returns a patched copy, so the run is still found at the same offset in the
  // original image.
  EXPECT_EQ(image.indexOf(run), at) << "the carried image itself stays untouched";

  // One of the 500 bytes is needed for the terminating zero, so 499 address bytes is the longest
  // accepted and 500 is refused. An image without the run is refused as well.
  EXPECT_TRUE(withZipAddress(image, QByteArray(499, 'x')));
  EXPECT_FALSE(withZipAddress(image, QByteArray(500, 'x')));
  EXPECT_FALSE(withZipAddress(QByteArray("no area here"), address));
}

}  // namespace
}  // namespace sa::update
