/*
 * Carries out the two kinds of import run on one list column: correcting a field of existing rows
 * found by a key, and inserting each value as a new row. Each run checks its columns, opens one
 * transaction, walks the list rows in order while counting and logging the rows it skips, and
 * rolls everything back only when the connection or the transaction itself fails. `RowNumbers`
 * supplies explicit IDs for staff and leavers' pupil rows during inserts. The report's counts, log
 * and hint line go back to the page, which can save the log through `writeLog`.
 */
#include "app/periphery/import_service.h"

#include <QSaveFile>
#include <QSet>

#include "app/db/named_lock.h"
#include "app/staff/staff_record_service.h"
#include "app/students/pupil_ids.h"
#include "common/gbk.h"

namespace sa::periphery {

namespace {

const QString kLogHead = QStringLiteral("导入错误的数据如下：\r\n");
const QString kRolledBack = QStringLiteral("导入失败，数据库连接中断或发生死锁，本次操作没有修改任何数据。");
const QString kNoStart = QStringLiteral("连接数据库失败，本次操作没有修改任何数据。");

// The column may lie past the end of a short row; such a cell reads as empty, so it counts as a
// blank or empty key rather than failing.
QString cell(const ImportList& list, int row, int column) {
  const QStringList& r = list.rows[row];
  return column >= 0 && column < r.size() ? r[column] : QString();
}

QString heading(const ImportList& list, int column) {
  return column >= 0 && column < list.headings.size() ? list.headings[column] : QString();
}

bool columnOk(const ImportList& list, int column) { return column >= 0 && column < list.headings.size(); }

// The failures after which the transaction is gone or no longer trustworthy:
// the run stops and rolls back instead of counting the row.
bool runLost(const db::Connection& db) {
  // A dropped connection and these listed server error codes end the run. Any other statement
  // failure only counts as a row error.
  const unsigned code = db.lastErrno();
  return !db.reachable() || code == 1205 || code == 1213 || code >= 2000;
}

// Characters GBK cannot hold, named by their code points so the log (itself
// GBK) can show them.
QString unstorable(const QString& text) {
  const QString bad = gbk::unencodable(text);
  if (bad.isEmpty()) return {};
  QStringList names;
  // Each code point comes from `toUcs4`, so a character outside the basic plane gives one name,
  // not two surrogates. For example, 0x1F600 gives "U+1F600" and 0xA5 is padded to "U+00A5".
  for (const uint c : bad.toUcs4()) names << QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
  return names.join(QLatin1Char(' '));
}

QString rowLine(int row, const QString& value, const QString& why = {}) {
  // The list row is 0-based, while the log counts from the first row under the headings. For
  // example, rowLine(4, "x", "why") gives "第5行：x（why）\r\n", and with no reason the brackets are
  // left out.
  return QStringLiteral("第%1行：%2%3\r\n").arg(row + 1).arg(value, why.isEmpty() ? QString() : QStringLiteral("（%1）").arg(why));
}

bool isStaff(const ImportTable& t) { return t.kind == TableKind::Staff; }
bool isPupils(const ImportTable& t) { return t.kind == TableKind::Pupils; }

// The counts and log gathered so far are kept in the report. Only `applied` and `failure` change.
ImportReport rolledBack(ImportReport out, const QString& why) {
  out.applied = false;
  out.failure = why;
  return out;
}

// The register flags a corrected or filled sheet must show again.
QString sheetFlagsStatement(db::Connection& db, const ImportTable& t, bool inserted) {
  // An insert marks the sheet as no longer empty. A correction clears the sequencing, analysis and
  // backup flags, so the sheet must be processed again.
  return (inserted ? QStringLiteral("update 登分表记录 set EmptyOrNot='no' where TableEnglishName='%1';")
                   : QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0,BakOrNot='no'  where "
                                    "TableEnglishName='%1';"))
      .arg(db.esc(t.name));
}

// Where new rows of a table get their ID: staff rows take staff numbers, rows
// of the two leavers' pupil tables take IDs above all three pupil tables, and
// everything else leaves it to the table.
class RowNumbers {
 public:
  RowNumbers(db::Connection& db, const ImportTable& table, const FieldChoice& field)
      : db_(db), staff_(isStaff(table)), leavers_(isPupils(table) && table.name != QStringLiteral("学籍表")),
        explicitId_(field.column.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0) {}

  // When the chosen field is the ID itself, the file's values are the IDs, and no ID is added to
  // the insert.
  bool numbered() const { return (staff_ || leavers_) && !explicitId_; }
  // Inside the transaction, before the first insert.
  bool start() {
    if (staff_) {
      // Staff numbers continue from the value returned under the staff-number lock that
      // `insertColumn` takes first.
      const std::optional<long long> top = staff::lockStaffNumbers(db_);
      if (!top) return false;
      last_ = first_ = *top;
      return true;
    }
    if (leavers_) {
      const std::optional<long long> top = students::highestPupilId(db_);
      if (!top) return false;
      db::Result ai = db_.query(
          QStringLiteral("select AUTO_INCREMENT from information_schema.TABLES where "
                         "TABLE_SCHEMA='didododederaz' and TABLE_NAME='学籍表';"));
      if (!ai) return false;
      // The next ID lies above both the highest existing pupil ID and the main table's next
      // auto-increment value. For example, top 500 and AUTO_INCREMENT 512 give first_ = 511, so
      // next() = 512. With no schema row, only `top` counts.
      last_ = first_ = std::max(*top, ai.atRow() ? ai.value(0).toLongLong() - 1 : 0);
    }
    return true;
  }
  long long next() const { return last_ + 1; }
  // After an insert went in: `value` is the inserted text when it was the ID.
  void taken(const QString& value) {
    // Numbered inserts move the counter by one each. With explicit IDs, it only rises to the
    // largest numeric ID inserted so far, and non-numeric values leave it unchanged.
    if (!explicitId_) {
      ++last_;
      return;
    }
    bool ok = false;
    const long long id = value.trimmed().toLongLong(&ok);
    if (ok && id > last_) last_ = id;
  }
  // Inside the transaction, after the last insert: the staff counter follows.
  bool finish() { return !staff_ || last_ == first_ || staff::recordStaffNumber(db_, last_); }

 private:
  db::Connection& db_;
  bool staff_;
  bool leavers_;
  bool explicitId_;
  long long first_ = 0;
  long long last_ = 0;
};

}  // namespace

std::optional<QVector<ImportTable>> scoreSheetTables(db::Connection& db) {
  // Only register rows marked in use are read, in register order.
  db::Result r = db.query(QStringLiteral(
      "select TableName,TableEnglishName from 登分表记录 where Operating='yes' order by ID;"));
  if (!r) return std::nullopt;
  const QStringList existing = db.tables();
  QSet<QString> there;
  // Names are compared in lower case, so a register name still matches when the server reports the
  // table in another case.
  for (const QString& t : existing) there.insert(t.toLower());
  QVector<ImportTable> out;
  while (r.next()) {
    const QString name = r.value(1);
    // Register rows with no English name, or naming a table that is absent, are left out.
    if (name.isEmpty() || !there.contains(name.toLower())) continue;
    out.push_back({name, r.value(0), TableKind::ScoreSheet});
  }
  return out;
}

std::optional<QStringList> referenceSubjects(db::Connection& db) {
  db::Result r = db.query(QStringLiteral("select * from 班级表 where ClassID = '1' and GradeID='1';"));
  if (!r) return std::nullopt;
  QStringList out;
  // A missing reference class gives an empty list rather than a failure. Otherwise there are
  // always 20 entries, Subject1 to Subject20, and some may be empty.
  if (!r.atRow()) return out;
  for (int n = 1; n <= 20; ++n) out << r.value(QStringLiteral("Subject%1").arg(n));
  return out;
}

std::optional<QVector<FieldChoice>> fieldsOf(db::Connection& db, const ImportTable& table) {
  // Only score sheets and the class table need the subject names. Every other kind takes its fixed
  // map without a database read.
  if (table.kind != TableKind::ScoreSheet && table.kind != TableKind::Classes) return fieldMap(table.kind);
  const std::optional<QStringList> subjects = referenceSubjects(db);
  if (!subjects) return std::nullopt;
  return fieldMap(table.kind, *subjects);
}

QString reconcileProgressText(const ImportList& list, const Reconciliation& job) {
  return QStringLiteral("正在根据%1字段把%2和%3进行校对，请稍候......")
      .arg(heading(list, job.keyColumn), job.field.caption, heading(list, job.valueColumn));
}

QString insertProgressText(const ImportList& list, const Insertion& job) {
  return QStringLiteral("正在把%1的数据导入到%2的%3字段中，请稍候......")
      .arg(heading(list, job.valueColumn), job.table.shown, job.field.caption);
}

ImportReport reconcile(db::Connection& db, const ImportList& list, const Reconciliation& job,
                       const Progress& progress) {
  ImportReport out;
  out.log = kLogHead;
  out.rows = list.rows.size();
  if (!columnOk(list, job.keyColumn) || !columnOk(list, job.valueColumn) ||
      (job.secondKey && job.secondColumn >= 0 && !columnOk(list, job.secondColumn)))
    return rolledBack(out, QStringLiteral("表格中没有所选的列。"));

  const QString head = QStringLiteral("update %1  set  %2='").arg(db::quoteName(job.table.name), db::quoteName(job.field.column));
  const QString keyName = db::quoteName(job.key.column);
  const QString secondName = job.secondKey ? db::quoteName(job.secondKey->column) : QString();

  db::Transaction tx(db);
  if (!tx.started()) return rolledBack(out, kNoStart);
  for (int r = 0; r < list.rows.size(); ++r) {
    const QString v = cell(list, r, job.valueColumn);
    const QString kv = cell(list, r, job.keyColumn);
    const QString w = job.secondColumn >= 0 ? cell(list, r, job.secondColumn) : job.secondText;
    // A skipped row still reaches the progress call below, so progress always reaches the row
    // total.
    if (kv.trimmed().isEmpty() || (job.secondKey && w.trimmed().isEmpty())) {
      // An empty key would match every row whose key is empty.
      ++out.emptyKeys;
      out.log += rowLine(r, v, QStringLiteral("关键字段为空，没有校对"));
    } else if (const QString bad = unstorable(v + kv + w); !bad.isEmpty()) {
      ++out.errors;
      out.log += rowLine(r, v, QStringLiteral("含有不能保存的字符：%1").arg(bad));
    } else {
      QString sql = head + db.esc(v) + QStringLiteral("' where ") + keyName + QStringLiteral("='") + db.esc(kv) +
                    QLatin1Char('\'');
      if (job.secondKey) sql += QStringLiteral(" and ") + secondName + QStringLiteral("='") + db.esc(w) + QLatin1Char('\'');
      sql += QLatin1Char(';');
      if (!db.execute(sql)) {
        if (runLost(db)) return rolledBack(out, kRolledBack);
        ++out.errors;
        out.log += rowLine(r, v);
      } else if (db.affectedRows() == 0) {
        ++out.unmatched;
        out.log += rowLine(r, v, QStringLiteral("库内没有%1为%2的记录").arg(job.key.caption, kv));
      }
    }
    if (progress) progress(r + 1, out.rows);
  }
  // The sheet flags change inside the same transaction, so they are reset only when the
  // corrections commit.
  if (job.table.kind == TableKind::ScoreSheet && !db.execute(sheetFlagsStatement(db, job.table, false)))
    return rolledBack(out, kRolledBack);
  if (!tx.commit()) return rolledBack(out, kRolledBack);
  out.applied = true;

  // The hint names the key of the last list row, taken from the list after the run.
  const QString lastKey = list.rows.isEmpty() ? QString() : cell(list, list.rows.size() - 1, job.keyColumn);
  const QString keyHeading = heading(list, job.keyColumn);
  if (out.logged() == 0) {
    out.hint = QStringLiteral("   校对数据库表格--<%1>中的%2的%3字段值成功结束,没有发现执行错误。")
                   .arg(job.table.shown, lastKey, keyHeading);
  } else {
    out.hint = QStringLiteral("   总共进行了%1个数据的检查，校对数据库表格--<%2>中的%3的%4字段值结束，有%5一个数据导入错误，可能是因为数据过长。")
                   .arg(QString::number(out.rows), job.table.shown, lastKey, keyHeading, QString::number(out.errors));
    if (out.unmatched > 0) out.hint += QStringLiteral("有%1个数据在库内找不到对应的记录。").arg(out.unmatched);
    if (out.emptyKeys > 0) out.hint += QStringLiteral("有%1个数据的关键字段为空，没有校对。").arg(out.emptyKeys);
  }
  return out;
}

ImportReport insertColumn(db::Connection& db, const ImportList& list, const Insertion& job, const Progress& progress) {
  ImportReport out;
  out.log = kLogHead;
  out.rows = list.rows.size();
  if (!columnOk(list, job.valueColumn)) return rolledBack(out, QStringLiteral("表格中没有所选的列。"));

  const QString table = db::quoteName(job.table.name);
  const QString field = db::quoteName(job.field.column);
  RowNumbers numbers(db, job.table, job.field);
  // Staff numbers are handed out under the same lock as the entry window's.
  std::optional<db::NamedLock> numberLock;
  if (isStaff(job.table)) {
    numberLock.emplace(db, staff::kStaffNumberLock, 10);
    if (!numberLock->held()) return rolledBack(out, kNoStart);
  }
  {
    db::Transaction tx(db);
    // `numbers.start()` must run inside the transaction, so that the ID read and the inserts see
    // the same state.
    if (!tx.started() || !numbers.start()) return rolledBack(out, kNoStart);
    // SpareField is emptied in every row of the table before the inserts, within the same
    // transaction.
    if (job.field.column == QStringLiteral("SpareField") &&
        !db.execute(QStringLiteral("update %1 set SpareField=null;").arg(table)))
      return rolledBack(out, kRolledBack);
    for (int r = 0; r < list.rows.size(); ++r) {
      const QString v = cell(list, r, job.valueColumn);
      // Progress is reported before the skip checks, so blank, bad and duplicate rows all count as
      // done.
      if (progress) progress(r + 1, out.rows);
      if (v.trimmed().isEmpty()) {
        ++out.blanks;
        continue;
      }
      if (const QString bad = unstorable(v); !bad.isEmpty()) {
        ++out.errors;
        out.log += rowLine(r, v, QStringLiteral("含有不能保存的字符：%1").arg(bad));
        continue;
      }
      // A value that is already in the field is skipped as a duplicate. This also applies to a
      // value repeated further down the list, because the earlier row was inserted in this same
      // transaction.
      db::Result there = db.query(QStringLiteral("select %1 from %2 where %1 ='%3';").arg(field, table, db.esc(v)));
      if (!there) {
        if (runLost(db)) return rolledBack(out, kRolledBack);
        ++out.errors;
        out.log += rowLine(r, v);
        continue;
      }
      if (there.rowCount() > 0) {
        ++out.duplicates;
        continue;
      }
      const QString sql = numbers.numbered()
                              ? QStringLiteral("insert into  %1 (`ID`,%2) values (%3,'%4');")
                                    .arg(table, field, QString::number(numbers.next()), db.esc(v))
                              : QStringLiteral("insert into  %1 (%2) values ('%3');").arg(table, field, db.esc(v));
      if (!db.execute(sql)) {
        if (runLost(db)) return rolledBack(out, kRolledBack);
        ++out.errors;
        out.log += rowLine(r, v);
        continue;
      }
      // The ID is counted as used only after the insert succeeded. A failed row leaves next()
      // unchanged for the next value.
      numbers.taken(v);
    }
    if (!numbers.finish()) return rolledBack(out, kRolledBack);
    if (job.table.kind == TableKind::ScoreSheet && !db.execute(sheetFlagsStatement(db, job.table, true)))
      return rolledBack(out, kRolledBack);
    if (!tx.commit()) return rolledBack(out, kRolledBack);
  }
  out.applied = true;
  // New pupils must not take IDs a later move would collide with.
  if (isPupils(job.table)) students::raisePupilIdCounter(db);

  // The blanks sentence is added only when blank cells were skipped.
  if (out.blanks > 0) {
    out.hint = QStringLiteral("    结果：本操作分析了%1个数据，其中%2个重复，没导入，%3个导入错误，可能字段值太长,%4个空白，不予理睬。")
                   .arg(out.rows)
                   .arg(out.duplicates)
                   .arg(out.errors)
                   .arg(out.blanks);
  } else {
    out.hint = QStringLiteral("    结果：本次操作分析了%1个数据，其中%2个是重复的，没有导入，%3个导入错误，可能是字段值太长。")
                   .arg(out.rows)
                   .arg(out.duplicates)
                   .arg(out.errors);
  }
  return out;
}

QString saveLogQuestion(const ImportReport& report) {
  return QStringLiteral("有%1个数据导入错误，是否保存成文本文件进行查看？").arg(report.logged());
}

bool writeLog(const QString& path, const QString& log, QString* error) {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any earlier log as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(gbk::encode(log)) < 0 || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace sa::periphery
