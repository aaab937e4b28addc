#pragma once
// The deal of new pupils into fast (快n) and parallel (平n) classes, computed in
// memory from the rows of the division table. Boys and girls are dealt
// separately, best score first, so each class gets an even share of both and
// the class averages come out close. The caller writes the result.
#include <QString>
#include <QVector>
#include <functional>

namespace sa::division {

// One row of the division table, as far as the deal reads it. A null QString
// stands for SQL NULL.
struct Pupil {
  qint64 id = 0;
  QString basis1;
  QString basis2;
  QString gender;
  QString label;  // "0" = not placed yet
};

// The settings as typed on the step-two page.
struct SettingsText {
  QString fastCount;       // 快班数目
  QString fastSize;        // 快班每班人数
  QString parallelCount;   // 平班数目
  QString parallelSize;    // 平行班每班人数
  QString basis1;          // empty: none selected
  QString basis2;          // empty: not used
  QString gender;
  QString boy;             // empty: none selected
  QString girl;
};

// The settings read as numbers. A count of 0 or less means "no such pass".
struct Plan {
  int fastCount = 0;
  int fastSize = 0;
  int parallelCount = 0;
  bool useBasis2 = false;
  QString boy;
  QString girl;
};

// The first failing check of the step-two page, as the status line shows it;
// on success fills `plan` and returns an empty text.
QString validate(const SettingsText& settings, Plan* plan);

// A typed count: the number's integer part; text that is not a number is an
// error (false).
bool readCount(const QString& text, int* count);

// MySQL's numeric reading of a text column (`col+0`): the leading number,
// 0 when there is none.
double sqlNumber(const QString& text);

struct SummaryRow {
  QString label;
  int boys = 0;
  int girls = 0;
  QString average;  // of basis 1, rounded to 2 decimals
};

struct Assignment {
  qint64 id;
  QString label;
};

struct Outcome {
  QVector<Assignment> assignments;  // the pupils placed by this run
  QVector<SummaryRow> summary;      // 快1..快F, then 平1..平P
  int unplaced = 0;                 // rows still "0" afterwards
};

// Asked when pupils outside the fast seats share the last fast pupil's basis-1
// score: `others` of them at `cutoff`. True lets them into the fast classes.
using TieQuestion = std::function<bool(int others, const QString& cutoff)>;
// The progress label's text and the step's position out of its length.
using Progress = std::function<void(const QString& label, int done, int total)>;

// Places every unplaced pupil (label "0") whose gender is the boy or girl
// value. Fully equal pupils are taken in id order, so a deal is reproducible.
Outcome divide(const QVector<Pupil>& pupils, const Plan& plan, const TieQuestion& askTies, const Progress& progress = {});

// The tie question's text.
QString tieQuestion(int others, const QString& cutoff);
// An average as the summary shows it: rounded to 2 decimals, no trailing zeros.
QString averageText(double sum, int count);

inline const QString& doneStatus() {
  static const QString text = QStringLiteral("完成分班,请保存吧，免得数据丢失。");
  return text;
}

}  // namespace sa::division
