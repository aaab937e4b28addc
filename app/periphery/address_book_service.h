#pragma once
// The two address books kept in `通讯录`: the school's contacts (Higher='否')
// and those of the education bureau (any other value). The books are only
// listed, searched and copied from; nothing here writes the table.
//
// Every value typed by the user is escaped; a "包含" keyword is matched
// literally. The searched column is taken from the columns the last listing
// returned and is quoted as a name.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/db/connection.h"
#include "app/ui/prompt.h"

namespace sa::periphery {

inline constexpr int kAddressBookPage = 14;
inline constexpr int kAddressBookColumnCount = 10;
// The level that may see the bureau's contacts.
inline constexpr double kBureauBookLevel = 1110;

enum class AddressBookKind { School, Bureau };
enum class AddressSearchOperator { Equals, Contains, EmptyOrNull };

// The list captions, in column order ("姓名" .. "其他信息").
const QStringList& addressBookCaptions();
// The columns the captions are read from ("Name" .. "OtherInfo").
const QStringList& addressBookColumns();
// The operator chooser's items: "等于", "包含", "为空或NULL".
const QStringList& addressSearchOperatorItems();
AddressSearchOperator addressSearchOperatorAt(int index);

// "▁▂▃▄▅▆▇█ <school>通讯录 ▉▇▆▅▄▃▂▁".
QString addressBookHeading(const QString& schoolName);
QString addressBookStatusPart2(const QString& schoolName);
QString addressBookStatusPart3();

// What one listing brought back.
struct AddressListing {
  QStringList columns;             // every column of the result, in order
  std::vector<QStringList> rows;   // the ten cells of each entry, in caption order
};

// " where Higher='否' " or " where Higher<>'否' ".
QString addressBookCondition(AddressBookKind book);
// "全部显示": every entry of both books from level 1110 up, the school's
// own contacts below it.
QString addressShowAllCondition(const QString& levelText);
// The statement of a listing with condition C.
QString addressListingStatement(const QString& condition);
// The whole entry as copied: caption + ":" + cell + "  " for each column.
QString addressEntryText(const QStringList& cells);

class AddressBookService {
 public:
  AddressBookService(db::Connection& db, ui::Prompt& prompt) : db_(db), prompt_(prompt) {}

  // Runs the listing; on failure "连接数据库失败" and nullopt. An empty result
  // is a listing too, after " 找不到有关的的数据，请换个条件查询".
  std::optional<AddressListing> list(const QString& condition);

  // The keyword tests of a search; false after their message.
  bool acceptKeyword(AddressSearchOperator op, const QString& keyword);
  // The search condition for the field chosen (an index into `columns`, the
  // columns of the last listing) as the user's level allows; nullopt when the
  // index names no column.
  std::optional<QString> searchCondition(const QStringList& columns, int field, AddressSearchOperator op,
                                         const QString& keyword, const QString& levelText) const;

  // The messages after a successful copy.
  void cellCopied(const QString& text);
  void entryCopied(const QString& name);

 private:
  db::Connection& db_;
  ui::Prompt& prompt_;
};

}  // namespace sa::periphery
