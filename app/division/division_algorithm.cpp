/*
 * Computes class labels in memory. validate() turns the typed settings into a Plan. divide() ranks
 * the pupils still labelled "0", fills the fast classes first and the parallel classes from
 * whoever is left, and deals boys and then girls round the classes. Labels given during the run
 * live in one hash shared by ranking, dealing and summarising, so the parallel pass skips pupils
 * the fast pass placed. sqlNumber() and sameText() read and compare the columns the way the server
 * does.
 */
#include "app/division/division_algorithm.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace sa::division {

namespace {

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// Equal as MySQL compares gbk text: trailing spaces do not count.
bool sameText(const QString& a, const QString& b) {
  // Only spaces are chopped, not tabs: "a  " equals "a", while " a" does not.
  QStringView x(a), y(b);
  while (x.endsWith(QLatin1Char(' '))) x.chop(1);
  while (y.endsWith(QLatin1Char(' '))) y.chop(1);
  return x == y;
}

struct Ranked {
  const Pupil* pupil;
  bool null1;
  double key1;
  bool null2;
  double key2;
};

// Descending by basis 1, then basis 2, NULL last as MySQL sorts it
// descending; ties by id ascending.
bool before(const Ranked& a, const Ranked& b) {
  // A NULL key sorts after any number: when only b is NULL this returns true and a comes first.
  if (a.null1 != b.null1) return b.null1;
  if (a.key1 != b.key1) return a.key1 > b.key1;
  if (a.null2 != b.null2) return b.null2;
  if (a.key2 != b.key2) return a.key2 > b.key2;
  return a.pupil->id < b.pupil->id;
}

// Deals the pass's boys and then its girls round the classes 1..classes;
// the girls continue after the class of the last boy.
void deal(const QVector<Ranked>& set, const Plan& plan, int classes, const QString& prefix, QHash<qint64, QString>* labels,
          QVector<Assignment>* out, const Progress& progress, const QString& boysText, const QString& girlsText) {
  // last keeps the class of the last boy so the girls can start after it; it stays 0 when there
  // are no boys.
  int last = 0;
  int j = 0;
  if (progress) progress(boysText, 0, int(set.size()));
  for (const Ranked& r : set) {
    if (!sameText(r.pupil->gender, plan.boy)) continue;
    ++j;
    // Boy j goes to class (j-1)%classes+1: with 3 classes, boys 1 to 4 go to 1, 2, 3, 1, and last
    // ends at 1.
    last = (j - 1) % classes + 1;
    const QString label = prefix + QString::number(last);
    labels->insert(r.pupil->id, label);
    out->append({r.pupil->id, label});
  }
  if (progress) progress(girlsText, 0, int(set.size()));
  j = 0;
  for (const Ranked& r : set) {
    // When the boy and girl values are the same text, the boy loop has placed everyone already, so
    // this loop places nobody twice.
    if (plan.boy == plan.girl || !sameText(r.pupil->gender, plan.girl)) continue;
    ++j;
    // With last = 1 and 3 classes, girls 1, 2, 3 go to 2, 3, 1, so class 1, which got the extra
    // boy, is the last to get a girl.
    const QString label = prefix + QString::number((j + last - 1) % classes + 1);
    labels->insert(r.pupil->id, label);
    out->append({r.pupil->id, label});
  }
}

void summarise(const QVector<Pupil>& pupils, const QHash<qint64, QString>& labels, const Plan& plan, const QString& prefix,
               int classes, QVector<SummaryRow>* out) {
  struct Totals {
    int boys = 0, girls = 0, counted = 0;
    double sum = 0;
  };
  QHash<QString, Totals> totals;
  for (const Pupil& p : pupils) {
    // A label from this run wins over the stored one. Pupils whose stored label already has the
    // prefix are counted too.
    const QString label = labels.value(p.id, p.label);
    if (!label.startsWith(prefix)) continue;
    Totals& t = totals[label];
    if (sameText(p.gender, plan.boy)) ++t.boys;
    else if (sameText(p.gender, plan.girl)) ++t.girls;
    if (!p.basis1.isNull()) {  // avg() leaves NULL out
      t.sum += sqlNumber(p.basis1);
      ++t.counted;
    }
  }
  // Every class from 1 to classes gets a row: an empty class shows zero boys, zero girls and
  // average "0".
  for (int c = 1; c <= classes; ++c) {
    const QString label = prefix + QString::number(c);
    const Totals t = totals.value(label);
    out->append({label, t.boys, t.girls, averageText(t.sum, t.counted)});
  }
}

}  // namespace

bool readCount(const QString& text, int* count) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // Rejects NaN, infinities and values beyond a million before truncating toward zero: "3.9" gives
  // 3, and "-2.5" gives -2.
  if (!ok || !std::isfinite(value) || std::fabs(value) > 1e6) return false;
  *count = int(std::trunc(value));
  return true;
}

QString validate(const SettingsText& s, Plan* plan) {
  *plan = Plan();
  int fast = 0, fastSize = 0, parallel = 0;
  // A blank fast count stays 0, so the fast pass is skipped without an error.
  if (!blank(s.fastCount) && !readCount(s.fastCount, &fast)) return QStringLiteral("快班数目必须是数字");
  if (fast > 0 && blank(s.fastSize)) return QStringLiteral("请填写快班每班人数");
  if (!blank(s.fastSize) && !readCount(s.fastSize, &fastSize)) return QStringLiteral("快班每班人数必须是数字");
  if (blank(s.parallelCount)) return QStringLiteral("请填写平行班数量");
  if (!readCount(s.parallelCount, &parallel)) return QStringLiteral("平行班数量必须是数字");
  int parallelSize = 0;
  if (parallel > 0 && blank(s.parallelSize)) return QStringLiteral("请填写平行班每班人数");
  if (!blank(s.parallelSize) && !readCount(s.parallelSize, &parallelSize))
    return QStringLiteral("平行班每班人数必须是数字");
  if (s.basis1.isEmpty()) return QStringLiteral("请选中分班依据");
  if (s.boy.isEmpty()) return QStringLiteral("请选中性别标志");
  plan->fastCount = fast;
  plan->fastSize = fastSize;
  plan->parallelCount = parallel;
  plan->useBasis2 = !s.basis2.isEmpty();
  plan->boy = s.boy;
  plan->girl = s.girl;
  return {};
}

double sqlNumber(const QString& text) {
  // The longest leading part that reads as a number, after leading spaces.
  const QString t = text.trimmed();
  qsizetype end = 0;
  // Only ASCII digits count. Examples: " 12.5kg" gives 12.5, "1e" gives 1 because an exponent
  // needs a digit after it, and "abc" or "." gives 0.
  if (end < t.size() && (t[end] == QLatin1Char('+') || t[end] == QLatin1Char('-'))) ++end;
  bool digits = false;
  while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) ++end, digits = true;
  if (end < t.size() && t[end] == QLatin1Char('.')) {
    ++end;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) ++end, digits = true;
  }
  if (!digits) return 0;
  if (end < t.size() && (t[end] == QLatin1Char('e') || t[end] == QLatin1Char('E'))) {
    qsizetype e = end + 1;
    if (e < t.size() && (t[e] == QLatin1Char('+') || t[e] == QLatin1Char('-'))) ++e;
    if (e < t.size() && t[e].isDigit()) {
      while (e < t.size() && t[e].isDigit() && t[e].unicode() < 128) ++e;
      end = e;
    }
  }
  return t.left(end).toDouble();
}

QString tieQuestion(int others, const QString& cutoff) {
  return QStringLiteral("发现还有其他%1个最低分为%2的学生，是否加入快班？").arg(others).arg(cutoff);
}

QString averageText(double sum, int count) {
  if (count == 0) return QStringLiteral("0");
  // Rounds half away from zero to two places, e.g. 170/3 gives 56.67. A result of zero is written
  // as 0.0 so "-0" cannot appear. The pattern then strips trailing zeros: 80.00 gives 80, and
  // 85.50 gives 85.5.
  const double rounded = std::round(sum / count * 100.0) / 100.0;
  return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

Outcome divide(const QVector<Pupil>& pupils, const Plan& plan, const TieQuestion& askTies, const Progress& progress) {
  Outcome outcome;
  QHash<qint64, QString> labels;  // the labels given by this run
  // Ranks the pupils still labelled "0" in the table and not yet labelled by this run. Without
  // basis 2, every key2 counts as NULL and all of them are equal, so ties fall to id order.
  auto unplacedRanked = [&] {
    QVector<Ranked> set;
    for (const Pupil& p : pupils) {
      if (p.label != QLatin1String("0") || labels.contains(p.id)) continue;
      set.append({&p, p.basis1.isNull(), sqlNumber(p.basis1), !plan.useBasis2 || p.basis2.isNull(),
                  plan.useBasis2 ? sqlNumber(p.basis2) : 0.0});
    }
    std::stable_sort(set.begin(), set.end(), before);
    return set;
  };

  // The fast pass needs both a count and a size above zero. The parallel pass places everyone
  // left, whatever its size setting.
  if (plan.fastCount > 0 && plan.fastSize > 0) {
    if (progress) progress(QStringLiteral("正在获取快班名单，请稍候......."), 0, 0);
    QVector<Ranked> ranked = unplacedRanked();
    // Seats are classes times size, capped at the number ranked: 2 fast classes of 45 with 70
    // candidates take all 70.
    const qsizetype seats = std::min<qsizetype>(qsizetype(plan.fastCount) * plan.fastSize, ranked.size());
    QVector<Ranked> fast(ranked.begin(), ranked.begin() + seats);
    // There is no tie question when the last seat has a NULL score, and none when no seat is
    // filled.
    if (!fast.isEmpty() && !fast.last().null1) {
      // Pupils outside the seats with the last seat's score: only the user can
      // say whether the fast classes grow for them.
      const Ranked& lastSeat = fast.last();
      QVector<Ranked> ties;
      // Scores are compared as numbers, so "90" and "90.0" count as the same score.
      for (qsizetype i = seats; i < ranked.size(); ++i)
        if (!ranked[i].null1 && ranked[i].key1 == lastSeat.key1) ties.append(ranked[i]);
      // Without a question callback, or when the answer is no, the tied pupils are left for the
      // parallel pass.
      if (!ties.isEmpty() && askTies && askTies(int(ties.size()), lastSeat.pupil->basis1)) fast += ties;
    }
    deal(fast, plan, plan.fastCount, QStringLiteral("快"), &labels, &outcome.assignments, progress,
         QStringLiteral("正在分配快班男生名额，请稍候......."), QStringLiteral("正在分配快班女生名额，请稍候......."));
    if (progress) progress(QStringLiteral("正在统计各班相关的数据，请稍候......."), 0, plan.fastCount);
    summarise(pupils, labels, plan, QStringLiteral("快"), plan.fastCount, &outcome.summary);
  }

  if (plan.parallelCount > 0) {
    if (progress) progress(QStringLiteral("正在获取平行班名单，请稍候......."), 0, 0);
    const QVector<Ranked> rest = unplacedRanked();
    deal(rest, plan, plan.parallelCount, QStringLiteral("平"), &labels, &outcome.assignments, progress,
         QStringLiteral("正在分配平行班男生名额，请稍候......."), QStringLiteral("正在分配平行班女生名额，请稍候......."));
    if (progress) progress(QStringLiteral("正在统计各班相关的数据，请稍候......."), 0, plan.parallelCount);
    summarise(pupils, labels, plan, QStringLiteral("平"), plan.parallelCount, &outcome.summary);
  }

  // Counts pupils that are still unplaced, such as those whose gender matches neither value, or
  // everyone left when there is no parallel pass.
  for (const Pupil& p : pupils)
    if (p.label == QLatin1String("0") && !labels.contains(p.id)) ++outcome.unplaced;
  return outcome;
}

}  // namespace sa::division
