// The student score report: the class's named totals and subjects, scores
// without a trailing ".0" and 0 shown empty, progress as last position minus
// grade position, and sorting by any column (the name as text, the rest as
// numbers).
#include "app/exams/score_report_service.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

class ScoreReportTest : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    // Gives the class's first total column a caption; the report takes its titles from this class
    // row, so 总分 becomes the sixth title.
    exec(QStringLiteral("update 班级表 set Total1='总分' where Class='高中1年级1班'"));
    sheet = make(QStringLiteral("期中"));
    const QString t = db::quoteName(sheet.table);
    // The three numbers are the first three subject scores, and a 0 stands for a score that was
    // never entered.
    candidate(sheet.table, "1", "张三", "高中1年级1班", "001", {85, 90, 0});
    candidate(sheet.table, "2", "李四", "高中1年级1班", "002", {92.5, 70, 60});
    candidate(sheet.table, "3", "王五", "高中1年级1班", "003", {9, 100, 80});
    candidate(sheet.table, "4", "赵六", "高中1年级2班", "004", {70, 70, 70});
    // Class 1's totals are the sum of the three subjects: 85+90+0=175, 92.5+70+60=222.5 and
    // 9+100+80=189, the totals the expected rows show.
    exec(QStringLiteral("update %1 set GradeID=1,ClassID=1,TypeOfClass='理本',Total1=Subject1+Subject2+Subject3 where class='高中1年级1班'").arg(t));
    // Class 2 gets another class type and a fixed total, so the whole-sheet report mixes two
    // classes.
    exec(QStringLiteral("update %1 set GradeID=1,ClassID=2,TypeOfClass='文本',Total1=210 where class='高中1年级2班'").arg(t));
    // Positions as ranking leaves them; 李四 was never placed before.
    exec(QStringLiteral("update %1 set ClassPlace=2,GradePlace=2,LastPlace=5 where name='张三'").arg(t));
    exec(QStringLiteral("update %1 set ClassPlace=1,GradePlace=1,LastPlace=NULL where name='李四'").arg(t));
    // A grade position below the last one gives negative progress: 4 - 10 = -6.
    exec(QStringLiteral("update %1 set ClassPlace=3,GradePlace=10,LastPlace=4 where name='王五'").arg(t));
    exec(QStringLiteral("update %1 set ClassPlace=1,GradePlace=1,LastPlace=1 where name='赵六'").arg(t));
  }
  SheetRow sheet;
};

TEST_F(ScoreReportTest, ClassReportShowsNamedColumnsScoresAndProgress) {
  const auto report = readScoreReport(db, sheet.table, QStringLiteral("高中1年级1班"));
  ASSERT_TRUE(report.has_value());
  // Ten columns: grade, class, name, the two positions, the total, the three subjects this class
  // names, and progress.
  EXPECT_EQ(report->titles(), (QStringList{"段号", "班号", "姓名", "班序", "段序", "总分", "语文", "数学", "英语", "进退"}));
  QStringList rows;
  // Each row is joined with '|', so an empty cell shows as two adjacent bars.
  for (const QStringList& r : report->rows) rows << r.join('|');
  // The rows come in class position order 1, 2, 3, not in insertion order.
  EXPECT_EQ(rows, (QStringList{
                      "1|1|李四|1|1|222.5|92.5|70|60|-1",  // no last position: minus the position
                      "1|1|张三|2|2|175|85|90||3",         // 0 shown empty; moved up 3
                      "1|1|王五|3|10|189|9|100|80|-6",
                  }));
}

TEST_F(ScoreReportTest, WholeSheetTakesTheFirstClassesNamesAndEveryCandidate) {
  const auto report = readScoreReport(db, sheet.table, QString());
  ASSERT_TRUE(report.has_value());
  // Index 5 is the total column; its caption comes from the first class's row.
  EXPECT_EQ(report->titles()[5], QStringLiteral("总分"));
  ASSERT_EQ(report->rows.size(), 4);
  // Class 2's only candidate comes after the three rows of class 1.
  EXPECT_EQ(report->rows.last()[2], QStringLiteral("赵六"));
  EXPECT_EQ(*reportClasses(db, sheet.table), (QStringList{"高中1年级1班", "高中1年级2班"}));
}

TEST_F(ScoreReportTest, SortsNumbersAsNumbersAndNamesInGbkOrder) {
  const auto report = readScoreReport(db, sheet.table, QStringLiteral("高中1年级1班"));
  ASSERT_TRUE(report.has_value());
  struct Case {
    int column;
    bool descending;
    QStringList names;
  } cases[] = {
      {6, false, {"王五", "张三", "李四"}},  // 语文 9 < 85 < 92.5 (as text "9" would come last)
      {6, true, {"李四", "张三", "王五"}},
      {4, true, {"王五", "张三", "李四"}},   // 段序 10 above 2
      {8, false, {"张三", "李四", "王五"}},  // the empty score lowest
      {9, true, {"张三", "李四", "王五"}},   // 进退 3, -1, -6
      {kReportNameColumn, false, {"李四", "王五", "张三"}},  // li, wang, zhang
      {kReportNameColumn, true, {"张三", "王五", "李四"}},
  };
  for (const Case& c : cases) {
    // Each case sorts its own copy, so one case's result never becomes the next case's starting
    // order.
    QVector<QStringList> rows = report->rows;
    sortReportRows(rows, c.column, c.descending);
    QStringList names;
    for (const QStringList& r : rows) names << r[kReportNameColumn];
    EXPECT_EQ(names, c.names) << "column " << c.column << (c.descending ? " descending" : " ascending");
  }
}

TEST_F(ScoreReportTest, ScoresAsTheReportShowsThem) {
  EXPECT_EQ(reportScore(QStringLiteral("85.0")), QStringLiteral("85"));
  EXPECT_EQ(reportScore(QStringLiteral("85.5")), QStringLiteral("85.5"));
  // A zero score prints as empty, like the blank cell in the class report.
  EXPECT_EQ(reportScore(QStringLiteral("0.0")), QString());
  EXPECT_EQ(reportScore(QString()), QString());
  // The message puts the sheet's display name inside angle brackets.
  EXPECT_EQ(reportReadFailure(QStringLiteral("2601期中")), QStringLiteral("读取<2601期中>登分表数据失败！"));
}

TEST_F(ScoreReportTest, UnreadableSheetIsAFailure) {
  // With the table gone the read fails and returns no report, not an empty one.
  exec(QStringLiteral("drop table %1").arg(db::quoteName(sheet.table)));
  EXPECT_FALSE(readScoreReport(db, sheet.table, QStringLiteral("高中1年级1班")).has_value());
}

}  // namespace
}  // namespace sa::exams
