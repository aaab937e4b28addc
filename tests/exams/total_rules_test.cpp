// Total names, total rules and their deletion, subject conversion and
// subtotals, against the real server: one rule per total and class, the marks
// of the sheets concerned reset, nothing but the stored shapes pasted as SQL,
// and scores that would overflow refused whole.
#include "app/exams/total_rules_service.h"

#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

class TotalRules : public test::ExamTest {
 protected:
  // Slot numbers in ticked are 1-based into captions: slot 1 is 语文, 2 数学, 3 英语, and every later
  // slot up to kRuleSubjectSlots has an empty caption.
  static RuleInput rule(const QString& field, const QString& name, QList<int> ticked) {
    RuleInput in;
    in.totalField = field;
    in.totalName = name;
    in.captions = QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")};
    while (in.captions.size() < kRuleSubjectSlots) in.captions << QString();
    in.ticked = std::move(ticked);
    return in;
  }
  // day() supplies the value stored in the rule's Time column, which later tests read back.
  bool set(const ClassScope& scope, const RuleInput& in) { return setTotalRule(db, prompt, scope, in, day()); }
  // "<Class>:<TotalField>:<ComputingMethod>:<Description>" of every rule.
  QStringList ruleRows() {
    // rows() joins each row's columns with "|" in ID order, as the expected strings below show.
    return rows(QStringLiteral("总分统计法"), QStringLiteral("Class,TotalField,ComputingMethod,Description,ClassID,GradeID"),
                QStringLiteral("ID"));
  }
  // A register row per grade, ranked and analysed; the table name of each.
  QStringList rankedSheets(const QStringList& grades) {
    const QStringList exams{QStringLiteral("期中考试"), QStringLiteral("期末考试"), QStringLiteral("月考")};
    QStringList tables;
    // exams.value(i) yields an empty name past the third grade, so only up to three distinct exam
    // names are used.
    for (int i = 0; i < grades.size(); ++i) tables << make(exams.value(i), false, grades[i]).table;
    // Every register row is marked, including rows made earlier in the test, so any later reset
    // shows up as 00.
    exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed=1"));
    return tables;
  }
  // "<GradeID>:<Sequenced><Analyzed>" of each register row in ID order.
  QStringList marks() { return rows(QStringLiteral("登分表记录"), QStringLiteral("GradeID,concat(Sequenced,Analyzed)")); }
};

TEST_F(TotalRules, SameTotalTwiceKeepsOneRuleAndSaysOverwritten) {
  // This grade-and-category scope selects only 高中1年级1班, as the report line shows.
  ASSERT_TRUE(set(ClassScope::ofGrade(QStringLiteral("1"), QStringLiteral("理本")),
                  rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1, 2, 3})));
  EXPECT_EQ(prompt.last().title, QStringLiteral("结果汇报"));
  EXPECT_EQ(prompt.last().text, QStringLiteral("高中1年级1班的总分--总分 设置成功。^-^\r\n"));
  prompt.clear();
  ASSERT_TRUE(set(ClassScope::ofGrade(QStringLiteral("1"), QStringLiteral("理本")),
                  rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1, 3})));
  EXPECT_EQ(prompt.last().text, QStringLiteral("高中1年级1班的总分--总分 设置已存在，被覆盖。\r\n"));
  // The overwrite keeps the total's name in front of the subjects.
  EXPECT_EQ(ruleRows(), QStringList{QStringLiteral("高中1年级1班|Total1|+Subject1+Subject3|总分=+语文+英语|1|1")});
  EXPECT_EQ(scalar(QStringLiteral("select Time from 总分统计法")), QStringLiteral("2026年9月15日"));
}

TEST_F(TotalRules, ClassesSharingNumbersAndCustomClassesEachGetTheirOwnRule) {
  // Both custom classes have grade 0 and class 0, so only their names tell them apart.
  school.addClass(QStringLiteral("兴趣甲班"), QStringLiteral("0"), QStringLiteral("0"));
  school.addClass(QStringLiteral("兴趣乙班"), QStringLiteral("0"), QStringLiteral("0"));
  const std::pair<QString, QList<int>> cases[] = {
      {QStringLiteral("初中1年级1班"), {1, 2}},
      {QStringLiteral("高中1年级1班"), {1, 2, 3}},
      {QStringLiteral("兴趣甲班"), {1}},
      {QStringLiteral("兴趣乙班"), {2}},
  };
  for (const auto& [cls, ticked] : cases) {
    prompt.clear();
    ASSERT_TRUE(set(ClassScope::ofClass(cls), rule(QStringLiteral("Total1"), QStringLiteral("总分"), ticked)));
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("执行成功！")});
  }
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 总分统计法")), QStringLiteral("4"));
  // storedRuleSlots reads the ticked slots back from the stored method; each class must get
  // exactly its own list.
  for (const auto& [cls, ticked] : cases) EXPECT_EQ(storedRuleSlots(db, cls, QStringLiteral("Total1")), ticked) << cls.toStdString();
  // A class that was not set has no rule, so its list is empty.
  EXPECT_TRUE(storedRuleSlots(db, QStringLiteral("高中1年级2班"), QStringLiteral("Total1")).isEmpty());
}

TEST_F(TotalRules, AllClassesGetOneLineEachInTheReport) {
  ASSERT_TRUE(set(ClassScope::ofClass(QStringLiteral("高中1年级1班")), rule(QStringLiteral("Total2"), QStringLiteral("文综"), {1})));
  prompt.clear();
  // The all-classes scope reports one line per class in class order; only the class set before
  // says its rule was overwritten.
  ASSERT_TRUE(set(ClassScope::all(), rule(QStringLiteral("Total2"), QStringLiteral("文综"), {2, 3})));
  EXPECT_EQ(prompt.last().title, QStringLiteral("结果汇报"));
  EXPECT_EQ(prompt.last().text, QStringLiteral("初中1年级1班的总分--文综 设置成功。^-^\r\n"
                                               "高中1年级1班的总分--文综 设置已存在，被覆盖。\r\n"
                                               "高中1年级2班的总分--文综 设置成功。^-^\r\n"));
  // A single distinct method shows the overwritten rule now matches the others.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(distinct ComputingMethod) from 总分统计法")), QStringLiteral("+Subject2+Subject3"));
}

TEST_F(TotalRules, RefusedInputWritesNothing) {
  RuleInput noCaption = rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1});
  // Slot 1 is ticked but its caption is blank, which gives the "not set" message instead of a
  // database failure.
  noCaption.captions[0].clear();
  const struct {
    RuleInput input;
    QString message;
  } cases[] = {
      {rule({}, {}, {1}), QStringLiteral("你还没有选择总分名！")},
      {rule(QStringLiteral("Total1"), QStringLiteral("总分"), {}), QStringLiteral("你还没有选择任何学科！")},
      {noCaption, QStringLiteral("你还没有设置！")},
      // Subjects beyond slot 13 cannot be part of a total.
      {rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1, 14}), QStringLiteral("执行失败！")},
      {rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1, 5}), QStringLiteral("执行失败！")},  // slot 5 has no subject
      {rule(QStringLiteral("Total11"), QStringLiteral("总分"), {1}), QStringLiteral("执行失败！")},
      {rule(QStringLiteral("Total1=0,Subject1"), QStringLiteral("总分"), {1}), QStringLiteral("执行失败！")},
  };
  for (const auto& c : cases) {
    prompt.clear();
    // Each case is checked against a single class so the message is the only output.
    EXPECT_FALSE(set(ClassScope::ofClass(QStringLiteral("初中1年级1班")), c.input));
    EXPECT_EQ(prompt.messages(), QStringList{c.message});
  }
  prompt.clear();
  // With a grade scope the failure is told as a report line under the result title, not as a plain
  // message.
  EXPECT_FALSE(set(ClassScope::ofGrade(QStringLiteral("1"), QStringLiteral("理本")),
                   rule(QStringLiteral("Total1"), QStringLiteral("总分"), {2, 20})));
  EXPECT_EQ(prompt.last().text, QStringLiteral("总分统计法失败！不得不中止进程，请检查。\r\n"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("结果汇报"));
  prompt.clear();
  EXPECT_FALSE(set(ClassScope{}, rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1})));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你必须选择一个设置的对象")});
  prompt.clear();
  EXPECT_FALSE(set(ClassScope::ofClass(QStringLiteral("没有这个班")), rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1})));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("执行失败！")});
  // None of the refused inputs, including the grade-scope one, left a rule behind.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 总分统计法")), QStringLiteral("0"));
}

TEST_F(TotalRules, StoredRuleOfAnotherShapeTicksNothing) {
  exec(QStringLiteral("insert into 总分统计法 (TotalField,ComputingMethod,Description,Class) values "
                      "('Total1','+Subject1+(select 1)','x','初中1年级1班'),('Total2','+Subject1+Subject13','y','初中1年级1班')"));
  EXPECT_TRUE(storedRuleSlots(db, QStringLiteral("初中1年级1班"), QStringLiteral("Total1")).isEmpty());
  EXPECT_EQ(storedRuleSlots(db, QStringLiteral("初中1年级1班"), QStringLiteral("Total2")), (QList<int>{1, 13}));
}

TEST_F(TotalRules, SettingRulesResetsTheMarksOfTheSheetsConcerned) {
  school.addClass(QStringLiteral("高中2年级1班"), QStringLiteral("2"), QStringLiteral("1"));
  school.addClass(QStringLiteral("兴趣甲班"), QStringLiteral("0"), QStringLiteral("0"));
  rankedSheets({QStringLiteral("1"), QStringLiteral("2")});
  // The class belongs to grade 2, so only the grade-2 sheet loses its marks and the grade-1 sheet
  // stays 11.
  ASSERT_TRUE(set(ClassScope::ofClass(QStringLiteral("高中2年级1班")), rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1})));
  EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|11"), QStringLiteral("2|00")}));
  exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed=1"));
  // Pupils of custom classes sit on sheets of any grade.
  ASSERT_TRUE(set(ClassScope::ofClass(QStringLiteral("兴趣甲班")), rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1})));
  EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|00"), QStringLiteral("2|00")}));
}

TEST_F(TotalRules, DeletingRulesAsksAndResetsOnlyTheGradeConcerned) {
  school.addClass(QStringLiteral("高中2年级1班"), QStringLiteral("2"), QStringLiteral("1"));
  school.addClass(QStringLiteral("兴趣甲班"), QStringLiteral("0"), QStringLiteral("0"));
  // The all-classes scope covers five classes here: the three of the base fixture plus the two
  // added above. That is why five rules exist.
  ASSERT_TRUE(set(ClassScope::all(), rule(QStringLiteral("Total1"), QStringLiteral("总分"), {1, 2})));
  rankedSheets({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  prompt.clear();

  EXPECT_FALSE(deleteGradeRules(db, prompt, QString()));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择级段！")});
  prompt.clear();
  // No answer was scripted, so the confirmation is declined and the count stays at five.
  EXPECT_FALSE(deleteGradeRules(db, prompt, QStringLiteral("2")));  // answered No
  EXPECT_EQ(prompt.last().text, QStringLiteral("你确定要删除 2 年级的总分规则吗？"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 总分统计法")), QStringLiteral("5"));

  prompt.answer(true);
  EXPECT_TRUE(deleteGradeRules(db, prompt, QStringLiteral("2")));
  // Only the grade-2 rule is gone; the rest stay in ID order.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(Class order by ID) from 总分统计法")),
            QStringLiteral("兴趣甲班,初中1年级1班,高中1年级1班,高中1年级2班"));
  // Only the grade-2 sheet is reset; sheets of grades 1 and 3 keep 11.
  EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|11"), QStringLiteral("2|00"), QStringLiteral("3|11")}));

  const auto rules = readRules(db);
  ASSERT_TRUE(rules.has_value());
  ASSERT_EQ(rules->size(), 4);
  const RuleRow custom = rules->front();  // grade 0 comes first
  EXPECT_EQ(custom.className, QStringLiteral("兴趣甲班"));
  // A grade-0 class's scope reads as all grades and classes, while a numbered class shows its
  // grade and class.
  EXPECT_EQ(ruleScopeText(custom), QStringLiteral("所有年级所有班"));
  EXPECT_EQ(ruleScopeText(rules->at(3)), QStringLiteral("1年级2班"));
  // After deleting grade 2, the remaining rules span grades 0 and 1 only.
  EXPECT_EQ(ruleGrades(db), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));

  prompt.clear();
  // Without a selected rule, the call refuses before asking anything.
  EXPECT_FALSE(deleteRule(db, prompt, std::nullopt));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你还没有选择要删除的项目")});
  prompt.clear();
  prompt.answer(true);
  EXPECT_TRUE(deleteRule(db, prompt, custom));
  // The question quotes the rule's description and its stored creation time.
  EXPECT_EQ(prompt.shown().front().text, QStringLiteral("你确定要删除<总分=+语文+数学>吗？\r\n    （创建时间：2026年9月15日）"));
  EXPECT_EQ(prompt.shown().front().title, QStringLiteral("询问"));
  // A custom class's rule concerns sheets of every grade.
  EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|00"), QStringLiteral("2|00"), QStringLiteral("3|00")}));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 总分统计法")), QStringLiteral("3"));

  exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed=1"));
  prompt.answer(true);
  // Deleting everything asks once, empties the table and resets the marks of every sheet.
  EXPECT_TRUE(deleteAllRules(db, prompt));
  EXPECT_EQ(prompt.last().text, QStringLiteral("你确定要删除全部的总分规则吗？"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 总分统计法")), QStringLiteral("0"));
  EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|00"), QStringLiteral("2|00"), QStringLiteral("3|00")}));
}

// ---- Names -----------------------------------------------------------------------------

TEST_F(TotalRules, TotalNamesForEachKindOfTarget) {
  const QStringList names{QStringLiteral("理科总分"), QStringLiteral("理综")};
  // The grade-1 理本 scope reaches only 高中1年级1班. Two names fill Total1 and Total2, and Total3 stays
  // empty.
  ASSERT_TRUE(setTotalNames(db, prompt, ClassScope::ofGrade(QStringLiteral("1"), QStringLiteral("理本")), names));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("设置成功！")});
  EXPECT_EQ(rows(QStringLiteral("班级表"), QStringLiteral("Class,Total1,Total2,Total3"), QStringLiteral("Class")),
            (QStringList{QStringLiteral("初中1年级1班|||"), QStringLiteral("高中1年级1班|理科总分|理综|"),
                         QStringLiteral("高中1年级2班|||")}));
  ASSERT_TRUE(setTotalNames(db, prompt, ClassScope::ofClass(QStringLiteral("高中1年级2班")), {QStringLiteral("文科总分")}));
  // The single name is trimmed to 总分. Every class then reads 总分/, so the grade-1 scope covers both
  // sections, and the missing second name clears Total2, including the earlier 理综.
  ASSERT_TRUE(setTotalNames(db, prompt, ClassScope::ofGrade(QStringLiteral("1")), {QStringLiteral(" 总分 ")}));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(distinct concat(Total1,'/',Total2)) from 班级表")), QStringLiteral("总分/"));
  ASSERT_TRUE(setTotalNames(db, prompt, ClassScope::all(), {QStringLiteral("总分一"), QStringLiteral("总分二")}));
  // After naming all classes the same, every class has one value per slot.
  EXPECT_TRUE(allClassesAlike(db));

  const struct {
    ClassScope scope;
    QStringList names;
    QString message;
  } refused[] = {
      {ClassScope{}, {QStringLiteral("总分")}, QStringLiteral("你必须选择一个设置的对象")},
      {ClassScope::all(), {QStringLiteral("  "), QStringLiteral("总分")}, QStringLiteral("第一个总分名称框不能留空")},
      {ClassScope::ofClass(QStringLiteral("没有这个班")), {QStringLiteral("总分")}, QStringLiteral("设置失败！执行数据库错误。")},
  };
  for (const auto& c : refused) {
    prompt.clear();
    EXPECT_FALSE(setTotalNames(db, prompt, c.scope, c.names));
    EXPECT_EQ(prompt.messages(), QStringList{c.message});
  }
  prompt.clear();
  // This name fails under the 提示 title, and the check below shows no class's Total1 changed.
  EXPECT_FALSE(setTotalNames(db, prompt, ClassScope::all(), {QStringLiteral("总分😀")}));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(distinct Total1) from 班级表")), QStringLiteral("总分一"));
}

TEST_F(TotalRules, AllClassesAlikeNeedsOneValuePerSlotAndReferenceClasses) {
  EXPECT_TRUE(allClassesAlike(db));
  school.addClass(QStringLiteral("高中2年级1班"), QStringLiteral("2"), QStringLiteral("1"));
  exec(QStringLiteral("update 班级表 set Total1='总分2' where Class='高中2年级1班'"));
  // One class with a different Total1 is enough to make the classes unlike.
  EXPECT_FALSE(allClassesAlike(db));
  // Names show the class 2/1, rules the class 1/1 (the first of the two sections).
  EXPECT_EQ(referenceClass(db, ClassScope::all(), SlotsFor::Names)->className, QStringLiteral("高中2年级1班"));
  EXPECT_EQ(referenceClass(db, ClassScope::all(), SlotsFor::Rules)->className, QStringLiteral("初中1年级1班"));
  // Within grade 1, the 文本 category selects 高中1年级2班 as reference.
  EXPECT_EQ(referenceClass(db, ClassScope::ofGrade(QStringLiteral("1"), QStringLiteral("文本")), SlotsFor::Rules)->className,
            QStringLiteral("高中1年级2班"));
  exec(QStringLiteral("update 班级表 set Total1='总分2', Subject14='听力' where Class='初中1年级1班'"));
  // All Total1 values now agree, while 初中1年级1班 alone has Subject14 filled.
  exec(QStringLiteral("update 班级表 set Total1='总分2'"));
  // Slots beyond 13 are not part of any total and do not count.
  EXPECT_TRUE(allClassesAlike(db));
  // Grade 1 is expected to yield three categories from the fixture's classes.
  EXPECT_EQ(gradeCategories(db, QStringLiteral("1")).size(), 3);
}

// ---- Conversion and subtotal -------------------------------------------------------------

class SheetScores : public TotalRules {
 protected:
  void SetUp() override {
    TotalRules::SetUp();
    if (HasFatalFailure()) return;
    sheet = make(QStringLiteral("期中考试"));
    other = make(QStringLiteral("月考"));
    // The three scores go to Subject1..3; Subject4 starts at 0 and is the subtotal target later.
    candidate(sheet.table, QStringLiteral("1"), QStringLiteral("王一"), QStringLiteral("高中1年级1班"), QStringLiteral("101"), {120, 80, 150});
    candidate(sheet.table, QStringLiteral("2"), QStringLiteral("李二"), QStringLiteral("高中1年级2班"), QStringLiteral("102"), {90, 60, 140});
    // GradeID and ClassID are copied from the class table, so grade- and class-scoped conversions
    // can find each pupil.
    exec(QStringLiteral("update %1 t join 班级表 b on b.Class=t.class set t.GradeID=b.GradeID,t.ClassID=b.ClassID")
             .arg(db::quoteName(sheet.table)));
    // Both sheets start filled, ranked and analysed, so a reset of only the changed sheet can be
    // told apart.
    exec(QStringLiteral("update 登分表记录 set EmptyOrNot='no',Sequenced=1,Analyzed=1"));
  }
  // Marks every register row as backed up, which conversion requires first.
  void backUp() { exec(QStringLiteral("update 登分表记录 set BakOrNot='yes'")); }
  QStringList scores() { return rows(sheet.table, QStringLiteral("Subject1,Subject2,Subject3,Subject4")); }
  ConversionInput conversion(const QString& factor, const QString& className = QStringLiteral("高中1年级1班")) {
    // The empty second field is the grade; by default the scope is one class and subject slot 3,
    // 英语.
    return {sheet.table, {}, className, QStringLiteral("Subject3"), QStringLiteral("英语"), factor};
  }

  SheetRow sheet;
  SheetRow other;
};

TEST_F(SheetScores, ConversionNeedsABackupAsksWithAnExampleAndResetsTheSheet) {
  const NamePairs sheets = sheetsWithRows(db);
  // Both sheets have rows, and their table names are listed in this order.
  EXPECT_EQ(sheets.hidden, (QStringList{other.table, sheet.table}));
  EXPECT_EQ(sheetClasses(db, sheet.table), (QStringList{QStringLiteral("高中1年级1班"), QStringLiteral("高中1年级2班")}));
  EXPECT_EQ(sheetGrades(db, sheet.table), QStringList{QStringLiteral("1")});

  EXPECT_FALSE(convertSubject(db, prompt, conversion(QStringLiteral("0.5"))));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你没有备份登分表，请先备份。")});
  backUp();
  prompt.clear();
  // The question uses the first pupil as example: 150.0 × 0.5 = 75.0. Declining leaves the score
  // at 150.0.
  EXPECT_FALSE(convertSubject(db, prompt, conversion(QStringLiteral("0.5"))));  // answered No
  EXPECT_EQ(prompt.last().text, QStringLiteral("   如：你要把王一的英语的分数从150.0调到75.0，确定吗？"));
  EXPECT_EQ(scores()[0], QStringLiteral("120.0|80.0|150.0|0.0"));

  prompt.clear();
  prompt.answer(true);
  ASSERT_TRUE(convertSubject(db, prompt, conversion(QStringLiteral("0.25"))));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral(" 操作成功！")});
  // Only 高中1年级1班 is converted: 150 × 0.25 = 37.5, while 李二's 140 stays.
  EXPECT_EQ(scores(), (QStringList{QStringLiteral("120.0|80.0|37.5|0.0"), QStringLiteral("90.0|60.0|140.0|0.0")}));
  EXPECT_EQ(rows(QStringLiteral("登分表记录"), QStringLiteral("TableEnglishName,Sequenced,Analyzed,BakOrNot")),
            (QStringList{sheet.table + QStringLiteral("|0|0|yes"), other.table + QStringLiteral("|1|1|yes")}));

  // By grade: both classes.
  prompt.answer(true);
  ConversionInput grade = conversion(QStringLiteral("2"), {});
  grade.gradeId = QStringLiteral("1");
  ASSERT_TRUE(convertSubject(db, prompt, grade));
  // The grade scope reaches both classes: 37.5 × 2 = 75.0 and 140 × 2 = 280.0.
  EXPECT_EQ(scores(), (QStringList{QStringLiteral("120.0|80.0|75.0|0.0"), QStringLiteral("90.0|60.0|280.0|0.0")}));
}

TEST_F(SheetScores, ConversionRefusesMissingInputAndFactorsThatAreNotPlainNumbers) {
  backUp();
  const QString help = QStringLiteral(
      "折算方法填写要求：\r\n\r\n一律填写数字，如填写2，表示该学科的分数是原来的二倍；填写0.5，表示该学科的分数是原来的一半；"
      "填写0.25，表示该学科的分数是原来的四分之一\r\n\r\n");
  ConversionInput noSheet = conversion(QStringLiteral("2"));
  noSheet.table.clear();
  ConversionInput noSubject = conversion(QStringLiteral("2"));
  noSubject.column.clear();
  ConversionInput badColumn = conversion(QStringLiteral("2"));
  badColumn.column = QStringLiteral("Subject1=0,Subject2");
  const struct {
    ConversionInput input;
    QString message;
  } cases[] = {
      {conversion(QStringLiteral("2"), {}), QStringLiteral("   请选择年级或班级！")},
      {noSubject, QStringLiteral("   请选择需要折算的学科！")},
      {conversion(QStringLiteral("  ")), QStringLiteral("   请填写折算方法！")},
      {noSheet, QStringLiteral("   请选择需要折算的登分表！")},
      {conversion(QStringLiteral("2,Subject1=0")), help},
      {conversion(QStringLiteral("1 or 1=1")), help},
      {conversion(QStringLiteral("0")), help},
      {conversion(QStringLiteral("-0.5")), help},
      {conversion(QStringLiteral("1e2")), help},
      {conversion(QStringLiteral("半")), help},
      {badColumn, help},
  };
  for (const auto& c : cases) {
    prompt.clear();
    prompt.answer(true);
    EXPECT_FALSE(convertSubject(db, prompt, c.input)) << c.input.factor.toStdString();
    EXPECT_EQ(prompt.messages(), QStringList{c.message}) << c.input.factor.toStdString();
  }
  // No refused case changed a score.
  EXPECT_EQ(scores()[0], QStringLiteral("120.0|80.0|150.0|0.0"));
  // Surrounding spaces are ignored, and a factor may start or end with the decimal point.
  EXPECT_EQ(conversionFactor(QStringLiteral(" .5 ")), 0.5);
  EXPECT_EQ(conversionFactor(QStringLiteral("2.")), 2.0);
}

TEST_F(SheetScores, ConversionThatOverflowsChangesNothing) {
  backUp();
  prompt.answer(true);
  // 150 x 7 does not fit a score (at most 999.9); 90 x 7 would.
  ConversionInput grade = conversion(QStringLiteral("7"), {});
  grade.gradeId = QStringLiteral("1");
  EXPECT_FALSE(convertSubject(db, prompt, grade));
  EXPECT_EQ(prompt.last().text, QStringLiteral(" 操作失败！"));
  // No row changed, not even 李二's, whose score would have fit.
  EXPECT_EQ(scores(), (QStringList{QStringLiteral("120.0|80.0|150.0|0.0"), QStringLiteral("90.0|60.0|140.0|0.0")}));
  // The failed conversion left the sheet's marks at 11.
  EXPECT_EQ(scalar(QStringLiteral("select concat(Sequenced,Analyzed) from 登分表记录 where ID=%1").arg(sheet.id)), QStringLiteral("11"));
}

TEST_F(SheetScores, SubtotalSumsTwoOrThreeSubjectsOrChangesNothing) {
  const struct {
    SubtotalInput input;
    QString message;
  } refused[] = {
      {{{}, QStringLiteral("Subject4"), QStringLiteral("总分"), {QStringLiteral("Subject1"), QStringLiteral("Subject2")}},
       QStringLiteral(" 请选择登分表")},
      {{sheet.table, {}, {}, {QStringLiteral("Subject1"), QStringLiteral("Subject2")}}, QStringLiteral(" 请选择‘=’左边的学科")},
      {{sheet.table, QStringLiteral("Subject4"), QStringLiteral("听说"), {QStringLiteral("Subject1"), {}, {}}},
       QStringLiteral(" ‘=’右边的学科至少选择2科")},
      {{sheet.table, QStringLiteral("Subject4"), QStringLiteral("听说"), {QStringLiteral("Subject1"), QStringLiteral("Subject1")}},
       QStringLiteral(" ‘=’右边的学科至少选择2科")},
      {{sheet.table, QStringLiteral("Subject4"), QStringLiteral("听说"), {QStringLiteral("Subject1"), QStringLiteral("Subject2;")}},
       QStringLiteral("学科听说的成绩计算失败！")},
  };
  for (const auto& c : refused) {
    prompt.clear();
    EXPECT_FALSE(subtotalSubjects(db, prompt, c.input));
    EXPECT_EQ(prompt.messages(), QStringList{c.message});
  }

  prompt.clear();
  ASSERT_TRUE(subtotalSubjects(db, prompt, {sheet.table, QStringLiteral("Subject4"), QStringLiteral("听说"),
                                            {QStringLiteral("Subject1"), QStringLiteral("Subject2"), {}}}));
  EXPECT_EQ(prompt.last().text, QStringLiteral("学科听说的成绩计算成功！"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
  // Subject4 = Subject1 + Subject2: 120 + 80 = 200 and 90 + 60 = 150.
  EXPECT_EQ(scores(), (QStringList{QStringLiteral("120.0|80.0|150.0|200.0"), QStringLiteral("90.0|60.0|140.0|150.0")}));
  // Only the summed sheet's marks are reset; the other sheet keeps 11.
  EXPECT_EQ(scalar(QStringLiteral("select concat(Sequenced,Analyzed) from 登分表记录 where ID=%1").arg(sheet.id)), QStringLiteral("00"));
  EXPECT_EQ(scalar(QStringLiteral("select concat(Sequenced,Analyzed) from 登分表记录 where ID=%1").arg(other.id)), QStringLiteral("11"));

  // 120 + 900 + 150 does not fit: the failure is told and no row changes.
  exec(QStringLiteral("update %1 set Subject2=900 where name='王一'").arg(db::quoteName(sheet.table)));
  // Restores the marks so the check below shows the failed subtotal did not reset them.
  exec(QStringLiteral("update 登分表记录 set Sequenced=1,Analyzed=1"));
  prompt.clear();
  EXPECT_FALSE(subtotalSubjects(db, prompt, {sheet.table, QStringLiteral("Subject4"), QStringLiteral("听说"),
                                             {QStringLiteral("Subject1"), QStringLiteral("Subject2"), QStringLiteral("Subject3")}}));
  EXPECT_EQ(prompt.last().text, QStringLiteral("学科听说的成绩计算失败！"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("失败"));
  // Subject4 keeps its earlier 200 and 150.
  EXPECT_EQ(scores(), (QStringList{QStringLiteral("120.0|900.0|150.0|200.0"), QStringLiteral("90.0|60.0|140.0|150.0")}));
  EXPECT_EQ(scalar(QStringLiteral("select concat(Sequenced,Analyzed) from 登分表记录 where ID=%1").arg(sheet.id)), QStringLiteral("11"));
}

}  // namespace
}  // namespace sa::exams
