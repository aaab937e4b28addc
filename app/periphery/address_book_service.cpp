/*
 * Builds the SQL text and the messages for listing and searching the `通讯录` table, and turns a
 * query result into rows of ten cells in caption order. The free functions supply the fixed
 * captions, column names, operator items and condition strings. AddressBookService runs listings
 * through db_ and reports each outcome through prompt_. searchCondition names its field from the
 * columns a previous listing returned, so a listing has to come before any search.
 */
#include "app/periphery/address_book_service.h"

#include "app/core/levels.h"
#include "app/ui/search_keyword.h"
#include "common/spaces.h"

namespace sa::periphery {

// Index for index, these ten captions match the ten names of addressBookColumns; list and
// addressEntryText rely on that shared order.
const QStringList& addressBookCaptions() {
  static const QStringList captions = {
      QStringLiteral("姓名"), QStringLiteral("职务"),   QStringLiteral("办电"),     QStringLiteral("家电"),
      QStringLiteral("小灵通"), QStringLiteral("手机"), QStringLiteral("虚拟网"), QStringLiteral("工作单位"),
      QStringLiteral("电子信箱"), QStringLiteral("其他信息")};
  return captions;
}

const QStringList& addressBookColumns() {
  static const QStringList columns = {
      QStringLiteral("Name"),     QStringLiteral("Position"), QStringLiteral("OfficeTel"), QStringLiteral("HomeTel"),
      QStringLiteral("XiaoLinTong"), QStringLiteral("Mobile"), QStringLiteral("ShortTel"), QStringLiteral("WorkPlace"),
      QStringLiteral("Email"),    QStringLiteral("OtherInfo")};
  return columns;
}

const QStringList& addressSearchOperatorItems() {
  static const QStringList items = {QStringLiteral("等于"), QStringLiteral("包含"), QStringLiteral("为空或NULL")};
  return items;
}

// Any index other than 1 or 2 gives Equals, including the -1 of a chooser with nothing chosen. For
// example, 2 gives EmptyOrNull and -1 gives Equals.
AddressSearchOperator addressSearchOperatorAt(int index) {
  switch (index) {
    case 1: return AddressSearchOperator::Contains;
    case 2: return AddressSearchOperator::EmptyOrNull;
    default: return AddressSearchOperator::Equals;
  }
}

QString addressBookHeading(const QString& schoolName) {
  return QStringLiteral("▁▂▃▄▅▆▇█ ") + schoolName + QStringLiteral("通讯录 ▉▇▆▅▄▃▂▁");
}

QString addressBookStatusPart2(const QString& schoolName) {
  return QStringLiteral("   ") + schoolName + QStringLiteral("通讯录");
}

QString addressBookStatusPart3() { return QStringLiteral("   提示：选择操作符可进行精确或模糊搜索"); }

QString addressBookCondition(AddressBookKind book) {
  // Higher is NOT NULL, so the two conditions split the table in two.
  return book == AddressBookKind::School ? QStringLiteral(" where Higher='否' ")
                                         : QStringLiteral(" where Higher<>'否' ");
}

// From the bureau level up, the condition is an empty string, so addressListingStatement yields a
// statement with no where clause at all, ordered by ID.
QString addressShowAllCondition(const QString& levelText) {
  return core::levelAtLeast(levelText, kBureauBookLevel) ? QString()
                                                         : addressBookCondition(AddressBookKind::School);
}

QString addressListingStatement(const QString& condition) {
  return QStringLiteral("select * from 通讯录   ") + condition + QStringLiteral("  order by ID;");
}

// cells.value returns an empty string past the end, so a short row still yields all ten captions.
// For example, cells {"A"} gives "姓名:A  职务:  办电:  …" up to "其他信息:  ".
QString addressEntryText(const QStringList& cells) {
  const QStringList& captions = addressBookCaptions();
  QString text;
  for (int c = 0; c < captions.size(); ++c)
    text += captions[c] + QLatin1Char(':') + cells.value(c) + QStringLiteral("  ");
  return text;
}

// An empty result still returns a listing, not nullopt, so the caller gets the result's columns
// even when no rows came back.
std::optional<AddressListing> AddressBookService::list(const QString& condition) {
  db::Result r = db_.query(addressListingStatement(condition));
  if (!r) {
    prompt_.message(QStringLiteral("连接数据库失败"), QStringLiteral("错误"), ui::Icon::Error);
    return std::nullopt;
  }
  AddressListing listing;
  listing.columns = r.columns();
  int source[kAddressBookColumnCount];
  // The result position of each of the ten wanted columns is looked up once, so cells come out in
  // caption order whatever order the table keeps its columns in.
  for (int c = 0; c < kAddressBookColumnCount; ++c) source[c] = r.columnIndex(addressBookColumns()[c]);
  const int rows = r.rowCount();
  listing.rows.reserve(rows);
  for (int i = 0; i < rows; ++i) {
    r.seek(i);
    QStringList cells;
    cells.reserve(kAddressBookColumnCount);
    for (int c = 0; c < kAddressBookColumnCount; ++c) cells << r.value(source[c]);
    listing.rows.push_back(std::move(cells));
  }
  if (rows == 0)
    prompt_.message(QStringLiteral(" 找不到有关的的数据，请换个条件查询"), QStringLiteral("错误"), ui::Icon::Error);
  return listing;
}

bool AddressBookService::acceptKeyword(AddressSearchOperator op, const QString& keyword) {
  // "为空或NULL" does not use the keyword (its box is disabled), so whatever
  // was left in the box must not stop the search.
  if (op == AddressSearchOperator::EmptyOrNull) return true;
  // The checks run in a fixed order: empty, then spaces, then the shared keyword check. Only the
  // first failure is reported.
  if (keyword.isEmpty()) {
    prompt_.message(QStringLiteral(" 请输入搜索关键词"));
    return false;
  }
  if (containsSpaces(keyword)) {
    prompt_.message(QStringLiteral(" 关键词不能留空"));
    return false;
  }
  return ui::checkSearchKeyword(prompt_, keyword);
}

std::optional<QString> AddressBookService::searchCondition(const QStringList& columns, int field,
                                                           AddressSearchOperator op, const QString& keyword,
                                                           const QString& levelText) const {
  // field comes from a chooser and may be -1 or stale, so it is checked against the columns before
  // indexing.
  if (field < 0 || field >= columns.size()) return std::nullopt;
  const QString f = db::quoteName(columns[field]);
  const bool everyBook = core::levelAtLeast(levelText, kBureauBookLevel);
  // Below the bureau level each form also requires Higher='否'. For the empty-or-null form the two
  // tests are bracketed so the and covers both. For example, field Mobile, Contains, keyword 138
  // and a low level give " where <quoted Mobile>  like '%138%'   and Higher='否' ".
  switch (op) {
    case AddressSearchOperator::Equals: {
      const QString k = db_.esc(keyword);
      return everyBook ? QStringLiteral(" where ") + f + QStringLiteral(" ='") + k + QStringLiteral("' ")
                       : QStringLiteral(" where ") + f + QStringLiteral(" ='") + k +
                             QStringLiteral("'  and Higher='否'  ");
    }
    case AddressSearchOperator::Contains: {
      // likeLiteral runs before esc, so wildcard characters in the keyword are matched as
      // themselves and the result is still escaped as a string literal.
      const QString k = db_.esc(db::likeLiteral(keyword));
      return everyBook ? QStringLiteral(" where ") + f + QStringLiteral("  like '%") + k + QStringLiteral("%'")
                       : QStringLiteral(" where ") + f + QStringLiteral("  like '%") + k +
                             QStringLiteral("%'   and Higher='否' ");
    }
    case AddressSearchOperator::EmptyOrNull:
      return everyBook ? QStringLiteral(" where ") + f + QStringLiteral(" ='' or  ") + f + QStringLiteral("  is null ")
                       : QStringLiteral(" where   Higher='否' and  (") + f + QStringLiteral(" ='' or  ") + f +
                             QStringLiteral("  is null) ");
  }
  // Reached only for a value outside the three enumerators.
  return std::nullopt;
}

void AddressBookService::cellCopied(const QString& text) {
  prompt_.message(text + QStringLiteral(" 已被复制到剪贴板。"), QStringLiteral("提示"), ui::Icon::Information);
}

void AddressBookService::entryCopied(const QString& name) {
  prompt_.message(name + QStringLiteral("的信息已被复制。"), QStringLiteral("提示"), ui::Icon::Information);
}

}  // namespace sa::periphery
