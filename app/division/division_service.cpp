/*
 * Imports ticked spreadsheet columns into a temporary work table, divides its pupils into classes,
 * and saves the result into a dated table listed in a register. Saved divisions can then be
 * reopened, edited, ranked and copied into the roll. DivisionService keeps the state between
 * calls: the open table, the basis used for the division, the loaded class labels and summary, and
 * the flags workTable_, divided_, saved_ and inserted_. The order of use is importSheet, then
 * divide, then save; open selects the table that the editing methods work on. Multi-row writes run
 * in a db::Transaction and compare affectedRows with the expected count, so a partial write fails
 * the step.
 */
#include "app/division/division_service.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSet>

#include "app/core/maintenance_lock.h"
#include "common/gbk.h"

namespace sa::division {

using db::quoteName;

namespace {

// Window titles, passed as the second argument of message and askYesNo.
const QString kHint = QStringLiteral("提示");
const QString kAsk = QStringLiteral("询问");
const QString kError = QStringLiteral("错误");
// Pupils are written this many rows to a statement.
constexpr int kBatch = 500;

// Month and day are not zero-padded, so the ninth day reads 9日 rather than 09日. Table names built
// from this text depend on that form.
QString dayText(const QDate& d) { return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day()); }

// A column heading from a spreadsheet, checked before it becomes a column
// and its caption; an empty text means it can be used. A heading the server
// cannot keep as a name (too long, a NUL, 誤 or 違 …) is no problem: its column
// is named by position.
QString headingProblem(const QString& heading, int position, const QSet<QString>& taken) {
  // Positions count from 0 in code and from 1 for the user, so position 0 is reported as column 1.
  if (heading.isEmpty()) return QStringLiteral("第%1列的标题是空的，不能导入。").arg(position + 1);
  if (!gbk::unencodable(heading).isEmpty()) return QStringLiteral("标题“%1”含有不能保存的字符，不能导入。").arg(heading);
  // Reserved names and duplicates are compared without case, so "ID" is refused like "id", and
  // "Name" after "name" counts as repeated.
  const QString key = heading.toLower();
  if (key == QLatin1String("id") || key == kClassField || key == QLatin1String("comm"))
    return QStringLiteral("标题“%1”是系统保留的名称，请改成其他的名称。").arg(heading);
  if (taken.contains(key)) return QStringLiteral("标题“%1”重复，不能导入。").arg(heading);
  return {};
}

}  // namespace

// The name has one table per day, so a second import on the same day replaces the first.
// displayName strips the leading "a", and open and deleteDivision add it back, so all three must
// keep the same prefix.
QString savedTableName(const QDate& day) { return QStringLiteral("a") + dayText(day) + QStringLiteral("分班表"); }

QString displayName(const QString& table) { return table.startsWith(QLatin1Char('a')) ? table.mid(1) : table; }

DivisionService::DivisionService(db::Connection& db, ui::Prompt& prompt) : db_(db), prompt_(prompt) {}

// Lets a caller write `return fail(tx, text)` while its transaction is still in scope, so the
// transaction ends after the status text is shown.
bool DivisionService::fail(db::Transaction& tx, const QString& text) {
  Q_UNUSED(tx);  // rolls back when it goes out of scope
  status(text);
  return false;
}

// Checks every heading and cell first. It then recreates the work table and an empty saved table,
// inserts the rows in batches, and finally resets the per-division state.
bool DivisionService::importSheet(const sheet::Sheet& sheet, const QList<int>& ticked, const QDate& today) {
  if (ticked.isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要导入的对象"), kHint);
    return false;
  }
  // Everything is checked before anything is dropped.
  QStringList columns;
  QSet<QString> taken;
  // A position outside the headings gives an empty heading, which headingProblem refuses with that
  // column's number.
  for (const int position : ticked) {
    const QString heading = position >= 0 && position < sheet.headings.size() ? sheet.headings[position].trimmed() : QString();
    const QString problem = headingProblem(heading, position, taken);
    if (!problem.isEmpty()) {
      prompt_.message(problem, kHint);
      return false;
    }
    // The lower-case form is stored, so the duplicate check in headingProblem matches on it.
    taken.insert(heading.toLower());
    columns << heading;
  }
  // r + 2 in the messages: sheet row 0 sits below the heading row, and rows count from 1 for the
  // user.
  for (int r = 0; r < sheet.rows.size(); ++r) {
    for (int i = 0; i < ticked.size(); ++i) {
      // QStringList::value gives an empty text past the end, so a short row imports empty cells
      // instead of failing.
      const QString value = sheet.rows[r].value(ticked[i]);
      // 40 matches the varchar(40) width given to every imported column below.
      if (value.size() > 40) {
        prompt_.message(QStringLiteral("第%1行“%2”的内容超过40个字，不能导入。").arg(r + 2).arg(columns[i]), kHint);
        return false;
      }
      if (!gbk::unencodable(value).isEmpty()) {
        prompt_.message(QStringLiteral("第%1行“%2”含有不能保存的字符“%3”，不能导入。")
                            .arg(r + 2).arg(columns[i], gbk::unencodable(value)),
                        kHint);
        return false;
      }
    }
  }

  const QString table = savedTableName(today);
  // A row in the register means a table with today's name was saved before. Replacing it needs the
  // user's consent.
  const db::Result known = db_.query(QStringLiteral("select name from %1 where name=%2;").arg(quoteName(kRegister), db_.quoted(table)));
  if (!known) {
    status(QStringLiteral("连接服务器失败"));
    return false;
  }
  const bool newName = known.rowCount() == 0;
  if (!newName && !prompt_.askYesNo(QStringLiteral("这将替换早些时候保存的表，是否继续？"), kAsk)) return false;

  QElapsedTimer clock;
  clock.start();
  status(QStringLiteral("正在删除旧的数据表，请稍候......."));
  // Any work table from an earlier import is dropped first. workTable_ stays false until the new
  // one is filled.
  if (!db_.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `分班表`;"))) {
    status(QStringLiteral("连接服务器失败"));
    return false;
  }
  workTable_ = false;
  status(QStringLiteral("旧表删除完成"));
  if (progress_) progress_(QStringLiteral("正在根据你选择的内容创建新的数据表，请稍候......."), 0, 0);
  // headingColumns keeps the reserved names out of the generated column names. Headings the server
  // cannot use as names get columns named by position, with the heading kept as a caption.
  const db::ColumnCaptions named =
      db::headingColumns(columns, {QStringLiteral("id"), kClassField, QStringLiteral("comm")});
  QString definitions;
  for (const db::CaptionedColumn& c : named.columns())
    definitions += quoteName(c.name) + QStringLiteral(" varchar(40) default null") + db::captionClause(db_, c) + QLatin1Char(',');
  // A class label of '0' marks an unplaced pupil; divide only moves such rows. A comm value of '0'
  // marks a pupil free to be swapped, which candidates and swap check.
  definitions += QStringLiteral("`my_class_for_dividing` varchar(20) default '0',`comm` varchar(20) default '0',PRIMARY KEY (`id`)");
  // The work table and the saved table are built from the same definitions, so the columns match
  // in order. save relies on that for its `insert ... select *`. The saved table is created empty
  // here, and mayClose drops it if it is never filled.
  const bool created =
      db_.execute(QStringLiteral("CREATE TEMPORARY TABLE `分班表` (`id` bigint(40) NOT NULL AUTO_INCREMENT,%1) "
                                 "ENGINE=InnoDB DEFAULT CHARSET=gbk;").arg(definitions)) &&
      db_.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(quoteName(table))) &&
      db_.execute(QStringLiteral("CREATE TABLE %1 (`id` bigint(40) NOT NULL,%2) ENGINE=InnoDB DEFAULT CHARSET=gbk;")
                      .arg(quoteName(table), definitions));
  if (!created) {
    db_.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `分班表`;"));
    status(QStringLiteral("连接服务器失败"));
    return false;
  }
  status(QStringLiteral("完成创建新的数据表"));

  const QString progressText = QStringLiteral("正在把相应的内容导入到新建的数据表，请稍候.......");
  status(progressText);
  // Ids come first, then the columns in ticked order. The value list at 179 follows `ticked` in
  // the same order.
  QString columnList = QStringLiteral("`id`");
  for (const QString& c : named.names()) columnList += QLatin1Char(',') + quoteName(c);
  bool ok = true;
  {
    db::Transaction tx(db_);
    ok = tx.started();
    // Rows go in groups of kBatch. For example, 1234 rows become statements of 500, 500 and 234
    // rows, with ids 1 to 1234 from r + 1.
    for (int start = 0; ok && start < sheet.rows.size(); start += kBatch) {
      QString sql = QStringLiteral("insert into `分班表` (%1) values ").arg(columnList);
      const int end = std::min<int>(start + kBatch, int(sheet.rows.size()));
      for (int r = start; r < end; ++r) {
        if (r > start) sql += QLatin1Char(',');
        sql += QStringLiteral("('%1'").arg(r + 1);
        for (const int position : ticked) sql += QLatin1Char(',') + db_.quoted(sheet.rows[r].value(position));
        sql += QLatin1Char(')');
      }
      // Every row of the batch must be stored. A short count fails the whole import and drops the
      // work table at 188.
      ok = db_.execute(sql) && db_.affectedRows() == unsigned(end - start);
      if (progress_) progress_(progressText, end, int(sheet.rows.size()));
    }
    ok = ok && tx.commit();
  }
  if (!ok) {
    db_.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `分班表`;"));
    status(QStringLiteral("导入失败，请重新再试"));
    return false;
  }
  status(QStringLiteral("内容导入全部完成,共花费%1毫秒").arg(clock.elapsed()));
  status(QStringLiteral("选择相关的选项，点开始分班"));
  // A new import forgets the basis, fields, labels and roll flag of whatever table was handled
  // before.
  columns_ = named.names();
  imported_ = named;
  workTable_ = true;
  newName_ = newName;
  table_ = table;
  basis_ = Basis();
  fields_.clear();
  labels_.clear();
  inserted_ = false;
  return true;
}

// Turns a caption back into its column name. A text that is no known caption is returned
// unchanged, so an actual column name also works.
QString DivisionService::importedColumn(const QString& caption) const {
  const QString name = imported_.name(caption);
  return name.isEmpty() ? caption : name;
}

// A NULL forms its own group, so empty cells count as one of the values. Exactly two distinct
// values are needed; one value returns an empty list without a message.
QStringList DivisionService::genderValues(const QString& column) {
  // In the order the values first appear in the list.
  db::Result values =
      db_.query(QStringLiteral("select %1 from `分班表` group by %1 order by min(`id`);").arg(quoteName(importedColumn(column))));
  if (!values) return {};
  if (values.rowCount() > 2) {
    prompt_.message(QStringLiteral("  性别选择错误。"));
    return {};
  }
  QStringList out;
  while (values.next()) out << values.value(0);
  return out.size() == 2 ? out : QStringList();
}

bool DivisionService::divide(const SettingsText& chosen) {
  // From here on the basis and gender are column names, as the register keeps them.
  SettingsText settings = chosen;
  // Captions from the window are mapped to column names before validation, so everything after
  // this works on names.
  for (QString* column : {&settings.basis1, &settings.basis2, &settings.gender})
    if (!column->isEmpty()) *column = importedColumn(*column);
  summary_.clear();
  Plan plan;
  const QString problem = validate(settings, &plan);
  if (!problem.isEmpty()) {
    status(problem);
    return false;
  }
  status(QStringLiteral("正在分班......."));
  if (progress_) progress_(QStringLiteral("正在根据你的设置分班，请稍候......."), 0, 0);
  // When the second basis is unused, the column is selected as NULL, so isNull(2) gives every
  // pupil an empty basis2.
  const QString b2 = plan.useBasis2 ? quoteName(settings.basis2) : QStringLiteral("NULL");
  db::Result rows = db_.query(QStringLiteral("select `id`,%1,%2,%3,`my_class_for_dividing` from `分班表`;")
                                  .arg(quoteName(settings.basis1), b2, quoteName(settings.gender)));
  if (!rows) {
    status(workTable_ ? QStringLiteral("分班失败，请重新再试。") : QStringLiteral("请先导入EXCEL数据。"));
    return false;
  }
  QVector<Pupil> pupils;
  pupils.reserve(rows.rowCount());
  while (rows.next()) {
    Pupil p;
    p.id = rows.value(0).toLongLong();
    p.basis1 = rows.isNull(1) ? QString() : rows.value(1);
    p.basis2 = rows.isNull(2) ? QString() : rows.value(2);
    p.gender = rows.value(3);
    p.label = rows.value(4);
    pupils.append(p);
  }
  // The division itself runs in memory. The callback asks the user whether tied pupils at a cutoff
  // may be placed, and its answer goes back to the algorithm.
  const Outcome outcome = sa::division::divide(pupils, plan, [this](int others, const QString& cutoff) {
    return prompt_.askYesNo(tieQuestion(others, cutoff), kAsk, ui::Icon::Question);
  }, progress_);

  // One statement per class; each must move exactly its unplaced pupils.
  QMap<QString, QStringList> byLabel;
  // Ids are grouped per label, so one update statement moves one class.
  for (const Assignment& a : outcome.assignments) byLabel[a.label] << QString::number(a.id);
  {
    db::Transaction tx(db_);
    bool ok = tx.started();
    for (auto it = byLabel.cbegin(); ok && it != byLabel.cend(); ++it) {
      // `='0'` stops a pupil from being moved twice. The affected count must equal the number of
      // ids; for example, a class of 45 ids must change 45 rows, or nothing is committed.
      ok = db_.execute(QStringLiteral("update `分班表` set `my_class_for_dividing`=%1 where `my_class_for_dividing`='0' and `id` in %2;")
                           .arg(db_.quoted(it.key()), db_.quotedList(it.value()))) &&
           db_.affectedRows() == unsigned(it.value().size());
    }
    if (!ok || !tx.commit()) {
      status(QStringLiteral("分班失败，数据没有改变，请重新再试。"));
      return false;
    }
  }
  summary_ = outcome.summary;
  // The basis is kept only after the write succeeds. save stores it in the register, and
  // refreshSummary and rank read it.
  basis_ = {settings.basis1, plan.useBasis2 ? settings.basis2 : QString(), settings.gender, plan.boy, plan.girl};
  // A new division is unsaved, so mayClose asks before closing and save accepts it again.
  saved_ = false;
  divided_ = true;
  status(doneStatus());
  return true;
}

bool DivisionService::save() {
  // Only one save is allowed per division; a new divide clears saved_.
  if (saved_) {
    status(QStringLiteral("数据已经保存备份。"));
    return false;
  }
  const QString failed = QStringLiteral("保存失败,可能是数据没有被导入");
  if (!workTable_ || table_.isEmpty()) {
    status(failed);
    return false;
  }
  const QDateTime now = QDateTime::currentDateTime();
  // The time is built as date text plus hour, minute and second, without zero padding.
  const QString time = dayText(now.date()) +
                       QStringLiteral("%1时%2分%3秒").arg(now.time().hour()).arg(now.time().minute()).arg(now.time().second());
  status(QStringLiteral("正在保存分班数据，请稍候......."));
  db::Transaction tx(db_);
  const QString t = quoteName(table_);
  QString values = QStringLiteral("%1,%2,%3,%4,%5,%6")
                       .arg(db_.quoted(table_), db_.quoted(time), db_.quoted(basis_.basis1), db_.quoted(basis_.gender),
                            db_.quoted(basis_.boy), db_.quoted(basis_.girl));
  // When the insert clashes on a key of the register, the existing row is overwritten field by
  // field instead of adding a second row.
  QString update = QStringLiteral("time=VALUES(time),accordingly=VALUES(accordingly),sex=VALUES(sex),male=VALUES(male),female=VALUES(female)");
  QString names = QStringLiteral("name,time,accordingly,sex,male,female");
  // accordingly2 is named only when a second basis was used. Otherwise an existing register row
  // keeps whatever accordingly2 it had.
  if (!basis_.basis2.isEmpty()) {
    names += QStringLiteral(",accordingly2");
    values += QLatin1Char(',') + db_.quoted(basis_.basis2);
    update += QStringLiteral(",accordingly2=VALUES(accordingly2)");
  }
  // Emptying and refilling the saved table and writing the register row commit together. A failure
  // leaves the previous saved content in place.
  const bool ok = tx.started() && db_.execute(QStringLiteral("delete from %1;").arg(t)) &&
                  db_.execute(QStringLiteral("insert into %1 select * from `分班表`;").arg(t)) &&
                  db_.execute(QStringLiteral("insert into %1 (%2) values (%3) on duplicate key update %4;")
                                  .arg(quoteName(kRegister), names, values, update)) &&
                  tx.commit();
  if (!ok) return fail(tx, failed);
  saved_ = true;
  // From now on the table is a known name, not a new one.
  newName_ = false;
  status(QStringLiteral("保存成功，请察看或者打印分班结果。"));
  return true;
}

QStringList DivisionService::savedDivisions() {
  // Newest first, assuming register ids grow with each insert. The "a" prefix is removed for
  // display.
  db::Result r = db_.query(QStringLiteral("select name from %1 order by id desc;").arg(quoteName(kRegister)));
  if (!r) {
    status(QStringLiteral("读取分班表记录失败"));
    return {};
  }
  QStringList out;
  while (r.next()) out << displayName(r.value(0));
  status(QStringLiteral("读取分班表记录成功"));
  return out;
}

bool DivisionService::open(const QString& display) {
  // The register and table names carry the "a" prefix that displayName removed.
  const QString table = QStringLiteral("a") + display;
  fields_.clear();
  labels_.clear();
  summary_.clear();
  db::Result reg = db_.query(QStringLiteral("select * from %1 where name=%2;").arg(quoteName(kRegister), db_.quoted(table)));
  if (!reg) {
    status(QStringLiteral("很遗憾，读取分班表记录失败"));
    return false;
  }
  // A division run of this window keeps its own basis.
  if (!divided_ && reg.rowCount() > 0)
    basis_ = {reg.value(QStringLiteral("accordingly")), reg.value(QStringLiteral("accordingly2")), reg.value(QStringLiteral("sex")),
              reg.value(QStringLiteral("male")), reg.value(QStringLiteral("female"))};
  // Only the text 是 counts as already copied to the roll. A missing register row counts as not
  // copied.
  inserted_ = reg.rowCount() > 0 && reg.value(QStringLiteral("insertornot")) == QStringLiteral("是");
  // The field list with the captions of columns named by position.
  const std::optional<db::ColumnCaptions> head = db::readColumnCaptions(db_, table);
  if (!head) {
    prompt_.message(QStringLiteral("读取%1失败！").arg(display), kHint);
    return false;
  }
  table_ = table;
  fields_ = head->names();
  fieldCaptions_ = *head;
  // Without a register row, the name column falls back to 0.
  nameColumn_ = reg.rowCount() > 0 ? reg.value(QStringLiteral("studentname")).toInt() : 0;
  if (!loadLabels()) {
    status(QStringLiteral("很遗憾，读取%1记录失败").arg(display));
    return false;
  }
  // Called only after the labels are loaded, because the summary has one row per label.
  refreshSummary();
  status(QStringLiteral("成功读取%1记录").arg(display));
  return true;
}

QString DivisionService::fieldCaption(const QString& field) const {
  return field == kClassField ? QStringLiteral("班级") : fieldCaptions_.caption(field);
}

bool DivisionService::loadLabels() {
  // Shorter labels first, so 快2 comes before 快10.
  db::Result labels = db_.query(QStringLiteral("select distinct my_class_for_dividing from %1 where my_class_for_dividing<>'0' "
                                               "order by CHAR_LENGTH(my_class_for_dividing) asc, my_class_for_dividing asc;")
                                    .arg(quoteName(table_)));
  if (!labels) return false;
  labels_.clear();
  // '0' is excluded in SQL and empty labels here, so only real classes become labels.
  while (labels.next())
    if (!labels.value(0).isEmpty()) labels_ << labels.value(0);
  return true;
}

// For each class, counts the boys and girls and averages the positive basis1 scores. For example,
// scores 90, 0 and 80 give sum 170 over 2 pupils, because a score of 0 or below adds nothing to
// either the sum or the count.
bool DivisionService::refreshSummary() {
  summary_.clear();
  if (labels_.isEmpty()) {
    prompt_.message(QStringLiteral("该表是没有分班的空表。"));
    return false;
  }
  const QString g = quoteName(basis_.gender), b1 = quoteName(basis_.basis1);
  // `sum(x=y)` counts matching rows because a comparison yields 1 or 0. `+0` reads the text score
  // as a number.
  db::Result r = db_.query(QStringLiteral("select my_class_for_dividing, sum(%1=%2), sum(%1=%3), sum(case when %4>0 then %4+0 end), "
                                          "sum(%4>0) from %5 group by my_class_for_dividing;")
                               .arg(g, db_.quoted(basis_.boy), db_.quoted(basis_.girl), b1, quoteName(table_)));
  if (!r) return false;
  QHash<QString, SummaryRow> rows;
  while (r.next())
    rows.insert(r.value(0), {r.value(0), r.value(1).toInt(), r.value(2).toInt(), averageText(r.value(3).toDouble(), r.value(4).toInt())});
  // The summary follows the label order from loadLabels. A label with no grouped row gets zero
  // counts and an average of "0".
  for (const QString& label : labels_) summary_.append(rows.value(label, {label, 0, 0, QStringLiteral("0")}));
  return true;
}

bool DivisionService::classPupils(const QString& label, QStringList* headings, QVector<QStringList>* rows) {
  rows->clear();
  // Without a basis, pupils are listed in id order. Otherwise the highest score comes first, and
  // ties are ordered by id.
  const QString order = basis_.basis1.isEmpty() ? QStringLiteral("`id`") : quoteName(basis_.basis1) + QStringLiteral("+0 desc, `id`");
  db::Result r = db_.query(QStringLiteral("select * from %1 where my_class_for_dividing=%2 order by %3;")
                               .arg(quoteName(table_), db_.quoted(label), order));
  if (!r) return false;
  *headings = r.columns();
  while (r.next()) {
    QStringList row;
    for (int c = 0; c < r.columnCount(); ++c) row << r.value(c);
    rows->append(row);
  }
  return true;
}

QStringList DivisionService::gradeOneClasses() {
  db::Result r = db_.query(QStringLiteral("select Class from `班级表` where GradeID='1' order by ClassID+0;"));
  QStringList out;
  while (r && r.next()) out << r.value(0);
  return out;
}

bool DivisionService::deleteDivision(const QString& display) {
  if (display.isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要删除的分班表。"), kHint);
    return false;
  }
  if (!prompt_.askYesNo(QStringLiteral("您确实要删除%1吗？").arg(display), kAsk, ui::Icon::Question)) return false;
  const QString table = QStringLiteral("a") + display;
  const bool ok = db_.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(quoteName(table))) &&
                  db_.execute(QStringLiteral("delete from %1 where name=%2;").arg(quoteName(kRegister), db_.quoted(table)));
  prompt_.message(ok ? QStringLiteral("%1成功删除。").arg(display) : QStringLiteral("%1删除失败。").arg(display), kHint);
  // If the open table was deleted, its loaded state is dropped so that later edits do not target a
  // missing table.
  if (ok && table == table_) {
    table_.clear();
    fields_.clear();
    labels_.clear();
    summary_.clear();
  }
  return ok;
}

bool DivisionService::renameLabel(const QString& oldLabel, const QString& newLabel) {
  if (newLabel.trimmed().isEmpty()) {
    status(QStringLiteral("请选择正确的班级序号"));
    return false;
  }
  const QString t = quoteName(table_);
  db::Transaction tx(db_);
  // The row lock keeps the check and the update in one transaction. Renaming onto a label already
  // in use would merge two classes, so it is refused.
  const db::Result same = db_.query(QStringLiteral("select my_class_for_dividing from %1 where my_class_for_dividing=%2 limit 1 for update;")
                                        .arg(t, db_.quoted(newLabel)));
  if (!same) {
    prompt_.message(QStringLiteral("读取%1失败").arg(displayName(table_)));
    return false;
  }
  if (same.rowCount() > 0) {
    prompt_.message(QStringLiteral("班级重名，请改成其他的字符。"), kHint);
    return false;
  }
  const bool ok = db_.execute(QStringLiteral("update %1 set my_class_for_dividing=%2 where my_class_for_dividing=%3;")
                                  .arg(t, db_.quoted(newLabel), db_.quoted(oldLabel))) &&
                  tx.commit();
  if (!ok) return fail(tx, QStringLiteral("更改班级失败"));
  // Labels and summary rows are renamed in place, without reading the table again.
  const qsizetype at = labels_.indexOf(oldLabel);
  if (at >= 0) labels_[at] = newLabel;
  for (SummaryRow& row : summary_)
    if (row.label == oldLabel) row.label = newLabel;
  status(QStringLiteral("更改班级成功！"));
  return true;
}

// Lists unlocked pupils outside `label` whose score lies within `difference` of `score`, highest
// score first.
QVector<Candidate> DivisionService::candidates(const QString& nameField, const QString& scoreField, const QString& score,
                                               int difference, const QString& label, Bounds bounds) {
  const double s = sqlNumber(score);
  const QString sc = quoteName(scoreField);
  // Only FromBelow closes the lower end, and only AboveUpTo closes the upper end. For score 85 and
  // difference 5, FromBelow gives >=80 and <90, AboveUpTo gives >80 and <=90, and any other value
  // gives >80 and <90.
  const QString low = bounds == Bounds::FromBelow ? QStringLiteral(">=") : QStringLiteral(">");
  const QString high = bounds == Bounds::AboveUpTo ? QStringLiteral("<=") : QStringLiteral("<");
  // `comm=0` leaves out pupils fixed by a directed swap. The bounds are passed with 15 significant
  // digits, so a fractional score keeps its precision.
  db::Result r = db_.query(QStringLiteral("select id,%1,%2,my_class_for_dividing,%3 from %4 where %2+0%8%5 and %2+0%9%6 and comm=0 "
                                          "and my_class_for_dividing<>%7 order by %2+0 desc, id;")
                               .arg(quoteName(nameField), sc, quoteName(basis_.gender), quoteName(table_),
                                    db_.quoted(QString::number(s - difference, 'g', 15)),
                                    db_.quoted(QString::number(s + difference, 'g', 15)), db_.quoted(label), low, high));
  QVector<Candidate> out;
  while (r && r.next()) out.append({r.value(0).toLongLong(), r.value(1), r.value(2), r.value(3), r.value(4)});
  return out;
}

bool DivisionService::findPupils(const QString& nameField, const QString& name, QVector<Candidate>* found) {
  found->clear();
  db::Result r = db_.query(QStringLiteral("select id,%1,%2,%3,my_class_for_dividing from %4 where %1=%5 order by id;")
                               .arg(quoteName(nameField), quoteName(basis_.basis1), quoteName(basis_.gender), quoteName(table_),
                                    db_.quoted(name)));
  if (!r) {
    prompt_.message(QStringLiteral("执行搜索分班表--%1失败！").arg(displayName(table_)), kError, ui::Icon::Error);
    return false;
  }
  while (r.next()) found->append({r.value(0).toLongLong(), r.value(1), r.value(2), r.value(4), r.value(3)});
  return true;
}

bool DivisionService::storeNameColumn(int column) {
  // The arg() calls are chained, so a "%" in the quoted table name could be taken as a marker by
  // the later arg().
  if (!db_.execute(QStringLiteral("update %1 set studentname='%2' where name=%3;").arg(quoteName(kRegister)).arg(column).arg(db_.quoted(table_)))) {
    prompt_.message(QStringLiteral("保存学生姓名列号失败。"), kError, ui::Icon::Error);
    return false;
  }
  nameColumn_ = column;
  return true;
}

bool DivisionService::setPupilLabel(qint64 id, const QString& label) {
  // A pupil without a class would drop out of every class list.
  const QString v = label.trimmed();
  // '0' is the unplaced mark, so it is refused like an empty label.
  if (v.isEmpty() || v == QLatin1String("0")) {
    prompt_.message(QStringLiteral("请填写学生的班级名称。"), kHint);
    return false;
  }
  // One arg() for every marker: a typed "%1" must be stored as typed, and a
  // pupil deleted meanwhile on another workstation is a failure.
  if (!db_.execute(QStringLiteral("update %1 set my_class_for_dividing=%2 where id='%3';").arg(quoteName(table_), db_.quoted(v), QString::number(id))) ||
      db_.affectedRows() != 1) {
    prompt_.message(QStringLiteral("修改班级失败。"), kError, ui::Icon::Error);
    return false;
  }
  // A new label can appear or a class can empty, so both the labels and the summary are read
  // again.
  loadLabels();
  refreshSummary();
  return true;
}

// Exchanges the classes of two pupils in one transaction. A directed swap also sets comm to '1' on
// the first pupil, which keeps that pupil out of later candidates.
bool DivisionService::swap(qint64 pupilId, qint64 partnerId, bool directed) {
  const QString t = quoteName(table_);
  db::Transaction tx(db_);
  // Both rows are locked, so neither class can change between this read and the two updates.
  db::Result both = db_.query(QStringLiteral("select id,my_class_for_dividing,comm from %1 where id in ('%2','%3') for update;")
                                  .arg(t, QString::number(pupilId), QString::number(partnerId)));
  QString pupilClass, partnerClass, partnerLock;
  while (both && both.next()) {
    if (both.value(0).toLongLong() == pupilId) {
      pupilClass = both.value(1);
    } else {
      partnerClass = both.value(1);
      partnerLock = both.value(2);
    }
  }
  const QString left = QStringLiteral("  调换左边学生班级失败！"), right = QStringLiteral("  调换右边学生班级失败！");
  // An empty class here means the pupil's row was not returned.
  if (!both || pupilClass.isEmpty()) {
    prompt_.message(left, kError, ui::Icon::Error);
    return false;
  }
  // A partner locked meanwhile on another workstation is no partner.
  if (partnerClass.isEmpty() || partnerLock.trimmed() != QLatin1String("0")) {
    prompt_.message(right, kError, ui::Icon::Error);
    return false;
  }
  if (!db_.execute(QStringLiteral("update %1 set my_class_for_dividing=%2%3 where id='%4';")
                       .arg(t, db_.quoted(partnerClass), directed ? QStringLiteral(",comm='1'") : QString(),
                            QString::number(pupilId))) ||
      db_.affectedRows() != 1) {
    prompt_.message(left, kError, ui::Icon::Error);
    return false;
  }
  // If the second update fails, the transaction is not committed, so the first pupil's new class
  // is not kept either.
  if (!db_.execute(QStringLiteral("update %1 set my_class_for_dividing=%2 where id='%3';").arg(t, db_.quoted(pupilClass), QString::number(partnerId))) ||
      db_.affectedRows() != 1 || !tx.commit()) {
    prompt_.message(right, kError, ui::Icon::Error);
    return false;
  }
  refreshSummary();
  return true;
}

bool DivisionService::clearLocks() {
  if (table_.isEmpty()) {
    prompt_.message(QStringLiteral("请选择分班表。"));
    return false;
  }
  if (!prompt_.askYesNo(QStringLiteral("你确定要删除所有学生的禁止调班标记吗？"), kAsk, ui::Icon::Question)) return false;
  // Resets every pupil, so all pupils can appear in candidates and be swapped again.
  if (!db_.execute(QStringLiteral("update %1 set comm=0;").arg(quoteName(table_)))) return false;
  prompt_.message(QStringLiteral("您成功清除了所有学生的禁止调班标记。"));
  return true;
}

bool DivisionService::deletePupil(qint64 id, const QString& name) {
  if (table_.isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要处理的分班表。"), kHint);
    return false;
  }
  const QString question = name.isEmpty() ? QStringLiteral("您确实要删除ID为%1的学生吗？").arg(id)
                                          : QStringLiteral("您确实要删除名叫%1的学生吗？").arg(name);
  if (!prompt_.askYesNo(question, QStringLiteral("请选择"), ui::Icon::Question)) return false;
  // Exactly one row must go. An id already deleted elsewhere reports failure.
  if (!db_.execute(QStringLiteral("delete from %1 where id='%2';").arg(quoteName(table_), QString::number(id))) || db_.affectedRows() != 1) {
    prompt_.message(QStringLiteral("删除失败。"));
    return false;
  }
  // refreshSummary shows a message when there are no labels, so it is called only when labels are
  // loaded.
  if (!labels_.isEmpty()) refreshSummary();
  return true;
}

bool DivisionService::addPupil(const QList<QPair<QString, QString>>& values, const QString& currentLabel) {
  const QString t = quoteName(table_);
  QStringList names{QStringLiteral("`id`")}, cells;
  bool hasClass = false;
  for (const auto& [field, value] : values) {
    names << quoteName(field);
    cells << db_.quoted(value);
    hasClass = hasClass || field == kClassField;
  }
  // Without a class field, the pupil joins the class currently shown.
  if (!hasClass) {
    names << quoteName(kClassField);
    cells << db_.quoted(currentLabel);
  }
  db::Transaction tx(db_);
  // Read under lock, so two workstations adding at once take different ids.
  db::Result top = db_.query(QStringLiteral("select ifnull(max(id),0) as aa from %1 for update;").arg(t));
  if (!tx.started() || !top) {
    prompt_.message(QStringLiteral("  读取表格%1失败").arg(displayName(table_)));
    return false;
  }
  // The new id is the highest id plus 1: a largest id of 312 gives 313, and an empty table gives
  // 1.
  const qint64 id = top.value(0).toLongLong() + 1;
  if (!db_.execute(QStringLiteral("insert into %1 (%2) values ('%3',%4);").arg(t, names.join(QLatin1Char(',')), QString::number(id), cells.join(QLatin1Char(',')))) ||
      !tx.commit()) {
    prompt_.message(QStringLiteral("添加失败。"), kError, ui::Icon::Error);
    return false;
  }
  prompt_.message(QStringLiteral("添加成功。"), kHint);
  if (!labels_.isEmpty()) refreshSummary();
  return true;
}

bool DivisionService::insertIntoRoll(const QList<QPair<QString, QString>>& mapping) {
  if (table_.isEmpty()) {
    prompt_.message(QStringLiteral(" 请选择需要导入学籍表的分班表"));
    return false;
  }
  if (!prompt_.askYesNo(QStringLiteral("导入后不能再次导入，请确认分班完毕。\r\n您确认分班已经完美结束了吗？"), kAsk, ui::Icon::Question))
    return false;
  // Checked from the cached flag first. The register is read again under lock at 668.
  if (inserted_) {
    prompt_.message(QStringLiteral("您已经把该分班表导入到学籍表里去了，别重复导入。"), kHint);
    return false;
  }
  if (mapping.isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要导入的字段。"), kHint);
    return false;
  }
  // The roll needs the class to place the pupil, so a mapping without it is refused.
  bool classMapped = false;
  QStringList columns, fields;
  for (const auto& [field, column] : mapping) {
    classMapped = classMapped || field == kClassField;
    columns << quoteName(column);
    // Empty cells go in as '' so the roll's NOT NULL columns take them.
    fields << QStringLiteral("IFNULL(d.%1,'')").arg(quoteName(field));
  }
  if (!classMapped) {
    prompt_.message(QStringLiteral("班级不能忘记了导入，请加入。"), kHint);
    return false;
  }
  // Another workstation inserting the same or another division waits its turn.
  const core::MaintenanceLock lock(db_);
  if (!lock.held()) {
    prompt_.message(core::maintenanceBusyText(), kHint);
    return false;
  }
  const QString t = quoteName(table_);
  db::Transaction tx(db_);
  auto failed = [&](const QString& text) {
    prompt_.message(text, kHint);
    return false;
  };
  // The register row stays locked until the flag is written with the rows.
  db::Result flag = db_.query(QStringLiteral("select insertornot from %1 where name=%2 for update;").arg(quoteName(kRegister), db_.quoted(table_)));
  if (!tx.started() || !flag || flag.rowCount() == 0) return failed(QStringLiteral("读取登分表记录失败。"));
  // Another workstation may have copied this table since it was opened, so the cached flag is
  // updated too.
  if (flag.value(0) == QStringLiteral("是")) {
    inserted_ = true;
    return failed(QStringLiteral("该分班表已经导入到学籍表，不能重复导入。"));
  }
  // Every pupil must be in a real class: no "0", no 快n/平n, no label that
  // 班级表 does not know.
  db::Result unknown = db_.query(QStringLiteral("select count(*) from %1 d left join `班级表` k on k.Class=d.my_class_for_dividing "
                                                "where k.Class is null;").arg(t));
  // A failed count and a non-zero count are refused alike.
  if (!unknown || unknown.value(0).toLongLong() != 0) return failed(QStringLiteral("班级名称还没有修改完毕，不能导入。"));
  db::Result count = db_.query(QStringLiteral("select count(*) from %1;").arg(t));
  if (!count) return failed(QStringLiteral("导入学籍表失败。"));
  // Every pupil must produce exactly one roll row. Because of the grouped join and the check
  // above, the affected count must equal this number.
  const unsigned long long pupils = count.value(0).toULongLong();
  // A class name could stand in 班级表 twice; the pupil goes in once.
  const bool ok =
      db_.execute(QStringLiteral("update `学籍表` set SpareField=null;")) &&
      db_.execute(QStringLiteral("insert into `学籍表` (%1,`GradeID`,`ClassID`,`TypeOfClass`) select %2,k.GradeID,k.ClassID,k.TypeOfClass "
                                 "from %3 d join (select Class, min(GradeID) GradeID, min(ClassID) ClassID, min(TypeOfClass) TypeOfClass "
                                 "from `班级表` group by Class) k on k.Class=d.my_class_for_dividing order by d.id;")
                      .arg(columns.join(QLatin1Char(',')), fields.join(QLatin1Char(',')), t)) &&
      db_.affectedRows() == pupils;
  if (!ok) return failed(QStringLiteral("导入学籍表失败。"));
  // The flag is written in the same transaction as the roll rows, so the rows and the 是 mark are
  // stored together or not at all.
  if (!db_.execute(QStringLiteral("update %1 set insertornot='是' where name=%2;").arg(quoteName(kRegister), db_.quoted(table_))) ||
      db_.affectedRows() != 1 || !tx.commit())
    return failed(QStringLiteral("导入学籍表失败。"));
  inserted_ = true;
  prompt_.message(QStringLiteral("您已成功的把分班表数据导入学籍表。"), kHint);
  return true;
}

QString DivisionService::rank() {
  if (table_.isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要级段排序的分班表"), kHint, ui::Icon::Information);
    return {};
  }
  const QString t = quoteName(table_);
  const db::Result head = db_.query(QStringLiteral("select * from %1 limit 0;").arg(t));
  if (!head) {
    prompt_.message(QStringLiteral("读取%1失败！").arg(displayName(table_)), QStringLiteral("读取失败"), ui::Icon::Error);
    return {};
  }
  const QStringList columns = head.columns();
  // The first ranking adds 段序 after comm, which makes it the last column. The next ranking sees 段序
  // last and adds 总分段序 after comm; 段序 stays last, so later rankings keep rewriting 总分段序.
  const QString column = columns.last() == QStringLiteral("段序") ? QStringLiteral("总分段序") : QStringLiteral("段序");
  // A new column is added to fields_ only when the ALTER succeeds. varchar(4) holds ranks up to
  // 9999.
  if (!columns.contains(column) &&
      db_.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 varchar(4) NULL AFTER `comm`;").arg(t, quoteName(column))))
    fields_ << column;
  // Ranks by a window function over one read, ties by id; NULL scores last
  // as the database sorts them descending.
  QString order = QStringLiteral("%1 is null, %1+0 desc").arg(quoteName(basis_.basis1));
  if (!basis_.basis2.isEmpty()) order += QStringLiteral(", %1 is null, %1+0 desc").arg(quoteName(basis_.basis2));
  db::Transaction tx(db_);
  // row_number numbers the pupils 1 to n in rank order, and guid keeps each pupil's id for the
  // join at 731.
  const bool ok = tx.started() && db_.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `sequence`;")) &&
                  // Empty or non-numeric scores read as 0 here, as when sorting.
                  db_.execute(QStringLiteral("SET STATEMENT sql_mode='NO_ENGINE_SUBSTITUTION' FOR "
                                             "CREATE TEMPORARY TABLE `sequence` (`id` bigint(40) NOT NULL, `guid` bigint(40) NOT NULL, "
                                             "PRIMARY KEY (`guid`)) ENGINE=InnoDB DEFAULT CHARSET=gbk "
                                             "select row_number() over (order by %1, d.`id`) as `id`, d.`id` as `guid` from %2 d;")
                                  .arg(order, t));
  if (!ok) {
    prompt_.message(QStringLiteral("排序失败！"), kHint, ui::Icon::Error);
    return {};
  }
  const bool written = db_.execute(QStringLiteral("update %1,`sequence` set %1.%2=`sequence`.`id` where %1.`id`=`sequence`.`guid`;")
                                       .arg(t, quoteName(column))) &&
                       tx.commit();
  // The helper table is dropped whether or not the ranks were written.
  db_.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `sequence`;"));
  if (!written) {
    prompt_.message(QStringLiteral("更新数据库失败！"), kHint, ui::Icon::Error);
    return {};
  }
  prompt_.message(QStringLiteral("排序成功！"), kHint, ui::Icon::Information);
  // Returns the name of the column that now holds the ranks, or an empty text on failure.
  return column;
}

bool DivisionService::mayClose(bool importing) {
  if (importing) {
    prompt_.message(QStringLiteral("  正在导入数据，不能关闭本窗口。"));
    return false;
  }
  // Closing without saving needs the user's consent. saved_ is false from a new divide until save
  // succeeds.
  if (!saved_ && !prompt_.askYesNo(QStringLiteral("您的分班表没有保存，是否真的退出？"), kAsk, ui::Icon::Question)) return false;
  if (!table_.isEmpty()) {
    db::Result rows = db_.query(QStringLiteral("select id from %1 limit 1;").arg(quoteName(table_)));
    // A saved table that is still empty is the one importSheet created and never filled, so it is
    // dropped.
    if (rows && rows.rowCount() == 0) db_.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(quoteName(table_)));
  }
  // The temporary work table is dropped on every close that gets this far.
  db_.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `分班表`;"));
  workTable_ = false;
  return true;
}

}  // namespace sa::division
