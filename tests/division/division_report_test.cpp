/*
 * Checks the score analysis of a saved division. reportLimits() gives the seven 前N cut-offs for a
 * count, looksLikeSubject() decides whether a text is a score, and buildReport() reads the
 * division table, the class register 班级表 and the ticked columns into text rows. The fixture stores
 * five pupils in two classes, only one of them with a register row naming its tutor. Each subject
 * gives a grade row and then one row per class. Refusals go to the ScriptedPrompt instead of a
 * Report.
 */
#include <gtest/gtest.h>

#include "app/division/division_report.h"
#include "app/ui/scripted_prompt.h"
#include "tests/support/test_database.h"

using namespace sa;
using namespace sa::division;

namespace {

const QString kTable = QStringLiteral("a2026年9月1日分班表");

class DivisionReportTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    exec(QStringLiteral("create table `%1` (id bigint primary key, `姓名` varchar(40), `总分` varchar(40), `语文` varchar(40), "
                        "`等级` varchar(40), my_class_for_dividing varchar(20) default '0', comm varchar(20) default '0') "
                        "default charset=gbk").arg(kTable));
    // Class 2 holds a pupil without a score (0) and one with an empty cell:
    // neither counts in the statistics, both count in the class size.
    exec(QStringLiteral("insert into `%1` values (1,'甲','300','90','3','初中1年级1班','0'),(2,'乙','280','80','2','初中1年级1班','0'),"
                        "(3,'丙','290','85','1','初中1年级2班','0'),(4,'丁','0','70','1','初中1年级2班','0'),"
                        "(5,'戊','','60','1','初中1年级2班','0')").arg(kTable));
    // Only class 1 has a register row, so only its rows name a tutor (张老师); class 2 shows an empty
    // tutor cell.
    exec(QStringLiteral("insert into `班级表` (Class,ClassTutor,ClassID,GradeID) values ('初中1年级1班','张老师','1','1')"));
  }
  bool build(Report* report) {
    return buildReport(db, prompt, kTable, basis, labels, ticked, QStringLiteral("示范学校"), QDate(2026, 9, 1), report);
  }
  Basis basis{QStringLiteral("总分"), QString(), QStringLiteral("性别"), QStringLiteral("男"), QStringLiteral("女")};
  QStringList labels{QStringLiteral("初中1年级1班"), QStringLiteral("初中1年级2班")};
  QStringList ticked{QStringLiteral("姓名"), QStringLiteral("总分"), QStringLiteral("语文"), QStringLiteral("等级"), kClassField};
  ui::ScriptedPrompt prompt;
};

// Pads to kReportColumns with empty cells, so an expectation lists only its leading cells.
QStringList row(std::initializer_list<const char*> cells) {
  QStringList out;
  for (const char* c : cells) out << QString::fromUtf8(c);
  while (out.size() < kReportColumns) out << QString();
  return out;
}

}  // namespace

TEST(DivisionReportRules, LimitsAndSubjects) {
  EXPECT_EQ(reportLimits(50), (QList<int>{5, 10, 15, 20, 25, 30, 35}));
  EXPECT_EQ(reportLimits(51), (QList<int>{10, 20, 30, 40, 50, 60, 70}));
  EXPECT_EQ(reportLimits(120), (QList<int>{10, 20, 40, 60, 80, 100, 120}));
  EXPECT_EQ(reportLimits(200), (QList<int>{10, 20, 40, 60, 80, 100, 140}));
  EXPECT_EQ(reportLimits(201), (QList<int>{10, 20, 40, 60, 80, 120, 150}));
  // Accepted values lie between 10 and 10000 in size, with -12 counting, so single digits, 10000.5
  // and 12345 are refused along with text.
  for (const char* yes : {"10", "612", "98.5", "10000", "-12"}) EXPECT_TRUE(looksLikeSubject(QString::fromUtf8(yes))) << yes;
  for (const char* no : {"", "0", "9", "10000.5", "12345", "1e5", "abc"}) EXPECT_FALSE(looksLikeSubject(QString::fromUtf8(no))) << no;
}

TEST_F(DivisionReportTest, BlocksPerSubject) {
  Report report;
  ASSERT_TRUE(build(&report));
  // 姓名 holds names and 等级 only the digits 1 to 3, which looksLikeSubject refuses, so neither
  // becomes a subject.
  EXPECT_EQ(report.subjects, (QStringList{QStringLiteral("总分"), QStringLiteral("语文")}));
  // Four heading rows come first, then, for each of the two subjects, a grade row and one row per
  // class.
  ASSERT_EQ(report.rows.size(), 4 + 2 * 3);
  EXPECT_EQ(report.rows[0][0], QStringLiteral("示范学校分班成绩分析表"));
  EXPECT_EQ(report.rows[1][0], QStringLiteral("打印时间：2026年9月1日"));
  EXPECT_EQ(report.rows[3], row({"班级", "学科", "最高分", "最低分", "方  差", "平均分", "段均差", "班主任", "人  数", "前5", "前10", "前15",
                                 "前20", "前25", "前30", "前35"}));
  // Pupils 4 and 5 have no usable 总分, so the grade counts 300, 280 and 290: mean 290, spread
  // sqrt(200 / 3) ≈ 8.16.
  EXPECT_EQ(report.rows[4], row({"", "总分", "300", "280", "8.16", "290"}));  // no 前N sums for the first subject
  // 段均差 is the class average less the grade average (290 − 290 = 0). 人数 counts all class members,
  // and 初中1年级N班 is shown as 七（N）班.
  EXPECT_EQ(report.rows[5], row({"七（1）班", "总分", "300", "280", "10", "290", "0", "张老师", "2", "2", "2", "2", "2", "2", "2", "2"}));
  EXPECT_EQ(report.rows[6], row({"七（2）班", "总分", "290", "290", "0", "290", "0", "", "3", "1", "1", "1", "1", "1", "1", "1"}));
  // Pupils without a 总分 drop out of 语文 as well, though they have 70 and 60, so the grade row
  // covers 90, 85 and 80.
  EXPECT_EQ(report.rows[7], row({"", "语文", "90", "80", "4.08", "85", "", "", "", "3", "3", "3", "3", "3", "3", "3"}));
  EXPECT_EQ(report.rows[8], row({"七（1）班", "语文", "90", "80", "5", "85", "0", "", "2", "2", "2", "2", "2", "2", "2", "2"}));
}

TEST_F(DivisionReportTest, AClassWithoutScoresAndTheRefusals) {
  exec(QStringLiteral("update `%1` set `总分`='0' where id=3").arg(kTable));
  Report report;
  ASSERT_TRUE(build(&report));
  // With no usable score left in class 2, its figures are 0 and 段均差 is 0 − 290; the 前N cells stay
  // empty.
  EXPECT_EQ(report.rows[6], row({"七（2）班", "总分", "0", "0", "0", "0", "-290", "", "3"}));

  const struct {
    std::function<void()> change;
    const char* message;
  } cases[] = {
      {[this] { ticked.clear(); }, "请选择需要统计的科目。"},
      {[this] { ticked = {QStringLiteral("姓名"), QStringLiteral("等级")}; }, "请选择需要统计的科目。"},
      {[this] { exec(QStringLiteral("update `%1` set my_class_for_dividing='平1' where id=5").arg(kTable)); }, "请先修改班级名称，再统计。"},
  };
  // Changes are not undone between cases, so the third case still has no subject ticked and passes
  // only because the class-name check comes before the subject check.
  for (const auto& c : cases) {
    c.change();
    prompt.clear();
    EXPECT_FALSE(build(&report));
    EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(c.message)});
  }
}
