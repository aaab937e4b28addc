/*
 * Checks the division step apart from the database. divide() takes pupils whose scores are text
 * and a Plan of fast and parallel classes, and asks a TieQuestion when more pupils share the last
 * fast seat's score. It returns an Outcome of new labels, one summary row per class and a count of
 * pupils left unplaced. Small helpers build a Plan with fixed gender values, one-line pupils and
 * an id-to-label map, so each case compares labels only. validate() turns the window's texts into
 * a Plan or returns the first failing check's status text, and sqlNumber() reads the number at the
 * start of a text.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "app/division/division_algorithm.h"

using namespace sa::division;

namespace {

// Every Plan from plan() uses these as its boy and girl values; a pupil whose gender is neither is
// never dealt a class, as PassesThatDoNotRun checks with pupil 7.
const QString kBoy = QStringLiteral("男");
const QString kGirl = QStringLiteral("女");

// Sets only the counts a case varies; basis2 makes equal first scores go by the second score, as
// the ordering test shows.
Plan plan(int fast, int size, int parallel, bool basis2 = false) {
  Plan p;
  p.fastCount = fast;
  p.fastSize = size;
  p.parallelCount = parallel;
  p.useBasis2 = basis2;
  p.boy = kBoy;
  p.girl = kGirl;
  return p;
}

// Each pupil starts with "0" as its label, which divide() treats as not yet placed; tests that
// need an already placed pupil set label on the copy.
Pupil pupil(qint64 id, const QString& gender, const QString& score, const QString& score2 = {}) {
  return {id, score, score2, gender, QStringLiteral("0")};
}

// A pupil divide() does not place is absent from the map, so value() gives an empty text and
// contains() is false.
QMap<qint64, QString> labels(const Outcome& o) {
  QMap<qint64, QString> m;
  for (const Assignment& a : o.assignments) m.insert(a.id, a.label);
  return m;
}

// Fails the case if divide() asks at all, for inputs where no pupil shares the cut-off score.
TieQuestion never() {
  return [](int, const QString&) {
    ADD_FAILURE() << "no tie question expected";
    return false;
  };
}

}  // namespace

// The Part's worked example: three fast classes, seven boys and five girls.
TEST(DivisionAlgorithm, WorkedExample) {
  QVector<Pupil> pupils;
  for (int i = 0; i < 7; ++i) pupils.append(pupil(i + 1, kBoy, QString::number(200 - i)));
  for (int i = 0; i < 5; ++i) pupils.append(pupil(i + 8, kGirl, QString::number(190 - i)));
  pupils.append(pupil(13, kBoy, QStringLiteral("50")));  // below the twelve seats
  // Twelve fast seats (3 × 4) go to the top twelve. Boys are dealt 快1, 快2, 快3 in score order, and
  // girls go on from the class after the last boy's, so seven boys end at 快1 and the first girl
  // (190) gets 快2. Pupil 13 comes thirteenth and goes to the one parallel class.
  const Outcome o = divide(pupils, plan(3, 4, 1), never());
  const QMap<qint64, QString> l = labels(o);
  const QStringList boys{QStringLiteral("快1"), QStringLiteral("快2"), QStringLiteral("快3"), QStringLiteral("快1"),
                         QStringLiteral("快2"), QStringLiteral("快3"), QStringLiteral("快1")};
  const QStringList girls{QStringLiteral("快2"), QStringLiteral("快3"), QStringLiteral("快1"), QStringLiteral("快2"),
                          QStringLiteral("快3")};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(l.value(i + 1), boys[i]) << i;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(l.value(i + 8), girls[i]) << i;
  EXPECT_EQ(l.value(13), QStringLiteral("平1"));
  ASSERT_EQ(o.summary.size(), 4);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(o.summary[c].boys + o.summary[c].girls, 4);
  EXPECT_EQ(o.summary[0].label, QStringLiteral("快1"));
  EXPECT_EQ(o.summary[0].boys, 3);  // ids 1, 4, 7 (200, 197, 194) and girl 10 (188)
  EXPECT_EQ(o.summary[0].average, QStringLiteral("194.75"));
  EXPECT_EQ(o.summary[3].label, QStringLiteral("平1"));
  // Averages are text with at most two decimals and no trailing zeros: 779 / 4 shows as 194.75, a
  // lone 50 as 50.
  EXPECT_EQ(o.summary[3].average, QStringLiteral("50"));
  EXPECT_EQ(o.unplaced, 0);
}

TEST(DivisionAlgorithm, OrdersNumericallyByBothBasesThenById) {
  // "100" outranks "99"; equal first scores go by the second; full ties by id.
  const QVector<Pupil> pupils{pupil(5, kBoy, QStringLiteral("99"), QStringLiteral("80")),
                              pupil(4, kBoy, QStringLiteral("100"), QStringLiteral("1")),
                              pupil(3, kBoy, QStringLiteral("99"), QStringLiteral("90")),
                              pupil(2, kBoy, QStringLiteral("99"), QStringLiteral("80")),
                              pupil(1, kBoy, QString(), QStringLiteral("99"))};  // NULL score ranks last
  // No fast seats and five parallel classes give one pupil per class in rank order. 100 comes
  // first, then the 99s by second score (90 before 80), then the two 99/80 pupils by id (2 before
  // 5), and the missing first score last.
  const QMap<qint64, QString> l = labels(divide(pupils, plan(0, 0, 5, true), never()));
  EXPECT_EQ(l, (QMap<qint64, QString>{{4, QStringLiteral("平1")}, {3, QStringLiteral("平2")}, {2, QStringLiteral("平3")},
                                      {5, QStringLiteral("平4")}, {1, QStringLiteral("平5")}}));
}

TEST(DivisionAlgorithm, TieAtTheCutOff) {
  // Two seats; ids 2, 3 and 4 share the last seat's 90. Already placed pupils
  // with 90 are no ties.
  QVector<Pupil> pupils{pupil(1, kBoy, QStringLiteral("95")), pupil(2, kGirl, QStringLiteral("90")),
                        pupil(3, kBoy, QStringLiteral("90.0")), pupil(4, kGirl, QStringLiteral(" 90")),
                        pupil(5, kBoy, QStringLiteral("80"))};
  Pupil placed = pupil(6, kBoy, QStringLiteral("90"));
  placed.label = QStringLiteral("平1");
  pupils.append(placed);
  for (const bool yes : {true, false}) {
    QStringList asked;
    // Seats go to the 95 and to id 2's 90. Ids 3 and 4 read as 90 too ("90.0", " 90"), so divide()
    // asks once with k = 2 and cut-off "90". Yes puts both in 快1 (four pupils) and no sends them
    // to the parallel class; id 6 already had a label, so it is neither counted nor reassigned.
    const Outcome o = divide(pupils, plan(1, 2, 1), [&](int k, const QString& cutoff) {
      asked << tieQuestion(k, cutoff);
      return yes;
    });
    EXPECT_EQ(asked, QStringList{QStringLiteral("发现还有其他2个最低分为90的学生，是否加入快班？")});
    const QMap<qint64, QString> l = labels(o);
    EXPECT_EQ(l.value(3), yes ? QStringLiteral("快1") : QStringLiteral("平1"));
    EXPECT_EQ(l.value(4), yes ? QStringLiteral("快1") : QStringLiteral("平1"));
    EXPECT_FALSE(l.contains(6));
    EXPECT_EQ(o.summary[0].boys + o.summary[0].girls, yes ? 4 : 2);
  }
}

TEST(DivisionAlgorithm, PassesThatDoNotRun) {
  QVector<Pupil> pupils;
  for (int i = 1; i <= 6; ++i) pupils.append(pupil(i, i % 2 ? kBoy : kGirl, QString::number(100 - i)));
  pupils.append(pupil(7, QStringLiteral("未知"), QStringLiteral("1")));  // neither value: never dealt
  const struct {
    int fast, size, parallel;
    int fastPlaced, parallelPlaced, summaryRows;
  } cases[] = {
      {0, 10, 2, 0, 6, 2},    // no fast classes: all parallel
      {2, 0, 2, 0, 6, 2},     // no fast seats
      {-2, -3, 2, 0, 6, 2},   // negative counts do not multiply into seats
      {2, 10, 3, 6, 0, 5},    // more seats than pupils: the parallel rows show nothing
      {2, 1, 0, 2, 0, 2},     // no parallel classes: the rest stay unplaced
      {1, 2, -1, 2, 0, 1},
  };
  // Summary rows are one per fast class only when there are fast seats, plus one per parallel
  // class even if it is empty; zero or negative counts give none. In the {2, 1, 0} case the two
  // seats take two pupils and the other five stay unplaced.
  for (const auto& c : cases) {
    const Outcome o = divide(pupils, plan(c.fast, c.size, c.parallel), [](int, const QString&) { return false; });
    int fast = 0, parallel = 0;
    for (const Assignment& a : o.assignments) (a.label.startsWith(QStringLiteral("快")) ? fast : parallel)++;
    EXPECT_EQ(fast, c.fastPlaced) << c.fast << ' ' << c.size << ' ' << c.parallel;
    EXPECT_EQ(parallel, c.parallelPlaced) << c.fast << ' ' << c.size << ' ' << c.parallel;
    EXPECT_EQ(o.summary.size(), c.summaryRows);
    // Unplaced counts pupil 7 as well as any pupil no class took.
    EXPECT_EQ(o.unplaced, 7 - fast - parallel);
    for (const Assignment& a : o.assignments) EXPECT_NE(a.id, 7);
    if (c.fast == 2 && c.size == 10) {
      EXPECT_EQ(o.summary[4].label, QStringLiteral("平3"));
      EXPECT_EQ(o.summary[4].boys, 0);
      EXPECT_EQ(o.summary[4].average, QStringLiteral("0"));
    }
  }
}

TEST(DivisionAlgorithm, GirlsStartAtClassOneWithoutBoys) {
  const QVector<Pupil> pupils{pupil(1, kGirl, QStringLiteral("9")), pupil(2, kGirl, QStringLiteral("8"))};
  // With no boys dealt, girls start from 平1 rather than from a class after the last boy.
  const QMap<qint64, QString> l = labels(divide(pupils, plan(0, 0, 3), never()));
  EXPECT_EQ(l.value(1), QStringLiteral("平1"));
  EXPECT_EQ(l.value(2), QStringLiteral("平2"));
}

TEST(DivisionAlgorithm, SecondRunPlacesOnlyUnplacedRowsAndSummarisesWholeClasses) {
  Pupil earlier = pupil(1, kBoy, QStringLiteral("60"));
  earlier.label = QStringLiteral("平1");
  const QVector<Pupil> pupils{earlier, pupil(2, kBoy, QStringLiteral("70")), pupil(3, kGirl, QStringLiteral("81"))};
  // Only pupils still at "0" are dealt, so two assignments come back, but the summary covers whole
  // classes: 平1 holds the earlier 60 and the new 70 and 81, 211 / 3 shown as 70.33.
  const Outcome o = divide(pupils, plan(0, 0, 1), never());
  EXPECT_EQ(o.assignments.size(), 2);
  ASSERT_EQ(o.summary.size(), 1);
  EXPECT_EQ(o.summary[0].boys, 2);
  EXPECT_EQ(o.summary[0].girls, 1);
  EXPECT_EQ(o.summary[0].average, QStringLiteral("70.33"));
}

TEST(DivisionSettings, ValidationTextsInOrder) {
  SettingsText ok{QStringLiteral("2"), QStringLiteral("45"), QStringLiteral("6"), QStringLiteral("50"), QStringLiteral("总分"),
                  QString(), QStringLiteral("性别"), kBoy, kGirl};
  const struct {
    std::function<void(SettingsText&)> change;
    const char* status;
  } cases[] = {
      {[](SettingsText& s) { s.fastSize.clear(); s.parallelCount.clear(); }, "请填写快班每班人数"},
      {[](SettingsText& s) { s.parallelCount.clear(); s.basis1.clear(); }, "请填写平行班数量"},
      {[](SettingsText& s) { s.parallelSize = QStringLiteral(" "); }, "请填写平行班每班人数"},
      {[](SettingsText& s) { s.basis1.clear(); s.boy.clear(); }, "请选中分班依据"},
      {[](SettingsText& s) { s.boy.clear(); }, "请选中性别标志"},
      {[](SettingsText& s) { s.fastCount = QStringLiteral("两"); }, "快班数目必须是数字"},
      {[](SettingsText& s) { s.parallelCount = QStringLiteral("6个"); }, "平行班数量必须是数字"},
      {[](SettingsText& s) { s.fastCount = QStringLiteral("0"); s.fastSize.clear(); }, ""},
      {[](SettingsText& s) { s.parallelCount = QStringLiteral("0"); s.parallelSize.clear(); }, ""},
  };
  // The checks run in a fixed order and the first failure's text is returned, so each case breaks
  // two fields and expects the earlier check's text. A zero fast or parallel count makes its
  // per-class size optional and gives an empty text.
  for (const auto& c : cases) {
    SettingsText s = ok;
    c.change(s);
    Plan p;
    EXPECT_EQ(validate(s, &p), QString::fromUtf8(c.status)) << c.status;
  }
  // A valid text still yields a Plan even when odd: "2.9" becomes fastCount 2, "-1" stays -1, and
  // an empty second basis turns useBasis2 off.
  Plan p;
  SettingsText s = ok;
  s.fastCount = QStringLiteral("2.9");
  s.parallelCount = QStringLiteral("-1");
  ASSERT_EQ(validate(s, &p), QString());
  EXPECT_EQ(p.fastCount, 2);
  EXPECT_EQ(p.fastSize, 45);
  EXPECT_EQ(p.parallelCount, -1);
  EXPECT_FALSE(p.useBasis2);
}

TEST(DivisionSettings, SqlNumberReadsLikeTheServer) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"100", 100}, {" 99.5", 99.5}, {"95abc", 95}, {"abc", 0}, {"", 0}, {"-3", -3}, {"1e2", 100}, {".5", 0.5}};
  // Reads a leading number the way the server reads text as a number: spaces before it are
  // skipped, text after it is dropped, and text with no number gives 0.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(sqlNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}
