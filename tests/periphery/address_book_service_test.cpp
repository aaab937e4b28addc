// The address-book listing and search: the two books, the conditions by
// level, keywords found literally whatever they hold, the keyword checks and
// the messages of a failed or empty listing.
#include <gtest/gtest.h>

#include "app/periphery/address_book_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/periphery/address_book_fixture.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_database.h"

namespace sa::periphery {
namespace {

using Op = AddressSearchOperator;

// The address-book rows are inserted before each test. SetUp returns early when the database setup
// failed fatally.
class AddressBookServiceTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    test::DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    test::insertAddressBook(db);
  }

  // Takes cell 0 of each row, the name column, since listings keep the table's column order.
  static QStringList names(const AddressListing& listing) {
    QStringList out;
    for (const QStringList& cells : listing.rows) out << cells.value(0);
    return out;
  }
  // The columns of a listing, as the page keeps them for the search.
  QStringList listedColumns() {
    ui::ScriptedPrompt quiet;
    AddressBookService s(db, quiet);
    const std::optional<AddressListing> listing = s.list(addressBookCondition(AddressBookKind::School));
    return listing ? listing->columns : QStringList();
  }
  // Searches as the page does; the names found, or "<failed>".
  QStringList search(const QString& level, Op op, int field, const QString& keyword) {
    AddressBookService s(db, prompt);
    const std::optional<QString> condition = s.searchCondition(listedColumns(), field, op, keyword, level);
    if (!condition) return {QStringLiteral("<no condition>")};
    const std::optional<AddressListing> listing = s.list(*condition);
    return listing ? names(*listing) : QStringList{QStringLiteral("<failed>")};
  }

  ui::ScriptedPrompt prompt;
};

TEST_F(AddressBookServiceTest, BooksSplitTheTableAndListInIdOrder) {
  AddressBookService s(db, prompt);
  const std::optional<AddressListing> school = s.list(addressBookCondition(AddressBookKind::School));
  ASSERT_TRUE(school);
  const QStringList all = test::addressBookNames();
  EXPECT_EQ(names(*school), all.mid(0, 3));
  // A listing row carries every column's text in the listing's column order.
  EXPECT_EQ(school->rows.front(), test::headmasterCells());
  // The result's columns in table order: the ten listed ones first.
  EXPECT_EQ(school->columns.mid(0, kAddressBookColumnCount), addressBookColumns());
  // Ten shown columns plus ID and Higher give the twelve columns checked elsewhere.
  EXPECT_EQ(school->columns.mid(kAddressBookColumnCount), (QStringList{"ID", "Higher"}));

  // Any value but '否' marks a bureau contact, the empty one included.
  const std::optional<AddressListing> bureau = s.list(addressBookCondition(AddressBookKind::Bureau));
  ASSERT_TRUE(bureau);
  EXPECT_EQ(names(*bureau), all.mid(3));
  EXPECT_TRUE(prompt.shown().empty());

  // No contact can fall between the books.
  EXPECT_FALSE(db.execute(QStringLiteral("insert into 通讯录 (Name, Higher) values ('无归属', NULL)")));
}

TEST_F(AddressBookServiceTest, ShowAllListsBothBooksOnlyFromLevel1110) {
  struct Case {
    const char* level;
    QStringList expected;
  };
  const QStringList all = test::addressBookNames();
  // Both books are listed only at levels 1110 and 1111. Lower levels, and a level that is not a
  // number, get only the school book.
  const Case cases[] = {{"1111", all}, {"1110", all}, {"1100", all.mid(0, 3)},
                        {"1000", all.mid(0, 3)}, {"abc", all.mid(0, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    AddressBookService s(db, prompt);
    const std::optional<AddressListing> listing = s.list(addressShowAllCondition(QString::fromUtf8(c.level)));
    ASSERT_TRUE(listing);
    EXPECT_EQ(names(*listing), c.expected);
  }
}

TEST_F(AddressBookServiceTest, SearchFindsByLevelAndMatchesKeywordsLiterally) {
  struct Case {
    const char* what;
    const char* level;
    Op op;
    int field;
    QString keyword;
    QStringList expected;
  };
  // Fields index the listed columns: 0 is the name, 1 the position, 8 the e-mail and 9 the other
  // information. The later cases put quotes, wildcards and backslashes into the keyword, and a
  // keyword carrying its own quoted comparison must still match nothing.
  const Case cases[] = {
      {"below 1110 only school contacts", "1100", Op::Contains, 9, "100%", {"张校长"}},
      {"from 1110 both books", "1110", Op::Contains, 9, "100%", {"张校长", "王局长"}},
      {"equals below 1110", "1100", Op::Equals, 1, "局长", {}},
      {"equals from 1110", "1111", Op::Equals, 1, "局长", {"王局长"}},
      {"empty below 1110", "1100", Op::EmptyOrNull, 1, "", {"許運"}},
      {"empty from 1110", "1110", Op::EmptyOrNull, 1, "", {"許運", "赵科长"}},
      {"percent is literal", "1111", Op::Contains, 0, "%", {}},
      {"underscore is literal", "1111", Op::Contains, 8, "a_b", {"O'Brien"}},
      {"backslash is literal", "1111", Op::Contains, 9, "\\", {"許運"}},
      {"quote in equals", "1111", Op::Equals, 0, "O'Brien", {"O'Brien"}},
      {"quote in contains", "1111", Op::Contains, 0, "'", {"O'Brien"}},
      {"GBK trail byte 0x5C, equals", "1111", Op::Equals, 0, "許運", {"許運"}},
      {"GBK trail byte 0x5C, contains", "1100", Op::Contains, 0, "運", {"許運"}},
      {"GBK trail byte 0x5C before a quote", "1111", Op::Contains, 0, "運'", {}},
      {"GBK trail byte 0x5C before a quote, equals", "1100", Op::Equals, 0, "運' or '1'='1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.clear();
    // Each case runs the same path as the page: keyword condition first, then the listing.
    EXPECT_EQ(search(QString::fromUtf8(c.level), c.op, c.field, c.keyword), c.expected);
    // Whatever the keyword held, the statement ran: at most "nothing found".
    if (c.expected.isEmpty())
      EXPECT_EQ(prompt.messages(), QStringList{" 找不到有关的的数据，请换个条件查询"});
    else
      EXPECT_TRUE(prompt.shown().empty());
  }
}

TEST_F(AddressBookServiceTest, EachFieldSearchesTheColumnOfTheSameIndex) {
  const QStringList cells = test::headmasterCells();
  for (int field = 0; field < kAddressBookColumnCount; ++field) {
    SCOPED_TRACE(addressBookCaptions()[field].toStdString());
    // Searching field i for the headmaster's own cell i must find him alone. This ties each field
    // index to the column of the same index.
    EXPECT_EQ(search("1111", Op::Equals, field, cells[field]), QStringList{"张校长"});
  }
  // A field the listing did not return gives no statement at all.
  AddressBookService s(db, prompt);
  // With twelve listed columns (0 to 11), field 12 is out of range. With no columns at all, field
  // 0 is too.
  EXPECT_FALSE(s.searchCondition(listedColumns(), 12, Op::Equals, "x", "1111"));
  EXPECT_FALSE(s.searchCondition({}, 0, Op::Equals, "x", "1111"));
  // Column names are quoted as names, never pasted bare.
  const std::optional<QString> odd = s.searchCondition({"a`b"}, 0, Op::EmptyOrNull, {}, "1111");
  ASSERT_TRUE(odd);
  // The name inside backticks has its backtick doubled. EmptyOrNull builds "='' or ... is null"
  // from the column alone.
  EXPECT_EQ(*odd, " where `a``b` ='' or  `a``b`  is null ");
}

TEST_F(AddressBookServiceTest, KeywordChecks) {
  struct Case {
    Op op;
    QString keyword;
    QString message;  // empty: accepted silently
  };
  // A half-width or full-width space inside the keyword is refused with its own message.
  // EmptyOrNull takes any keyword, since it is not used.
  const Case cases[] = {
      {Op::Equals, "", " 请输入搜索关键词"},
      {Op::Contains, "", " 请输入搜索关键词"},
      {Op::Equals, "张 三", " 关键词不能留空"},
      {Op::Contains, "张　三", " 关键词不能留空"},
      {Op::Contains, " ", " 关键词不能留空"},
      {Op::Equals, "张三", ""},
      {Op::EmptyOrNull, "", ""},
      // The box is disabled for this operator; what was left in it is not used.
      {Op::EmptyOrNull, "张 三", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword.toStdString());
    prompt.clear();
    AddressBookService s(db, prompt);
    // acceptKeyword returns true exactly when no message is expected.
    EXPECT_EQ(s.acceptKeyword(c.op, c.keyword), c.message.isEmpty());
    if (c.message.isEmpty()) {
      EXPECT_TRUE(prompt.shown().empty());
    } else {
      ASSERT_EQ(prompt.shown().size(), 1u);
      EXPECT_EQ(prompt.last().text, c.message);
      EXPECT_EQ(prompt.last().title, ui::defaultTitle());
      EXPECT_EQ(prompt.last().icon, ui::Icon::None);
    }
  }
  // Sent as "?", these would find the entries holding a "?".
  for (const Op op : {Op::Equals, Op::Contains}) {
    prompt.clear();
    AddressBookService s(db, prompt);
    EXPECT_FALSE(s.acceptKeyword(op, QStringLiteral("张😀")));
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("关键词中有不能保存的字符：😀\r\n\r\n没有记录可以匹配，请删除这些字符后再搜索。")});
  }
}

TEST_F(AddressBookServiceTest, FailedAndEmptyListings) {
  AddressBookService s(db, prompt);
  // A condition that matches nobody still yields a listing: twelve columns, no rows, and an
  // error-titled "nothing found" message.
  const std::optional<AddressListing> none =
      s.list(QStringLiteral(" where Name='没有这个人' "));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->rows.empty());
  EXPECT_EQ(none->columns.size(), 12);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.last().text, " 找不到有关的的数据，请换个条件查询");
  EXPECT_EQ(prompt.last().title, "错误");
  EXPECT_EQ(prompt.last().icon, ui::Icon::Error);

  prompt.clear();
  // With the table renamed the statement fails. list returns no listing at all and shows the
  // connection message.
  exec(QStringLiteral("rename table 通讯录 to 通讯录旧"));
  EXPECT_FALSE(s.list(addressBookCondition(AddressBookKind::School)));
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.last().text, "连接数据库失败");
  EXPECT_EQ(prompt.last().title, "错误");
  EXPECT_EQ(prompt.last().icon, ui::Icon::Error);
}

TEST(AddressBookTexts, EntryHeadingAndStatus) {
  // The entry text is each caption, a colon, the cell and two spaces, including after the last
  // field.
  EXPECT_EQ(addressEntryText(test::headmasterCells()),
            "姓名:张校长  职务:校长  办电:0579-82301101  家电:0579-82315566  小灵通:0579-5012345  "
            "手机:13905791101  虚拟网:661101  工作单位:本校校长室  电子信箱:zhang@school.example  "
            "其他信息:满分100%合格  ");
  EXPECT_EQ(addressBookHeading("实验中学"), "▁▂▃▄▅▆▇█ 实验中学通讯录 ▉▇▆▅▄▃▂▁");
  EXPECT_EQ(addressBookStatusPart2("实验中学"), "   实验中学通讯录");
  EXPECT_EQ(addressBookStatusPart3(), "   提示：选择操作符可进行精确或模糊搜索");
  // The condition is placed between a select of the whole table and an ordering by ID, with its
  // own spaces kept.
  EXPECT_EQ(addressListingStatement(" where Higher='否' "), "select * from 通讯录    where Higher='否'   order by ID;");
}

}  // namespace
}  // namespace sa::periphery
