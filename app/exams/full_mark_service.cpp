/*
 * Serves the full-mark window with its reads and its one save. fullMarkSheets lists a grade's
 * sheets; fullMarkCaptions takes the captions from the first class of a grade and category;
 * storedFullMarks reads a row of 最高分记录; totalsFromRules sums subject marks by the rules of 总分统计法;
 * highestScores gives the best score per subject slot. Each read reports a failed query through
 * the prompt and returns nullopt, while a read that finds no row returns empty texts.
 * saveFullMarks checks every input before it writes, then upserts the row and resets Analyzed in
 * one transaction, and writes config.ini only after that.
 */
#include "app/exams/full_mark_service.h"

#include <QRegularExpression>

#include "app/exams/score_table.h"
#include "app/exams/total_shapes.h"

namespace sa::exams {

namespace {

// The save ends with one of these texts; kNotSaved covers a failed class read, a failed
// transaction and a failed config.ini write alike.
const QString kSaved = QStringLiteral("学科满分数据保存成功");
const QString kNotSaved = QStringLiteral("学科满分数据保存失败");

// A full mark as the column keeps it: empty, or a number of at most ten characters.
bool isFullMarkText(const QString& text) { return text.isEmpty() || (text.size() <= 10 && ExactNumber::parse(text)); }

// Names a box in an error message: the caption at slot i, or the column name such as Subject3 when
// the caption is missing or empty (a hidden box).
QString caption(const QStringList& names, int i, const QString& column) {
  const QString n = i < names.size() ? names[i] : QString();
  return n.isEmpty() ? column : n;
}

}  // namespace

NamePairs fullMarkSheets(db::Connection& db, const QString& gradeId) {
  NamePairs out;
  // Two<>'1' leaves the part sheets out. If the read fails, ok stays false and both lists stay
  // empty. shown and hidden are filled row by row, so they stay index-aligned.
  const auto rows = readSheetsWhere(db, QStringLiteral(" where GradeID=%1 and Two<>'1' order by ID desc").arg(db.quoted(gradeId)));
  if (!rows) return out;
  out.ok = true;
  for (const SheetRow& r : *rows) {
    out.shown << r.display;
    out.hidden << r.table;
  }
  return out;
}

std::optional<FullMarkCaptions> fullMarkCaptions(db::Connection& db, ui::Prompt& prompt, const QString& gradeId,
                                                 const QString& category) {
  // Only the first row is used. ClassID+0 sorts numerically, so class 2 comes before class 10, and
  // the captions of that first class stand for the whole category.
  db::Result r = db.query(QStringLiteral("select * from 班级表  where TypeOfClass=%1 and GradeID=%2 order by ClassID+0,Class;")
                              .arg(db.quoted(category), db.quoted(gradeId)));
  if (!r) {
    prompt.message(QStringLiteral("读取班级表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return std::nullopt;
  }
  FullMarkCaptions out;
  // With no class, both lists stay empty and the window shows no boxes.
  if (!r.atRow()) return out;
  for (const QString& c : slotColumns(QStringLiteral("Subject"), kFullMarkSubjects)) out.subjects << r.value(c);
  for (const QString& c : slotColumns(QStringLiteral("Total"), kFullMarkTotals)) out.totals << r.value(c);
  return out;
}

std::optional<FullMarks> storedFullMarks(db::Connection& db, ui::Prompt& prompt, const QString& table,
                                         const QString& category) {
  db::Result r = db.query(QStringLiteral("select * from 最高分记录  where TestName=%1 and TypeOfClass=%2  ;")
                              .arg(db.quoted(table), db.quoted(category)));
  if (!r) {
    prompt.message(QStringLiteral("读取最高分记录表失败"), QStringLiteral("错误"), ui::Icon::Error);
    return std::nullopt;
  }
  FullMarks out;
  // With no row yet, the defaults are 16 and 10 empty texts, so the boxes are cleared.
  if (!r.atRow()) return out;
  for (int k = 0; k < kFullMarkSubjects; ++k) out.subjects[k] = r.value(QStringLiteral("Subject%1").arg(k + 1));
  for (int k = 0; k < kFullMarkTotals; ++k) out.totals[k] = r.value(QStringLiteral("Total%1").arg(k + 1));
  return out;
}

std::optional<QVector<std::optional<int>>> totalsFromRules(db::Connection& db, ui::Prompt& prompt, const QString& gradeId,
                                                           const QString& category, const QStringList& subjectMarks) {
  db::Result r = db.query(QStringLiteral("select distinct TotalField,ComputingMethod  from 总分统计法 where Class in(select distinct "
                                         "Class from 班级表 where TypeOfClass=%1 and GradeID=%2);")
                              .arg(db.quoted(category), db.quoted(gradeId)));
  if (!r) {
    prompt.message(QStringLiteral(" 读取总分统计方法失败。 "), QStringLiteral("错误"), ui::Icon::Error);
    return std::nullopt;
  }
  // Totals that no rule names stay nullopt, and the window leaves their boxes as the user typed
  // them.
  QVector<std::optional<int>> out(kFullMarkTotals);
  static const QRegularExpression term(QStringLiteral("Subject([0-9]+)"));
  while (r.next()) {
    const QString field = r.value(0), method = r.value(1);
    if (!isTotalColumn(field) || !isTotalMethod(method)) continue;  // never summed from a malformed rule
    int sum = 0;
    // Each SubjectN term in the method adds the whole part of mark N. For
    // "Subject1+Subject2+Subject3" with marks "150", "150.5" and "", the sum is 150+150+0 = 300. A
    // term past the list (Subject17) is skipped.
    for (auto it = term.globalMatch(method); it.hasNext();) {
      const int slot = it.next().captured(1).toInt();
      if (slot < 1 || slot > subjectMarks.size()) continue;
      const auto mark = ExactNumber::parse(subjectMarks[slot - 1].trimmed());
      if (mark) sum += int(mark->whole());
    }
    // mid(5) drops the word Total, so Total3 fills index 2.
    out[field.mid(5).toInt() - 1] = sum;  // the last rule read for a total decides
  }
  return out;
}

std::optional<QStringList> highestScores(db::Connection& db, ui::Prompt& prompt, const QString& table, const QString& category) {
  QStringList maxima;
  // Builds Max(Subject1) as max1 through Max(Subject16) as max16, all in one select.
  for (int k = 1; k <= kFullMarkSubjects; ++k) maxima << QStringLiteral("Max(Subject%1) as max%1").arg(k);
  db::Result r = db.query(QStringLiteral("select %1 from %2 where TypeOfClass=%3;")
                              .arg(maxima.join(QLatin1Char(',')), db::quoteName(table), db.quoted(category)));
  if (!r) {
    prompt.message(QStringLiteral("  查询最高分记录表失败。"), QStringLiteral("错误"), ui::Icon::Error);
    return std::nullopt;
  }
  QStringList out;
  // Values are read by position, so entry k is max(k+1). With no row, every entry is empty.
  for (int k = 0; k < kFullMarkSubjects; ++k) out << (r.atRow() ? r.value(k) : QString());
  return out;
}

bool saveFullMarks(db::Connection& db, ui::Prompt& prompt, const QString& iniPath, const FullMarkInput& input) {
  // Shows the error and returns false, so each check can return it directly.
  auto refuse = [&](const QString& text) {
    prompt.message(text, QStringLiteral("错误："), ui::Icon::Error);
    return false;
  };
  // Every check runs before any write, so a refused input changes neither the database nor
  // config.ini.
  if (input.table.isEmpty() || input.category.isEmpty()) return refuse(QStringLiteral("请先选择登分表和班级分类。"));
  // value(k) yields an empty text for a missing slot, and an empty text passes as an empty mark.
  for (int k = 0; k < kFullMarkSubjects; ++k)
    if (!isFullMarkText(input.marks.subjects.value(k).trimmed()))
      return refuse(QStringLiteral("“%1”的满分必须是数字。").arg(caption(input.subjectNames, k, QStringLiteral("Subject%1").arg(k + 1))));
  for (int k = 0; k < kFullMarkTotals; ++k)
    if (!isFullMarkText(input.marks.totals.value(k).trimmed()))
      return refuse(QStringLiteral("“%1”的满分必须是数字。").arg(caption(input.totalNames, k, QStringLiteral("Total%1").arg(k + 1))));
  AnalysisSettings settings;
  settings.excellence = input.excellence.trimmed();
  if (!isExcellencePercent(settings.excellence)) return refuse(QStringLiteral("优秀分数必须是大于0、不超过100的数。"));
  for (int k = 0; k < kBandCount; ++k) {
    const auto n = bandSize(input.bands.value(k).trimmed());
    if (!n) return refuse(QStringLiteral("分数段的人数必须是1到99999的整数。"));
    settings.bands[k] = *n;
  }
  // This is compared before anything is written. A changed percent or band widens the Analyzed
  // reset below to every sheet.
  const bool settingsChanged = readAnalysisSettings(iniPath) != settings;

  // These are the category's classes across every grade, sorted by grade and class number, each
  // with a leading bar: classes A and B give "|A|B", and no class gives an empty text.
  db::Result classes = db.query(QStringLiteral("select Class from 班级表 where TypeOfClass=%1 order by GradeID+0,ClassID+0,Class;")
                                    .arg(db.quoted(input.category)));
  if (!classes) return refuse(kNotSaved);
  QString classList;
  while (classes.next()) classList += QLatin1Char('|') + classes.value(0);

  QStringList columns{QStringLiteral("TypeOfClass"), QStringLiteral("TestName")};
  QStringList values{db.quoted(input.category), db.quoted(input.table)};
  for (int k = 0; k < kFullMarkSubjects; ++k) {
    columns << QStringLiteral("Subject%1").arg(k + 1);
    values << db.quoted(input.marks.subjects.value(k).trimmed());
  }
  for (int k = 0; k < kFullMarkTotals; ++k) {
    columns << QStringLiteral("Total%1").arg(k + 1);
    values << db.quoted(input.marks.totals.value(k).trimmed());
  }
  columns << QStringLiteral("Class");
  values << db.quoted(classList);
  QStringList updates;
  // k starts at 2, so TypeOfClass and TestName are only inserted. On a duplicate key, every mark
  // and Class take the new values.
  for (int k = 2; k < columns.size(); ++k) updates << QStringLiteral("%1=values(%1)").arg(columns[k]);

  db::Transaction tx(db);
  // The && chain stops at the first failure, and commit runs only after both statements succeed.
  const bool written =
      tx.started() &&
      db.execute(QStringLiteral("insert into 最高分记录 (%1) values (%2) on duplicate key update %3;")
                     .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), updates.join(QLatin1Char(',')))) &&
      // Corrected marks are applied at the next analysis; other settings
      // change every sheet's analysis.
      db.execute(settingsChanged ? QStringLiteral("update 登分表记录 set Analyzed='0';")
                                 : QStringLiteral("update 登分表记录 set Analyzed='0' where TableEnglishName=%1;").arg(db.quoted(input.table))) &&
      tx.commit();
  // config.ini is written only after the commit. If that write fails, the database changes remain
  // and the failure message is still shown.
  if (!written || !writeAnalysisSettings(iniPath, settings)) return refuse(kNotSaved);
  prompt.message(kSaved, QStringLiteral("提示："), ui::Icon::Information);
  return true;
}

}  // namespace sa::exams
