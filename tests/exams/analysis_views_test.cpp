// The two analysis views read a sheet's analysis table: per grade, subject
// (or total) and category a heading, then the category's classes of that
// grade with an average above 0 in class-number order, with the distance to
// the category's average and the teacher or class tutor.
#include <QTemporaryDir>

#include "app/exams/analysis_charts.h"
#include "app/exams/analysis_views_service.h"
#include "common/ini_file.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

// Fills an analysis table for the sheet 期中 with class rows for grades 1 and 2 and category rows,
// so each test can read both views from the same data.
class AnalysisViewsTest : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    // Registers class 10 of grade 1 and class 1 of grade 2 under 理本, so the class rows inserted
    // below for them have a class record.
    school.addClass(QStringLiteral("高中1年级10班"), QStringLiteral("1"), QStringLiteral("10"), {}, QStringLiteral("理本"));
    school.addClass(QStringLiteral("高中2年级1班"), QStringLiteral("2"), QStringLiteral("1"), {}, QStringLiteral("理本"));
    // Junior and senior class 1 of grade 1 share their numbers: only the
    // name tells whose tutor is whose.
    exec(QStringLiteral("update 班级表 set ClassTutor='初中班主任' where Class='初中1年级1班'"));
    exec(QStringLiteral("update 班级表 set ClassTutor='高中班主任' where Class='高中1年级1班'"));
    sheet = make(QStringLiteral("期中"));
    analysis = QStringLiteral("analysis_") + sheet.table;
    // The copy takes its columns from 分析报表1, so row() can fill any of them by name; the views look
    // for it under this name, as the missing-table test shows by dropping it.
    exec(QStringLiteral("create table %1 like 分析报表1").arg(db::quoteName(analysis)));
    // Class rows in the order the analysis writes them, category rows after.
    row({{"class", "高中1年级1班"}, {"ClassID", "1"}, {"GradeID", "1"}, {"TypeOfClass", "理本"}, {"Subject1", "语文"},
         {"Subject2", "数学"}, {"SubjectT1", "张老师"}, {"Avg1", "80"}, {"Avg2", "0"}, {"ExcellenceRate1", "50"},
         {"PassRate1", "100"}, {"Top1", "95.5"}, {"SNumber1", "2"}, {"90percent1", "1"}, {"80percent1", "1"},
         {"70percent1", "2"}, {"60percent1", "2"}, {"50percent1", "2"}, {"40percent1", "2"}, {"under40percent1", "0"},
         {"Total1", "总分"}, {"TotalAvg1", "250"}, {"TotalNinety1", "1"}, {"TotalEighty1", "2"}, {"TotalSeventy1", "3"},
         {"TotalSixty1", "4"}, {"TotalFifty1", "5"}, {"TotalForty1", "6"}, {"TotalThirty1", "7"}});
    // Class 2 is the only 文本 class and has no teacher, so it gets its own heading and an empty
    // person field.
    row({{"class", "高中1年级2班"}, {"ClassID", "2"}, {"GradeID", "1"}, {"TypeOfClass", "文本"}, {"Subject1", "语文"},
         {"Avg1", "65"}, {"Total1", "总分"}, {"TotalAvg1", "230"}});
    // Class 10 has a 数学 average of 60.5 and a TotalAvg1 of 0, so it shows in the 数学 subject view
    // but is left out of the total view.
    row({{"class", "高中1年级10班"}, {"ClassID", "10"}, {"GradeID", "1"}, {"TypeOfClass", "理本"}, {"Subject1", "语文"},
         {"Subject2", "数学"}, {"Avg1", "70"}, {"Avg2", "60.5"}, {"90percent1", "0"}, {"80percent1", "1"},
         {"70percent1", "3"}, {"60percent1", "4"}, {"50percent1", "4"}, {"40percent1", "5"}, {"under40percent1", "1"},
         {"Total1", "总分"}, {"TotalAvg1", "0"}});
    // Grade 2 reuses class number 1, so the views must keep it under its own grade rather than
    // next to grade 1's class 1.
    row({{"class", "高中2年级1班"}, {"ClassID", "1"}, {"GradeID", "2"}, {"TypeOfClass", "理本"}, {"Subject1", "语文"}, {"Avg1", "90"}});
    // Category rows carry the averages the differences are taken from: grade 1 理本 语文 is 75, so
    // class 1 at 80 shows 5.00 and class 10 at 70 shows -5.00.
    row({{"class", "理本"}, {"GradeID", "1"}, {"Avg1", "75"}, {"Avg2", "60.5"}, {"TotalAvg1", "250"}});
    row({{"class", "文本"}, {"GradeID", "1"}, {"Avg1", "65"}, {"TotalAvg1", "230"}});
    row({{"class", "理本"}, {"GradeID", "2"}, {"Avg1", "90"}});
  }
  // Builds one insert from column/value pairs, quoting names with db::quoteName and values with
  // db.quoted; any column not named keeps the table's default.
  void row(std::initializer_list<std::pair<const char*, const char*>> values) {
    QStringList columns, quoted;
    for (const auto& [c, v] : values) {
      columns << db::quoteName(QString::fromUtf8(c));
      quoted << db.quoted(QString::fromUtf8(v));
    }
    exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(db::quoteName(analysis), columns.join(','), quoted.join(',')));
  }
  // "#category|item" for a heading, else "class|item|average|difference|person".
  static QStringList summary(const QVector<AnalysisLine>& lines) {
    QStringList out;
    for (const AnalysisLine& l : lines)
      out << (l.heading ? QStringLiteral("#%1|%2").arg(l.category, l.item)
                        : QStringList{l.shownClass, l.item, l.average, l.difference, l.person}.join('|'));
    return out;
  }
  SheetRow sheet;
  QString analysis;
};

// The expected order is per grade, then per subject, then per category. Class 10 follows class 1
// because class numbers compare as numbers. Class 1 has no 数学 line because its Avg2 is 0.
TEST_F(AnalysisViewsTest, SubjectViewKeepsEachGradeToItsOwnClassesInNumericOrder) {
  const auto lines = subjectAnalysis(db, sheet.table, 2);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(summary(*lines), (QStringList{
                                 "#理本|语文", "一(1)|语文|80|5.00|张老师", "一(10)|语文|70|-5.00|",  // 10 after 1
                                 "#文本|语文", "一(2)|语文|65|0.00|",
                                 "#理本|数学", "一(10)|数学|60.5|0.00|",  // class 1 wrote no paper
                                 "#理本|语文", "二(1)|语文|90|0.00|",     // grade 2 apart
                             }));
  // The first class line, spread over the subject view's columns: class, ClassID, GradeID, shown
  // class, subject, excellence and pass rates, average, difference, teacher, top score, count,
  // then the seven band counts.
  const AnalysisLine& first = (*lines)[1];
  EXPECT_EQ(first.texts(), (QStringList{"高中1年级1班", "1", "1", "一(1)", "语文", "50", "100", "80", "5.00", "张老师", "95.5", "2",
                                        "1", "1", "2", "2", "2", "2", "0"}));
  // Heading lines and class lines both give exactly one text per view column.
  EXPECT_EQ(subjectViewColumns().size(), first.texts().size());
  EXPECT_EQ((*lines)[0].texts().size(), subjectViewColumns().size());
}

// Only classes with a TotalAvg1 above 0 appear. The tutor is matched by full class name, so
// 高中1年级1班 gets 高中班主任 and not the junior class's tutor with the same numbers.
TEST_F(AnalysisViewsTest, TotalViewTakesTheTutorOfTheClassByItsName) {
  const auto lines = totalAnalysis(db, sheet.table);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(summary(*lines), (QStringList{"#理本|总分", "一(1)|总分|250|0.00|高中班主任", "#文本|总分", "一(2)|总分|230|0.00|"}));
  // The bands are TotalNinety1 through TotalThirty1, in that order.
  EXPECT_EQ((*lines)[1].bands, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
}

// With the analysis table dropped, both views return no value at all rather than an empty list.
TEST_F(AnalysisViewsTest, MissingAnalysisTableIsAFailureNotAnEmptyView) {
  exec(QStringLiteral("drop table %1").arg(db::quoteName(analysis)));
  EXPECT_FALSE(subjectAnalysis(db, sheet.table, 2).has_value());
  EXPECT_FALSE(totalAnalysis(db, sheet.table).has_value());
}

// One chart item per grade and subject. Grade 1 语文 covers both 理本 and 文本, so that item's figures
// hold three classes.
TEST_F(AnalysisViewsTest, ChartsDrawTheClassesAndTheGradesDistribution) {
  const auto lines = subjectAnalysis(db, sheet.table, 2);
  ASSERT_TRUE(lines.has_value());
  const QVector<ChartItem> items = chartItems(*lines);
  QStringList captions;
  for (const ChartItem& i : items) captions << i.caption();
  EXPECT_EQ(captions, (QStringList{"一年级 语文", "一年级 数学", "二年级 语文"}));
  const QVector<ClassFigures> figures = classFigures(*lines, items[0]);
  ASSERT_EQ(figures.size(), 3);
  EXPECT_EQ(figures[1].shownClass, QStringLiteral("一(10)"));
  // The pass figure comes from PassRate1 of class 1.
  EXPECT_DOUBLE_EQ(figures[0].pass, 100);
  // Cumulative counts (reaching 90 %, 80 % ..) become bands: class 1 has
  // 1,1,2,2,2,2 and 0 below 40 %; class 10 has 0,1,3,4,4,5 and 1.
  EXPECT_EQ(distribution(*lines, items[0]), (QVector<int>{1, 1, 3, 1, 0, 1, 1}));
}

// The ini file does not exist in the new temporary directory, so readBands first yields the
// default bands 10 to 200. Writing key one=15 in 分数段 changes only the first band.
TEST(AnalysisViewColumns, BandHeadingsFollowTheSettings) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("config.ini"));
  // Column 12 onward holds the band headings, after the twelve fixed columns checked below.
  EXPECT_EQ(totalViewColumns(readBands(ini)).mid(12),
            (QStringList{"前10", "前20", "前50", "前80", "前100", "前150", "前200"}));
  IniFile(ini).write(QStringLiteral("分数段"), QStringLiteral("one"), QStringLiteral("15"));
  const QStringList columns = totalViewColumns(readBands(ini));
  EXPECT_EQ(columns.mid(0, 12), (QStringList{"代号", "段号", "班号", "班级", "总分", "优秀率", "合格率", "平均分", "段均差",
                                             "班主任", "最高分", "人数"}));
  EXPECT_EQ(columns[12], QStringLiteral("前15"));
  // The subject view shares the first four columns with the total view, then has seven fixed
  // columns and seven percentage bands.
  EXPECT_EQ(subjectViewColumns().mid(4), (QStringList{"学科", "优秀率", "合格率", "平均分", "段均差", "教师", "最高分", "人数",
                                                     "≥90%", "≥80%", "≥70%", "≥60%", "≥50%", "≥40%", "＜40%"}));
}

// Shows the class average minus the category average with two decimals. 78.333333 - 75 shows 3.33.
// 74.996 - 75 = -0.004 shows as 0.00 with no sign. The exact half -9.875 shows as -9.88.
TEST(AnalysisViewColumns, AverageDifferenceIsRoundedToTwoDecimals) {
  struct Case {
    double cls, category;
    const char* shown;
  } cases[] = {{80, 75, "5.00"}, {70, 75, "-5.00"}, {78.333333, 75, "3.33"}, {75.006, 75, "0.01"}, {74.996, 75, "0.00"},
               {60.125, 70, "-9.88"}};
  for (const Case& c : cases) EXPECT_EQ(averageDifference(c.cls, c.category), QString::fromUtf8(c.shown)) << c.cls;
}

}  // namespace
}  // namespace sa::exams
