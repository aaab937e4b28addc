#include "app/exams/ranking_service.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include "app/db/whole_transaction.h"
#include "app/exams/score_sheet_service.h"
#include "app/exams/sheet_lock.h"
#include "app/exams/total_shapes.h"

namespace sa::exams {

namespace {

// A total column holds decimal(4,1).
const QString kTotalLimit = QStringLiteral("999.9");


struct Rule {
  QString cls, field, method, name;
};

// "case when class in (<classes>) then (<expr>) ... end": classes sharing an
// expression share a branch, so a school of a hundred classes with the same
// rules gives a short expression.
QString byClass(db::Connection& db, const QVector<QPair<QString, QString>>& classExprs, const QString& otherwise = {}) {
  QStringList exprs;
  QHash<QString, QStringList> classesOf;
  for (const auto& [cls, expr] : classExprs) {
    if (!classesOf.contains(expr)) exprs << expr;
    classesOf[expr] << cls;
  }
  QString out = QStringLiteral("case");
  for (const QString& expr : exprs) out += QStringLiteral(" when class in %1 then (%2)").arg(db.quotedList(classesOf.value(expr)), expr);
  if (!otherwise.isEmpty()) out += QStringLiteral(" else ") + otherwise;
  return out + QStringLiteral(" end");
}

QString failureLine(const Rule& r) { return QStringLiteral("%1的%2 统计失败。\r\n").arg(r.cls, r.name); }

}  // namespace

TotalsOutcome computeTotals(db::Connection& db, const QString& table) {
  TotalsOutcome out;
  const QString t = db::quoteName(table);
  // Read and written under the sheet's lock, and read again on a rerun.
  const db::WholeOutcome whole = db::runWhole(db, [&] {
    out = TotalsOutcome{};
    if (!lockSheet(db, table)) return false;
    db::Result c = db.query(QStringLiteral("select distinct class from %1;").arg(t));
    if (!c) return false;
    QStringList classes;
    while (c.next()) classes << c.value(0);
    if (classes.isEmpty()) return true;
    db::Result r = db.query(QStringLiteral("select Class,TotalField,ComputingMethod,Description from 总分统计法 where Class in %1 order by ID;")
                                .arg(db.quotedList(classes)));
    if (!r) return false;
    // Rules by total column; a rule that is not a plain sum of subjects never
    // reaches a statement.
    QMap<QString, QVector<Rule>> byField;
    while (r.next()) {
      Rule rule{r.value(0), r.value(1), r.value(2), r.value(3).section(QLatin1Char('='), 0, 0)};
      if (rule.name.isEmpty()) rule.name = rule.field;
      if (!isTotalColumn(rule.field) || !isTotalMethod(rule.method)) {
        out.failures << failureLine(rule);
        continue;
      }
      byField[rule.field].append(rule);
    }
    if (byField.isEmpty()) return true;
    // Classes whose total would not fit are found first and left out, so the
    // others are still computed.
    QStringList maxima;
    for (auto it = byField.constBegin(); it != byField.constEnd(); ++it) {
      QVector<QPair<QString, QString>> exprs;
      for (const Rule& rule : it.value()) exprs.append({rule.cls, rule.method});
      maxima << QStringLiteral("max(abs(%1))>%2").arg(byClass(db, exprs), kTotalLimit);
    }
    db::Result m = db.query(QStringLiteral("select class,%1 from %2 group by class for update;").arg(maxima.join(QLatin1Char(',')), t));
    if (!m) return false;
    QSet<QString> tooBig;  // "<field>|<class>"
    while (m.next()) {
      int column = 1;
      for (auto it = byField.constBegin(); it != byField.constEnd(); ++it, ++column)
        if (m.value(column) == QLatin1String("1")) tooBig.insert(it.key() + QLatin1Char('|') + m.value(0).toLower());
    }
    QStringList sets;
    for (auto it = byField.constBegin(); it != byField.constEnd(); ++it) {
      QVector<QPair<QString, QString>> exprs;
      for (const Rule& rule : it.value()) {
        if (tooBig.contains(it.key() + QLatin1Char('|') + rule.cls.toLower())) {
          out.failures << failureLine(rule);
          continue;
        }
        exprs.append({rule.cls, rule.method});
      }
      if (!exprs.isEmpty()) sets << QStringLiteral("%1=%2").arg(it.key(), byClass(db, exprs, it.key()));
    }
    return sets.isEmpty() || db.execute(QStringLiteral("update %1 set %2;").arg(t, sets.join(QLatin1Char(','))));
  });
  out.ok = whole.ok;
  return out;
}

QString rankingTieBreaks() {
  return QStringLiteral("subject1+subject2+subject3+0 desc,subject1+subject2+0 desc,Subject1+0 desc,ID");
}

namespace {

struct Basis {
  QString name, column;
};

// Writes 段序 and 班序 in one pass: each numbered within its partition by the
// partition's own basis, and written only where that partition has a valid
// basis (elsewhere the old value stays).
bool writePositions(db::Connection& db, const QString& t, const QString& groupValid, const QString& groupKey,
                    const QString& classValid, const QString& classKey) {
  const QString ties = rankingTieBreaks();
  return db.execute(QStringLiteral("update %1 join (select ID,%2 gv,row_number() over (partition by GradeID,TypeOfClass order by %3 desc,%4) gp,"
                                   "%5 cv,row_number() over (partition by class order by %6 desc,%4) cp from %1) r on r.ID=%1.ID "
                                   "set %1.GradePlace=if(r.gv,r.gp,%1.GradePlace),%1.ClassPlace=if(r.cv,r.cp,%1.ClassPlace);")
                        .arg(t, groupValid, groupKey, ties, classValid, classKey));
}

}  // namespace

RankOutcome rankSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, bool unattended) {
  RankOutcome out;
  if (sheet.table.isEmpty()) {
    prompt.message(QStringLiteral("  请选择需要处理的登分表"), QStringLiteral("提示"));
    return out;
  }
  const QString t = db::quoteName(sheet.table);
  if (sheet.combined() && !mergePartsQuietly(db, sheet)) {
    prompt.message(QStringLiteral("%1成绩需要合并，可是合并失败，不能分析。").arg(sheet.display), QStringLiteral("错误提示"));
    return out;
  }

  // Totals, unless the user first wants to convert a subject.
  if (!unattended &&
      prompt.askYesNo(QStringLiteral("你确定已经做好学科折算或者不进行学科折算？\r\n如果这次不需要学科折算或者已经折算过，那就按<否>继续吧。"),
                      QStringLiteral("询问"))) {
    out.open = RankOutcome::Open::Conversion;
    return out;
  }
  const TotalsOutcome totals = computeTotals(db, sheet.table);
  if (!totals.ok) {
    prompt.message(QStringLiteral("读取班级表失败,不能进行总分统计！"), QStringLiteral("错误"));
    return out;
  }
  if (!totals.failures.isEmpty()) prompt.message(totals.failures.join(QString()), QStringLiteral("总分统计汇报"));

  // Candidates without grade or category cannot be placed in a group.
  db::Result missing = db.query(QStringLiteral("select gradeid from %1 where gradeid=0 or gradeid is null or TypeOfClass='' or "
                                               "TypeOfClass is null;")
                                    .arg(t));
  if (!missing) {
    prompt.message(QStringLiteral("不能读取%1的信息，请稍候再试").arg(sheet.display));
    return out;
  }
  if (missing.rowCount() > 0 && !unattended &&
      prompt.askYesNo(QStringLiteral("  %1有%2位学生缺少年级号或班级分类,影响分析。\r\n  是否请先校对登分表？")
                          .arg(sheet.display, QString::number(missing.rowCount())),
                      QStringLiteral("询问")))
    return out;

  // Everything the positions depend on, read once.
  db::Result bases = db.query(QStringLiteral("select GradeID,TypeOfClass,AccordingToA,AccordingToB from 排序依据表;"));
  if (!bases) {
    prompt.message(QStringLiteral("读取<排序依据表>数据失败！"), QStringLiteral("错误2"));
    return out;
  }
  QHash<QString, Basis> basisOf;  // "<grade>|<category>"
  while (bases.next()) basisOf.insert(bases.value(0) + QLatin1Char('|') + bases.value(1), {bases.value(2), bases.value(3)});
  db::Result grades = db.query(QStringLiteral("select distinct GradeID from %1 where GradeID>0 order by GradeID;").arg(t));
  db::Result categories = db.query(QStringLiteral("select distinct TypeOfClass from %1 where TypeOfClass<>'' order by TypeOfClass;").arg(t));
  db::Result classRows = db.query(QStringLiteral("select distinct class from %1 order by ClassID,class;").arg(t));
  db::Result classTable = db.query(QStringLiteral("select Class,GradeID,TypeOfClass from 班级表;"));
  if (!grades || !categories || !classRows || !classTable) {
    prompt.message(QStringLiteral("不能读取%1的信息，请稍候再试").arg(sheet.display));
    return out;
  }
  db::Result present = db.query(QStringLiteral("select distinct GradeID,TypeOfClass from %1;").arg(t));
  QSet<QString> occupied;  // "<grade>|<category>" groups with candidates
  while (present && present.next()) occupied.insert(present.value(0) + QLatin1Char('|') + present.value(1));
  auto askForBasis = [&](const QString& what, bool holdsCandidates) {
    out.unranked << what;
    out.candidatesLeftOut = out.candidatesLeftOut || holdsCandidates;
    if (unattended) return false;
    return prompt.askYesNo(QStringLiteral("你没有设置排序依据，现在就去设置吗？"), QStringLiteral("询问："));
  };

  // Groups: every grade with every category of the sheet. Each entry is a
  // result line to be: its label, and whether it could be ranked at all.
  QVector<QPair<QString, bool>> entries;
  QStringList groupConditions;
  QString groupKey = QStringLiteral("case");
  QStringList categoryList;
  while (categories.next()) categoryList << categories.value(0);
  while (grades.next()) {
    for (const QString& c : categoryList) {
      const auto basis = basisOf.constFind(grades.value(0) + QLatin1Char('|') + c);
      if (basis == basisOf.constEnd()) {
        if (askForBasis(QStringLiteral("%1年级%2").arg(grades.value(0), c), occupied.contains(grades.value(0) + QLatin1Char('|') + c)))
          out.open = RankOutcome::Open::Basis;
        continue;
      }
      if (!isBasisColumn(basis->column)) {
        entries.append({c, false});
        continue;
      }
      const QString condition = QStringLiteral("(GradeID=%1 and TypeOfClass=%2)").arg(db.quoted(grades.value(0)), db.quoted(c));
      groupConditions << condition;
      groupKey += QStringLiteral(" when %1 then %2").arg(condition, basis->column);
      entries.append({c, true});
    }
  }
  // Classes, by the basis of the grade and category 班级表 gives them.
  QHash<QString, QPair<QString, QString>> classGroup;
  while (classTable.next()) classGroup.insert(classTable.value(0), {classTable.value(1), classTable.value(2)});
  QVector<QPair<QString, QString>> classBases;
  QStringList classNames;
  while (classRows.next()) {
    const QString cls = classRows.value(0);
    const auto group = classGroup.value(cls);
    const auto basis = basisOf.constFind(group.first + QLatin1Char('|') + group.second);
    if (basis == basisOf.constEnd()) {
      if (askForBasis(cls, true)) {
        out.open = RankOutcome::Open::Basis;
        break;
      }
      continue;
    }
    if (!isBasisColumn(basis->column)) {
      entries.append({cls, false});
      continue;
    }
    entries.append({cls, true});
    classBases.append({cls, basis->column});
    classNames << cls;
  }

  // One transaction under the sheet's lock: a second ranking of the sheet
  // waits for this one, and a failure leaves every position as it was.
  const QString sheetMark = QStringLiteral("update 登分表记录 set Sequenced=1 where TableEnglishName=%1;").arg(db.quoted(sheet.table));
  const bool anyPositions = !groupConditions.isEmpty() || !classBases.isEmpty();
  const bool ok = db::runWhole(db, [&] {
                    if (!lockSheet(db, sheet.table)) return false;
                    if (anyPositions &&
                        !writePositions(db, t, groupConditions.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + groupConditions.join(QStringLiteral(" or ")) + QLatin1Char(')'),
                                        groupConditions.isEmpty() ? QStringLiteral("0") : groupKey + QStringLiteral(" end"),
                                        classBases.isEmpty() ? QStringLiteral("0") : QStringLiteral("class in %1").arg(db.quotedList(classNames)),
                                        classBases.isEmpty() ? QStringLiteral("0") : byClass(db, classBases)))
                      return false;
                    return db.execute(sheetMark);
                  }).ok;
  out.allRanked = ok;
  for (const auto& [label, valid] : entries) {
    out.lines << ((ok && valid) ? QStringLiteral("%1排序成功！") : QStringLiteral("%1排序失败！")).arg(label);
    out.allRanked = out.allRanked && valid;
  }
  out.lines << (out.allRanked ? QStringLiteral("所有排序任务顺利完成。") : QStringLiteral("完成所有排序任务，但出现错误，建议重新排序。"));
  out.ran = true;
  // The sheet counts as ranked after every run, also one whose positions failed.
  if (!ok) db.execute(sheetMark);
  return out;
}

}  // namespace sa::exams
