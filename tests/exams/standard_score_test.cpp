// Standard scores against the real server: the marks of the hand-computed
// 400-row example, equal scores sharing one mark, both options of the all-subjects mode,
// absentees in single-subject mode, the random float, the refusals that
// write nothing, two workstations converting at once, and the workbook.
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <unzip.h>

#include "app/exams/standard_score_service.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

// The cells of the first worksheet of a workbook, by reference ("A1"), with
// shared strings resolved.
QByteArray zipEntry(const QString& path, const char* entry) {
  unzFile zip = unzOpen(QFile::encodeName(path).constData());
  if (!zip) return {};
  QByteArray data;
  if (unzLocateFile(zip, entry, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char buf[8192];
    int n;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) data.append(buf, n);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return data;
}

QMap<QString, QString> workbookCells(const QString& path) {
  QStringList strings;
  QXmlStreamReader s(zipEntry(path, "xl/sharedStrings.xml"));
  while (!s.atEnd())
    if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t")) strings << s.readElementText();
  QMap<QString, QString> cells;
  QXmlStreamReader x(zipEntry(path, "xl/worksheets/sheet1.xml"));
  QString ref, type;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == QLatin1String("c")) {
      ref = x.attributes().value(QLatin1String("r")).toString();
      type = x.attributes().value(QLatin1String("t")).toString();
    } else if (x.name() == QLatin1String("v")) {
      const QString v = x.readElementText();
      cells[ref] = type == QLatin1String("s") ? strings.value(v.toInt()) : v;
    }
  }
  return cells;
}

// Spreadsheet column letters of a 0-based column.
QString columnLetters(int c) {
  QString out;
  for (++c; c > 0; c = (c - 1) / 26) out.prepend(QChar('A' + (c - 1) % 26));
  return out;
}

class Standard : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.appDir = dir.path();
    state.subjectCount = 13;
    sheet = make(QStringLiteral("期中"));
    exec(QStringLiteral("update 班级表 set Total1='总分'"));
  }
  QString T() const { return db::quoteName(sheet.table); }

  // `count` candidates of 初中1年级1班 (grade 1) with the scores the SQL
  // expressions over `seq` (1..count) give.
  void candidates(int count, const QString& s1, const QString& s2 = QStringLiteral("0"), const QString& s3 = QStringLiteral("0")) {
    exec(QStringLiteral("insert into %1 (PersonalCode,name,class,ExamCode,GradeID,ClassID,IDcardNo,Subject1,Subject2,Subject3) "
                        "select seq,concat('学生',seq),'初中1年级1班',1000+seq,1,1,concat('33010',seq),%3,%4,%5 "
                        "from seq_1_to_%2")
             .arg(T())
             .arg(count)
             .arg(s1, s2, s3));
  }
  StandardScoreRequest one(const QString& slot, const QString& caption, const QString& high = QStringLiteral("100"),
                           const QString& low = QStringLiteral("40"), const QString& random = {}) {
    StandardScoreRequest r;
    r.table = sheet.table;
    r.display = sheet.display;
    r.subject = {caption, slot};
    r.highest = high;
    r.lowest = low;
    r.random = random;
    return r;
  }
  StandardScoreRequest all(bool unexamined, bool absent, const QString& high = QStringLiteral("100"),
                           const QString& low = QStringLiteral("40")) {
    StandardScoreRequest r = one({}, {}, high, low);
    r.subject = {};
    r.allSubjects = true;
    r.subjects = {{QStringLiteral("语文"), QStringLiteral("Subject1")},
                  {QStringLiteral("数学"), QStringLiteral("Subject2")},
                  {QStringLiteral("英语"), QStringLiteral("Subject3")}};
    r.skipUnexamined = unexamined;
    r.skipAbsent = absent;
    return r;
  }
  StandardScoreResult run(const StandardScoreRequest& r, QStringList* texts = nullptr) {
    StandardScoreService service(state, prompt);
    if (texts) service.onProgress = [texts](const QString& t) { *texts << t; };
    return service.run(r);
  }
  // ID -> value of a column of a table.
  QMap<int, QString> column(const QString& table, const QString& c) {
    QMap<int, QString> out;
    db::Result r = db.query(QStringLiteral("select ID,%1 from %2").arg(c, db::quoteName(table)));
    EXPECT_TRUE(r.ok()) << db.lastError().toStdString();
    while (r.next()) out[r.value(0).toInt()] = r.value(1);
    return out;
  }
  QMap<int, int> marks(const QString& c) {
    QMap<int, int> out;
    const auto values = column(QStringLiteral("标准成绩"), c);
    for (auto it = values.cbegin(); it != values.cend(); ++it) out[it.key()] = int(it.value().toDouble());
    return out;
  }
  // Tables left by conversions beside 标准成绩 (private copies).
  QStringList leftovers() {
    QStringList out;
    db::Result r = db.query(QStringLiteral("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA='didododederaz' "
                                           "and TABLE_NAME like '标准成绩\\_%'"));
    while (r.next()) out << r.value(0);
    return out;
  }

  QTemporaryDir dir;
  core::AppState state;
  SheetRow sheet;
};

// The 400-row example worked out by hand: H 100, L 40, F 0 give 61 marks and
// blocks of 6; rows 1-5 get 100, every further 6 rows one less, 360-400 get 40.
int handMark(int rank) {
  if (rank <= 5) return 100;
  if (rank >= 360) return 40;
  return 99 - (rank - 6) / 6;
}

TEST_F(Standard, FourHundredRowsFollowTheHandComputedBlocks) {
  candidates(400, QStringLiteral("(seq*37)%400+1"));  // every score 1..400 once, shuffled over the IDs
  const auto before = rows(sheet.table, QStringLiteral("ID,Subject1,Subject2"));
  QStringList texts;
  const auto result = run(one(QStringLiteral("Subject1"), QStringLiteral("语文")), &texts);
  EXPECT_TRUE(result.published);
  EXPECT_EQ(result.converted, QStringList{QStringLiteral("语文")});
  EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.last().text.toStdString();
  const auto raw = column(sheet.table, QStringLiteral("Subject1"));
  const auto mark = marks(QStringLiteral("Subject1"));
  ASSERT_EQ(mark.size(), 400);
  QMap<int, int> perMark;
  for (auto it = raw.cbegin(); it != raw.cend(); ++it) {
    const int rank = 401 - int(it.value().toDouble());
    EXPECT_EQ(mark.value(it.key()), handMark(rank)) << "rank " << rank;
    ++perMark[mark.value(it.key())];
  }
  EXPECT_EQ(perMark.value(100), 5);
  EXPECT_EQ(perMark.value(99), 6);
  EXPECT_EQ(perMark.value(41), 6);
  EXPECT_EQ(perMark.value(40), 41);
  // The sheet is untouched, the other columns of the copy keep its values,
  // and no private copy is left behind.
  EXPECT_EQ(rows(sheet.table, QStringLiteral("ID,Subject1,Subject2")), before);
  EXPECT_EQ(rows(QStringLiteral("标准成绩"), QStringLiteral("ID,name,ExamCode,Subject2")),
            rows(sheet.table, QStringLiteral("ID,name,ExamCode,Subject2")));
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("正在删除标准成绩表......"),
                                QStringLiteral("正在创建并复制%1成绩到标准成绩表").arg(sheet.display),
                                QStringLiteral("复制完成，正在处理最高分到最低分的分配方案....."),
                                QStringLiteral("标准成绩转换完成,准备导出......")}));
  EXPECT_EQ(prompt.last().kind, ui::ScriptedPrompt::Kind::SaveFile);  // cancelled: no export
  EXPECT_TRUE(result.exportedPath.isEmpty());
}

TEST_F(Standard, EqualScoresShareTheMarkOfTheFirstOfThem) {
  // Every pupil of a tie gets the mark of the tie's first place, whatever the
  // IDs; the marks below go on from the places as before.
  const struct {
    const char* what;
    int count;
    const char* score;  // over seq = 1..count
    const char* low;
    QList<int> marks;  // in ID order
  } cases[] = {
      // 6 marks from 100 to 95, blocks of 2; all tie but the first.
      {"all but one tie", 12, "if(seq=1,90,80)", "95", {100, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}},
      // A tie at places 5-8 takes place 5's mark; place 9 goes on from there.
      {"a tie in the middle", 12, "if(seq<=4,91-seq,if(seq<=8,70,70-seq))", "95", {100, 99, 99, 98, 98, 98, 98, 98, 96, 95, 95, 95}},
      // Absentees (0) included: places 1-12 by score, the eight at 0 share place 13
      // with place 12's mark, not the bottom mark that the last places would get.
      {"zeros", 20, "if(seq<=8,0,seq)", "96", {97, 97, 97, 97, 97, 97, 97, 97, 97, 98, 98, 98, 98, 99, 99, 99, 99, 100, 100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exec(QStringLiteral("delete from %1").arg(T()));
    candidates(c.count, QString::fromUtf8(c.score));
    ASSERT_TRUE(run(one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100"), QString::fromUtf8(c.low))).published)
        << prompt.last().text.toStdString();
    EXPECT_EQ(marks(QStringLiteral("Subject1")).values(), c.marks);
  }

  // A subject without spread: 150 pupils all at 75 get one mark, the top one,
  // in single-subject mode and in the all-subjects mode alike.
  exec(QStringLiteral("delete from %1").arg(T()));
  candidates(150, QStringLiteral("75"), QStringLiteral("75"), QStringLiteral("75"));
  for (bool allSubjects : {false, true}) {
    SCOPED_TRACE(allSubjects);
    ASSERT_TRUE(run(allSubjects ? all(true, true) : one(QStringLiteral("Subject1"), QStringLiteral("语文"))).published);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',min(Subject1),max(Subject1),min(Subject3),max(Subject3)) from 标准成绩")),
              allSubjects ? QStringLiteral("100.0|100.0|100.0|100.0") : QStringLiteral("100.0|100.0|75.0|75.0"));
  }
}

TEST_F(Standard, AllSubjectsModeWithItsTwoOptions) {
  // 语文 and 数学 examined, some absent (0) in 数学; 英语 not examined at all.
  candidates(70, QStringLiteral("seq"), QStringLiteral("if(seq%7=0,0,seq)"));
  struct Case {
    bool unexamined, absent;
    int englishZeros;   // rows of 英语 still 0
    int mathZeros;      // rows of 数学 at 0
    QStringList converted;
  } cases[] = {
      {true, true, 70, 10, {QStringLiteral("语文"), QStringLiteral("数学")}},
      // Absentees take part: they rank last and get the bottom mark.
      {true, false, 70, 0, {QStringLiteral("语文"), QStringLiteral("数学")}},
      // Every subject converted, the unexamined one too (all rows tie at 0).
      {false, false, 0, 0, {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unexamined << c.absent);
    prompt.clear();
    QStringList texts;
    const auto result = run(all(c.unexamined, c.absent, QStringLiteral("100"), QStringLiteral("41")), &texts);
    ASSERT_TRUE(result.published) << prompt.last().text.toStdString();
    EXPECT_EQ(result.converted, c.converted);
    for (const QString& s : c.converted)
      EXPECT_TRUE(texts.contains(QStringLiteral("正在处理%1的最高分到最低分的分配方案.....").arg(s))) << s.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 标准成绩 where Subject3=0")).toInt(), c.englishZeros);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 标准成绩 where Subject2=0")).toInt(), c.mathZeros);
    // 语文: 70 rows over 60 marks, blocks of 1: rank i gets 100 - i, at least 41.
    EXPECT_EQ(scalar(QStringLiteral("select Subject1 from 标准成绩 where PersonalCode=70")), QStringLiteral("99.0"));
    EXPECT_EQ(scalar(QStringLiteral("select Subject1 from 标准成绩 where PersonalCode=1")), QStringLiteral("41.0"));
  }
  // With absentees left out, 60 pupils sat 数学: ranks 1..59 get 99..41, the last 41.
  run(all(true, true, QStringLiteral("100"), QStringLiteral("41")));
  EXPECT_EQ(scalar(QStringLiteral("select min(Subject2) from 标准成绩 where Subject2>0")), QStringLiteral("41.0"));
  EXPECT_EQ(scalar(QStringLiteral("select max(Subject2) from 标准成绩")), QStringLiteral("99.0"));
}

TEST_F(Standard, OneSubjectTakesEveryRowAbsenteesGetTheBottomMark) {
  candidates(20, QStringLiteral("if(seq<=5,0,seq)"));
  // 5 marks from 100 to 96, blocks of 4: ranks 16-20, the five absentees, get 96.
  StandardScoreRequest r = one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100"), QStringLiteral("96"));
  r.skipAbsent = true;  // not offered in this mode: has no effect
  r.skipUnexamined = true;
  ASSERT_TRUE(run(r).published);
  EXPECT_EQ(rows(QStringLiteral("标准成绩"), QStringLiteral("Subject1"), QStringLiteral("PersonalCode+0")).mid(0, 6),
            (QStringList{QStringLiteral("96.0"), QStringLiteral("96.0"), QStringLiteral("96.0"), QStringLiteral("96.0"),
                         QStringLiteral("96.0"), QStringLiteral("97.0")}));
  EXPECT_EQ(scalar(QStringLiteral("select Subject1 from 标准成绩 where PersonalCode=20")), QStringLiteral("100.0"));
}

TEST_F(Standard, TheRandomFloatMovesTopAndBottomByWholeMarks) {
  candidates(200, QStringLiteral("seq"));
  auto extremes = [this] {
    return std::pair{scalar(QStringLiteral("select max(Subject1) from 标准成绩")).toDouble(),
                     scalar(QStringLiteral("select min(Subject1) from 标准成绩")).toDouble()};
  };
  run(one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100.7"), QStringLiteral("40.2"), QStringLiteral("0")));
  EXPECT_EQ(extremes(), (std::pair{100.0, 40.0}));
  // Drawn anew for every subject and run: the top within 97..100, the bottom within 40..43.
  QSet<double> tops;
  for (int i = 0; i < 12; ++i) {
    run(one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100"), QStringLiteral("40"), QStringLiteral("3.9")));
    const auto [top, bottom] = extremes();
    EXPECT_GE(top, 97);
    EXPECT_LE(top, 100);
    EXPECT_GE(bottom, 40);
    EXPECT_LE(bottom, 43);
    tops << top;
  }
  EXPECT_GT(tops.size(), 1);
  // The fraction of H minus the draw is dropped: 100.7 - 3 gives 97.
  StandardScoreService service(state, prompt);
  service.draw = [](int max) { return max; };
  service.run(one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100.7"), QStringLiteral("40"), QStringLiteral("3")));
  EXPECT_EQ(extremes(), (std::pair{97.0, 43.0}));
}

TEST_F(Standard, RefusedRequestsWriteNothing) {
  candidates(30, QStringLiteral("seq"), QStringLiteral("seq"));
  ASSERT_TRUE(run(one(QStringLiteral("Subject2"), QStringLiteral("数学"), QStringLiteral("100"), QStringLiteral("80"))).published);
  const auto published = rows(QStringLiteral("标准成绩"), QStringLiteral("ID,Subject1,Subject2"));
  const auto raw = rows(sheet.table, QStringLiteral("ID,Subject1,Subject2"));
  auto with = [this](std::function<void(StandardScoreRequest&)> change) {
    StandardScoreRequest r = one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100"), QStringLiteral("80"));
    change(r);
    return r;
  };
  const struct {
    const char* what;
    StandardScoreRequest request;
    QString text;
  } cases[] = {
      {"no sheet", with([](auto& r) { r.table.clear(); }), QStringLiteral("请选择表格！")},
      {"no subject", with([](auto& r) { r.subject = {}; }), QStringLiteral("请选择学科！")},
      {"no highest", with([](auto& r) { r.highest = QStringLiteral(" "); }), QStringLiteral("请填写最高分！")},
      {"no lowest", with([](auto& r) { r.lowest.clear(); }), QStringLiteral("请填写最低分！")},
      {"highest not a number", with([](auto& r) { r.highest = QStringLiteral("一百"); }), QStringLiteral("最高分必须是数字！")},
      {"too high for a score", with([](auto& r) { r.highest = QStringLiteral("1000"); }),
       QStringLiteral("最高分和最低分必须在0到999之间！")},
      {"lowest equal", with([](auto& r) { r.lowest = QStringLiteral("100"); }), QStringLiteral("最低分必须低于最高分！")},
      {"lowest above", with([](auto& r) { r.lowest = QStringLiteral("120"); }), QStringLiteral("最低分必须低于最高分！")},
      {"bad float", with([](auto& r) { r.random = QStringLiteral("-1"); }), QStringLiteral("随机浮动必须是0到999之间的数字！")},
      // 30 pupils cannot fill the 61 marks from 100 to 40 (K = 0).
      {"fewer pupils than marks", with([](auto& r) { r.lowest = QStringLiteral("40"); }),
       QStringLiteral("以下科目不能转换：\r\n语文：参加转换的只有30人，少于100分到40分的61个分数档。\r\n"
                      "请调整最高分、最低分或随机浮动后再转换。")},
      {"fewer pupils than marks, a caption holding markers", with([](auto& r) {
         r.lowest = QStringLiteral("40");
         r.subject.caption = QStringLiteral("进步%2");
       }),
       QStringLiteral("以下科目不能转换：\r\n进步%2：参加转换的只有30人，少于100分到40分的61个分数档。\r\n"
                      "请调整最高分、最低分或随机浮动后再转换。")},
      // The draws can leave no range at all: 95 - 5 is not above 88 + 5.
      {"empty range after the draws", with([](auto& r) {
         r.highest = QStringLiteral("95");
         r.lowest = QStringLiteral("88");
         r.random = QStringLiteral("5");
       }),
       QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.clear();
    StandardScoreService service(state, prompt);
    service.draw = [](int max) { return max; };
    bool started = false;
    service.onStarted = [&started] { started = true; };
    const auto result = service.run(c.request);
    EXPECT_FALSE(result.published);
    ASSERT_FALSE(prompt.shown().empty());
    if (!c.text.isEmpty()) {
      EXPECT_EQ(prompt.last().text, c.text);
    }
    EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
    EXPECT_EQ(started, QString::fromUtf8(c.what).contains(QLatin1String("pupils")) ||
                           QString::fromUtf8(c.what).contains(QLatin1String("range")));
    EXPECT_EQ(rows(QStringLiteral("标准成绩"), QStringLiteral("ID,Subject1,Subject2")), published);
    EXPECT_EQ(rows(sheet.table, QStringLiteral("ID,Subject1,Subject2")), raw);
    EXPECT_TRUE(leftovers().isEmpty());
  }
  EXPECT_EQ(prompt.last().text, QStringLiteral("以下科目不能转换：\r\n语文：最低分93不低于最高分90，没有可分配的分数。\r\n"
                                               "请调整最高分、最低分或随机浮动后再转换。"));
}

TEST_F(Standard, ARefusedSubjectAmongOthersIsLeftToTheUser) {
  // 数学 was sat by 5 pupils only: with absentees left out it cannot fill 11 marks.
  candidates(40, QStringLiteral("seq"), QStringLiteral("if(seq<=5,seq,0)"));
  const QString question = QStringLiteral("以下科目不能转换：\r\n数学：参加转换的只有5人，少于100分到90分的11个分数档。\r\n"
                                          "其余科目继续转换吗？（不能转换的科目保留原始成绩）");
  prompt.answer(false);
  EXPECT_FALSE(run(all(true, true, QStringLiteral("100"), QStringLiteral("90"))).published);
  EXPECT_EQ(prompt.last().text, question);
  EXPECT_FALSE(tableExists(QStringLiteral("didododederaz"), QStringLiteral("标准成绩")));
  prompt.answer(true);
  const auto result = run(all(true, true, QStringLiteral("100"), QStringLiteral("90")));
  ASSERT_TRUE(result.published);
  EXPECT_EQ(result.converted, QStringList{QStringLiteral("语文")});
  EXPECT_EQ(rows(QStringLiteral("标准成绩"), QStringLiteral("ID,Subject2")), rows(sheet.table, QStringLiteral("ID,Subject2")));
  EXPECT_EQ(scalar(QStringLiteral("select max(Subject1) from 标准成绩")), QStringLiteral("100.0"));
}

TEST_F(Standard, ASheetThatCannotBeCopiedIsReported) {
  candidates(30, QStringLiteral("seq"));
  ASSERT_TRUE(run(one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100"), QStringLiteral("90"))).published);
  const auto published = rows(QStringLiteral("标准成绩"), QStringLiteral("ID,Subject1"));
  prompt.clear();
  StandardScoreRequest r = one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100"), QStringLiteral("90"));
  r.table = QStringLiteral("2601不存在");
  EXPECT_FALSE(run(r).published);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("复制%1成绩到标准成绩表失败！\r\n").arg(sheet.display)))
      << prompt.last().text.toStdString();
  EXPECT_EQ(prompt.last().title, QStringLiteral("错误"));
  EXPECT_EQ(rows(QStringLiteral("标准成绩"), QStringLiteral("ID,Subject1")), published);
  EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(Standard, AConversionOnAnotherWorkstationMeanwhileNeverMixesWithThisOne) {
  candidates(100, QStringLiteral("seq"));
  // The copy the first program left (no key, other rows) is replaced whole.
  exec(QStringLiteral("create table 标准成绩 select * from %1 where ID<0").arg(T()));
  exec(QStringLiteral("alter table 标准成绩 add column Extra int"));
  const SheetRow other = make(QStringLiteral("月考"));
  exec(QStringLiteral("insert into %1 (PersonalCode,name,class,Subject1) select seq,concat('乙',seq),'高中1年级1班',seq from seq_1_to_7")
           .arg(db::quoteName(other.table)));
  core::AppState second;
  ASSERT_TRUE(second.db.open(test::serverParams(QStringLiteral("didododederaz"))));
  ui::ScriptedPrompt secondPrompt;
  StandardScoreService there(second, secondPrompt);
  StandardScoreService here(state, prompt);
  EXPECT_NE(here.workingTable(), there.workingTable());
  bool ranThere = false;
  here.onProgress = [&](const QString& text) {
    // Half-way through this conversion the other workstation converts its sheet.
    if (ranThere || !text.startsWith(QStringLiteral("复制完成"))) return;
    ranThere = true;
    StandardScoreRequest r = one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100"), QStringLiteral("98"));
    r.table = other.table;
    r.display = other.display;
    EXPECT_TRUE(there.run(r).published) << secondPrompt.last().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 标准成绩")), QStringLiteral("7"));
  };
  ASSERT_TRUE(here.run(one(QStringLiteral("Subject1"), QStringLiteral("语文"), QStringLiteral("100"), QStringLiteral("51"))).published);
  EXPECT_TRUE(ranThere);
  EXPECT_EQ(rows(QStringLiteral("标准成绩"), QStringLiteral("ID,name")), rows(sheet.table, QStringLiteral("ID,name")));
  EXPECT_EQ(scalar(QStringLiteral("select concat(min(Subject1),'-',max(Subject1),'-',count(distinct Subject1)) from 标准成绩")),
            QStringLiteral("51.0-100.0-50"));
  EXPECT_TRUE(leftovers().isEmpty());
  // Published with the sheet's key, so later work on it is keyed too.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.STATISTICS where TABLE_SCHEMA='didododederaz' "
                                  "and TABLE_NAME='标准成绩' and INDEX_NAME='PRIMARY'")),
            QStringLiteral("1"));
}

TEST_F(Standard, TheWorkbookHoldsTheHeadingsAndTheMarks) {
  candidates(122, QStringLiteral("seq"), QStringLiteral("123-seq"));
  prompt.choose(dir.filePath(QStringLiteral("标准.xls")));
  QStringList texts;
  const auto result = run(one(QStringLiteral("Subject2"), QStringLiteral("数学"), QStringLiteral("100"), QStringLiteral("40")), &texts);
  const QString path = dir.filePath(QStringLiteral("标准.xlsx"));
  ASSERT_EQ(result.exportedPath, path) << prompt.last().text.toStdString();
  EXPECT_EQ(prompt.lastFilter(), QStringLiteral("EXCEL工作簿文件(*.xls,*.xlsx)|*.xls;*.xlsx"));
  EXPECT_EQ(prompt.lastSuffix(), QStringLiteral("xlsx"));
  EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{QStringLiteral("正在导出到EXCEL文件，请稍等......."),
                                                       QStringLiteral("导出完毕。文件地址：") + path}));
  const auto cells = workbookCells(path);
  ASSERT_FALSE(cells.isEmpty());
  // Headings: the class's subject and total names, then 上次, 班级号, 年级号, 身份证.
  QStringList headings;
  for (int c = 0; cells.contains(columnLetters(c) + QLatin1Char('1')); ++c) headings << cells[columnLetters(c) + QLatin1Char('1')];
  const int subject1 = headings.indexOf(QStringLiteral("语文"));
  ASSERT_GE(subject1, 0) << headings.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(headings.mid(subject1, 3), (QStringList{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")}));
  EXPECT_EQ(headings.value(subject1 + 20), QStringLiteral("总分"));
  EXPECT_EQ(headings.mid(subject1 + 30, 4),
            (QStringList{QStringLiteral("上次"), QStringLiteral("班级号"), QStringLiteral("年级号"), QStringLiteral("身份证")}));
  EXPECT_TRUE(headings.contains(QStringLiteral("姓名")));
  // Rows in ID order: 数学 converted (the first pupil had the best score), 语文 raw.
  const QString math = columnLetters(subject1 + 1), chinese = columnLetters(subject1);
  EXPECT_EQ(cells.value(math + QStringLiteral("2")), QStringLiteral("100"));
  EXPECT_EQ(cells.value(math + QStringLiteral("123")), QStringLiteral("40"));
  EXPECT_EQ(cells.value(chinese + QStringLiteral("123")), QStringLiteral("122"));
  EXPECT_EQ(cells.value(columnLetters(headings.indexOf(QStringLiteral("姓名"))) + QStringLiteral("2")), QStringLiteral("学生1"));
  EXPECT_EQ(cells.value(columnLetters(subject1 + 33) + QStringLiteral("2")), QStringLiteral("330101"));
  EXPECT_FALSE(cells.contains(math + QStringLiteral("124")));
}

TEST(StandardNames, TheSaveDialogSuggestsANameByMode) {
  StandardScoreRequest r;
  r.display = QStringLiteral("2601期中");
  r.subject = {QStringLiteral("数学"), QStringLiteral("Subject2")};
  EXPECT_EQ(StandardScoreService::suggestedName(r), QStringLiteral("2601期中数学标准成绩"));
  r.allSubjects = true;
  r.skipUnexamined = true;
  EXPECT_EQ(StandardScoreService::suggestedName(r), QStringLiteral("2601期中全部科目标准成绩"));
  r.skipUnexamined = false;
  EXPECT_EQ(StandardScoreService::suggestedName(r), QStringLiteral("2601期中考试科目标准成绩"));
}

}  // namespace
}  // namespace sa::exams
