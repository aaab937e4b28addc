#pragma once
// A small pair of address books that shows the faults: values with LIKE's
// wildcards, a quote, a backslash and a GBK character whose second byte is
// 0x5C ('運'); a bureau contact whose Higher is '' rather than '是'.
#include <QString>
#include <QStringList>

#include "tests/support/test_database.h"

namespace sa::test {

// The names in ID order: school 1-3, bureau 4-5.
inline QStringList addressBookNames() {
  return {QStringLiteral("张校长"), QStringLiteral("O'Brien"), QStringLiteral("許運"), QStringLiteral("王局长"),
          QStringLiteral("赵科长")};
}

// The school contact whose every listed column holds a value of its own.
inline QStringList headmasterCells() {
  return {QStringLiteral("张校长"),       QStringLiteral("校长"),        QStringLiteral("0579-82301101"),
          QStringLiteral("0579-82315566"), QStringLiteral("0579-5012345"), QStringLiteral("13905791101"),
          QStringLiteral("661101"),        QStringLiteral("本校校长室"),  QStringLiteral("zhang@school.example"),
          QStringLiteral("满分100%合格")};
}

inline void insertAddressBook(db::Connection& db) {
  const QString columns = QStringLiteral(
      "insert into 通讯录 (Name, Position, OfficeTel, HomeTel, XiaoLinTong, Mobile, ShortTel, WorkPlace, Email, "
      "OtherInfo, Higher) values ");
  QString head = QStringLiteral("(");
  for (const QString& cell : headmasterCells()) head += db.quoted(cell) + QLatin1Char(',');
  head += QStringLiteral("'否')");
  const QString rows =
      head + QStringLiteral(",('O\\'Brien','外教','','','','','','本校','a_b@school.example','满分1000','否')") +
      QStringLiteral(",('許運','','','','','','','本校','axb@school.example','C:\\\\files','否')") +
      QStringLiteral(",('王局长','局长','0579-82200001','','','','','市教育局','','合格率100%','是')") +
      QStringLiteral(",('赵科长','','','','','','','市教育局','','','')");
  ASSERT_TRUE(db.execute(columns + rows)) << db.lastError().toStdString();
}

}  // namespace sa::test
