/*
 * Carries out the report page's score-sheet operations against the database, each reporting its
 * outcome through a ui::Prompt: creating a sheet, changing its register row in 登分表记录, backing up
 * and restoring, deleting, merging A/B part tables, importing scores into 学籍表, checking rows
 * against 学籍表 and 班级表, and removing local cache files. A sheet taken in two batches has a whole
 * table plus two part tables, and most operations act on all three. Changes of more than one
 * statement go through runWhole, which runs them as one transaction and repeats them whole after a
 * lock conflict. Joins between the sheet and 学籍表 go through temporary tables in the other table's
 * character set so that indexes can be used.
 */
#include "app/exams/score_sheet_service.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QFile>

#include "app/db/column_lengths.h"
#include "app/db/whole_transaction.h"
#include "app/exams/score_table.h"
#include "app/exams/sheet_lock.h"
#include "app/ui/storable_text.h"
#include "common/date_text.h"
#include "common/gbk.h"

namespace sa::exams {

namespace {

using ui::Icon;

const QString kHint = QStringLiteral("提示");
// Database that backUpSheet names explicitly for the sheet being copied and for the table that
// registers backups.
const QString kLive = QStringLiteral("didododederaz");
// Database that holds the backup copies; backUpSheet creates it when it is missing.
const QString kBackupDb = QStringLiteral("backup");

// Quotes a table name as an identifier; inDb quotes a database name and a table name and joins
// them with a dot.
QString name(const QString& table) { return db::quoteName(table); }
QString inDb(const QString& database, const QString& table) { return db::quoteName(database) + QLatin1Char('.') + db::quoteName(table); }

// A combined sheet yields three register names, for example "期中", "期中A" and "期中B"; any other sheet
// yields its own name only.
QStringList displaysOf(const SheetRow& sheet) {
  QStringList out{sheet.display};
  if (sheet.combined()) out << sheet.display + QStringLiteral("A") << sheet.display + QStringLiteral("B");
  return out;
}

// Runs the statements in one transaction, again whole after a lock conflict
// with another workstation; every one must succeed and, where `mustMatch` is
// set, match at least one row (the sheet must still exist). With
// `lockedSheet` the sheet's register row is locked first.
bool runWhole(db::Connection& db, const QStringList& statements, bool mustMatch = false, const QString& lockedSheet = {}) {
  // The lambda may run more than once, so every statement in it must give the same result when
  // repeated after a rollback.
  return db::runWhole(db, [&] {
           if (!lockedSheet.isEmpty() && !lockSheet(db, lockedSheet)) return false;
           for (const QString& sql : statements) {
             if (!db.execute(sql)) return false;
             // A statement that changes no row aborts the transaction when mustMatch is set.
             if (mustMatch && db.affectedRows() == 0) return false;
           }
           return true;
         }).ok;
}

// Without `two`, the Two column is left out of the INSERT; createSheet passes "2" for the whole
// sheet and "1" for each part.
QString registerInsert(db::Connection& db, const QString& today, const SheetNames& names, const NewSheet& s,
                       const QString& two) {
  if (two.isEmpty())
    return QStringLiteral("INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,ExtraInfo,GradeID) VALUES (%1,%2,%3,%4,%5);")
        .arg(db.quoted(today), db.quoted(names.display), db.quoted(names.table), db.quoted(s.remark), db.quoted(s.level));
  return QStringLiteral("INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,ExtraInfo,GradeID,Two) VALUES (%1,%2,%3,%4,%5,%6);")
      .arg(db.quoted(today), db.quoted(names.display), db.quoted(names.table), db.quoted(s.remark), db.quoted(s.level), db.quoted(two));
}

// Clears the ranking and analysis flags so that both are worked out again from the changed scores.
QString resetFlags(db::Connection& db, const QString& table) {
  return QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0 where TableEnglishName=%1;").arg(db.quoted(table));
}

// Admission numbers that do not name one candidate (inserted candidates
// share "无编号"): rows with them are matched by name as well.
QStringList sharedExamCodes(db::Connection& db, const QStringList& tables) {
  // Collects the numbers that occur more than once in any one of the tables, each number listed
  // once.
  QStringList out;
  for (const QString& t : tables) {
    db::Result r = db.query(
        QStringLiteral("select ExamCode from %1 group by ExamCode having count(*)>1;").arg(name(t)));
    while (r.next())
      if (!out.contains(r.value(0))) out << r.value(0);
  }
  return out;
}

// "<a>.ExamCode=<b>.ExamCode", and the name as well for shared numbers.
QString examCodeMatch(db::Connection& db, const QString& a, const QString& b, const QStringList& shared) {
  // For example, with shared {"无编号"} the result reads a.ExamCode=b.ExamCode and (a.ExamCode not in
  // ('无编号') or a.name=b.name); with no shared numbers it is the plain equality.
  QString sql = QStringLiteral("%1.ExamCode=%2.ExamCode").arg(name(a), name(b));
  if (!shared.isEmpty())
    sql += QStringLiteral(" and (%1.ExamCode not in %3 or %1.name=%2.name)").arg(name(a), name(b), db.quotedList(shared));
  return sql;
}

}  // namespace

// ---- Create ------------------------------------------------------------------------

std::optional<SheetNames> createSheet(db::Connection& db, ui::Prompt& prompt, const NewSheet& s, const QDate& today) {
  if (s.examName.isEmpty()) {
    prompt.message(QStringLiteral("请输入登分表所对应的考试名称。"), kHint);
    return std::nullopt;
  }
  // Length is counted in GBK bytes, so each Chinese character takes two bytes of kExamNameBytes.
  if (gbk::encode(s.examName).size() > kExamNameBytes) {
    prompt.message(QStringLiteral("您输入的登分表名称太长。"), kHint);
    return std::nullopt;
  }
  if (s.level.isEmpty()) {
    prompt.message(QStringLiteral("请选择级段。"), kHint);
    return std::nullopt;
  }
  // Lengths are looked up by lower-case column name; "extrainfo" bounds the remark.
  const QHash<QString, int> lengths = db::textColumnLengths(db, QStringLiteral("登分表记录"));
  if (!ui::checkStorable(prompt, {{QStringLiteral("考试名称"), s.examName},
                                  {QStringLiteral("备注"), s.remark, lengths.value(QStringLiteral("extrainfo"))}}))
    return std::nullopt;

  // The table name comes from the term prefix of today plus the exam name, and the part names are
  // derived from that result.
  const SheetNames names = sheetNames(termPrefix(today), s.examName);
  const SheetNames a = partSheet(names, 'A'), b = partSheet(names, 'B');
  // The part sheets' names must be free as well ("<name>A" may be another
  // sheet's name).
  const QList<SheetNames> wanted = s.twoBatches ? QList<SheetNames>{names, a, b} : QList<SheetNames>{names};
  for (const SheetNames& n : wanted) {
    db::Result found = db.query(QStringLiteral("select * from 登分表记录 where TableName=%1 or TableEnglishName= %2;")
                                    .arg(db.quoted(n.display), db.quoted(n.table)));
    // A failed lookup stops the creation before anything is written.
    if (!found) {
      prompt.message(QStringLiteral("选取登分表记录失败"), QStringLiteral("错误1"), Icon::Error);
      return std::nullopt;
    }
    if (found.rowCount() > 0) {
      // Two names can give one table name (the same pinyin, or no Chinese
      // characters at all): name the sheet that exists, not the one typed.
      QString existing = found.value(QStringLiteral("TableName"));
      while (found.next())
        if (found.value(QStringLiteral("TableName")).compare(n.display, Qt::CaseInsensitive) == 0) existing = n.display;
      prompt.message(QStringLiteral("《%1》已存在，请换个名称").arg(existing), kHint);
      return std::nullopt;
    }
  }

  const QStringList tables = s.twoBatches ? QStringList{names.table, a.table, b.table} : QStringList{names.table};
  // Tables are created before the register rows, so the register never points at a missing table.
  if (!createScoreTables(db, tables)) {
    prompt.message(QStringLiteral("创建登分表空表失败"), QStringLiteral("错误2"), Icon::Error);
    return std::nullopt;
  }
  const QString date = dateText(today);
  QStringList rows;
  if (s.twoBatches)
    rows << registerInsert(db, date, names, s, QStringLiteral("2")) << registerInsert(db, date, a, s, QStringLiteral("1"))
         << registerInsert(db, date, b, s, QStringLiteral("1"));
  else
    rows << registerInsert(db, date, names, s, {});
  // Register rows for the whole sheet and both parts go in together or not at all.
  if (!runWhole(db, rows)) {
    // Tables are DDL and outside the transaction: take them away again.
    dropTables(db, tables);
    prompt.message(QStringLiteral("写入登分表记录失败"), QStringLiteral("错误3"), Icon::Error);
    return std::nullopt;
  }
  prompt.message(QStringLiteral("登分表") + names.display +
                 QStringLiteral("已经建立完毕！\r\n请安排试场，并且把安排好的内容导入该登分表"));
  return names;
}

// ---- Visibility, permission, remark ------------------------------------------------------

std::optional<QString> setVisibility(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet) {
  // Answering no hides the sheet; the question offers no way to cancel.
  const bool visible =
      prompt.askYesNo(QStringLiteral("选择[是]设置成可视，选择[否]设置成隐藏"), QStringLiteral("请选择操作"), Icon::Question);
  const QString value = visible ? QStringLiteral("yes") : QStringLiteral("no");
  // A combined sheet also updates its A and B register rows, in a second statement that must match
  // at least one row.
  QStringList statements{QStringLiteral("update 登分表记录 set Operating='%1' where TableName=%2;").arg(value, db.quoted(sheet.display))};
  if (sheet.combined())
    statements << QStringLiteral("update 登分表记录 set Operating='%1' where TableName=%2 or TableName=%3;")
                      .arg(value, db.quoted(sheet.display + QStringLiteral("A")), db.quoted(sheet.display + QStringLiteral("B")));
  if (!runWhole(db, statements, true)) {
    prompt.message(QStringLiteral("操作失败！！"), QStringLiteral("错误"), Icon::Error);
    return std::nullopt;
  }
  return visible ? QStringLiteral("你已成功把《%1》设置成可视。").arg(sheet.display)
                 : QStringLiteral("你已成功把《%1》设置成隐藏。").arg(sheet.display);
}

bool setWritingLevel(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, const QString& office,
                     int level) {
  // The stored value joins office and level, for example office "X" with level 3 gives "X|3".
  const QString value = office + QLatin1Char('|') + QString::number(level);
  QStringList statements;
  for (const QString& t : sheetTables(sheet))
    statements << QStringLiteral("update 登分表记录 set WritingLevel=%1 where TableEnglishName=%2;").arg(db.quoted(value), db.quoted(t));
  // An out-of-range level fails before any statement runs, because the range test is evaluated
  // first.
  if (level < 0 || level > 4 || !runWhole(db, statements, true)) {
    prompt.message(QStringLiteral("修改登分表登分权限失败！"), QStringLiteral("错误"), Icon::Error);
    return false;
  }
  return true;
}

std::optional<QString> setRemark(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, const QString& text) {
  // The remark is checked against the register column's length before it is written.
  if (!ui::checkStorable(prompt, {{QStringLiteral("备注"), text,
                                   db::textColumnLengths(db, QStringLiteral("登分表记录")).value(QStringLiteral("extrainfo"))}}))
    return std::nullopt;
  // An update that changes no row counts as a failure here.
  if (!db.execute(QStringLiteral("update 登分表记录 set ExtraInfo=%1 where TableEnglishName=%2;")
                      .arg(db.quoted(text), db.quoted(sheet.table))) ||
      db.affectedRows() == 0) {
    prompt.message(QStringLiteral("修改登分表备注失败！"), QStringLiteral("错误"), Icon::Error);
    return std::nullopt;
  }
  // The caller receives the trimmed text to show.
  return text.trimmed();
}

// ---- Backup and restore -------------------------------------------------------------------

QString backupCopyName(const QString& table, const QDate& day) { return dateText(day) + table; }

bool backUpSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, const QDateTime& now) {
  // An existing backup is replaced only when the user agrees.
  if (sheet.backedUp &&
      !prompt.askYesNo(QStringLiteral("操作失败！可能备份数据库已经存在\r\n是否重新进行备份数据处理？"), QStringLiteral("错误1"),
                       Icon::Question))
    return false;
  // The copy is named after the day, so a second backup on the same day replaces the first, and
  // backups on other days are kept.
  const QString copy = backupCopyName(sheet.table, now.date());
  const QString work = copy + QStringLiteral("_new"), old = copy + QStringLiteral("_old");
  const QString source = inDb(kLive, sheet.table);
  // A failed count gives an empty string, which never counts as a match below.
  auto count = [&](const QString& table) {
    db::Result r = db.query(QStringLiteral("select count(*) from %1;").arg(table));
    return r && r.atRow() ? r.value(0) : QString();
  };
  // The copy is built under a working name and put in place only when it
  // holds every row of the sheet, so a failure never leaves a half copy
  // under the name a restore will look for.
  bool ok = db.execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 DEFAULT CHARACTER SET gbk;").arg(db::quoteName(kBackupDb))) &&
            db.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(inDb(kBackupDb, work))) &&
            db.execute(QStringLiteral("CREATE TABLE %1 LIKE %2;").arg(inDb(kBackupDb, work), source));
  if (ok) {
    // Copy and count run inside one transaction, which is committed only when the copy holds as
    // many rows as the sheet.
    db::Transaction tx(db);
    ok = tx.started() && db.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2;").arg(inDb(kBackupDb, work), source));
    const QString copied = ok ? count(inDb(kBackupDb, work)) : QString();
    ok = ok && !copied.isEmpty() && copied == count(source) && tx.commit();
  }
  if (ok) {
    db::Result exists = db.query(QStringLiteral("select count(*) from information_schema.TABLES where TABLE_SCHEMA=%1 and TABLE_NAME=%2;")
                                     .arg(db.quoted(kBackupDb), db.quoted(copy)));
    ok = exists && exists.atRow();
    // An older copy under the final name is swapped out in a single RENAME and then dropped;
    // otherwise the working table is simply renamed.
    if (ok && exists.value(0) != QLatin1String("0"))
      ok = db.execute(QStringLiteral("RENAME TABLE %1 TO %2, %3 TO %1;").arg(inDb(kBackupDb, copy), inDb(kBackupDb, old), inDb(kBackupDb, work))) &&
           db.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(inDb(kBackupDb, old)));
    else if (ok)
      ok = db.execute(QStringLiteral("RENAME TABLE %1 TO %2;").arg(inDb(kBackupDb, work), inDb(kBackupDb, copy)));
  }
  if (ok) {
    // The backup register gets a row for this copy only when it has none yet, so repeated backups
    // on one day add no duplicates.
    db::Result known = db.query(QStringLiteral("select time from %1 where OtherTables=%2;").arg(inDb(kLive, QStringLiteral("backup")), db.quoted(copy)));
    ok = bool(known);
    if (ok && known.rowCount() == 0)
      ok = db.execute(QStringLiteral("insert into %1 (OtherTables,time) values (%2,%3)")
                          .arg(inDb(kLive, QStringLiteral("backup")), db.quoted(copy), db.quoted(dateText(now.date()))));
  }
  // Exactly one register row must take the new backup time, whose format restoreSheet parses
  // again.
  ok = ok && db.execute(QStringLiteral("update 登分表记录 set BakOrNot='yes',BakTime=%1 where TableEnglishName=%2;")
                            .arg(db.quoted(now.toString(QString::fromLatin1(kBackupTimeFormat))), db.quoted(sheet.table))) &&
       db.affectedRows() == 1;
  if (!ok) {
    // Only the working table is dropped; a copy already under its final name stays.
    db.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(inDb(kBackupDb, work)));
    prompt.message(QStringLiteral("备份失败。"), QStringLiteral("错误："), Icon::Error);
  }
  // This notice follows every backup, whether it succeeded or failed.
  prompt.message(QStringLiteral("请注意：登分表AB表不予备份。"));
  return ok;
}

bool restoreSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet) {
  if (!sheet.backedUp) {
    prompt.message(sheet.display + QStringLiteral("没有备份，不需还原。"), kHint);
    return false;
  }
  if (!prompt.askYesNo(QStringLiteral("还原登分表具有一定的风险，是否继续？"), QStringLiteral("询问"), Icon::Question)) return false;
  auto failed = [&] {
    prompt.message(QStringLiteral("还原失败。"), kHint, Icon::Error);
    return false;
  };
  // The copy's name is rebuilt from the recorded backup time, so an unparsable time makes the
  // restore fail before anything is changed.
  const QDateTime at = QDateTime::fromString(sheet.backupTime, QString::fromLatin1(kBackupTimeFormat));
  if (!at.isValid()) return failed();
  const QString copy = inDb(kBackupDb, backupCopyName(sheet.table, at.date()));
  // The copy must exist and be readable before the sheet is touched.
  db::Result readable = db.query(QStringLiteral("select count(*) from %1;").arg(copy));
  if (!readable) return failed();
  // Emptying, refilling and resetting the flags happen in one transaction with the sheet's
  // register row locked, so a failure leaves the sheet as it was.
  if (!runWhole(db, {QStringLiteral("DELETE FROM %1;").arg(name(sheet.table)),
                     QStringLiteral("INSERT INTO %1 SELECT * FROM %2;").arg(name(sheet.table), copy),
                     resetFlags(db, sheet.table)},
                false, sheet.table))
    return failed();
  prompt.message(QStringLiteral("还原成功。"), kHint, Icon::Information);
  return true;
}

// ---- Delete -------------------------------------------------------------------------------

bool deleteSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet) {
  // A sheet without a backup is deleted only after the user confirms.
  if (!sheet.backedUp &&
      !prompt.askYesNo(QStringLiteral("登分表<") + sheet.display + QStringLiteral(">还没有备份，你是否决定删除？"),
                       QStringLiteral("询问"), Icon::Question))
    return false;
  QStringList statements;
  for (const QString& display : displaysOf(sheet))
    statements << QStringLiteral("delete from 登分表记录 where TableName=%1;").arg(db.quoted(display));
  // Register rows go first, in one transaction; the tables are dropped only after that succeeds.
  bool ok = runWhole(db, statements, true);
  if (ok)
    for (const QString& t : sheetTables(sheet)) ok = db.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(name(t))) && ok;
  prompt.message(ok ? QStringLiteral("你已经把登分表《%1》彻底删除了！！").arg(sheet.display) : QStringLiteral("删除失败"));
  return ok;
}

// ---- Merge --------------------------------------------------------------------------------

bool mergeParts(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet) {
  if (!sheet.combined()) {
    prompt.message(QStringLiteral("《%1》不是分A、B表登分的考试，不需合并。").arg(sheet.display), kHint);
    return false;
  }
  const bool ok = mergePartsQuietly(db, sheet);
  prompt.message(ok ? QStringLiteral("  合并成绩成功。") : QStringLiteral("  合并成绩失败。"));
  return ok;
}

bool mergePartsQuietly(db::Connection& db, const SheetRow& sheet) {
  if (!sheet.combined()) return false;
  // Part tables are the whole table's name with "_a" and "_b".
  const QString t = sheet.table, a = t + QStringLiteral("_a"), b = t + QStringLiteral("_b");
  const QStringList shared = sharedExamCodes(db, {t, a, b});
  QStringList sets;
  // Each slot column of the whole becomes the sum of both parts, for example 60 in the A part and
  // 30 in the B part give 90.
  for (const QString& c : slotColumns())
    sets << QStringLiteral("%1.%4=%2.%4+%3.%4").arg(name(t), name(a), name(b), c);
  const QString merge = QStringLiteral("update %1,%2,%3 set %4 where %5 and %6;")
                            .arg(name(t), name(a), name(b), sets.join(QLatin1Char(',')),
                                 examCodeMatch(db, t, a, shared), examCodeMatch(db, t, b, shared));
  // New scores: the ranking, the analysis and the backup no longer match them.
  return runWhole(db,
                  {merge, QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0,BakOrNot='no' where "
                                         "TableEnglishName=%1;")
                              .arg(db.quoted(t))},
                  false, t);
}

// ---- Import into 学籍表 ---------------------------------------------------------------------

bool importIntoRoll(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, ImportTarget target,
                    const QString& level) {
  QString prefix, classPlace, gradePlace;
  // The target picks the roll's score prefix and its two place columns; None asks the user to
  // choose and stops.
  switch (target) {
    case ImportTarget::None:
      prompt.message(QStringLiteral("请选择要导入的位置"), kHint);
      return false;
    case ImportTarget::MidTerm: prefix = QStringLiteral("MidTerm"), classPlace = QStringLiteral("MidClassPlace"), gradePlace = QStringLiteral("MidGradePlace"); break;
    case ImportTarget::TermEnd: prefix = QStringLiteral("TermEnd"), classPlace = QStringLiteral("EndClassPlace"), gradePlace = QStringLiteral("EndGradePlace"); break;
    case ImportTarget::Other: prefix = QStringLiteral("Other"), classPlace = QStringLiteral("OtherClassPlace"), gradePlace = QStringLiteral("OtherGradePlace"); break;
  }
  QString grade = level;
  // Without a given level, the grade comes from the sheet's register row.
  if (grade.isEmpty()) {
    const std::optional<SheetRow> row = readSheet(db, sheet.table);
    if (!row) {
      prompt.message(QStringLiteral("读取登分表记录失败！"), kHint, Icon::Error);
      return false;
    }
    grade = row->gradeId;
  }
  // Target and source columns are paired by index, so both lists must have the same length and
  // order.
  const QStringList targets = slotColumns(prefix);
  const QStringList sources = slotColumns();

  // Only the classes the sheet holds are cleared: another section may share
  // the grade number.
  db::Result classes = db.query(QStringLiteral("select distinct class from %1 where class is not null;").arg(name(sheet.table)));
  QStringList classNames;
  while (classes.next()) classNames << classes.value(0);
  // A failed class query is caught before anything in 学籍表 is cleared.
  if (!classes) {
    prompt.message(QStringLiteral("  清空学籍表成绩失败。"), kHint, Icon::Error);
    return false;
  }
  // The sheet is utf8 and 学籍表 gbk: a join across the two cannot use an
  // index, so the scores travel through a gbk working table keyed like 学籍表.
  QStringList workColumns{QStringLiteral("PersonalCode varchar(20)"), QStringLiteral("name varchar(30)")};
  for (const QString& c : sources) workColumns << c + QStringLiteral(" varchar(10)");
  workColumns << QStringLiteral("ClassPlace varchar(10)") << QStringLiteral("GradePlace varchar(10)")
              << QStringLiteral("KEY (PersonalCode,name)");
  const bool staged =
      db.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS sheet_scores;")) &&
      db.execute(QStringLiteral("CREATE TEMPORARY TABLE sheet_scores (%1) DEFAULT CHARSET=gbk;").arg(workColumns.join(QLatin1Char(',')))) &&
      db.execute(QStringLiteral("INSERT INTO sheet_scores SELECT PersonalCode,name,%1,ClassPlace,GradePlace FROM %2;")
                     .arg(sources.join(QLatin1Char(',')), name(sheet.table)));

  QStringList clear, copy;
  // Scores are set to '0' and the places to NULL, so students missing from the sheet keep no old
  // results.
  for (const QString& c : targets) clear << c + QStringLiteral("='0'");
  clear << QStringLiteral("Total='0'") << classPlace + QStringLiteral("=NULL") << gradePlace + QStringLiteral("=NULL");
  for (int i = 0; i < targets.size(); ++i) copy << QStringLiteral("学籍表.%1=s.%2").arg(targets[i], sources[i]);
  copy << QStringLiteral("学籍表.%1=s.ClassPlace").arg(classPlace) << QStringLiteral("学籍表.%1=s.GradePlace").arg(gradePlace);

  bool cleared = false;
  bool ok = staged;
  if (ok) {
    db::Transaction tx(db);
    ok = tx.started();
    // With no classes in the sheet nothing is cleared, but the copy still runs.
    if (ok && !classNames.isEmpty())
      ok = db.execute(QStringLiteral("update 学籍表 set %1 where class in %2;").arg(clear.join(QLatin1Char(',')), db.quotedList(classNames)));
    // Records whether the clear succeeded, to choose the failure message; the transaction undoes
    // the clear on a later failure.
    cleared = ok;
    // Students are matched on both PersonalCode and name; unmatched sheet rows are skipped.
    ok = ok &&
         db.execute(QStringLiteral("update 学籍表 join sheet_scores s on 学籍表.PersonalCode=s.PersonalCode and 学籍表.name=s.name set %1;")
                        .arg(copy.join(QLatin1Char(',')))) &&
         db.execute(QStringLiteral("update 登分表记录 set OpenOrNot='yes' where TableEnglishName=%1;").arg(db.quoted(sheet.table)));
    // Only the "Other" target records which test fills those columns, replacing any earlier test
    // for the grade.
    if (ok && target == ImportTarget::Other)
      ok = db.execute(QStringLiteral("INSERT INTO 到学籍表 (GradeID,TestName) VALUES (%1,%2) ON DUPLICATE KEY UPDATE TestName=VALUES(TestName);")
                          .arg(db.quoted(grade), db.quoted(sheet.display)));
    ok = ok && tx.commit();
  }
  // The working table is dropped on every path, including failure.
  db.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS sheet_scores;"));
  if (!ok) {
    prompt.message(cleared ? QStringLiteral("导入学籍表失败！学籍表中的成绩没有改变。") : QStringLiteral("  清空学籍表成绩失败。"), kHint,
                   Icon::Error);
    return false;
  }
  prompt.message(QStringLiteral("你已成功把登分表《%1》中的成绩导入到学籍表相关的位置中。").arg(sheet.display));
  return true;
}

// ---- Check -----------------------------------------------------------------------------------

CheckCaptions checkCaptions(db::Connection& db, const SheetRow& sheet) {
  CheckCaptions out;
  const QString t = name(sheet.table);
  // Counts rows with no usable ID-card number and rows with no usable personal code.
  db::Result missing = db.query(QStringLiteral("select sum(IDcardNo is null or IDcardNo in ('0','')),"
                                               "sum(PersonalCode is null or PersonalCode=0) from %1;").arg(t));
  // Counts, per grade, the rows whose name occurs more than once, for example two rows of one name
  // and three of another in grade 7 give "7年级5人".
  db::Result twinRows = db.query(QStringLiteral("select g.GradeID,sum(g.n) from (select GradeID,name,count(*) n from %1 group by GradeID,name "
                                                "having count(*)>1) g group by g.GradeID order by g.GradeID;").arg(t));
  // When either query fails, ok stays false and the captions stay empty.
  if (!missing || !twinRows) return out;
  out.ok = true;
  // The atRow checks cover an empty result; a SUM over no rows is NULL, which converts to 0.
  const bool noIdCard = missing.atRow() && missing.value(0).toLongLong() > 0;
  const bool noCode = missing.atRow() && missing.value(1).toLongLong() > 0;
  out.byIdCard = noIdCard ? QStringLiteral("根据学生身份证号号码(不推荐)") : QStringLiteral("根据学生身份证号号码");
  out.byCode = noCode ? QStringLiteral("根据学生个人识别码(不推荐)") : QStringLiteral("根据学生个人识别码");
  QStringList parts;
  while (twinRows.next()) parts << QStringLiteral("%1年级%2人").arg(twinRows.value(0), twinRows.value(1));
  out.byName = parts.isEmpty() ? QStringLiteral("根据学生姓名")
                               : QStringLiteral("根据学生姓名(不推荐，%1重名)").arg(parts.join(QStringLiteral("，")));
  out.combined = QStringLiteral("进行综合校对(第一二栏字段空缺的不予理睬)");
  return out;
}

namespace {

// 学籍表's keys and class columns in a utf8 working table, so the joins with
// the utf8 sheet use indexes. Numbers are converted the lenient way the
// sheet's numeric columns always took them.
bool stageRollKeys(db::Connection& db) {
  // The INSERT runs with a relaxed sql_mode for this one statement only, so values that do not
  // convert are coerced instead of rejected.
  return db.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS roll_keys;")) &&
         db.execute(QStringLiteral(
             "CREATE TEMPORARY TABLE roll_keys (PersonalCode bigint, IDcardNo varchar(30), name varchar(30), class varchar(40), "
             "ClassID varchar(10), GradeID varchar(10), TypeOfClass varchar(30), KEY (PersonalCode), KEY (IDcardNo), "
             "KEY (name,GradeID)) DEFAULT CHARSET=utf8;")) &&
         db.execute(QStringLiteral(
             "SET STATEMENT sql_mode='NO_ENGINE_SUBSTITUTION' FOR INSERT INTO roll_keys SELECT PersonalCode,IDcardNo,name,class,"
             "ClassID,GradeID,TypeOfClass FROM 学籍表;"));
}

using db::lenient;

// Fills class, grade, category and personal code from the matching 学籍表 row, skipping rows whose
// ID-card number is empty or "0".
bool byIdCard(db::Connection& db, const QString& t) {
  return db.execute(lenient(QStringLiteral(
      "update %1 join roll_keys r on %1.IDcardNo=r.IDcardNo set %1.class=r.class,%1.ClassID=r.ClassID,%1.GradeID=r.GradeID,"
      "%1.TypeOfClass=r.TypeOfClass,%1.PersonalCode=r.PersonalCode where %1.IDcardNo is not null and %1.IDcardNo not in ('0','');")
                                .arg(name(t))));
}

// Matches on the personal code, skipping zero or NULL codes, and takes the ID-card number from the
// roll.
bool byCode(db::Connection& db, const QString& t) {
  return db.execute(lenient(QStringLiteral(
      "update %1 join roll_keys r on %1.PersonalCode=r.PersonalCode set %1.class=r.class,%1.ClassID=r.ClassID,%1.GradeID=r.GradeID,"
      "%1.TypeOfClass=r.TypeOfClass,%1.IDcardNo=r.IDcardNo where %1.PersonalCode is not null and %1.PersonalCode<>0;")
                                .arg(name(t))));
}

// Matches on name within the grade, so two students of one name in a grade both match;
// checkCaptions warns about this case.
bool byName(db::Connection& db, const QString& t) {
  return db.execute(lenient(QStringLiteral(
      "update %1 join roll_keys r on %1.name=r.name and %1.GradeID=r.GradeID set %1.class=r.class,%1.ClassID=r.ClassID,"
      "%1.TypeOfClass=r.TypeOfClass,%1.IDcardNo=r.IDcardNo,%1.PersonalCode=r.PersonalCode;")
                                .arg(name(t))));
}

}  // namespace

bool checkSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, CheckKey key) {
  if (key == CheckKey::None) {
    prompt.message(QStringLiteral("   请选择一个选项"));
    return false;
  }
  const QString t = sheet.table;
  // If staging fails, every key below fails without touching the sheet.
  const bool staged = stageRollKeys(db);
  const QString warm = QStringLiteral("校对成功！\r\n你要勤于校对最新的表格，才能使\r\n数据库的数据保持高度的一致性。");
  const QString failedText = QStringLiteral("失败！可能是服务器通信的问题");
  bool ok = false;
  switch (key) {
    case CheckKey::IdCard: ok = staged && byIdCard(db, t); break;
    case CheckKey::Code: ok = staged && byCode(db, t); break;
    case CheckKey::Name: ok = staged && byName(db, t); break;
    // Both steps run even when the first fails, and their results share one message.
    case CheckKey::Combined: {
      const bool first = staged && byIdCard(db, t);
      const bool second = staged && byCode(db, t);
      ok = first && second;
      prompt.message((first ? QStringLiteral("根据身份证号码校对成功！") : QStringLiteral("根据身份证号码校对失败！")) +
                     QStringLiteral("\r\n") +
                     (second ? QStringLiteral("根据个人识别码校对成功！") : QStringLiteral("根据个人识别码校对失败！")));
      break;
    }
    case CheckKey::None: break;
  }
  // The staging table is dropped whatever the outcome.
  db.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS roll_keys;"));
  // The combined key has already reported, so only single keys show a message here.
  if (key != CheckKey::Combined) {
    if (ok)
      prompt.message(warm, QStringLiteral("最温暖的提示"), Icon::Information);
    else
      prompt.message(failedText, {}, Icon::Error);
  }

  // Asked whatever the earlier outcome; both class-table steps then count toward the result.
  if (prompt.askYesNo(QStringLiteral("  是否继续和班级表进行校对？"), QStringLiteral("询问"), Icon::Question)) {
    const bool byClass = db.execute(lenient(QStringLiteral(
        "update 班级表,%1 set %1.ClassID=班级表.ClassID,%1.GradeID=班级表.GradeID,%1.TypeOfClass=班级表.TypeOfClass  where "
        "%1.class=班级表.class;").arg(name(t))));
    // Only numbers that name one class: 初中1年级1班 and 高中1年级1班 share
    // theirs, and every custom class has 0 and 0 (the sheet's own default).
    const bool byNumbers = db.execute(lenient(QStringLiteral(
        "update 班级表,%1 set %1.class=班级表.class,%1.TypeOfClass=班级表.TypeOfClass  where %1.ClassID=班级表.ClassID  and  "
        "%1.GradeID=班级表.GradeID and 班级表.GradeID+0<>0 and 班级表.ClassID+0<>0 and concat(班级表.GradeID,'/',班级表.ClassID) "
        "not in (select concat(GradeID,'/',ClassID) from (select GradeID,ClassID from 班级表 group by GradeID,ClassID "
        "having count(*)>1) shared);").arg(name(t))));
    prompt.message((byClass ? QStringLiteral("根据班级名称和班级表校对成功！") : QStringLiteral("根据班级名称和班级表校对失败！")) +
                   QStringLiteral("\r\n") +
                   (byNumbers ? QStringLiteral("根据班级和年级编号和班级表校对成功！")
                              : QStringLiteral("根据班级和年级编号和班级表校对失败！")));
    ok = ok && byClass && byNumbers;
  }
  // The part tables take the checked keys and classes from the whole sheet, matched by admission
  // number.
  if (sheet.combined()) {
    const QStringList shared = sharedExamCodes(db, sheetTables(sheet));
    for (const QString& part : {t + QStringLiteral("_a"), t + QStringLiteral("_b")})
      ok = db.execute(QStringLiteral("update %1,%2 set %2.PersonalCode=%1.PersonalCode,%2.class=%1.class,%2.ClassID=%1.ClassID,"
                                     "%2.GradeID=%1.GradeID,%2.IDcardNo=%1.IDcardNo,%2.TypeOfClass=%1.TypeOfClass,"
                                     "%2.OtherInfo=%1.OtherInfo where %3;")
                          .arg(name(t), name(part), examCodeMatch(db, part, t, shared))) &&
           ok;
  }
  // Classes and categories may have changed: so may the ranking groups.
  db.execute(resetFlags(db, t));
  return ok;
}

// ---- Local copies -------------------------------------------------------------------------

void deleteLocalCopies(ui::Prompt& prompt, const QString& folder) {
  const QDir dir(folder);
  const QStringList files = dir.entryList({QStringLiteral("*.wdb")}, QDir::Files);
  if (files.isEmpty()) {
    prompt.message(QStringLiteral("  本地登分表（*.wdb）不存在。"));
    return;
  }
  // A cache holds scores the server has not acknowledged while its marks file
  // is not empty: those would be lost, so the user decides.
  QStringList unsent;
  // A cache's marks file is the cache's name with ".unsent" appended.
  for (const QString& f : files)
    if (QFileInfo(dir.filePath(f + QStringLiteral(".unsent"))).size() > 0) unsent << f;
  if (!unsent.isEmpty() &&
      !prompt.askYesNo(QStringLiteral("  以下本地登分表中还有没发送到服务器的成绩：\r\n") + unsent.join(QStringLiteral("\r\n")) +
                           QStringLiteral("\r\n  删除后这些成绩将丢失，确定要删除吗？"),
                       QStringLiteral("询问"), Icon::Question))
    return;
  QStringList kept;
  for (const QString& f : files) {
    const QString path = dir.filePath(f);
    // A cache open in a score-entry window stays.
    QLockFile lock(path + QStringLiteral(".lock"));
    // A stale time of 0 means a lock is never taken as stale, and tryLock(0) tries once without
    // waiting.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0) || !QFile::remove(path)) {
      kept << f;
      continue;
    }
    // The marks file is removed only after its cache is gone; the lock is released when the loop's
    // iteration ends.
    QFile::remove(path + QStringLiteral(".unsent"));
  }
  // The files that could not be removed are listed by name.
  if (kept.isEmpty())
    prompt.message(QStringLiteral("  所有本地登分表（*.wdb）被成功删除。"));
  else
    prompt.message(QStringLiteral("  以下本地登分表不能删除：\r\n") + kept.join(QStringLiteral("\r\n")), kHint, Icon::Error);
}

}  // namespace sa::exams
