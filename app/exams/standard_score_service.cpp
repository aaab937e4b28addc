/*
 * Runs a standard-score conversion in a fixed order. run() checks the typed numbers, copies the
 * chosen sheet into a per-connection table under the sheet's row lock, plans each subject's marks
 * and rewrites each subject column with one ranked UPDATE. It then reads the copy for export,
 * swaps it in as 标准成绩 and writes the workbook the user picks. A failed copy, plan, conversion or
 * swap drops the copy, leaving 标准成绩 as it was. working_ is the only state kept between the steps.
 */
#include "app/exams/standard_score_service.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "app/db/whole_transaction.h"
#include "app/exams/score_table.h"
#include "app/exams/sheet_lock.h"

namespace sa::exams {

namespace {

const QString kTitle = QStringLiteral("提示");
const QString kError = QStringLiteral("错误");
const QString kPublished = QStringLiteral("标准成绩");

QString q(const QString& name) { return db::quoteName(name); }

// Only Subject1 to Subject20 pass, because the slot is written into the SQL as it stands; anything
// else is refused as no subject chosen.
bool isSlot(const QString& slot) {
  static const QRegularExpression shape(QStringLiteral("^Subject([1-9]|1[0-9]|20)$"));
  return shape.match(slot).hasMatch();
}

// Headings of the columns that are not subjects or totals.
QString fixedHeading(const QString& column) {
  static const QHash<QString, QString> names = {
      {QStringLiteral("personalcode"), QStringLiteral("识别码")}, {QStringLiteral("name"), QStringLiteral("姓名")},
      {QStringLiteral("class"), QStringLiteral("班级")},          {QStringLiteral("examcode"), QStringLiteral("考号")},
      {QStringLiteral("deskno"), QStringLiteral("座号")},         {QStringLiteral("examroom"), QStringLiteral("试场")},
      {QStringLiteral("lastplace"), QStringLiteral("上次")},      {QStringLiteral("classid"), QStringLiteral("班级号")},
      {QStringLiteral("gradeid"), QStringLiteral("年级号")},      {QStringLiteral("idcardno"), QStringLiteral("身份证")},
      {QStringLiteral("typeofclass"), QStringLiteral("分类")},    {QStringLiteral("classplace"), QStringLiteral("班序")},
      {QStringLiteral("gradeplace"), QStringLiteral("段序")},     {QStringLiteral("otherinfo"), QStringLiteral("备注")},
  };
  // The lookup ignores case, e.g. ExamCode gives 考号, and a column not listed keeps its own name as
  // heading.
  return names.value(column.toLower(), column);
}

// Columns written as numbers; codes, names and texts stay text.
bool numericColumn(const QString& column) {
  static const QSet<QString> numbers = {QStringLiteral("id"),         QStringLiteral("deskno"),
                                        QStringLiteral("lastplace"),  QStringLiteral("classid"),
                                        QStringLiteral("gradeid"),    QStringLiteral("classplace"),
                                        QStringLiteral("gradeplace")};
  const QString c = column.toLower();
  // Anything starting with subject or total is numeric as well, so Subject3 and Total1 export as
  // numbers.
  return numbers.contains(c) || c.startsWith(QLatin1String("subject")) || c.startsWith(QLatin1String("total"));
}

}  // namespace

// Worked: T=100, B=60 and 205 rows give M=41 and K=5; rank 1 gives 100, rank 5 gives 99, rank 204
// gives 100 − 40 = 60, and rank 205 (59) is raised to 60.
int standardMark(int rank, const StandardPlan& plan) {
  return std::max(plan.top - rank / plan.block(), plan.bottom);
}

StandardScoreService::StandardScoreService(core::AppState& state, ui::Prompt& prompt)
    : draw([](int max) { return int(QRandomGenerator::global()->bounded(max + 1)); }), state_(state), prompt_(prompt) {}

void StandardScoreService::progress(const QString& text) {
  if (onProgress) onProgress(text);
}

std::optional<QVector<SheetRow>> StandardScoreService::sheets() {
  return readSheetsWhere(state_.db, QStringLiteral(" order by ID desc"));
}

std::optional<QVector<StandardSubject>> StandardScoreService::subjects(const QString& table) {
  db::Connection& db = state_.db;
  // Subject names come from 班级表 for the class of the sheet's first row by ID; a sheet without rows
  // returns an empty list.
  db::Result first = db.query(QStringLiteral("select Class from %1 order by ID limit 1;").arg(q(table)));
  if (!first) {
    prompt_.message(QStringLiteral("读取班级表失败！"), kError, ui::Icon::Error);
    return std::nullopt;
  }
  QVector<StandardSubject> out;
  if (!first.atRow()) return out;
  // The school's subject count is clamped to 1..kSubjectSlots, so a count of 0 still reads
  // Subject1.
  const QStringList slotNames = slotColumns(QStringLiteral("Subject"), std::clamp(state_.subjectCount, 1, kSubjectSlots));
  db::Result names = db.query(QStringLiteral("select %1 from 班级表 where class=%2;")
                                  .arg(slotNames.join(QLatin1Char(',')), db.quoted(first.value(0))));
  if (!names) {
    prompt_.message(QStringLiteral("读取班级表失败！"), kError, ui::Icon::Error);
    return std::nullopt;
  }
  // Slots with a blank name are left out, and a class missing from 班级表 gives no subjects at all.
  if (names.atRow())
    for (int i = 0; i < slotNames.size(); ++i)
      if (!names.value(i).trimmed().isEmpty()) out << StandardSubject{names.value(i), slotNames[i]};
  return out;
}

QString StandardScoreService::suggestedName(const StandardScoreRequest& r) {
  if (!r.allSubjects) return r.display + r.subject.caption + QStringLiteral("标准成绩");
  return r.display + (r.skipUnexamined ? QStringLiteral("全部科目标准成绩") : QStringLiteral("考试科目标准成绩"));
}

QString StandardScoreService::workingTable() const {
  // The connection's thread id as suffix, e.g. 标准成绩_42, keeps runs on different connections from
  // sharing one copy.
  return kPublished + QLatin1Char('_') + QString::number(state_.db.threadId());
}

std::optional<StandardScoreService::Numbers> StandardScoreService::checkRequest(const StandardScoreRequest& r) {
  // Each refusal shows its message and returns nullopt, so run() stops before anything is written.
  auto refuse = [this](const QString& text) {
    prompt_.message(text, kTitle, ui::Icon::Exclamation);
    return std::nullopt;
  };
  if (r.table.isEmpty()) return refuse(QStringLiteral("请选择表格！"));
  if (r.allSubjects ? r.subjects.isEmpty() : r.subject.slot.isEmpty()) return refuse(QStringLiteral("请选择学科！"));
  const QVector<StandardSubject> chosen = r.allSubjects ? r.subjects : QVector<StandardSubject>{r.subject};
  for (const StandardSubject& s : chosen)
    if (!isSlot(s.slot)) return refuse(QStringLiteral("请选择学科！"));
  if (r.highest.trimmed().isEmpty()) return refuse(QStringLiteral("请填写最高分！"));
  if (r.lowest.trimmed().isEmpty()) return refuse(QStringLiteral("请填写最低分！"));
  Numbers n;
  bool okHigh = false, okLow = false, okRandom = true;
  n.highest = r.highest.trimmed().toDouble(&okHigh);
  n.lowest = r.lowest.trimmed().toDouble(&okLow);
  // An empty float counts as 0; okRandom starts true so that case passes the check below.
  const double random = r.random.trimmed().isEmpty() ? 0 : r.random.trimmed().toDouble(&okRandom);
  if (!okHigh || !std::isfinite(n.highest)) return refuse(QStringLiteral("最高分必须是数字！"));
  if (!okLow || !std::isfinite(n.lowest)) return refuse(QStringLiteral("最低分必须是数字！"));
  // The score columns hold at most 999.9.
  if (n.highest > 999 || n.lowest < 0) return refuse(QStringLiteral("最高分和最低分必须在0到999之间！"));
  if (n.lowest >= n.highest) return refuse(QStringLiteral("最低分必须低于最高分！"));
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  if (!okRandom || !(random >= 0 && random <= 999)) return refuse(QStringLiteral("随机浮动必须是0到999之间的数字！"));
  // Only the whole part is used, e.g. 2.7 gives draws of 0 to 2.
  n.random = int(std::floor(random));
  return n;
}

void StandardScoreService::dropWorking() {
  state_.db.execute(QStringLiteral("drop table if exists %1;").arg(q(working_)));
}

bool StandardScoreService::copySheet(const StandardScoreRequest& r) {
  db::Connection& db = state_.db;
  progress(QStringLiteral("正在删除标准成绩表......"));
  // Dropped first so a copy left by an earlier run on this connection cannot make create table
  // fail.
  if (!db.execute(QStringLiteral("drop table if exists %1;").arg(q(working_)))) {
    prompt_.message(QStringLiteral("读取标准成绩表失败！"), kError, ui::Icon::Error);
    return false;
  }
  progress(QStringLiteral("正在创建并复制%1成绩到标准成绩表").arg(r.display));
  // A copy with the sheet's keys: the conversion joins on ID. Taken under
  // the sheet's lock, so never halfway through a ranking of it.
  QString error;
  if (!db.execute(QStringLiteral("create table %1 like %2;").arg(q(working_), q(r.table))) ||
      !db::runWhole(db, [&] {
        if (!lockSheet(db, r.table)) return false;
        if (db.execute(QStringLiteral("insert into %1 select * from %2;").arg(q(working_), q(r.table)))) return true;
        // Only the insert's error is kept here; when create table or the lock fails, error stays
        // empty and the connection's last error is used below.
        error = db.lastError();
        return false;
      })) {
    if (error.isEmpty()) error = db.lastError();
    dropWorking();
    prompt_.message(QStringLiteral("复制%1成绩到标准成绩表失败！\r\n%2").arg(r.display, error), kError, ui::Icon::Error);
    return false;
  }
  progress(QStringLiteral("复制完成，正在处理最高分到最低分的分配方案....."));
  return true;
}

std::optional<QVector<StandardScoreService::Planned>> StandardScoreService::plan(const StandardScoreRequest& r,
                                                                                const Numbers& n) {
  const QVector<StandardSubject> chosen = r.allSubjects ? r.subjects : QVector<StandardSubject>{r.subject};
  // One pass gives the row count and, for subject i, its maximum at column 1+2i and its count of
  // scores above 0 at 2+2i; coalesce turns the sum over no rows into 0.
  QStringList figures{QStringLiteral("count(*)")};
  for (const StandardSubject& s : chosen)
    figures << QStringLiteral("max(%1)").arg(s.slot) << QStringLiteral("coalesce(sum(%1>0),0)").arg(s.slot);
  db::Result f = state_.db.query(QStringLiteral("select %1 from %2;").arg(figures.join(QLatin1Char(',')), q(working_)));
  if (!f || !f.atRow()) {
    prompt_.message(QStringLiteral("  读取标准成绩表失败。"), {}, ui::Icon::Error);
    return std::nullopt;
  }
  const int all = f.value(0).toInt();
  QVector<Planned> out;
  QStringList refused;
  for (int i = 0; i < chosen.size(); ++i) {
    Planned p;
    p.subject = chosen[i];
    // Subjects not examined this time have no score above 0.
    if (r.allSubjects && r.skipUnexamined && !(f.value(1 + 2 * i).toDouble() > 0)) continue;
    p.positiveOnly = r.allSubjects && r.skipAbsent;
    // With skipAbsent only scores above 0 are ranked, so N is their count; otherwise N is every
    // row of the copy.
    p.plan.rows = p.positiveOnly ? f.value(2 + 2 * i).toInt() : all;
    // A subject with nothing to rank is skipped without a message and keeps its raw scores.
    if (p.plan.rows == 0) continue;
    // Fresh draws for every subject; marks are whole numbers, fractions dropped.
    p.plan.top = int(std::trunc(n.highest - draw(n.random)));
    p.plan.bottom = int(std::trunc(n.lowest + draw(n.random)));
    const StandardPlan& m = p.plan;
    // Refused when the draws close the range (B ≥ T) or when fewer rows than marks make K zero,
    // since the mark formula divides by K.
    if (m.emptyRange())
      refused << QStringLiteral("%1：最低分%2不低于最高分%3，没有可分配的分数。").arg(p.subject.caption, QString::number(m.bottom), QString::number(m.top));
    else if (m.block() == 0)
      refused << QStringLiteral("%1：参加转换的只有%2人，少于%3分到%4分的%5个分数档。")
                     .arg(p.subject.caption, QString::number(m.rows), QString::number(m.top), QString::number(m.bottom),
                          QString::number(m.marks()));
    else
      out << p;
  }
  // When some subjects are refused the user is asked whether to go on; when every subject is
  // refused the run only explains and stops.
  if (refused.isEmpty()) return out;
  const QString text = QStringLiteral("以下科目不能转换：\r\n") + refused.join(QStringLiteral("\r\n"));
  if (out.isEmpty()) {
    prompt_.message(text + QStringLiteral("\r\n请调整最高分、最低分或随机浮动后再转换。"), kTitle, ui::Icon::Exclamation);
    return std::nullopt;
  }
  if (!prompt_.askYesNo(text + QStringLiteral("\r\n其余科目继续转换吗？（不能转换的科目保留原始成绩）"), QStringLiteral("询问"),
                        ui::Icon::Question))
    return std::nullopt;
  return out;
}

bool StandardScoreService::convert(const Planned& p) {
  // Rank i = 1.. by score; mark = T − ⌊i / K⌋, raised to B. Equal scores
  // share the place of the first of them (rank()), so two pupils with the
  // same paper get the same mark and a subject without spread gives one
  // mark to all. One statement per subject.
  const QString s = p.subject.slot;
  // Ranks come from a derived table joined on ID, so they are fixed before the column changes.
  // Worked: scores 95, 95, 90 with K=1 and T=100 get ranks 1, 1, 3 and marks 99, 99, 97. With
  // positiveOnly, rows at 0 are not ranked and keep 0.
  const QString sql =
      QStringLiteral("update %1 t join (select ID, rank() over (order by %2 desc) as i from %1%3) r on r.ID=t.ID "
                     "set t.%2=greatest(%4 - floor(r.i / %5), %6);")
          .arg(q(working_), s, p.positiveOnly ? QStringLiteral(" where %1>0").arg(s) : QString())
          .arg(p.plan.top)
          .arg(p.plan.block())
          .arg(p.plan.bottom);
  if (state_.db.execute(sql)) return true;
  prompt_.message(QStringLiteral("转换%1的标准成绩失败！\r\n%2").arg(p.subject.caption, state_.db.lastError()), kError,
                  ui::Icon::Error);
  return false;
}

bool StandardScoreService::readExport(QStringList* headings, QVector<xlsx::Row>* rows) {
  db::Connection& db = state_.db;
  // Headings come from 班级表 rows of the copy's smallest GradeID, lowest ClassID first; the +0 sorts
  // the text as numbers.
  db::Result grade = db.query(QStringLiteral("select distinct GradeID from %1 order by GradeID+0;").arg(q(working_)));
  if (!grade) {
    prompt_.message(QStringLiteral("  读取标准成绩表失败。"), {}, ui::Icon::Error);
    return false;
  }
  db::Result names;
  // Without any grade, names stays an empty result and subject columns keep their column names as
  // headings.
  if (grade.atRow()) {
    names = db.query(QStringLiteral("select * from 班级表 where GradeID=%1 order by ClassID+0;").arg(db.quoted(grade.value(0))));
    if (!names) {
      prompt_.message(QStringLiteral("  读取班级表失败。"), {}, ui::Icon::Error);
      return false;
    }
  }
  db::Result r = db.query(QStringLiteral("select * from %1 order by ID;").arg(q(working_)));
  if (!r) {
    prompt_.message(QStringLiteral("  读取标准成绩表失败。"), {}, ui::Icon::Error);
    return false;
  }
  QVector<bool> numeric;
  for (const QString& c : r.columns()) {
    const bool slot = c.startsWith(QLatin1String("Subject"), Qt::CaseInsensitive) ||
                      c.startsWith(QLatin1String("Total"), Qt::CaseInsensitive);
    // Subjects and totals are headed as the grade's first class names them.
    const QString caption = slot && names && names.atRow() ? names.value(c).trimmed() : QString();
    *headings << (slot ? (caption.isEmpty() ? c : caption) : fixedHeading(c));
    numeric << numericColumn(c);
  }
  while (r.next()) {
    xlsx::Row row;
    for (int c = 0; c < r.columnCount(); ++c) {
      // NULL cells stay empty, and the columns numericColumn picks are written as doubles.
      if (r.isNull(c))
        row << xlsx::Cell();
      else if (numeric[c])
        row << xlsx::Cell(r.value(c).toDouble());
      else
        row << xlsx::Cell(r.value(c));
    }
    *rows << row;
  }
  return true;
}

bool StandardScoreService::publish() {
  // Swapped in whole: readers on other workstations see the old copy or this one.
  db::Connection& db = state_.db;
  // The old copy carries the run's suffix too, e.g. 标准成绩_42_old, so two runs never rename into the
  // same name.
  const QString old = working_ + QStringLiteral("_old");
  // create if not exists gives the first run a 标准成绩 to rename; both renames happen in one
  // statement, so 标准成绩 never goes missing between them.
  const bool ok = db.execute(QStringLiteral("drop table if exists %1;").arg(q(old))) &&
                  db.execute(QStringLiteral("create table if not exists %1 like %2;").arg(q(kPublished), q(working_))) &&
                  db.execute(QStringLiteral("rename table %1 to %2, %3 to %1;").arg(q(kPublished), q(old), q(working_)));
  if (!ok) {
    dropWorking();
    prompt_.message(QStringLiteral("读取标准成绩表失败！"), kError, ui::Icon::Error);
    return false;
  }
  // The replaced table is dropped last, and a failure here is ignored because the new 标准成绩 is
  // already in place.
  db.execute(QStringLiteral("drop table if exists %1;").arg(q(old)));
  return true;
}

StandardScoreResult StandardScoreService::run(const StandardScoreRequest& request) {
  StandardScoreResult result;
  const auto numbers = checkRequest(request);
  if (!numbers) return result;
  if (onStarted) onStarted();
  working_ = workingTable();
  if (!copySheet(request)) return result;
  const auto planned = plan(request, *numbers);
  if (!planned) {
    dropWorking();
    return result;
  }
  for (const Planned& p : *planned) {
    if (request.allSubjects) progress(QStringLiteral("正在处理%1的最高分到最低分的分配方案.....").arg(p.subject.caption));
    if (!convert(p)) {
      dropWorking();
      return result;
    }
    result.converted << p.subject.caption;
  }
  progress(QStringLiteral("标准成绩转换完成,准备导出......"));
  // Read before publishing: once published, another workstation may replace it.
  QStringList headings;
  QVector<xlsx::Row> rows;
  // A failed read still publishes; only the export is then skipped.
  const bool readable = readExport(&headings, &rows);
  if (!publish()) return result;
  result.published = true;
  if (!readable) return result;
  const QString chosen =
      prompt_.saveFile(QStringLiteral("保存标准成绩"), QStringLiteral("EXCEL工作簿文件(*.xls,*.xlsx)|*.xls;*.xlsx"),
                       QStringLiteral("xlsx"), state_.localPath(suggestedName(request) + QStringLiteral(".xlsx")));
  if (chosen.isEmpty()) return result;
  progress(QStringLiteral("正在导出到EXCEL文件，请稍等......."));
  // The path written and reported is the one xlsx::workbookPath gives for the user's choice.
  const QString path = xlsx::workbookPath(chosen);
  QString error;
  if (!xlsx::writeWorkbook(path, kPublished, headings, rows, &error)) {
    prompt_.message(QStringLiteral("导出到EXCEL文件失败：%1\r\n%2").arg(path, error), kError, ui::Icon::Error);
    return result;
  }
  result.exportedPath = path;
  progress(QStringLiteral("导出完毕。文件地址：%1").arg(path));
  return result;
}

}  // namespace sa::exams
