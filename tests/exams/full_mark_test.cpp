// Full marks and the analysis settings: saving the row of a sheet and
// category with the settings, the marks it resets, refused input, the totals
// from the rules and the highest scores for the batch preset.
#include <QTemporaryDir>

#include "app/exams/analysis_settings.h"
#include "app/exams/full_mark_service.h"
#include "common/ini_file.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

// Each test starts with two sheets, the first made before the second, and SetUp marks both
// analysed, so a save that resets a sheet shows up as a '0' in flags().
class FullMarks : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    first = make(QStringLiteral("月考"));
    second = make(QStringLiteral("期中"));
    // The flags start at '1', so any '0' seen later was written by the save under test.
    exec(QStringLiteral("update 登分表记录 set Analyzed='1'"));
  }
  // Builds an input that passes every check, for the first sheet: subject marks fill slots from 0
  // in the order given, the first total is 400, and the seven band counts end with 200, which the
  // ini keeps under the key "seven".
  FullMarkInput input(const QStringList& subjects) {
    FullMarkInput in;
    in.table = first.table;
    in.category = QStringLiteral("理本");
    for (int i = 0; i < subjects.size(); ++i) in.marks.subjects[i] = subjects[i];
    in.marks.totals[0] = QStringLiteral("400");
    in.subjectNames = QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")};
    in.excellence = QStringLiteral("85");
    for (const char* k : {"10", "20", "50", "80", "100", "150", "200"}) in.bands << QString::fromUtf8(k);
    return in;
  }
  static QStringList marks3(const char* a, const char* b, const char* c) {
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c)};
  }
  // Reads the Analyzed flag of every sheet row, joined in sheet order: "0,1" means the first sheet
  // was reset and the second kept.
  QString flags() { return rows(QStringLiteral("登分表记录"), QStringLiteral("Analyzed")).join(QLatin1Char(',')); }
  // The settings file lies in the test's own temporary directory, so each test starts without one;
  // the refusal test relies on this to prove that nothing was written.
  QString ini() const { return dir.filePath(QStringLiteral("config.ini")); }

  QTemporaryDir dir;
  exams::SheetRow first, second;
};

TEST_F(FullMarks, SavingWritesOneRowTheSettingsAndResetsWhatItChanges) {
  ASSERT_TRUE(saveFullMarks(db, prompt, ini(), input(marks3("150", "150", "100"))));
  EXPECT_EQ(prompt.last().text, QStringLiteral("学科满分数据保存成功"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示："));
  EXPECT_EQ(rows(QStringLiteral("最高分记录"), QStringLiteral("TypeOfClass,TestName,Subject1,Subject3,Subject4,Total1,Class")),
            QStringList{QStringLiteral("理本|%1|150|100||400||高中1年级1班").arg(first.table)});
  // Only this sheet: the settings were the defaults already.
  EXPECT_EQ(flags(), QStringLiteral("0,1"));
  // The seventh band from input() is stored as "200".
  EXPECT_EQ(IniFile(ini()).read(QStringLiteral("分数段"), QStringLiteral("seven")), QStringLiteral("200"));

  // A correction updates the same row; a changed percent resets every sheet.
  exec(QStringLiteral("update 登分表记录 set Analyzed='1'"));
  FullMarkInput again = input(marks3("120", "150", "100"));
  // 90 differs from the stored 85, which is why every sheet is reset below and not only the one
  // saved.
  again.excellence = QStringLiteral("90");
  ASSERT_TRUE(saveFullMarks(db, prompt, ini(), again));
  EXPECT_EQ(rows(QStringLiteral("最高分记录"), QStringLiteral("Subject1")), QStringList{QStringLiteral("120")});
  EXPECT_EQ(flags(), QStringLiteral("0,0"));
  EXPECT_EQ(readAnalysisSettings(ini()).excellence, QStringLiteral("90"));
  // So does a changed band.
  exec(QStringLiteral("update 登分表记录 set Analyzed='1'"));
  again.bands[6] = QStringLiteral("300");
  ASSERT_TRUE(saveFullMarks(db, prompt, ini(), again));
  EXPECT_EQ(flags(), QStringLiteral("0,0"));
  EXPECT_EQ(readAnalysisSettings(ini()).bands[6], 300);
}

TEST_F(FullMarks, RefusesInputThatIsNoNumberAndChangesNothing) {
  const struct {
    const char* what;
    std::function<void(FullMarkInput&)> spoil;
    const char* says;
  } cases[] = {
      {"subject", [](FullMarkInput& in) { in.marks.subjects[1] = QStringLiteral("15O"); }, "“数学”的满分必须是数字。"},
      {"total", [](FullMarkInput& in) { in.marks.totals[0] = QStringLiteral("-1"); }, "“Total1”的满分必须是数字。"},
      {"percent 0", [](FullMarkInput& in) { in.excellence = QStringLiteral("0"); }, "优秀分数必须是大于0、不超过100的数。"},
      {"percent 120", [](FullMarkInput& in) { in.excellence = QStringLiteral("120"); }, "优秀分数必须是大于0、不超过100的数。"},
      {"band", [](FullMarkInput& in) { in.bands[2] = QStringLiteral("0"); }, "分数段的人数必须是1到99999的整数。"},
      {"no category", [](FullMarkInput& in) { in.category.clear(); }, "请先选择登分表和班级分类。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case spoils a fresh copy of a valid input, so only one field is wrong at a time.
    FullMarkInput in = input(marks3("150", "150", "100"));
    c.spoil(in);
    EXPECT_FALSE(saveFullMarks(db, prompt, ini(), in));
    EXPECT_EQ(prompt.last().text, QString::fromUtf8(c.says));
  }
  // After all six refusals there is no marks row, the flags are untouched and no settings file
  // exists.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 最高分记录")), QStringLiteral("0"));
  EXPECT_EQ(flags(), QStringLiteral("1,1"));
  EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(FullMarks, TotalsFollowTheRulesAndThePresetTakesTheHighestScores) {
  exec(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Class) values "
                      "('Total1','+Subject1+Subject2+Subject3','高中1年级1班'),('Total2','+Subject1+Subject3','高中1年级1班'),"
                      "('Total3','+Subject9;drop table x','高中1年级1班'),('Total1','+Subject1','初中1年级1班')"));
  // Worked rules: Total1 = 150 + 120 (from 120.5) + 97 (from 97.5) = 367, Total2 = 150 + 97 = 247;
  // the 初中 row's '+Subject1' would give 150 for Total1, so that class's rule is not applied.
  const auto totals = totalsFromRules(db, prompt, QStringLiteral("1"), QStringLiteral("理本"),
                                      {QStringLiteral("150"), QStringLiteral("120.5"), QStringLiteral("97.5"), {}});
  ASSERT_TRUE(totals);
  // Each subject cut to an integer before adding; a malformed rule gives nothing.
  EXPECT_EQ((*totals)[0], std::optional<int>(367));
  EXPECT_EQ((*totals)[1], std::optional<int>(247));
  EXPECT_FALSE((*totals)[2].has_value());

  const auto add = [&](const char* code, const char* cls, const QList<double>& scores) {
    candidate(first.table, QString::fromUtf8(code), QStringLiteral("学生") + QString::fromUtf8(code), QString::fromUtf8(cls),
              QString::fromUtf8(code), scores);
  };
  add("1", "高中1年级1班", {98.5, 120, 0});
  add("2", "高中1年级1班", {102, 88, 0});
  add("3", "高中1年级2班", {140, 140, 140});
  // After this update only class 1 counts as 理本, so candidate 3's scores of 140 fall under 文本.
  exec(QStringLiteral("update %1 set TypeOfClass=if(class='高中1年级1班','理本','文本')").arg(db::quoteName(first.table)));
  const auto highest = highestScores(db, prompt, first.table, QStringLiteral("理本"));
  ASSERT_TRUE(highest);
  // Per slot the highest 理本 score: 102 (of 98.5 and 102), 120 (of 120 and 88), 0, and 0 for the
  // fourth slot, where no score was given.
  EXPECT_EQ(highest->mid(0, 4), (QStringList{QStringLiteral("102.0"), QStringLiteral("120.0"), QStringLiteral("0.0"), QStringLiteral("0.0")}));

  const auto captions = fullMarkCaptions(db, prompt, QStringLiteral("1"), QStringLiteral("文本"));
  ASSERT_TRUE(captions);
  EXPECT_EQ(captions->subjects.mid(0, 4), (QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"), QString()}));
  // The sheet made later is listed first.
  EXPECT_EQ(fullMarkSheets(db, QStringLiteral("1")).shown, (QStringList{second.display, first.display}));
}

}  // namespace
}  // namespace sa::exams
