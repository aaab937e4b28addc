// The analysis table of a sheet: every statistic of a small sheet worked out
// by hand, the thresholds at their boundaries (the percentage bands exact,
// excellence and pass cut to whole marks), absent candidates, full marks
// found by the exact category, grades kept apart, the best-K counts in the
// ranking's order, the freshness test, the checks before the views read it,
// a failing build that leaves the old table and the flag alone, and two
// analyses of one sheet at once.
#include <QTemporaryDir>
#include <thread>

#include "app/exams/analysis_service.h"
#include "app/exams/analysis_settings.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

class Analysis : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.appDir = dir.path();
    state.subjectCount = 10;
    school.addClass(QStringLiteral("初中1年级2班"), QStringLiteral("1"), QStringLiteral("2"));
    school.addClass(QStringLiteral("初中2年级1班"), QStringLiteral("2"), QStringLiteral("1"));
    exec(QStringLiteral("update 班级表 set Total1='总分'"));
    sheet = make(QStringLiteral("期中"));
  }
  // A candidate with its class's grade, class number and category.
  void add(const QString& cls, const QList<double>& scores) {
    ++serial;
    candidate(sheet.table, QString::number(serial), QStringLiteral("学生%1").arg(serial), cls, QString::number(1000 + serial), scores);
  }
  // Totals as the rule 语数英 gives them, group data from 班级表, marked ranked.
  void finish() {
    exec(QStringLiteral("update %1 t join 班级表 b on b.Class=t.class set t.GradeID=b.GradeID,t.ClassID=b.ClassID,"
                        "t.TypeOfClass=b.TypeOfClass,t.Total1=t.Subject1+t.Subject2+t.Subject3")
             .arg(db::quoteName(sheet.table)));
    exec(QStringLiteral("update 登分表记录 set Sequenced='1',Analyzed='0' where TableEnglishName='%1'").arg(sheet.table));
  }
  void marks(const QString& category, const QStringList& subjects, const QString& total = {}) {
    QStringList cols{QStringLiteral("TypeOfClass"), QStringLiteral("TestName"), QStringLiteral("Total1")};
    QStringList vals{db.quoted(category), db.quoted(sheet.table), db.quoted(total)};
    for (int i = 0; i < subjects.size(); ++i) {
      cols << QStringLiteral("Subject%1").arg(i + 1);
      vals << db.quoted(subjects[i]);
    }
    exec(QStringLiteral("insert into 最高分记录 (%1) values (%2)").arg(cols.join(QLatin1Char(',')), vals.join(QLatin1Char(','))));
  }
  void bands(const std::array<int, kBandCount>& k, const QString& excellence = QStringLiteral("85")) {
    AnalysisSettings s;
    s.bands = k;
    s.excellence = excellence;
    ASSERT_TRUE(writeAnalysisSettings(state.configIniPath(), s));
  }
  bool build() { return buildAnalysis(state, prompt, sheet, [this](const QString& t) { progress << t; }); }
  QString analysis() const { return analysisTableName(sheet.table); }
  // Statistics of slot n (or total n) of a row, rates and averages to 4 places.
  QString stats(const QString& row, const QString& grade, int n, bool total = false) {
    QStringList columns;
    for (const char* stem : {"ExcellenceRate", "PassRate", "Avg", "Top", "SNumber", "90percent", "80percent", "70percent",
                             "60percent", "50percent", "40percent", "under40percent"}) {
      const QString c = db::quoteName((total ? QStringLiteral("Total") : QString()) + QString::fromUtf8(stem) + QString::number(n));
      columns << (columns.size() < 3 ? QStringLiteral("round(%1,4)").arg(c) : c);
    }
    return scalar(QStringLiteral("select concat_ws(' ',%1) from %2 where class='%3' and GradeID='%4'")
                      .arg(columns.join(QLatin1Char(',')), db::quoteName(analysis()), row, grade));
  }
  QString bestK(const QString& cls) {
    return scalar(QStringLiteral("select concat_ws(' ',TotalNinety1,TotalEighty1,TotalSeventy1,TotalSixty1,TotalFifty1,TotalForty1,"
                                 "TotalThirty1) from %1 where class='%2'")
                      .arg(db::quoteName(analysis()), cls));
  }
  QString analyzed() { return scalar(QStringLiteral("select Analyzed from 登分表记录 where TableEnglishName='%1'").arg(sheet.table)); }

  QTemporaryDir dir;
  core::AppState state;
  exams::SheetRow sheet;
  QStringList progress;
  int serial = 0;
};

TEST_F(Analysis, EveryStatisticOfASmallSheetAsWorkedOutByHand) {
  const QString cls = QStringLiteral("高中1年级1班");
  add(cls, {100, 90, 97});
  add(cls, {85, 89.5, 96.5});
  add(cls, {60, 0, 69});
  add(cls, {59.5, 150, 0});
  add(cls, {0, 0, 0});  // absent: counts nowhere
  finish();
  // 115 at 85 % is 97.75, cut to 97: a 97 is excellent; 60 % of 100 is 60.
  marks(QStringLiteral("理本"), {QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("115")}, QStringLiteral("365"));
  bands({1, 2, 3, 4, 5, 6, 7});
  ASSERT_TRUE(build()) << prompt.last().text.toStdString();

  // excellent% passed% average top n ≥90% ≥80% ≥70% ≥60% ≥50% ≥40% <40%
  const struct {
    int slot;
    bool total;
    const char* expected;
  } cases[] = {
      {1, false, "50.0000 75.0000 76.1250 100.0 4 1 2 2 3 4 4 0"},
      {2, false, "33.3333 66.6667 109.8333 150.0 3 1 1 1 2 3 3 0"},
      {3, false, "33.3333 100.0000 87.5000 97.0 3 0 2 2 3 3 3 0"},
      {4, false, "0.0000 0.0000 0.0000 0.0 0 0 0 0 0 0 0 0"},  // no paper: SNumber 0, rates 0
      {1, true, "0.0000 50.0000 224.1250 287.0 4 0 0 2 2 3 3 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(stats(cls, QStringLiteral("1"), c.slot, c.total), QString::fromUtf8(c.expected));
    // The category row of the grade is over the same candidates.
    EXPECT_EQ(stats(QStringLiteral("理本"), QStringLiteral("1"), c.slot, c.total), QString::fromUtf8(c.expected));
  }
  // The best 1, 2, 3 ... of the category; the absent candidate is never among them.
  EXPECT_EQ(bestK(cls), QStringLiteral("1 2 3 4 4 4 4"));
  EXPECT_EQ(rows(analysis(), QStringLiteral("class,ClassID,GradeID,TypeOfClass,Subject1,Total1,coalesce(TotalNinety1,'-'),"
                                            "coalesce(Ninety1,'-'),coalesce(Total2,'')")),
            (QStringList{QStringLiteral("高中1年级1班|1|1|理本|语文|总分|1|0|"), QStringLiteral("理本||1||||-|-|")}));
  EXPECT_EQ(scalar(QStringLiteral("select coalesce(TotalSNumber2,'NULL') from %1 where ID=1").arg(db::quoteName(analysis()))),
            QStringLiteral("NULL"));
  EXPECT_EQ(analyzed(), QStringLiteral("1"));
  EXPECT_TRUE(progress.contains(QStringLiteral("正在计算高中1年级1班的优秀人数，请稍候......")));
  EXPECT_EQ(progress.first(), QStringLiteral("正在计算各项数据，请稍等......"));
  // The key survives, unlike a table made by CREATE ... SELECT.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.STATISTICS where TABLE_SCHEMA=database() and "
                                  "TABLE_NAME='%1' and INDEX_NAME='PRIMARY'").arg(analysis())),
            QStringLiteral("1"));
}

TEST_F(Analysis, PercentageBandsUseExactThresholdsWhileExcellenceAndPassAreCut) {
  // Full marks whose shares are not whole: each candidate sits on a band's
  // threshold or 0.5 below it, in all three subjects at once; the last one
  // sits on the cut excellence threshold (29.75 → 29, 46.75 → 46, 97.75 → 97).
  const QString cls = QStringLiteral("高中1年级1班");
  const double full[3] = {35, 55, 115};
  for (int share : {90, 80, 70, 60, 50, 40})
    for (double below : {0.0, 0.5}) {
      QList<double> scores;
      for (double f : full) scores << f * share / 100 - below;  // halves and wholes: exact in binary
      add(cls, scores);
    }
  add(cls, {29, 46, 97});
  finish();
  marks(QStringLiteral("理本"), {QStringLiteral("35"), QStringLiteral("55"), QStringLiteral("115")});
  ASSERT_TRUE(build()) << prompt.last().text.toStdString();
  // excellent% passed% average top n ≥90% ≥80% ≥70% ≥60% ≥50% ≥40% <40%:
  // one on each threshold counts, the one 0.5 below it does not; 3 of 13
  // excellent (90 %, 90 % − 0.5 and the cut threshold), 8 of 13 passed.
  const struct {
    int slot;
    const char* expected;
  } cases[] = {
      {1, "23.0769 61.5385 23.0000 31.5 13 1 4 6 8 10 12 1"},
      {2, "23.0769 61.5385 36.3077 49.5 13 1 4 6 8 10 12 1"},
      {3, "23.0769 61.5385 76.2308 103.5 13 1 4 6 8 10 12 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(stats(cls, QStringLiteral("1"), c.slot), QString::fromUtf8(c.expected));
    EXPECT_EQ(stats(QStringLiteral("理本"), QStringLiteral("1"), c.slot), QString::fromUtf8(c.expected));
  }
}

TEST_F(Analysis, FullMarksOfTheExactCategoryAndNoneMissingCountsAbsentees) {
  // 高中2年级1班's name lies inside 高中2年级11班's: each still gets its own marks.
  school.addClass(QStringLiteral("高中2年级1班"), QStringLiteral("2"), QStringLiteral("1"), {}, QStringLiteral("甲"));
  school.addClass(QStringLiteral("高中2年级11班"), QStringLiteral("2"), QStringLiteral("11"), {}, QStringLiteral("乙"));
  add(QStringLiteral("高中2年级1班"), {90, 50});
  add(QStringLiteral("高中2年级1班"), {0, 0});
  add(QStringLiteral("高中2年级11班"), {90, 50});
  finish();
  exec(QStringLiteral("insert into 最高分记录 (TypeOfClass,TestName,Subject1,Class) values ('甲','%1','100','|高中2年级1班'),"
                      "('乙','%1','200','|高中2年级11班')").arg(sheet.table));
  ASSERT_TRUE(build()) << prompt.last().text.toStdString();
  EXPECT_EQ(stats(QStringLiteral("高中2年级1班"), QStringLiteral("2"), 1), QStringLiteral("100.0000 100.0000 90.0000 90.0 1 1 1 1 1 1 1 0"));
  EXPECT_EQ(stats(QStringLiteral("高中2年级11班"), QStringLiteral("2"), 1), QStringLiteral("0.0000 0.0000 90.0000 90.0 1 0 0 0 0 0 1 0"));
  // No full mark for slot 2: thresholds 0, yet the absent candidate counts neither as excellent nor passed.
  EXPECT_EQ(stats(QStringLiteral("高中2年级1班"), QStringLiteral("2"), 2), QStringLiteral("100.0000 100.0000 50.0000 50.0 1 1 1 1 1 1 1 0"));
}

TEST_F(Analysis, GradesStayApartAndBestKFollowsTheRankingOrder) {
  // Grade 1 无分类: equal totals; 1班's first candidate wins on Subject1, the
  // full tie in 2班 goes by ID. Grade 2 has its own best.
  add(QStringLiteral("初中1年级1班"), {100, 50, 50});
  add(QStringLiteral("初中1年级2班"), {50, 100, 50});
  add(QStringLiteral("初中1年级2班"), {40, 40, 40});
  add(QStringLiteral("初中1年级1班"), {40, 40, 40});
  add(QStringLiteral("初中2年级1班"), {10, 10, 10});
  finish();
  marks(QStringLiteral("无分类"), {QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")}, QStringLiteral("300"));
  bands({1, 2, 3, 4, 5, 6, 7});
  ASSERT_TRUE(build()) << prompt.last().text.toStdString();
  EXPECT_EQ(bestK(QStringLiteral("初中1年级1班")), QStringLiteral("1 1 1 2 2 2 2"));
  EXPECT_EQ(bestK(QStringLiteral("初中1年级2班")), QStringLiteral("0 1 2 2 2 2 2"));
  EXPECT_EQ(bestK(QStringLiteral("初中2年级1班")), QStringLiteral("1 1 1 1 1 1 1"));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(class,GradeID,':',TotalSNumber1,':',TotalTop1) order by ID) from %1 "
                                  "where TypeOfClass=''").arg(db::quoteName(analysis()))),
            QStringLiteral("无分类1:4:200.0,无分类2:1:30.0"));
  // Classes in grade and class order, then the category rows.
  EXPECT_EQ(rows(analysis(), QStringLiteral("class")),
            (QStringList{QStringLiteral("初中1年级1班"), QStringLiteral("初中1年级2班"), QStringLiteral("初中2年级1班"),
                         QStringLiteral("无分类"), QStringLiteral("无分类")}));

  // With the default K1 = 10, a category of 8 candidates counts whole in every band.
  exec(QStringLiteral("delete from %1").arg(db::quoteName(sheet.table)));
  for (int i = 0; i < 8; ++i) add(QStringLiteral("初中1年级1班"), {double(50 + i), 60, 70});
  finish();
  bands({10, 20, 50, 80, 100, 150, 200});
  ASSERT_TRUE(build());
  EXPECT_EQ(bestK(QStringLiteral("初中1年级1班")), QStringLiteral("8 8 8 8 8 8 8"));
}

TEST_F(Analysis, FreshnessAndWhatTheViewsCheckFirst) {
  add(QStringLiteral("高中1年级1班"), {80, 70, 60});
  finish();
  EXPECT_FALSE(analysisIsCurrent(db, sheet));  // no analysis table yet: no failure shown, not current

  // Full marks missing for the category: the question, then the answer decides.
  prompt.answer(false).answer(true);
  EXPECT_EQ(prepareAnalysis(state, prompt, sheet), AnalysisReady::NotReady);
  EXPECT_EQ(prepareAnalysis(state, prompt, sheet), AnalysisReady::OpenFullMarks);
  EXPECT_EQ(prompt.last().text, QStringLiteral("至少有一个分类没有设置学科最高分。\r\n是否进行设置？"));
  marks(QStringLiteral("理本"), {QStringLiteral("100")});

  exec(QStringLiteral("update 登分表记录 set Sequenced='0' where TableEnglishName='%1'").arg(sheet.table));
  prompt.clear();
  EXPECT_EQ(prepareAnalysis(state, prompt, sheet), AnalysisReady::NotReady);
  EXPECT_EQ(prompt.last().text, QStringLiteral("该登分表没有排序，请先排序。"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示："));

  exec(QStringLiteral("update 登分表记录 set Sequenced='1' where TableEnglishName='%1'").arg(sheet.table));
  EXPECT_EQ(prepareAnalysis(state, prompt, sheet), AnalysisReady::Ready);
  // One class and one category: two rows, whatever counts happen to be equal.
  EXPECT_TRUE(analysisIsCurrent(db, sheet));
  // Current: read as it is, not built again.
  exec(QStringLiteral("update %1 set Avg1=1 where ID=1").arg(db::quoteName(analysis())));
  EXPECT_EQ(prepareAnalysis(state, prompt, sheet), AnalysisReady::Ready);
  EXPECT_EQ(scalar(QStringLiteral("select Avg1 from %1 where ID=1").arg(db::quoteName(analysis()))), QStringLiteral("1"));

  // A new class in the sheet, or the flag reset, makes it stale.
  add(QStringLiteral("高中1年级2班"), {80, 70, 60});
  EXPECT_FALSE(analysisIsCurrent(db, sheet));
  finish();
  EXPECT_FALSE(analysisIsCurrent(db, sheet));
  marks(QStringLiteral("文本"), {QStringLiteral("100")});
  EXPECT_EQ(prepareAnalysis(state, prompt, sheet), AnalysisReady::Ready);
  EXPECT_TRUE(analysisIsCurrent(db, sheet));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(db::quoteName(analysis()))), QStringLiteral("4"));
}

TEST_F(Analysis, AFailedBuildLeavesTheOldTableAndTheFlag) {
  add(QStringLiteral("高中1年级1班"), {80, 70, 60});
  finish();
  marks(QStringLiteral("理本"), {QStringLiteral("100")});
  ASSERT_TRUE(build());
  const QStringList old = rows(analysis(), QStringLiteral("class,SNumber1"));
  add(QStringLiteral("高中1年级1班"), {90, 70, 60});
  finish();

  // The template is gone: nothing is made, the old analysis stays whole.
  exec(QStringLiteral("rename table `分析报表1` to `分析报表1_away`"));
  EXPECT_FALSE(build());
  EXPECT_EQ(prompt.last().text, QStringLiteral("创建新的分析报表失败。"));
  exec(QStringLiteral("rename table `分析报表1_away` to `分析报表1`"));
  EXPECT_EQ(rows(analysis(), QStringLiteral("class,SNumber1")), old);
  EXPECT_EQ(analyzed(), QStringLiteral("0"));

  // A row refused while the rows are replaced: the old ones stay.
  exec(QStringLiteral("create trigger no_rows before insert on %1 for each row "
                      "signal sqlstate '45000' set message_text='refused'").arg(db::quoteName(analysis())));
  EXPECT_FALSE(build());
  EXPECT_EQ(prompt.last().text, QStringLiteral("填写分析报表失败。"));
  exec(QStringLiteral("drop trigger no_rows"));
  EXPECT_EQ(rows(analysis(), QStringLiteral("class,SNumber1")), old);
  EXPECT_EQ(analyzed(), QStringLiteral("0"));

  // The register refuses the flag: reported, and the flag stays 0.
  exec(QStringLiteral("create trigger no_flag before update on 登分表记录 for each row "
                      "signal sqlstate '45000' set message_text='refused'"));
  EXPECT_FALSE(build());
  exec(QStringLiteral("drop trigger no_flag"));
  EXPECT_EQ(analyzed(), QStringLiteral("0"));
  EXPECT_FALSE(analysisIsCurrent(db, sheet));
  // Nothing private is left behind.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.TABLES where TABLE_SCHEMA=database() and "
                                  "(TABLE_NAME like 'analysis_build%' or TABLE_NAME like 'analysis_old%')")),
            QStringLiteral("0"));
}

// Two workstations analyse the same sheet at the same moment, both for the
// first time (no analysis table yet) and over an existing one: both succeed,
// and the table is what one analysis alone makes.
TEST_F(Analysis, TwoAnalysesOfOneSheetAtOnceBothSucceedWithOneResult) {
  for (int i = 0; i < 200; ++i)
    add(i % 2 ? QStringLiteral("初中1年级1班") : QStringLiteral("初中1年级2班"), {double(i * 7 % 101), double(i * 13 % 97), double(i % 5 * 20)});
  finish();
  marks(QStringLiteral("无分类"), {QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")}, QStringLiteral("300"));
  ASSERT_TRUE(build()) << prompt.last().text.toStdString();
  const QString columns = QStringLiteral("class,GradeID,SNumber1,Avg1,Top1,TotalSNumber1,TotalAvg1,TotalNinety1,TotalThirty1");
  const QStringList alone = rows(analysis(), columns, QStringLiteral("class,GradeID"));
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    if (round % 2 == 0) exec(QStringLiteral("drop table %1").arg(db::quoteName(analysis())));
    exec(QStringLiteral("update 登分表记录 set Analyzed='0' where TableEnglishName='%1'").arg(sheet.table));
    core::AppState first, second;
    for (core::AppState* s : {&first, &second}) {
      ASSERT_TRUE(s->db.open(test::serverParams(QStringLiteral("didododederaz"))));
      s->appDir = dir.path();
      s->subjectCount = 10;
    }
    ui::ScriptedPrompt firstPrompt, secondPrompt;
    bool firstOk = false, secondOk = false;
    std::thread a([&] { firstOk = buildAnalysis(first, firstPrompt, sheet); });
    std::thread b([&] { secondOk = buildAnalysis(second, secondPrompt, sheet); });
    a.join();
    b.join();
    EXPECT_TRUE(firstOk) << firstPrompt.messages().join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(secondOk) << secondPrompt.messages().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(rows(analysis(), columns, QStringLiteral("class,GradeID")), alone);
    EXPECT_EQ(analyzed(), QStringLiteral("1"));
  }
}

TEST(AnalysisThresholds, AreExactWholeNumbers) {
  const struct {
    const char* full;
    const char* percent;
    qint64 threshold;
  } cases[] = {{"115", "85", 97}, {"90", "70", 63}, {"3", "70", 2}, {"100", "60", 60}, {"97.5", "80", 78}, {"150", "85.5", 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full);
    EXPECT_EQ(thresholdOf(ExactNumber::parse(QString::fromUtf8(c.full)), *ExactNumber::parse(QString::fromUtf8(c.percent))),
              c.threshold);
  }
  EXPECT_EQ(thresholdOf(ExactNumber::parse(QString()), ExactNumber{85, 1}), 0);
  // The bands' thresholds in tenths, nothing cut: the least score that reaches them.
  const struct {
    const char* full;
    int percent;
    qint64 tenths;
  } exact[] = {{"35", 90, 315}, {"35", 80, 280}, {"55", 70, 385}, {"115", 50, 575}, {"97.5", 90, 878}, {"100", 40, 400}, {"0", 90, 0}};
  for (const auto& c : exact) {
    SCOPED_TRACE(testing::Message() << c.full << " " << c.percent);
    EXPECT_EQ(exactThresholdTenths(ExactNumber::parse(QString::fromUtf8(c.full)), ExactNumber{c.percent, 1}), c.tenths);
  }
  EXPECT_EQ(exactThresholdTenths(std::nullopt, ExactNumber{90, 1}), 0);
  for (const char* bad : {"", "-5", "1e2", " 5", "abc", "."}) EXPECT_FALSE(ExactNumber::parse(QString::fromUtf8(bad))) << bad;
}

}  // namespace
}  // namespace sa::exams
