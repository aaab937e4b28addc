// The class averages of the term scores in 学籍表: the scores above 0 only,
// to 2 decimals, per class and subject slot, the same as one statement per
// class and slot would give.
#include "app/exams/class_average_service.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

class ClassAverageTest : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    // Sets different fourth subjects for the two senior classes, which is why the fourth column
    // header is expected to join both names as "物理/历史".
    exec(QStringLiteral("update 班级表 set Subject4='物理' where Class='高中1年级1班'"));
    exec(QStringLiteral("update 班级表 set Subject4='历史' where Class='高中1年级2班'"));
    pupil("高中1年级1班", "甲", {{"MidTerm1", "80"}, {"MidTerm2", "70"}, {"TermEnd1", "60"}, {"MidTerm4", "90"}});
    // The zeros here and for 丙 are left out of the averages. MidTerm1 of class 1 is (80+90)/2 =
    // 85.00, and MidTerm4 is 90.00, not 45.
    pupil("高中1年级1班", "乙", {{"MidTerm1", "90"}, {"MidTerm2", "71"}, {"MidTerm4", "0"}});
    pupil("高中1年级1班", "丙", {{"MidTerm1", "0"}, {"MidTerm2", "71"}});  // absent from 语文
    pupil("高中1年级2班", "丁", {{"MidTerm1", "65.5"}, {"Other1", "88"}});
  }
  // Each pupil gets a fresh code counting up from 101, and every listed column is stored under its
  // own name.
  void pupil(const char* cls, const char* name, std::initializer_list<std::pair<const char*, const char*>> scores) {
    test::PupilRow p(QString::fromUtf8(cls), QString::fromUtf8(name), QStringLiteral("男"), QString::number(++code));
    for (const auto& [c, v] : scores) p.more.insert(QString::fromUtf8(c), QString::fromUtf8(v));
    school.addPupil(QStringLiteral("学籍表"), p);
  }
  int code = 100;
};

TEST_F(ClassAverageTest, AveragesTheScoresAboveZeroPerClassAndSlot) {
  const auto averages = readClassAverages(db, Term::Mid, 4);
  ASSERT_TRUE(averages.has_value());
  // Only four slots were asked for, so there are five columns, with the class name first.
  EXPECT_EQ(averages->columns, (QStringList{"班级", "语文", "数学", "英语", "物理/历史"}));
  QStringList rows;
  for (const auto& r : averages->rows) rows << r.className + '|' + r.averages.join('|');
  // A slot with no score above zero gives an empty field, so the junior class, which has no
  // pupils, is all empty. MidTerm2 of class 1 is (70+71+71)/3 = 70.666…, which rounds to 70.67.
  EXPECT_EQ(rows, (QStringList{
                      "初中1年级1班||||",
                      "高中1年级1班|85.00|70.67||90.00",
                      "高中1年级2班|65.50|||",
                  }));
  const auto end = readClassAverages(db, Term::End, 1);
  ASSERT_TRUE(end.has_value());
  // Rows are read by position: row 1 is 高中1年级1班, where only 甲 has a TermEnd1 score.
  EXPECT_EQ(end->rows[1].averages, QStringList{QStringLiteral("60.00")});
  EXPECT_EQ(readClassAverages(db, Term::Other, 1)->rows[2].averages, QStringList{QStringLiteral("88.00")});
}

TEST_F(ClassAverageTest, GroupedReadEqualsOneStatementPerClassAndSlot) {
  const auto averages = readClassAverages(db, Term::Mid, 4);
  ASSERT_TRUE(averages.has_value());
  for (const auto& r : averages->rows)
    for (int n = 1; n <= 4; ++n) {
      // One plain statement per class and slot, rounded the same way, is the reference the grouped
      // read has to match.
      const QString one = scalar(QStringLiteral("SELECT Avg(MidTerm%1) AS Average FROM 学籍表 WHERE class='%2' and  MidTerm%1>0;")
                                     .arg(n)
                                     .arg(db.esc(r.className)));
      EXPECT_EQ(r.averages[n - 1], roundedAverage(one)) << r.className.toStdString() << " slot " << n;
    }
}

TEST(ClassAverageTexts, CaptionsAndRounding) {
  EXPECT_EQ(classAverageCaption(Term::Mid), QStringLiteral("期中考试各班级各科平均成绩表"));
  EXPECT_EQ(classAverageCaption(Term::End), QStringLiteral("期末考试各班级各科平均成绩表"));
  EXPECT_EQ(classAverageCaption(Term::Other, QStringLiteral("月考")), QStringLiteral("月考考试各班级各科平均成绩表"));
  EXPECT_EQ(classAverageHint(), QStringLiteral("  提示：用鼠标双击选择项可查看该班级的详细成绩情况。"));
  EXPECT_EQ(roundedAverage(QStringLiteral("70.6667")), QStringLiteral("70.67"));
  EXPECT_EQ(roundedAverage(QStringLiteral("85")), QStringLiteral("85.00"));
  // Empty input stays empty rather than becoming 0.00, matching a slot without scores.
  EXPECT_EQ(roundedAverage(QString()), QString());
}

}  // namespace
}  // namespace sa::exams
