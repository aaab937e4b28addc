// The generated examination school: its shape, the scores of its sheets, and
// that a seed always gives the same school. Also the pieces the demo uses on
// a school of its own: total rules for classes without them, and a sheet
// filled from some of the pupils.
#include "app/exams/exam_school_generator.h"
#include "app/exams/score_table.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

using test::ExamTest;

// 300 candidates in 6 classes: 初中1年级 and 高中1年级 share grade number 1.
ExamSchoolSize smallSchool() {
  ExamSchoolSize size;
  size.candidates = 300;
  size.classes = 6;
  size.grades = {QStringLiteral("初中1年级"), QStringLiteral("高中1年级"), QStringLiteral("高中2年级")};
  return size;
}

class ExamSchoolGenerator : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    school = generateExamSchool(db, smallSchool());
    ASSERT_TRUE(school.ok()) << school.error.toStdString();
  }
  QString t(const QString& table) { return db::quoteName(table); }
  int count(const QString& sql) { return scalar(sql).toInt(); }
  // CHECKSUM TABLE of every table the generator writes.
  QStringList checksums() {
    QStringList tables{QStringLiteral("班级表"), QStringLiteral("学籍表"), QStringLiteral("总分统计法"), QStringLiteral("排序依据表"),
                       QStringLiteral("最高分记录"), QStringLiteral("登分表记录"), school.ordinary.names.table,
                       school.combined.names.table, school.combined.partA(), school.combined.partB()};
    QStringList out;
    for (const QString& table : tables) {
      db::Result r = db.query(QStringLiteral("checksum table %1 extended").arg(t(table)));
      EXPECT_TRUE(r.ok()) << db.lastError().toStdString();
      out << table + QLatin1Char('=') + r.value(1);
    }
    return out;
  }

  ExamSchool school;
};

TEST_F(ExamSchoolGenerator, MakesClassesPupilsRulesAndSheetsOfTheGivenSize) {
  EXPECT_EQ(school.classes, 6);
  EXPECT_EQ(school.pupils, 300);
  EXPECT_EQ(school.categories, (QStringList{QStringLiteral("无分类"), QStringLiteral("理本"), QStringLiteral("文本")}));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(Class,':',GradeID,'/',ClassID,'/',TypeOfClass) order by GradeID,Class) from 班级表")),
            QStringLiteral("初中1年级1班:1/1/无分类,初中1年级2班:1/2/无分类,高中1年级1班:1/1/理本,高中1年级2班:1/2/文本,"
                           "高中2年级1班:2/1/理本,高中2年级2班:2/2/文本"));
  // Thirteen subjects named in every class, and the two total names.
  EXPECT_EQ(count(QStringLiteral("select count(*) from 班级表 where Subject13<>'' and Subject14='' and Total1='总分' and Total2='语数英'")), 6);

  // Pupils: 50 a class, codes unique in the school (and so in each grade),
  // 18-character identity cards with a valid check digit, unique names.
  EXPECT_EQ(count(QStringLiteral("select count(*) from 学籍表 group by class order by 1 limit 1")), 50);
  EXPECT_EQ(count(QStringLiteral("select count(distinct PersonalCode) from 学籍表")), 300);
  EXPECT_EQ(count(QStringLiteral("select count(distinct GradeID,PersonalCode) from 学籍表")), 300);
  EXPECT_EQ(count(QStringLiteral("select count(distinct IDcardNo) from 学籍表 where char_length(IDcardNo)=18")), 300);
  EXPECT_EQ(count(QStringLiteral("select count(distinct name) from 学籍表")), 300);
  EXPECT_EQ(count(QStringLiteral("select count(*) from 学籍表 where sex not in ('男','女') or PersonalCode='0' or "
                                 "birthday not like '20%年%月%日'")), 0);
  db::Result cards = db.query(QStringLiteral("select IDcardNo from 学籍表"));
  const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  while (cards.next()) {
    const QString card = cards.value(0);
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += card[i].digitValue() * weights[i];
    ASSERT_EQ(card[17], QStringLiteral("10X98765432")[sum % 11]) << card.toStdString();
  }
  // Names are GBK: they survive the round trip through the gbk table.
  EXPECT_EQ(count(QStringLiteral("select count(*) from 学籍表 where name like '%?%'")), 0);

  // Rules: two totals per class, one basis per grade number and category.
  EXPECT_EQ(count(QStringLiteral("select count(*) from 总分统计法")), 12);
  EXPECT_EQ(scalar(QStringLiteral("select concat(ComputingMethod,' ',Description) from 总分统计法 where Class='高中1年级2班' and TotalField='Total1'")),
            QStringLiteral("+Subject1+Subject2+Subject3+Subject7+Subject8+Subject9 总分=+语文+数学+英语+政治+历史+地理"));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(GradeID,TypeOfClass,':',AccordingToB) order by GradeID,TypeOfClass) from 排序依据表")),
            QStringLiteral("1理本:Total1,1文本:Total1,1无分类:Total1,2理本:Total1,2文本:Total1"));

  // Sheets: the register, every pupil a candidate of each sheet.
  EXPECT_EQ(school.ordinary.names.table, QStringLiteral("2401QiZhongKaoShi"));
  EXPECT_EQ(school.combined.names.table, QStringLiteral("2401QiMoKaoShi"));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(TableName,'|',TableEnglishName,'|',GradeID,'|',Two,'|',EmptyOrNot,'|',Sequenced) order by ID) from 登分表记录")),
            QStringLiteral("2401期中考试|2401QiZhongKaoShi|1|0|no|1,2401期末考试|2401QiMoKaoShi|1|2|no|0,"
                           "2401期末考试A|2401QiMoKaoShi_a|1|1|no|0,2401期末考试B|2401QiMoKaoShi_b|1|1|no|0"));
  for (const QString& sheet : {school.ordinary.names.table, school.combined.names.table, school.combined.partA(), school.combined.partB()}) {
    SCOPED_TRACE(sheet.toStdString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(t(sheet))), 300);
    EXPECT_EQ(count(QStringLiteral("select count(distinct ExamCode) from %1").arg(t(sheet))), 300);
    // Every candidate is a pupil of a class that exists, with its numbers.
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 s join 班级表 b on b.Class=s.class and b.GradeID=s.GradeID and "
                                   "b.ClassID=s.ClassID and b.TypeOfClass=s.TypeOfClass join 学籍表 p on p.PersonalCode=s.PersonalCode "
                                   "and p.name=s.name and p.IDcardNo=s.IDcardNo").arg(t(sheet))), 300);
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where DeskNo between 1 and 30 and ExamRoom like '第%考场' and LastPlace>0").arg(t(sheet))), 300);
  }
}

TEST_F(ExamSchoolGenerator, ScoresComeInHalfPointsWithAbsenteesAndTies) {
  const QString sheet = t(school.ordinary.names.table);
  const QString papers = slotColumns(QStringLiteral("Subject"), 13).join(QLatin1Char(','));
  EXPECT_GT(count(QStringLiteral("select count(*) from %1 where Subject1 - floor(Subject1) = 0.5").arg(sheet)), 0);
  EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where Subject1*2 <> floor(Subject1*2)").arg(sheet)), 0);
  // Zeros: single papers and whole absent candidates.
  EXPECT_GT(count(QStringLiteral("select count(*) from %1 where Subject4=0 or Subject5=0 or Subject6=0").arg(sheet)), 0);
  // Exact ties on every paper, between candidates who sat.
  EXPECT_GT(count(QStringLiteral("select count(*) from (select 1 from %1 where Subject1>0 group by %2 having count(*)>1) x").arg(sheet, papers)), 0);
  // Nothing above the full mark; slots without a subject stay 0.
  EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where Subject1>if(class like '高中%',150,120) or Subject4>100 or Subject13>50 "
                                 "or Subject14<>0 or Subject20<>0").arg(sheet)), 0);
  EXPECT_GT(count(QStringLiteral("select count(*) from %1 where Subject1>120").arg(sheet)), 0);

  // Full marks per category of the sheet, totals the sums of their subjects.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(TypeOfClass,':',Subject1,'/',Subject4,'/',Subject13,'/',Subject14,'/',Total1,'/',Total2,'/',Class) "
                                  "order by TypeOfClass) from 最高分记录 where TestName='%1'").arg(school.ordinary.names.table)),
            QStringLiteral("理本:150/100/50//750/450/|高中1年级1班|高中2年级1班,文本:150/100/50//750/450/|高中1年级2班|高中2年级2班,"
                           "无分类:120/100/50//960/360/|初中1年级1班|初中1年级2班"));
}

TEST_F(ExamSchoolGenerator, TheOrdinarySheetIsTotalledAndRankedByItsRules) {
  const QString sheet = t(school.ordinary.names.table);
  EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where Total2<>Subject1+Subject2+Subject3 or Total1<>case TypeOfClass "
                                 "when '理本' then Subject1+Subject2+Subject3+Subject4+Subject5+Subject6 "
                                 "when '文本' then Subject1+Subject2+Subject3+Subject7+Subject8+Subject9 "
                                 "else Subject1+Subject2+Subject3+Subject4+Subject5+Subject6+Subject7+Subject8+Subject9 end").arg(sheet)), 0);
  // Positions 1..n in each group and each class, in the order of the basis.
  EXPECT_EQ(count(QStringLiteral("select count(*) from (select GradeID,TypeOfClass from %1 group by GradeID,TypeOfClass "
                                 "having min(GradePlace)<>1 or max(GradePlace)<>count(*) or count(distinct GradePlace)<>count(*)) x").arg(sheet)), 0);
  EXPECT_EQ(count(QStringLiteral("select count(*) from (select class from %1 group by class "
                                 "having min(ClassPlace)<>1 or max(ClassPlace)<>count(*) or count(distinct ClassPlace)<>count(*)) x").arg(sheet)), 0);
  EXPECT_EQ(count(QStringLiteral("select count(*) from %1 a join %1 b on a.GradeID=b.GradeID and a.TypeOfClass=b.TypeOfClass "
                                 "and a.GradePlace<b.GradePlace and a.Total1<b.Total1").arg(sheet)), 0);
  // Fully tied candidates are in row order.
  EXPECT_EQ(count(QStringLiteral("select count(*) from %1 a join %1 b on a.class=b.class and a.ID<b.ID and a.ClassPlace>b.ClassPlace "
                                 "and a.Total1=b.Total1 and a.Subject1=b.Subject1 and a.Subject2=b.Subject2 and a.Subject3=b.Subject3").arg(sheet)), 0);
}

TEST_F(ExamSchoolGenerator, ThePartSheetsCarryTheTwoBatchesOfTheCombinedSheetsCandidates) {
  const QString c = t(school.combined.names.table), a = t(school.combined.partA()), b = t(school.combined.partB());
  // The same admission numbers with the same candidates in all three.
  EXPECT_EQ(count(QStringLiteral("select count(*) from %1 c join %2 a on a.ExamCode=c.ExamCode and a.PersonalCode=c.PersonalCode "
                                 "and a.name=c.name and a.class=c.class join %3 b on b.ExamCode=c.ExamCode and b.PersonalCode=c.PersonalCode "
                                 "and b.name=c.name and b.class=c.class").arg(c, a, b)), 300);
  // Entered in another order: B's rows are not in the order of A's.
  EXPECT_GT(count(QStringLiteral("select count(*) from %1 a join %2 b on a.ExamCode=b.ExamCode and a.ID<>b.ID").arg(a, b)), 0);
  // The combined sheet waits for the merge; both parts carry scores, and
  // together no paper is above its full mark.
  EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where %2<>0").arg(c, slotColumns().join(QLatin1Char('+')))), 0);
  EXPECT_GT(count(QStringLiteral("select count(*) from %1 where Subject1 - floor(Subject1) = 0.5").arg(a)), 0);
  EXPECT_GT(count(QStringLiteral("select count(*) from %1 where Subject1 > 0").arg(b)), 0);
  EXPECT_EQ(count(QStringLiteral("select count(*) from %1 a join %2 b on a.ExamCode=b.ExamCode where a.Subject4+b.Subject4>100 "
                                 "or a.Subject1+b.Subject1>150 or a.Subject4<b.Subject4-0.5").arg(a, b)), 0);
  // Merging gives every candidate the sum of both batches.
  const std::optional<SheetRow> row = readSheet(db, school.combined.names.table);
  ASSERT_TRUE(row.has_value());
  ui::ScriptedPrompt prompt;
  ASSERT_TRUE(mergeParts(db, prompt, *row));
  EXPECT_EQ(count(QStringLiteral("select count(*) from %1 c join %2 a on a.ExamCode=c.ExamCode join %3 b on b.ExamCode=c.ExamCode "
                                 "where c.Subject1=a.Subject1+b.Subject1 and c.Subject13=a.Subject13+b.Subject13").arg(c, a, b)), 300);
}

TEST_F(ExamSchoolGenerator, TheSameSeedGivesTheSameSchoolAndAnotherSeedAnother) {
  const QStringList first = checksums();
  test::installFreshSchema();
  ASSERT_TRUE(db.selectDatabase(QStringLiteral("didododederaz")));
  ASSERT_TRUE(generateExamSchool(db, smallSchool()).ok());
  EXPECT_EQ(checksums(), first);

  test::installFreshSchema();
  ASSERT_TRUE(db.selectDatabase(QStringLiteral("didododederaz")));
  ExamSchoolSize other = smallSchool();
  other.seed += 100;
  ASSERT_TRUE(generateExamSchool(db, other).ok());
  const QStringList second = checksums();
  for (int i = 0; i < first.size(); ++i) {
    if (first[i].startsWith(school.ordinary.names.table + QLatin1Char('=')) || first[i].startsWith(QStringLiteral("学籍表="))) {
      EXPECT_NE(second[i], first[i]);
    }
  }
}

class ExamSchoolGeneratorRefusal : public test::DatabaseTest {};

TEST_F(ExamSchoolGeneratorRefusal, RefusesSizesItCannotMakeAndASchoolThatExists) {
  struct Case {
    const char* what;
    int candidates, classes;
    QStringList grades;
  };
  const QList<Case> cases = {
      {"no grade", 100, 2, {}},
      {"fewer classes than grades", 100, 1, {QStringLiteral("高中1年级"), QStringLiteral("高中2年级")}},
      {"fewer pupils than classes", 3, 4, {QStringLiteral("高中1年级")}},
      {"a grade name without number", 100, 2, {QStringLiteral("预备班")}},
      {"more classes than a sheet can number", 1280, 128, {QStringLiteral("高中1年级")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExamSchoolSize size;
    size.candidates = c.candidates;
    size.classes = c.classes;
    size.grades = c.grades;
    EXPECT_FALSE(generateExamSchool(db, size).ok());
    EXPECT_EQ(scalar(QStringLiteral("select (select count(*) from 班级表)+(select count(*) from 学籍表)+(select count(*) from 登分表记录)")),
              QStringLiteral("0"));
  }
  // A database that already holds a school is left alone.
  exec(QStringLiteral("insert into 班级表 (Class) values ('高中1年级1班')"));
  const ExamSchool refused = generateExamSchool(db, smallSchool());
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表")), QStringLiteral("0"));
}

// The demo's way: a school of its own, rules where classes have none, and
// sheets for some of its pupils.
class ScoredSheetOnASchool : public ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    exec(QStringLiteral("update 班级表 set Subject4='物理',Subject5='体育',Subject6='班会'"));
    int code = 0;
    for (const QString& cls : {QStringLiteral("初中1年级1班"), QStringLiteral("高中1年级1班"), QStringLiteral("高中1年级2班")})
      for (int i = 1; i <= 12; ++i) {
        ++code;
        school.addPupil(QStringLiteral("学籍表"), {cls, QStringLiteral("学生%1").arg(code), QStringLiteral("男"), QString::number(2024000 + code),
                                                   {{QStringLiteral("IDcardNo"), QStringLiteral("33070220090901%1").arg(code, 4, 10, QLatin1Char('0'))}}});
      }
  }
  const QStringList unscored{QStringLiteral("体育"), QStringLiteral("班会")};
};

TEST_F(ScoredSheetOnASchool, RulesForClassesWithoutThemAndASheetForSomePupils) {
  // One class already has its totals: it keeps them.
  exec(QStringLiteral("update 班级表 set Total1='文综' where Class='高中1年级2班'"));
  exec(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Description,Class,GradeID,ClassID) values "
                      "('Total1','+Subject1','文综=+语文','高中1年级2班','1','2')"));
  QString error;
  ASSERT_TRUE(writeMissingTotalRules(db, unscored, {}, day(), &error)) << error.toStdString();
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(Class,':',TotalField,'=',ComputingMethod) order by Class,TotalField) from 总分统计法")),
            QStringLiteral("初中1年级1班:Total1=+Subject1+Subject2+Subject3+Subject4,初中1年级1班:Total2=+Subject1+Subject2+Subject3,"
                           "高中1年级1班:Total1=+Subject1+Subject2+Subject3+Subject4,高中1年级1班:Total2=+Subject1+Subject2+Subject3,"
                           "高中1年级2班:Total1=+Subject1"));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(TypeOfClass,':',AccordingToB) order by TypeOfClass) from 排序依据表")),
            QStringLiteral("理本:Total1,文本:Total1,无分类:Total1"));

  // 理本 of another grade adds its total differently: the full marks of a
  // grade-1 sheet follow grade 1's rules.
  school.addClass(QStringLiteral("高中2年级1班"), QStringLiteral("2"), QStringLiteral("1"), {}, QStringLiteral("理本"));
  exec(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Description,Class,GradeID,ClassID) values "
                      "('Total1','+Subject1','总分=+语文','高中2年级1班','2','1')"));

  ScoredSheetPlan plan;
  plan.examName = QStringLiteral("高一月考");
  plan.level = QStringLiteral("1");
  plan.pupils = QStringLiteral("class like '高中%'");
  plan.unscored = unscored;
  const std::optional<GeneratedSheet> sheet = addScoredSheet(db, plan, day(), &error);
  ASSERT_TRUE(sheet.has_value()) << error.toStdString();
  const QString table = db::quoteName(sheet->names.table);
  EXPECT_EQ(sheet->candidates, 24);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where class like '高中%'").arg(table)), QStringLiteral("24"));
  // Papers of 体育 and 班会 are not written; the others are.
  EXPECT_EQ(scalar(QStringLiteral("select sum(Subject5+Subject6) from %1").arg(table)), QStringLiteral("0.0"));
  EXPECT_NE(scalar(QStringLiteral("select sum(Subject4) from %1").arg(table)), QStringLiteral("0.0"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where Total1<>if(class='高中1年级2班',Subject1,Subject1+Subject2+Subject3+Subject4)").arg(table)),
            QStringLiteral("0"));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(TypeOfClass,':',Subject4,'/',Subject5,'/',Total1) order by TypeOfClass) from 最高分记录")),
            QStringLiteral("理本:100//400,文本:100//100"));
}

TEST_F(ScoredSheetOnASchool, ASheetThatCannotBeMadeLeavesNothing) {
  struct Case {
    const char* what;
    QString exam, pupils;
    bool twoBatches;
  };
  const QList<Case> cases = {
      {"an exam name too long", QStringLiteral("高一年级第一次月考"), {}, false},
      {"no pupil chosen", QStringLiteral("月考"), QStringLiteral("class='没有这个班'"), true},
      // The sheet's class column is 20 characters: a longer class name fails
      // while the rows are written, after the tables were made.
      {"a row the sheet cannot hold", QStringLiteral("月考"), {}, true},
  };
  exec(QStringLiteral("insert into 班级表 (Class,TypeOfClass) values ('一个名字特别长的兴趣小组班级名称一二三四五','无分类')"));
  school.addPupil(QStringLiteral("学籍表"), {QStringLiteral("一个名字特别长的兴趣小组班级名称一二三四五"), QStringLiteral("长名"), QStringLiteral("女"),
                                             QStringLiteral("2024999")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoredSheetPlan plan;
    plan.examName = c.exam;
    plan.level = QStringLiteral("1");
    plan.pupils = c.pupils;
    plan.twoBatches = c.twoBatches;
    QString error;
    EXPECT_FALSE(addScoredSheet(db, plan, day(), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 登分表记录")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 最高分记录")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.TABLES where TABLE_SCHEMA=database() and TABLE_NAME like '2601%'")),
              QStringLiteral("0"));
  }
}

}  // namespace
}  // namespace sa::exams
