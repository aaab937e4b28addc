// The filter and sort typed for an Access table, applied to rows in memory.
#include <gtest/gtest.h>

#include "common/row_selection.h"

using namespace sa::sheet;

namespace {

// Ages are held as text, with one left empty (阿明), and 备注 holds a single quote and the word AND.
// The cases can then check numeric comparison, empty values and quoting inside literals.
Sheet pupils() {
  Sheet s;
  s.headings = QStringList{QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("年龄"), QStringLiteral("备注")};
  s.rows = {{QStringLiteral("张三"), QStringLiteral("一(1)班"), QStringLiteral("9"), QStringLiteral("O'Brien")},
            {QStringLiteral("李四"), QStringLiteral("一(2)班"), QStringLiteral("11"), QString()},
            {QStringLiteral("王五"), QStringLiteral("一(1)班"), QStringLiteral("10"), QStringLiteral("a AND b")},
            {QStringLiteral("赵六"), QStringLiteral("二(1)班"), QStringLiteral("12"), QStringLiteral("转学")},
            {QStringLiteral("阿明"), QStringLiteral("一(1)班"), QString(), QString()}};
  return s;
}

// The first column is the name; it shows which rows survived and in what order.
QStringList names(const Sheet& s) {
  QStringList n;
  for (const QStringList& row : s.rows) n.append(row[0]);
  return n;
}

}  // namespace

TEST(RowSelection, FiltersAndSorts) {
  // Both the bare form and the form with WHERE or ORDER BY, brackets and double quotes are
  // accepted. 年龄 < 100 leaves out 阿明 because an empty age compares as no value. A sort puts that
  // empty cell first when ascending and last when descending.
  const struct {
    const char* filter;
    const char* sort;
    const char* names;  // the names kept, in order, joined by ','
  } cases[] = {
      {"", "", "张三,李四,王五,赵六,阿明"},
      {"班级='一(1)班'", "", "张三,王五,阿明"},
      {"WHERE [班级] = \"一(1)班\"", "", "张三,王五,阿明"},
      {"年龄>10", "", "李四,赵六"},  // 11 and 12 as numbers, not "11" < "9" as text
      {"年龄 >= 10 and 班级<>'二(1)班'", "", "李四,王五"},
      {"年龄<10 OR 姓名='赵六'", "", "张三,赵六"},
      {"备注='O''Brien'", "", "张三"},
      {"备注='a AND b'", "", "王五"},
      {"备注 = ''", "", "李四,阿明"},
      {"姓名 like '张*'", "", "张三"},
      {"班级 LIKE '一(_)班' and 年龄 != 9", "", "李四,王五"},  // an empty number is no value
      {"年龄 < 100", "", "张三,李四,王五,赵六"},
      {"", "年龄", "阿明,张三,王五,李四,赵六"},  // the empty cell first, then 9 < 10 < 11 < 12
      {"", "ORDER BY 年龄 DESC", "赵六,李四,王五,张三,阿明"},
      {"", "姓名", "阿明,李四,王五,张三,赵六"},  // GBK order of common characters is pinyin order
      {"班级='一(1)班'", "[年龄] desc", "王五,张三,阿明"},
  };
  // selectRows filters and sorts the sheet in place, so each case starts from a fresh copy, and
  // the headings must come back unchanged.
  for (const auto& c : cases) {
    Sheet s = pupils();
    QString error;
    // The error is streamed on failure so that a wrongly refused case shows the parser's message.
    ASSERT_TRUE(selectRows(&s, QString::fromUtf8(c.filter), QString::fromUtf8(c.sort), &error)) << c.filter << error.toStdString();
    EXPECT_EQ(names(s).join(QLatin1Char(',')), QString::fromUtf8(c.names)) << c.filter << " / " << c.sort;
    EXPECT_EQ(s.headings, pupils().headings);
  }
}

TEST(RowSelection, RefusesWhatItCannotUnderstand) {
  const struct {
    const char* filter;
    const char* sort;
    const char* error;
  } cases[] = {
      {"学号='1'", "", "筛选条件“学号='1'”不能识别：没有字段“学号”。"},
      {"班级='一(1)班", "", "筛选条件“班级='一(1)班”不能识别：文字缺少结束的引号。"},
      {"班级", "", "筛选条件“班级”不能识别：字段“班级”后缺少比较运算符。"},
      {"班级 =", "", "筛选条件“班级 =”不能识别：运算符“=”后缺少值。"},
      {"年龄>10 年龄<12", "", "筛选条件“年龄>10 年龄<12”不能识别：条件之间应以AND或OR连接。"},
      {"年龄>10 and", "", "筛选条件“年龄>10 and”不能识别：AND或OR后缺少条件。"},
      {"[班级='x'", "", "筛选条件“[班级='x'”不能识别：字段名缺少结束的“]”。"},
      {"年龄 ! 3", "", "筛选条件“年龄 ! 3”不能识别：不能识别的运算符“!”。"},
      {"where", "", "筛选条件“where”不能识别：缺少条件。"},
      {"'x'=班级", "", "筛选条件“'x'=班级”不能识别：条件应以字段名开头。"},
      {"", "学号", "排序条件“学号”不能识别：没有字段“学号”。"},
      {"", "年龄 down", "排序条件“年龄 down”不能识别：字段名后只能是ASC或DESC。"},
      {"", "年龄 desc, 姓名", "排序条件“年龄 desc, 姓名”不能识别：只能按一个字段排序。"},
  };
  // Each message quotes the whole filter or sort text as typed and then names the problem found;
  // on refusal the rows stay exactly as they were.
  for (const auto& c : cases) {
    Sheet s = pupils();
    QString error;
    EXPECT_FALSE(selectRows(&s, QString::fromUtf8(c.filter), QString::fromUtf8(c.sort), &error)) << c.filter << c.sort;
    EXPECT_EQ(error, QString::fromUtf8(c.error));
    EXPECT_EQ(s.rows, pupils().rows);  // untouched
  }
}
