/*
 * Reads and writes per-class total-score settings: the total names in 班级表's Total columns, and the
 * rules in 总分统计法 that say which Subject columns add up to a total. Each change to a rule runs in
 * one transaction with a reset of Sequenced and Analyzed in 登分表记录, so sheets ranked under an old
 * rule lose their ranking. It also rescales one subject column of a sheet by a factor, or writes
 * the sum of two or three subject columns into another, again together with that sheet's reset.
 * Column names and factors pasted into SQL are first checked against fixed shapes, while values go
 * through quoted.
 */
#include "app/exams/total_rules_service.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "app/exams/total_shapes.h"
#include "app/students/class_naming.h"
#include "app/ui/storable_text.h"
#include "common/date_text.h"

namespace sa::exams {

namespace {

// Title of every yes/no question asked here.
const QString kAsk = QStringLiteral("询问");

// A failed query and a query with no rows both give an empty list.
QStringList firstColumn(db::Connection& db, const QString& sql) {
  QStringList out;
  db::Result r = db.query(sql);
  while (r && r.next()) out << r.value(0);
  return out;
}

// The order matters, because firstClassWhere reads by position: class fields sit at 0 to 3,
// Subject1 at 4, and Total1 at 4 + kSubjectSlots.
QString slotColumns() {
  QStringList columns{QStringLiteral("Class"), QStringLiteral("GradeID"), QStringLiteral("ClassID"),
                      QStringLiteral("TypeOfClass")};
  for (int i = 1; i <= students::kSubjectSlots; ++i) columns << QStringLiteral("Subject%1").arg(i);
  for (int i = 1; i <= kTotalNameSlots; ++i) columns << QStringLiteral("Total%1").arg(i);
  return columns.join(QLatin1Char(','));
}

// The first class a filter of 班级表 finds, in numeric order.
std::optional<ClassSlots> firstClassWhere(db::Connection& db, const QString& where) {
  // The filter is pasted as given, so callers quote their values, and an empty filter searches the
  // whole table. classOrderNumeric follows the filter, and limit 1 keeps its first row.
  db::Result r = db.query(QStringLiteral("select %1 from 班级表 %2 %3 limit 1;")
                              .arg(slotColumns(), where, students::classOrderNumeric()));
  if (!r || r.rowCount() == 0) return std::nullopt;
  ClassSlots c;
  c.className = r.value(0);
  c.gradeId = r.value(1);
  c.classId = r.value(2);
  c.category = r.value(3);
  for (int i = 0; i < students::kSubjectSlots; ++i) c.subjects << r.value(4 + i);
  for (int i = 0; i < kTotalNameSlots; ++i) c.totals << r.value(4 + students::kSubjectSlots + i);
  return c;
}

// An empty category leaves the filter on the grade alone.
QString gradeFilter(db::Connection& db, const QString& gradeId, const QString& category) {
  QString where = QStringLiteral(" where GradeID=%1").arg(db.quoted(gradeId));
  if (!category.isEmpty()) where += QStringLiteral(" and TypeOfClass=%1").arg(db.quoted(category));
  return where;
}

// An empty grade and customClassNumber both stand for every grade. gradeResetStatement then resets
// every sheet, and ruleScopeText shows 所有.
bool isCustomGrade(const QString& gradeId) { return gradeId.isEmpty() || gradeId == students::customClassNumber(); }

// A class a rule is written for, with the numbers it carries.
struct TargetClass {
  QString name;
  QString classId;
  QString gradeId;
};

// Lets the multi-class report tell a new rule from a replaced one.
enum class Written { Inserted, Overwritten, Failed };

// One class's rule and its grade's marks, whole: a class reported as set is
// set, and its sheets no longer show positions of the old rule.
Written writeRule(db::Connection& db, const TargetClass& target, const QString& totalField, const QString& method,
                  const QString& description, const QString& date) {
  db::Transaction tx(db);
  // Each return before commit leaves the transaction uncommitted.
  if (!tx.started()) return Written::Failed;
  db::Result existing = db.query(QStringLiteral("select ID from 总分统计法 where TotalField=%1 and Class=%2;")
                                     .arg(db.quoted(totalField), db.quoted(target.name)));
  if (!existing) return Written::Failed;
  // Read before the upsert only to choose the reported outcome. The on-duplicate clause updates a
  // clashing row instead of failing, and keeps that row's TotalField and Class.
  const bool existed = existing.rowCount() > 0;
  const QString sql = QStringLiteral(
                          "insert into 总分统计法 (TotalField,ComputingMethod,Description,Time,ClassID,GradeID,Class) "
                          "values (%1,%2,%3,%4,%5,%6,%7) on duplicate key update ComputingMethod=values(ComputingMethod),"
                          "Description=values(Description),Time=values(Time),ClassID=values(ClassID),"
                          "GradeID=values(GradeID);")
                          .arg(db.quoted(totalField), db.quoted(method), db.quoted(description), db.quoted(date),
                               db.quoted(target.classId), db.quoted(target.gradeId), db.quoted(target.name));
  // The reset uses the target's grade, so a class of the custom grade marks every sheet unranked.
  if (!db.execute(sql) || !resetGradeMarks(db, target.gradeId) || !tx.commit()) return Written::Failed;
  return existed ? Written::Overwritten : Written::Inserted;
}

// Classes come in numeric order. None yields an empty list rather than nullopt; nullopt means the
// query failed.
std::optional<QVector<TargetClass>> targetClasses(db::Connection& db, const ClassScope& scope) {
  QString where;
  switch (scope.kind) {
    case ClassScope::Kind::Class: where = QStringLiteral(" where Class=%1").arg(db.quoted(scope.className)); break;
    case ClassScope::Kind::Grade: where = gradeFilter(db, scope.gradeId, scope.category); break;
    case ClassScope::Kind::All: break;
    case ClassScope::Kind::None: return QVector<TargetClass>{};
  }
  db::Result r = db.query(QStringLiteral("select Class,ClassID,GradeID from 班级表 %1 %2;")
                              .arg(where, students::classOrderNumeric()));
  if (!r) return std::nullopt;
  QVector<TargetClass> out;
  while (r.next()) out.push_back({r.value(0), r.value(1), r.value(2)});
  return out;
}

// Deletes and resets in one transaction; false (after `failure`) when any part failed.
bool deleteWhole(db::Connection& db, ui::Prompt& prompt, const QString& deletion, const QString& reset,
                 const QString& failure) {
  db::Transaction tx(db);
  if (!tx.started() || !db.execute(deletion) || !db.execute(reset) || !tx.commit()) {
    prompt.message(failure, QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  return true;
}

QString gradeResetStatement(db::Connection& db, const QString& gradeId) {
  // Example: grade "3" resets only the sheets of grade 3, while "" or the custom number resets
  // every sheet.
  if (isCustomGrade(gradeId)) return QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0 ;");
  return QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0 where GradeID=%1;").arg(db.quoted(gradeId));
}

QString sheetResetStatement(db::Connection& db, const QString& table) {
  return QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0 where TableEnglishName=%1;").arg(db.quoted(table));
}

// A statement on a sheet and the reset of its marks, whole.
bool runOnSheet(db::Connection& db, const QString& table, const QString& sql) {
  db::Transaction tx(db);
  return tx.started() && db.execute(sql) && db.execute(sheetResetStatement(db, table)) && tx.commit();
}

}  // namespace

// ---- Lists ----------------------------------------------------------------------------

QStringList classNames(db::Connection& db) {
  return firstColumn(db, QStringLiteral("select Class from 班级表 %1;").arg(students::classOrderNumeric()));
}

QStringList gradeIds(db::Connection& db) {
  // GradeID+0 sorts numerically, so "10" comes after "2".
  return firstColumn(db, QStringLiteral("select distinct GradeID from 班级表 order by GradeID+0;"));
}

QStringList gradeCategories(db::Connection& db, const QString& gradeId) {
  QStringList out;
  for (const QString& c : firstColumn(db, QStringLiteral("select distinct TypeOfClass  from 班级表 where GradeID=%1;")
                                              .arg(db.quoted(gradeId))))
    if (!c.isEmpty()) out << c;
  return out;
}

std::optional<ClassSlots> readClassSlots(db::Connection& db, const QString& className) {
  return firstClassWhere(db, QStringLiteral(" where Class=%1").arg(db.quoted(className)));
}

// For All, a sample class is used: class 1 of grade 2 for names, class 1 of grade 1 otherwise. If
// that query fails or finds nothing, the first class of the whole table is used instead.
std::optional<ClassSlots> referenceClass(db::Connection& db, const ClassScope& scope, SlotsFor purpose) {
  switch (scope.kind) {
    case ClassScope::Kind::None: return std::nullopt;
    case ClassScope::Kind::Class: return readClassSlots(db, scope.className);
    case ClassScope::Kind::Grade: return firstClassWhere(db, gradeFilter(db, scope.gradeId, scope.category));
    case ClassScope::Kind::All: break;
  }
  const QString where = purpose == SlotsFor::Names ? QStringLiteral(" where ClassID='1' and GradeID='2'")
                                                   : QStringLiteral(" where GradeID='1' and ClassID='1'");
  if (auto c = firstClassWhere(db, where)) return c;
  // A school without that class still shows the names of one of its classes.
  return firstClassWhere(db, QString());
}

// ---- Total names ------------------------------------------------------------------------

bool setTotalNames(db::Connection& db, ui::Prompt& prompt, const ClassScope& scope, const QStringList& names) {
  if (scope.kind == ClassScope::Kind::None) {
    prompt.message(QStringLiteral("你必须选择一个设置的对象"));
    return false;
  }
  QStringList trimmed;
  // Pads or cuts the list to kTotalNameSlots, and a missing entry becomes empty. Example: names
  // {"总分"} write 总分 to total1 and empty text to every other total column.
  for (int i = 0; i < kTotalNameSlots; ++i) trimmed << names.value(i).trimmed();
  if (trimmed[0].isEmpty()) {
    prompt.message(QStringLiteral("第一个总分名称框不能留空"));
    return false;
  }
  QList<ui::TextField> fields;
  for (int i = 0; i < kTotalNameSlots; ++i) fields.append({QStringLiteral("总分%1").arg(i + 1), trimmed[i], 40});
  // Every name is vetted before any SQL runs.
  if (!ui::checkStorable(prompt, fields)) return false;

  QStringList sets;
  for (int i = 0; i < kTotalNameSlots; ++i) sets << QStringLiteral("total%1=%2").arg(i + 1).arg(db.quoted(trimmed[i]));
  QString sql = QStringLiteral("update 班级表 set ") + sets.join(QLatin1Char(','));
  switch (scope.kind) {
    case ClassScope::Kind::Class: sql += QStringLiteral(" where class=%1;").arg(db.quoted(scope.className)); break;
    case ClassScope::Kind::Grade:
      sql += scope.category.isEmpty()
                 ? QStringLiteral(" where GradeID=%1;").arg(db.quoted(scope.gradeId))
                 : QStringLiteral(" where GradeID=%1  and TypeOfClass=%2;").arg(db.quoted(scope.gradeId), db.quoted(scope.category));
      break;
    // The All scope updates every class.
    default: sql += QLatin1Char(';'); break;
  }
  // Matched rows are counted: a class that is gone is not reported as set.
  if (!db.execute(sql) || db.affectedRows() == 0) {
    prompt.message(QStringLiteral("设置失败！执行数据库错误。"));
    return false;
  }
  prompt.message(QStringLiteral("设置成功！"));
  return true;
}

// ---- Total rules ------------------------------------------------------------------------

bool allClassesAlike(db::Connection& db) {
  // Returns one row: count(*) and, for each subject and total column, its number of distinct
  // values. The classes count as alike only when there is at least one class and every distinct
  // count is 1. A column that is NULL everywhere counts 0 and also fails. Example: Subject2 values
  // 数学, 数学, 物理 give 2.
  QStringList counts{QStringLiteral("count(*)")};
  for (int i = 1; i <= kRuleSubjectSlots; ++i) counts << QStringLiteral("count(distinct Subject%1)").arg(i);
  for (int i = 1; i <= kTotalNameSlots; ++i) counts << QStringLiteral("count(distinct Total%1)").arg(i);
  db::Result r = db.query(QStringLiteral("select %1 from 班级表;").arg(counts.join(QLatin1Char(','))));
  if (!r || r.rowCount() == 0 || r.value(0).toInt() == 0) return false;
  for (int i = 1; i < r.columnCount(); ++i)
    if (r.value(i) != QLatin1String("1")) return false;
  return true;
}

QList<int> storedRuleSlots(db::Connection& db, const QString& className, const QString& totalField) {
  QList<int> out;
  // An unknown column, an empty class name, a failed read, a missing row or a method of the wrong
  // shape all give an empty list.
  if (!isTotalColumn(totalField) || className.isEmpty()) return out;
  db::Result r = db.query(QStringLiteral("select ComputingMethod from 总分统计法 where TotalField=%1 and Class=%2;")
                              .arg(db.quoted(totalField), db.quoted(className)));
  if (!r || r.rowCount() == 0 || !isTotalMethod(r.value(0))) return out;
  // Example: "+Subject3+Subject12+Subject3" splits into 3, 12 and 3, and the empty part before the
  // first '+' is skipped. "Subject" is cut off by its length, and the repeated 3 is kept only
  // once.
  for (const QString& part : r.value(0).split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
    const int slot = part.mid(QStringLiteral("Subject").size()).toInt();
    if (!out.contains(slot)) out << slot;
  }
  return out;
}

bool setTotalRule(db::Connection& db, ui::Prompt& prompt, const ClassScope& scope, const RuleInput& input,
                  const QDate& today) {
  // The checks run in this order, and only the first that fails is reported.
  if (input.totalField.isEmpty()) {
    prompt.message(QStringLiteral("你还没有选择总分名！"));
    return false;
  }
  if (input.ticked.isEmpty()) {
    prompt.message(QStringLiteral("你还没有选择任何学科！"));
    return false;
  }
  if (input.captions.value(0).isEmpty()) {
    prompt.message(QStringLiteral("你还没有设置！"));
    return false;
  }
  if (scope.kind == ClassScope::Kind::None) {
    prompt.message(QStringLiteral("你必须选择一个设置的对象"));
    return false;
  }
  const bool oneClass = scope.kind == ClassScope::Kind::Class;
  // Nothing was written: one class is told so, several get the report's abort line.
  auto failed = [&] {
    if (oneClass)
      prompt.message(QStringLiteral("执行失败！"));
    else
      prompt.message(QStringLiteral("总分统计法失败！不得不中止进程，请检查。\r\n"), QStringLiteral("结果汇报"));
    return false;
  };

  QString method;
  QString subjects;
  // Sorting and dropping repeats makes the same ticks always give the same rule. Example: ticks 5,
  // 2, 5 give "+Subject2+Subject5". Slots are 1-based indices into captions.
  QList<int> chosen = input.ticked;
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  bool named = true;
  for (int slot : chosen) {
    method += QStringLiteral("+Subject%1").arg(slot);
    subjects += QLatin1Char('+') + input.captions.value(slot - 1);
    // A slot beyond the captions list reads as empty and makes the rule unnamed.
    named = named && !input.captions.value(slot - 1).isEmpty();
  }
  // Only a rule of the stored shape is written: ranking pastes it as SQL.
  // Subjects beyond slot 13, and slots without a subject, cannot be part of a total.
  if (!isTotalColumn(input.totalField) || !isTotalMethod(method) || !named) return failed();
  // The total's name stays in front, also when a rule is overwritten: the
  // totals report names a failed total by it.
  const QString description = input.totalName + QLatin1Char('=') + subjects;
  const QString date = dateText(today);

  // A failed read for All is reported as a read error; for a class or a grade it is the plain
  // failure.
  const auto classes = targetClasses(db, scope);
  if (!classes && scope.kind == ClassScope::Kind::All) {
    prompt.message(QStringLiteral("读取班级表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  if (!classes) return failed();
  if (oneClass) {
    // Exactly one class must match, so a class that no longer exists gives zero rows and fails.
    const bool ok = classes->size() == 1 &&
                    writeRule(db, classes->front(), input.totalField, method, description, date) != Written::Failed;
    prompt.message(ok ? QStringLiteral("执行成功！") : QStringLiteral("执行失败！"));
    return ok;
  }
  // A grade with no classes is reported as a read error.
  if (classes->isEmpty()) {
    prompt.message(QStringLiteral("读取班级表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  // Each class on its own: a failing class is reported and the others go on.
  QString report;
  bool any = false;
  // Each writeRule has its own transaction, so earlier classes stay written when a later one
  // fails. The result is true when at least one class was written.
  for (const TargetClass& c : *classes) {
    const QString head = c.name + QStringLiteral("的总分--") + input.totalName;
    switch (writeRule(db, c, input.totalField, method, description, date)) {
      case Written::Overwritten: report += head + QStringLiteral(" 设置已存在，被覆盖。\r\n"); any = true; break;
      case Written::Inserted: report += head + QStringLiteral(" 设置成功。^-^\r\n"); any = true; break;
      case Written::Failed: report += head + QStringLiteral(" 设置失败！\r\n"); break;
    }
  }
  prompt.message(report, QStringLiteral("结果汇报"));
  return any;
}

// ---- Managing rules -----------------------------------------------------------------------

std::optional<QVector<RuleRow>> readRules(db::Connection& db) {
  db::Result r = db.query(QStringLiteral(
      "select ID,TotalField,ComputingMethod,Description,Time,ClassID,GradeID,Class from 总分统计法 "
      "order by GradeID+0,ClassID+0,Class,length(TotalField),TotalField;"));
  if (!r) return std::nullopt;
  QVector<RuleRow> out;
  while (r.next())
    out.push_back({r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), r.value(6), r.value(7)});
  return out;
}

QString ruleScopeText(const RuleRow& rule) {
  // Example: grade "3" with an empty class number gives "3年级所有班".
  auto number = [](const QString& n) { return isCustomGrade(n) ? QStringLiteral("所有") : n; };
  return number(rule.gradeId) + QStringLiteral("年级") + number(rule.classId) + QStringLiteral("班");
}

QStringList ruleGrades(db::Connection& db) {
  return firstColumn(db, QStringLiteral("select distinct GradeID from 总分统计法 order by GradeID+0;"));
}

bool deleteRule(db::Connection& db, ui::Prompt& prompt, const std::optional<RuleRow>& rule) {
  if (!rule) {
    prompt.message(QStringLiteral("你还没有选择要删除的项目"));
    return false;
  }
  if (!prompt.askYesNo(QStringLiteral("你确定要删除<") + rule->description + QStringLiteral(">吗？\r\n    （创建时间：") +
                           rule->time + QStringLiteral("）"),
                       kAsk, ui::Icon::Question))
    return false;
  // Deletes by ID and resets the rule's grade in one transaction; an empty or custom grade resets
  // every sheet.
  return deleteWhole(db, prompt, QStringLiteral("delete from 总分统计法 where ID=%1;").arg(db.quoted(rule->id)),
                     gradeResetStatement(db, rule->gradeId), QStringLiteral("删除<%1>失败！").arg(rule->description));
}

bool deleteGradeRules(db::Connection& db, ui::Prompt& prompt, const QString& gradeId) {
  if (gradeId.isEmpty()) {
    prompt.message(QStringLiteral("请选择级段！"));
    return false;
  }
  if (!prompt.askYesNo(QStringLiteral("你确定要删除 %1 年级的总分规则吗？").arg(gradeId), kAsk, ui::Icon::Question))
    return false;
  return deleteWhole(db, prompt, QStringLiteral("delete from 总分统计法 where GradeID=%1;").arg(db.quoted(gradeId)),
                     gradeResetStatement(db, gradeId), QStringLiteral("删除 %1 年级的总分规则失败！").arg(gradeId));
}

// The reset here has no filter, so every sheet loses its ranking.
bool deleteAllRules(db::Connection& db, ui::Prompt& prompt) {
  if (!prompt.askYesNo(QStringLiteral("你确定要删除全部的总分规则吗？"), kAsk, ui::Icon::Question)) return false;
  // DELETE, not TRUNCATE: it stays inside the transaction with the reset.
  return deleteWhole(db, prompt, QStringLiteral("delete from 总分统计法;"),
                     QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0 ;"),
                     QStringLiteral("清空总分统计规则失败！"));
}

// Opens no transaction of its own; writeRule calls it inside its transaction.
bool resetGradeMarks(db::Connection& db, const QString& gradeId) {
  return db.execute(gradeResetStatement(db, gradeId));
}

// ---- Conversion and subtotal --------------------------------------------------------------

NamePairs sheetsWithRows(db::Connection& db) {
  NamePairs out;
  // ok tells a failed read from a school with no filled sheets. shown and hidden pair by index,
  // with the highest ID first.
  const auto rows = readSheetsWhere(db, QStringLiteral(" where EmptyOrNot='no'   order by ID desc "));
  if (!rows) return out;
  out.ok = true;
  for (const SheetRow& s : *rows) {
    out.shown << s.display;
    out.hidden << s.table;
  }
  return out;
}

QStringList sheetGrades(db::Connection& db, const QString& table) {
  // An empty table name returns an empty list without querying.
  if (table.isEmpty()) return {};
  return firstColumn(db, QStringLiteral("select distinct GradeID from %1 order by GradeID;").arg(db::quoteName(table)));
}

QStringList sheetClasses(db::Connection& db, const QString& table) {
  if (table.isEmpty()) return {};
  // Empty class names are left out, and each class is ordered by its lowest grade and class
  // number, then by name.
  return firstColumn(db, QStringLiteral("select class from %1 where class<>'' group by class "
                                        "order by min(GradeID),min(ClassID),class;")
                             .arg(db::quoteName(table)));
}

std::optional<ClassSlots> sheetReferenceClass(db::Connection& db, const QString& table, const QString& gradeId,
                                              const QString& className) {
  // A named class wins. Otherwise the sheet's classes, limited to one grade when given, are
  // matched against 班级表, and the first in its numeric order is used.
  if (!className.isEmpty()) return readClassSlots(db, className);
  if (table.isEmpty()) return std::nullopt;
  QString where;
  if (!gradeId.isEmpty()) where = QStringLiteral(" where GradeID=%1").arg(db.quoted(gradeId));
  // The sheet is utf8 and 班级表 gbk: the names are read first and listed.
  QStringList quoted;
  for (const QString& c : firstColumn(db, QStringLiteral("select distinct class from %1 %2;").arg(db::quoteName(table), where)))
    quoted << db.quoted(c);
  if (quoted.isEmpty()) return std::nullopt;
  return firstClassWhere(db, QStringLiteral(" where Class in (%1)").arg(quoted.join(QLatin1Char(','))));
}

std::optional<double> conversionFactor(const QString& text) {
  // Accepts up to nine integer digits with an optional fraction, or a leading point with digits
  // after it. Signs, exponents and inner spaces fail.
  static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}(\\.[0-9]*)?|\\.[0-9]+")));
  const QString t = text.trimmed();
  if (!shape.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double f = t.toDouble(&ok);
  // Examples: "2" gives 2 and ".5" gives 0.5, while "0" and "0.0" give nullopt because the factor
  // must be above zero.
  if (!ok || !std::isfinite(f) || f <= 0) return std::nullopt;
  return f;
}

bool convertSubject(db::Connection& db, ui::Prompt& prompt, const ConversionInput& input) {
  // The checks run in order, and the first missing input is the one reported.
  if (input.gradeId.isEmpty() && input.className.isEmpty()) {
    prompt.message(QStringLiteral("   请选择年级或班级！"));
    return false;
  }
  if (input.column.isEmpty()) {
    prompt.message(QStringLiteral("   请选择需要折算的学科！"));
    return false;
  }
  if (input.factor.trimmed().isEmpty()) {
    prompt.message(QStringLiteral("   请填写折算方法！"));
    return false;
  }
  if (input.table.isEmpty()) {
    prompt.message(QStringLiteral("   请选择需要折算的登分表！"));
    return false;
  }
  const auto factor = conversionFactor(input.factor);
  if (!factor || !isSubjectColumn(input.column)) {
    // The factor is pasted into the statement: only a plain positive number goes.
    prompt.message(QStringLiteral("折算方法填写要求：\r\n\r\n一律填写数字，如填写2，表示该学科的分数是原来的二倍；填写0.5，表示该学科的分数是"
                                  "原来的一半；填写0.25，表示该学科的分数是原来的四分之一\r\n\r\n"));
    return false;
  }
  const auto sheet = readSheetsWhere(db, QStringLiteral(" where TableEnglishName=%1").arg(db.quoted(input.table)));
  if (!sheet || sheet->isEmpty()) {
    prompt.message(QStringLiteral(" 读取登分表记录表失败！"));
    return false;
  }
  // Scores are rescaled only on a sheet whose backup is recorded.
  if (!sheet->front().backedUp) {
    prompt.message(QStringLiteral("你没有备份登分表，请先备份。"));
    return false;
  }

  // When both are given, the class takes precedence over the grade.
  const QString where = input.className.isEmpty() ? QStringLiteral(" where  GradeID=%1").arg(db.quoted(input.gradeId))
                                                  : QStringLiteral(" where  class=%1").arg(db.quoted(input.className));
  const QString table = db::quoteName(input.table);
  // The column has passed isSubjectColumn, so it can be pasted into the query. The first row by ID
  // supplies the example shown to the user.
  db::Result first = db.query(QStringLiteral("select %1,name from %2 %3 order by ID limit 1;").arg(input.column, table, where));
  if (!first) {
    prompt.message(QStringLiteral(" 操作失败！"));
    return false;
  }
  if (first.rowCount() == 0) {
    prompt.message(QStringLiteral("   这张登分表里没有所选年级或班级的考生。"));
    return false;
  }
  const QString old = first.value(0);
  // The example shows the score as it will be stored, to one decimal.
  const double converted = std::round(old.toDouble() * *factor * 10) / 10;
  if (!prompt.askYesNo(QStringLiteral("   如：你要把%1的%2的分数从%3调到%4，确定吗？")
                           .arg(first.value(1), input.subjectName, old, QString::number(converted, 'f', 1)),
                       kAsk, ui::Icon::Question))
    return false;

  // One statement: a score that would not fit the column fails it whole.
  const QString sql = QStringLiteral("update %1 set %2=%2*%3 %4;").arg(table, input.column, db.quoted(input.factor.trimmed()), where);
  if (!runOnSheet(db, input.table, sql)) {
    prompt.message(QStringLiteral(" 操作失败！"));
    return false;
  }
  prompt.message(QStringLiteral(" 操作成功！"));
  return true;
}

bool subtotalSubjects(db::Connection& db, ui::Prompt& prompt, const SubtotalInput& input) {
  if (input.table.isEmpty()) {
    prompt.message(QStringLiteral(" 请选择登分表"));
    return false;
  }
  if (input.target.isEmpty()) {
    prompt.message(QStringLiteral(" 请选择‘=’左边的学科"));
    return false;
  }
  QStringList sources;
  // Empty and repeated columns are dropped: {Subject2, "", Subject2, Subject5} leaves Subject2 and
  // Subject5.
  for (const QString& s : input.sources)
    if (!s.isEmpty() && !sources.contains(s)) sources << s;
  if (sources.size() < 2) {
    prompt.message(QStringLiteral(" ‘=’右边的学科至少选择2科"));
    return false;
  }
  const QString failed = QStringLiteral("学科%1的成绩计算失败！").arg(input.targetName);
  // More than three sources, or any name outside the subject-column shape, fails with the generic
  // message.
  bool shaped = isSubjectColumn(input.target) && sources.size() <= 3;
  for (const QString& s : sources) shaped = shaped && isSubjectColumn(s);
  if (!shaped) {
    prompt.message(failed, QStringLiteral("失败"));
    return false;
  }
  QString sum = sources[0] + QStringLiteral("+ ") + sources[1];
  if (sources.size() == 3) sum += QLatin1Char('+') + sources[2];
  // One statement for the sheet: a sum that does not fit the column fails it whole.
  if (!runOnSheet(db, input.table,
                  QStringLiteral("update %1 set %2=%3;").arg(db::quoteName(input.table), input.target, sum))) {
    prompt.message(failed, QStringLiteral("失败"));
    return false;
  }
  prompt.message(QStringLiteral("学科%1的成绩计算成功！").arg(input.targetName), QStringLiteral("提示"));
  return true;
}

}  // namespace sa::exams
