// The contains-searches over pupils in school, graduates and leavers: what
// they match, how they quote the text, their order and their reports.
#include "app/students/student_search.h"
#include "tests/students/student_records_fixture.h"

namespace sa::students {
namespace {

using test::PupilRow;
using ui::ScriptedPrompt;

// Fixture for the search tests: it adds three grade-1 classes (1, 2 and 10) and fills 学籍表, 毕业表 and
// 转退表, so every test searches the same fourteen pupils.
class Search : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // After a fatal failure in the base setup the connection can't be relied on, so no classes or
    // rows are added.
    if (HasFatalFailure()) return;
    school.addClass(QStringLiteral("初中1年级1班"), QStringLiteral("1"), QStringLiteral("1"));
    school.addClass(QStringLiteral("初中1年级2班"), QStringLiteral("1"), QStringLiteral("2"));
    // Class 10 shares the text 初中1年级1 with class 1, which lets the tests check that a class search
    // and the "10班" keyword keep the two classes apart.
    school.addClass(QStringLiteral("初中1年级10班"), QStringLiteral("1"), QStringLiteral("10"));
    const QString c1 = QStringLiteral("初中1年级1班"), c2 = QStringLiteral("初中1年级2班"), c10 = QStringLiteral("初中1年级10班");
    // The numbers are chosen for the keywords below: "12" occurs in 2024112, 2024120 and 2025121
    // only, and "20%01" matches 2024301, 2024401, 2024501 and 2025301, but not 2024502.
    add(QStringLiteral("学籍表"), c1, QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("2024112"), QStringLiteral("汉族"));
    add(QStringLiteral("学籍表"), c1, QStringLiteral("李四"), QStringLiteral("男"), QStringLiteral("2024120"), QStringLiteral("回族"));
    add(QStringLiteral("学籍表"), c1, QStringLiteral("王小红"), QStringLiteral("女"), QStringLiteral("2024301"), QStringLiteral("汉族"));
    // The single quote inside this name checks that keyword text is sent quoted and not spliced
    // into the statement.
    add(QStringLiteral("学籍表"), c1, QStringLiteral("欧'布莱恩"), QStringLiteral("男"), QStringLiteral("2024401"), QStringLiteral("汉族"));
    // The C++ literal "反\\斜" is the three characters 反, backslash and 斜.
    add(QStringLiteral("学籍表"), c1, QStringLiteral("反\\斜"), QStringLiteral("女"), QStringLiteral("2024501"), QStringLiteral("汉族"));
    // Same name without the backslash: in a LIKE pattern a backslash escapes the next character,
    // so an unquoted 反\斜 would also match this row.
    add(QStringLiteral("学籍表"), c1, QStringLiteral("反斜"), QStringLiteral("女"), QStringLiteral("2024502"), QStringLiteral("汉族"));
    add(QStringLiteral("学籍表"), c2, QStringLiteral("赵丽"), QStringLiteral("女"), QStringLiteral("2025121"), QStringLiteral("汉族"));
    add(QStringLiteral("学籍表"), c2, QStringLiteral("钱芳"), QStringLiteral("女"), QStringLiteral("2025301"), QStringLiteral("满族"));
    // The only pupil of class 10, and the only in-school boy outside class 1.
    add(QStringLiteral("学籍表"), c10, QStringLiteral("孙强"), QStringLiteral("男"), QStringLiteral("2024999"), QStringLiteral("汉族"));
    // Graduates of two years and pupils who left early.
    add(QStringLiteral("毕业表"), c1, QStringLiteral("周毕业"), QStringLiteral("男"), QStringLiteral("2008112"), QStringLiteral("汉族"),
        QStringLiteral("2011年7月1日"));
    // 周 graduated in 2011, and 吴 and 郑 in 2012. Of these numbers, 2008112 and 2009112 contain
    // "112" but 2009113 does not, so the graduate cases can tell the one-year scope from the
    // all-years scope.
    add(QStringLiteral("毕业表"), c2, QStringLiteral("吴毕业"), QStringLiteral("女"), QStringLiteral("2009112"), QStringLiteral("汉族"),
        QStringLiteral("2012年7月1日"));
    add(QStringLiteral("毕业表"), c2, QStringLiteral("郑毕业"), QStringLiteral("男"), QStringLiteral("2009113"), QStringLiteral("汉族"),
        QStringLiteral("2012年7月1日"));
    // The single leaver, a girl, gives the Leavers scope one match for 冯.
    add(QStringLiteral("转退表"), c1, QStringLiteral("冯转学"), QStringLiteral("女"), QStringLiteral("2024777"), QStringLiteral("汉族"),
        QStringLiteral("2024年10月8日"));
  }
  // add: all pupils share this column layout. The fourth PupilRow value is number.right(4)
  // (2024112 gives "4112"), while the full number goes into StudentNumber; leaving defaults to "-"
  // for pupils still in school.
  void add(const QString& table, const QString& cls, const QString& name, const QString& sex, const QString& number,
           const QString& nationality, const QString& leaving = QStringLiteral("-")) {
    school.addPupil(table, PupilRow(cls, name, sex, number.right(4),
                                    {{QStringLiteral("StudentNumber"), number},
                                     {QStringLiteral("nationality"), nationality},
                                     {QStringLiteral("LeavingDate"), leaving}}));
  }
  // search: builds a SearchRequest from the caption shown to the user, mapped to a column through
  // searchColumnOf. cls and date stay empty for scopes that don't use them, and the messages go to
  // the fixture's prompt.
  SearchOutcome search(SearchScope scope, const char* caption, const QString& text, const QString& cls = {},
                       const QString& date = {}) {
    SearchRequest r;
    r.scope = scope;
    r.column = searchColumnOf(QString::fromUtf8(caption));
    r.text = text;
    r.className = cls;
    r.date = date;
    return searchPupils(db, prompt, r);
  }
  // Keeps the order in which searchPupils returned the rows, so an unsorted comparison also checks
  // the order.
  static QStringList names(const SearchOutcome& o) {
    QStringList out;
    for (int r = 0; r < o.found.count(); ++r) out << o.found.row(r).name;
    return out;
  }

  test::SchoolFixture school{db};
  // Collects every message searchPupils shows; the report and no-match tests read it, and clear()
  // resets it between cases.
  ScriptedPrompt prompt;
};

TEST_F(Search, AContainsMatchOnTheChosenFieldInNameOrder) {
  struct Case {
    const char* caption;
    const char* text;
    QStringList names;  // in GBK pinyin order
  };
  // The 民族 case expects the nine in-school pupils. The graduates and the leaver are 汉族 too, yet
  // they are absent, so WholeSchool searches 学籍表 only.
  const Case cases[] = {
      {"学号", "12", {QStringLiteral("李四"), QStringLiteral("张三"), QStringLiteral("赵丽")}},
      {"姓名", "小", {QStringLiteral("王小红")}},
      {"民族", "族", {QStringLiteral("反斜"), QStringLiteral("反\\斜"), QStringLiteral("李四"), QStringLiteral("欧'布莱恩"),
                      QStringLiteral("钱芳"), QStringLiteral("孙强"), QStringLiteral("王小红"), QStringLiteral("张三"),
                      QStringLiteral("赵丽")}},
      {"所在班级", "10班", {QStringLiteral("孙强")}},
      // A percent sign is the like-match's wildcard: "20%01" is 20, anything, 01.
      {"学号", "20%01", {QStringLiteral("欧'布莱恩"), QStringLiteral("反\\斜"), QStringLiteral("钱芳"), QStringLiteral("王小红")}},
      // Quotes and backslashes match themselves.
      {"姓名", "欧'布", {QStringLiteral("欧'布莱恩")}},
      {"姓名", "反\\斜", {QStringLiteral("反\\斜")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " " + c.text);
    const SearchOutcome o = search(SearchScope::WholeSchool, c.caption, QString::fromUtf8(c.text));
    // ASSERT ends only this loop pass on a non-Found status and prints the connection's last error
    // to help explain it.
    ASSERT_EQ(o.status, SearchOutcome::Status::Found) << db.lastError().toStdString();
    QStringList expected = c.names;
    QStringList got = names(o);
    // Only these two cases compare sorted lists; the other cases must match the pinyin order
    // exactly.
    if (QByteArray(c.caption) == "民族" || QByteArray(c.text) == "20%01") {
      // Ties of pinyin order aside, the same pupils.
      expected.sort();
      got.sort();
    }
    EXPECT_EQ(got, expected);
  }
  // The server's pinyin order, not the order of the rows.
  EXPECT_EQ(names(search(SearchScope::WholeSchool, "学号", QStringLiteral("12"))),
            (QStringList{QStringLiteral("李四"), QStringLiteral("张三"), QStringLiteral("赵丽")}));
}

TEST_F(Search, ReportsNameTheScopeAndTheBoysAndGirlsFound) {
  struct Case {
    SearchScope scope;
    const char* caption;
    const char* text;
    const char* cls;
    const char* date;
    const char* report;
    const char* title;
  };
  // Worked counts: class 1 with "2024" finds 张三, 李四, 欧'布莱恩 (boys) and 王小红, 反\斜, 反斜 (girls), which
  // gives 6 = 3 + 3. With both sexes present the report reads "学生资料 其中男生…女生…"; with one sex it
  // names only that sex. The graduate and leaver reports start with two line breaks and always
  // give both counts, zeros included.
  const Case cases[] = {
      {SearchScope::WholeSchool, "学号", "12", "", "",
       "搜索结果：\r\n在全校搜索到3个符合条件的学生资料 其中男生2人 女生1人  ", "实验中学部分学生花名册"},
      {SearchScope::WholeSchool, "姓名", "丽", "", "", "搜索结果：\r\n在全校搜索到1个符合条件的女生1人  ",
       "实验中学部分学生花名册"},
      {SearchScope::WholeSchool, "姓名", "强", "", "", "搜索结果：\r\n在全校搜索到1个符合条件的男生1人  ",
       "实验中学部分学生花名册"},
      {SearchScope::InClass, "学号", "2024", "初中1年级1班", "",
       "搜索结果：\r\n在七（1）班搜索到6个符合条件的学生资料 其中男生3人 女生3人  ", "实验中学七（1）班部分学生花名册"},
      {SearchScope::InClass, "学号", "2025", "初中1年级2班", "", "搜索结果：\r\n在七（2）班搜索到2个符合条件的女生2人",
       "实验中学七（2）班部分学生花名册"},
      {SearchScope::InClass, "姓名", "张", "初中1年级1班", "", "搜索结果：\r\n在七（1）班搜索到1个符合条件的男生1人",
       "实验中学七（1）班部分学生花名册"},
      {SearchScope::ThisYearGraduates, "学号", "112", "", "2012年7月1日",
       "\r\n\r\n  搜索结果：在2012年毕业生中搜索到1个符合条件的学生资料 其中男生0人 女生1人  ",
       "实验中学2012年毕业的部分学生花名册"},
      {SearchScope::AllGraduates, "学号", "112", "", "",
       "\r\n\r\n  搜索结果：在历届毕业生中搜索到2个符合条件的学生资料 其中男生1人 女生1人  ", "实验中学部分毕业生花名册"},
      {SearchScope::Leavers, "姓名", "冯", "", "",
       "\r\n\r\n  搜索结果：搜索到1个符合条件的学生资料 其中男生0人 女生1人  ", "实验中学部分转退学生花名册"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // Without clearing, messages() would still hold the previous case's report and the
    // single-element comparison would fail.
    prompt.clear();
    SearchRequest r;
    r.scope = c.scope;
    r.column = searchColumnOf(QString::fromUtf8(c.caption));
    // The expected counts equal those for the bare keyword, so matching uses the trimmed text.
    r.text = QStringLiteral("  ") + QString::fromUtf8(c.text) + QStringLiteral(" ");  // trimmed
    r.className = QString::fromUtf8(c.cls);
    r.date = QString::fromUtf8(c.date);
    const SearchOutcome o = searchPupils(db, prompt, r);
    ASSERT_EQ(o.status, SearchOutcome::Status::Found) << db.lastError().toStdString();
    EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(c.report)});
    // searchTitle is checked on the same request, so the title follows its scope, class and date,
    // together with the school name passed in.
    EXPECT_EQ(searchTitle(r, QStringLiteral("实验中学")), QString::fromUtf8(c.title));
  }
}

TEST_F(Search, NothingFoundAndNothingTyped) {
  // A keyword nobody has gives NoMatch and shows the not-found message.
  EXPECT_EQ(search(SearchScope::WholeSchool, "姓名", QStringLiteral("不存在")).status, SearchOutcome::Status::NoMatch);
  EXPECT_EQ(prompt.last().text, QStringLiteral("未找到符合条件的资料！"));
  // The graduates of one year are searched within that year only.
  EXPECT_EQ(search(SearchScope::ThisYearGraduates, "姓名", QStringLiteral("周"), {}, QStringLiteral("2012年7月1日")).status,
            SearchOutcome::Status::NoMatch);
  // 孙强's class 初中1年级10班 starts with 初中1年级1, yet a search limited to 初中1年级1班 does not reach it.
  EXPECT_EQ(search(SearchScope::InClass, "姓名", QStringLiteral("孙"), QStringLiteral("初中1年级1班")).status,
            SearchOutcome::Status::NoMatch);
  prompt.clear();
  // An ASCII space and an ideographic space: both are trimmed away, so the search reports
  // EmptyText and asks for a keyword.
  EXPECT_EQ(search(SearchScope::WholeSchool, "姓名", QStringLiteral(" 　 ")).status, SearchOutcome::Status::EmptyText);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请输入搜索条件！")});
  // Sent as "?", the keyword would find the name holding a "?".
  exec(QStringLiteral("update 学籍表 set name='王?红' where name='王小红'"));
  prompt.clear();
  // The emoji makes the keyword unstorable: the prompt names that character and the status is
  // NoMatch even though 王?红 now exists.
  EXPECT_EQ(search(SearchScope::WholeSchool, "姓名", QStringLiteral("王😀")).status, SearchOutcome::Status::NoMatch);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("关键词中有不能保存的字符：😀\r\n\r\n没有记录可以匹配，请删除这些字符后再搜索。")});
}

// The leavers' chooser has the same captions in the same order, without 所在班级.
TEST(SearchFields, TheLeaversChooserHasNoClass) {
  QStringList inSchool, leavers;
  for (const SearchField& f : inSchoolSearchFields()) inSchool << f.caption;
  for (const SearchField& f : leaverSearchFields()) leavers << f.caption;
  EXPECT_EQ(inSchool, (QStringList{QStringLiteral("姓名"), QStringLiteral("学号"), QStringLiteral("民族"), QStringLiteral("所在班级"),
                                   QStringLiteral("班内职务"), QStringLiteral("入学日期"), QStringLiteral("出生日期")}));
  inSchool.removeAll(QStringLiteral("所在班级"));
  EXPECT_EQ(leavers, inSchool);
  // The caption maps to the column name spelled exactly as the table has it.
  EXPECT_EQ(searchColumnOf(QStringLiteral("班内职务")), QStringLiteral("Positon"));
}

}  // namespace
}  // namespace sa::students
