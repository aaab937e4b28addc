/*
 * Keeps a local file copy of a score sheet under a lock file, with a second ".unsent" file holding
 * marks for scores typed but not yet on the server. open() takes the lock, reads both files and
 * lays the marks over the records. enter() writes a mark to disk before changing the record in
 * memory. sendScores() pushes marks to the sheet table, as a set inside a transaction or row by
 * row as a fallback, then acknowledge() writes the records and drops the sent marks. Writers keep
 * records_ and rowOfId_ in step and restore memory when a disk write fails. An update lands only
 * where the server's ID, ExamCode and name still equal the cache's.
 */
#include "app/exams/score_cache.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "app/exams/score_cache_layout.h"
#include "common/record_file.h"

namespace sa::exams {

namespace {

// One record per mark: ID, column and score.
const records::Layout& unsentLayout() {
  static const records::Layout layout({{QStringLiteral("ID"), 16}, {QStringLiteral("column"), 10}, {QStringLiteral("score"), 10}});
  return layout;
}

// The marks file lives next to the cache file, named after it.
QString unsentPath(const QString& path) { return path + QStringLiteral(".unsent"); }

// Accepts Subject1 to Subject20 only: "Subject7" and "Subject20" match, while "Subject0",
// "Subject21" and "name" do not.
bool isSlotColumn(const QString& column) {
  static const QRegularExpression slot(QStringLiteral("^Subject([1-9]|1[0-9]|20)$"));
  return slot.match(column).hasMatch();
}

}  // namespace

// close() runs first, so a failed open leaves the cache closed and empty.
ScoreCache::Open ScoreCache::open(const QString& path) {
  close();
  auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
  // Never stale by age, however long a teacher keeps the cache open; a lock
  // whose program is gone (killed) is taken over.
  lock->setStaleLockTime(0);
  // Does not wait: a lock held by another running program returns InUse at once.
  if (!lock->tryLock(0)) return Open::InUse;
  const auto records = records::readFile(path, scoreCacheLayout());
  const auto marks = records::readFile(unsentPath(path), unsentLayout());
  // If either file cannot be read, the local lock is released when `lock` goes out of scope.
  if (!records || !marks) return Open::Unreadable;
  path_ = path;
  records_ = *records;
  for (const QStringList& m : *marks) unsent_.append({m.value(0), m.value(1), m.value(2)});
  reindex();
  // A score still marked may never have reached the records file.
  layUnsentOver();
  // The lock becomes the cache's only once both files have been read.
  lock_ = std::move(lock);
  // When no records file exists yet, one is written now. If that fails, close() releases the lock
  // and the open reports Unreadable.
  if (!QFileInfo::exists(path) && !writeRecords()) {
    close();
    return Open::Unreadable;
  }
  return Open::Opened;
}

void ScoreCache::close() {
  lock_.reset();
  path_.clear();
  records_.clear();
  rowOfId_.clear();
  unsent_.clear();
}

// An out-of-range record, including recordOf's -1, or an unknown field gives an empty string.
QString ScoreCache::value(int record, const QString& field) const {
  const int f = scoreCacheLayout().index(field);
  return record >= 0 && record < records_.size() && f >= 0 ? records_[record].value(f) : QString();
}

// Returns -1 for an ID not in the records.
int ScoreCache::recordOf(const QString& id) const { return rowOfId_.value(id, -1); }

bool ScoreCache::hasUnsent(const QString& column) const {
  for (const Unsent& u : unsent_)
    if (u.column == column) return true;
  return false;
}

void ScoreCache::reindex() {
  rowOfId_.clear();
  // Field 0 is the ID. With duplicate IDs, the later row wins.
  for (int i = 0; i < records_.size(); ++i) rowOfId_.insert(records_[i].value(0), i);
}

// A mark whose ID or column is not in the records is skipped, but it stays marked.
void ScoreCache::layUnsentOver() {
  for (const Unsent& u : unsent_) {
    const int r = recordOf(u.id);
    const int f = scoreCacheLayout().index(u.column);
    if (r >= 0 && f >= 0) records_[r][f] = u.score;
  }
}

bool ScoreCache::writeRecords(QString* error) { return records::writeFile(path_, scoreCacheLayout(), records_, error); }

bool ScoreCache::writeMarks() {
  QVector<QStringList> marks;
  for (const Unsent& u : unsent_) marks << QStringList{u.id, u.column, u.score};
  return records::writeFile(unsentPath(path_), unsentLayout(), marks);
}

// Replaces all records with `records`, except that a marked candidate keeps its old non-score
// fields, and a marked candidate missing from `records` keeps its old row. Unmarked old rows
// missing from `records` are dropped. The marked scores are then laid over the result. If the
// write fails, memory returns to `before`.
bool ScoreCache::replaceRecords(const QVector<QStringList>& records, QString* error) {
  if (!isOpen()) return false;
  QSet<QString> marked;
  for (const Unsent& u : unsent_) marked.insert(u.id);
  const QVector<QStringList> before = records_;
  QVector<QStringList> merged;
  merged.reserve(records.size());
  QSet<QString> seen;
  // A candidate with unsent scores keeps the admission number and name they
  // were typed against: renamed or re-arranged meanwhile, the score must not
  // land on the row silently.
  for (QStringList rec : records) {
    const QString id = rec.value(0);
    seen.insert(id);
    const int old = recordOf(id);
    if (marked.contains(id) && old >= 0) {
      const QStringList& kept = before[old];
      for (int f = 0; f < rec.size() && f < kept.size(); ++f)
        if (!scoreCacheLayout().fields()[f].name.startsWith(QLatin1String("Subject"))) rec[f] = kept[f];
    }
    merged << rec;
  }
  // Keeps marked candidates the new set lacks, so their unsent scores still have a row.
  for (const QStringList& rec : before)
    if (marked.contains(rec.value(0)) && !seen.contains(rec.value(0))) merged << rec;
  records_ = merged;
  reindex();
  layUnsentOver();
  if (writeRecords(error)) return true;
  records_ = before;
  reindex();
  return false;
}

// Overwrites only the non-score fields of one existing record. A closed cache or an unknown ID
// returns false without writing.
bool ScoreCache::replaceIdentity(const QStringList& record, QString* error) {
  const int r = recordOf(record.value(0));
  if (!isOpen() || r < 0) return false;
  const QStringList before = records_[r];
  for (int f = 0; f < record.size() && f < before.size(); ++f)
    if (!scoreCacheLayout().fields()[f].name.startsWith(QLatin1String("Subject"))) records_[r][f] = record[f];
  if (writeRecords(error)) return true;
  records_[r] = before;
  return false;
}

// Appends one record and writes it out; if the write fails, the record is removed again and the
// index rebuilt.
bool ScoreCache::appendRecord(const QStringList& record, QString* error) {
  if (!isOpen()) return false;
  records_.append(record);
  reindex();
  if (writeRecords(error)) return true;
  records_.removeLast();
  reindex();
  return false;
}

// Only the marks file is written here. The records file gets the score on a later write, and
// open() restores it from the mark if the program stops first.
bool ScoreCache::enter(const QString& id, const QString& column, const QString& score) {
  const int r = recordOf(id);
  const int f = scoreCacheLayout().index(column);
  if (!isOpen() || r < 0 || f < 0) return false;
  const QVector<Unsent> before = unsent_;
  // One mark per cell: the latest score replaces an earlier unsent one.
  for (int i = unsent_.size() - 1; i >= 0; --i)
    if (unsent_[i].id == id && unsent_[i].column == column) unsent_.remove(i);
  unsent_.append({id, column, score});
  // When the marks cannot be written, the marks return to `before` and the record is left
  // unchanged.
  if (!writeMarks()) {
    unsent_ = before;
    return false;
  }
  records_[r][f] = score;
  return true;
}

bool ScoreCache::acknowledge(const QVector<Unsent>& taken) {
  if (!isOpen()) return false;
  // The records already hold every unsent score; writing them first keeps the
  // acknowledged ones on disk before their marks go.
  if (!writeRecords()) return false;
  // The records file is written first, as the comment above explains. A failed write returns false
  // before any mark is touched.
  const QVector<Unsent> before = unsent_;
  // A mark goes only if its ID, column and score all match. If a cell was re-typed after it was
  // taken, e.g. 88 sent and then changed to 90, the mark for 90 stays.
  for (const Unsent& t : taken)
    for (int i = unsent_.size() - 1; i >= 0; --i)
      if (unsent_[i].id == t.id && unsent_[i].column == t.column && unsent_[i].score == t.score) unsent_.remove(i);
  if (writeMarks()) return true;
  unsent_ = before;
  return false;
}

// Drops every mark of one column. The typed scores stay in the in-memory records.
bool ScoreCache::dropUnsent(const QString& column) {
  const QVector<Unsent> before = unsent_;
  for (int i = unsent_.size() - 1; i >= 0; --i)
    if (unsent_[i].column == column) unsent_.remove(i);
  if (writeMarks()) return true;
  unsent_ = before;
  return false;
}

namespace {

// One statement per score, as a fallback when the set-based send was refused.
void sendOneByOne(db::Connection& db, const QString& table, const ScoreCache& cache, const QVector<ScoreCache::Unsent>& items,
                  SendReport& report) {
  // The WHERE clause checks ID, ExamCode and name, so exactly one changed row means the row still
  // belongs to the candidate. Once a failure finds the server unreachable, the remaining items are
  // failed without being tried.
  for (int k = 0; k < items.size(); ++k) {
    const ScoreCache::Unsent& u = items[k];
    const int r = cache.recordOf(u.id);
    const bool ok = db.execute(QStringLiteral("update %1 set %2=%3 where ID=%4 and ExamCode=%5 and name=%6;")
                                   .arg(db::quoteName(table), u.column, db.quoted(u.score), db.quoted(u.id),
                                        db.quoted(cache.value(r, QStringLiteral("ExamCode"))),
                                        db.quoted(cache.value(r, QStringLiteral("name"))))) &&
                    db.affectedRows() == 1;
    (ok ? report.sentItems : report.failedItems).append(u);
    if (!ok && !db.reachable()) {
      report.connectionLost = true;
      for (int rest = k + 1; rest < items.size(); ++rest) report.failedItems.append(items[rest]);
      return;
    }
  }
}

// Matches the items to their rows and updates them in one transaction. False
// when the server refused (the report is then untouched).
bool sendTogether(db::Connection& db, const QString& table, const ScoreCache& cache, const QVector<ScoreCache::Unsent>& items,
                  SendReport& report) {
  // One ID may carry marks for several columns, so the IDs are de-duplicated for the locking
  // select.
  QStringList ids;
  for (const ScoreCache::Unsent& u : items) ids << db.quoted(u.id);
  ids.removeDuplicates();
  db::Transaction tx(db);
  if (!tx.started()) return false;
  // Locked, so a rename on another workstation cannot slip between the match
  // and the update.
  db::Result rows = db.query(QStringLiteral("select ID,ExamCode,name from %1 where ID in (%2) for update;")
                                 .arg(db::quoteName(table), ids.join(QLatin1Char(','))));
  // Returning false here, or before commit, leaves the report as it was, so sendScores can fall
  // back.
  if (!rows) return false;
  // Maps each ID on the server to its ExamCode and name.
  QHash<QString, QPair<QString, QString>> server;
  while (rows.next()) server.insert(rows.value(0), {rows.value(1), rows.value(2)});
  QVector<ScoreCache::Unsent> matched, unmatched;
  QMap<QString, QVector<ScoreCache::Unsent>> byColumn;
  for (const ScoreCache::Unsent& u : items) {
    const int r = cache.recordOf(u.id);
    const auto it = server.constFind(u.id);
    // An ID the server lacks, or whose code or name differ, goes to `unmatched` and is not
    // updated.
    const bool same = it != server.constEnd() && it->first == cache.value(r, QStringLiteral("ExamCode")) &&
                      it->second == cache.value(r, QStringLiteral("name"));
    if (!same) {
      unmatched.append(u);
      continue;
    }
    matched.append(u);
    byColumn[u.column].append(u);
  }
  // One statement per column, in QMap's column order. For example, marks 5→80 and 9→72 in Subject1
  // give "set Subject1=case ID when '5' then '80' when '9' then '72' end where ID in ('5','9')".
  for (auto it = byColumn.constBegin(); it != byColumn.constEnd(); ++it) {
    QString cases;
    QStringList columnIds;
    for (const ScoreCache::Unsent& u : it.value()) {
      cases += QStringLiteral(" when %1 then %2").arg(db.quoted(u.id), db.quoted(u.score));
      columnIds << db.quoted(u.id);
    }
    // The changed-row count must equal the column's items. Otherwise false is returned with the
    // transaction uncommitted.
    if (!db.execute(QStringLiteral("update %1 set %2=case ID%3 end where ID in (%4);")
                        .arg(db::quoteName(table), it.key(), cases, columnIds.join(QLatin1Char(',')))) ||
        db.affectedRows() != static_cast<unsigned long long>(it.value().size()))
      return false;
  }
  // The report changes only after a successful commit.
  if (!tx.commit()) return false;
  report.sentItems += matched;
  report.failedItems += unmatched;
  return true;
}

}  // namespace

// The column is pasted as a name rather than a quoted value, so only Subject1 to Subject20, with
// an ID the cache knows, go to the server; every other item fails at once. A refused set-based
// send is retried row by row only while the server is reachable.
SendReport sendScores(db::Connection& db, const QString& table, ScoreCache& cache, const QVector<ScoreCache::Unsent> items) {
  SendReport report;
  QVector<ScoreCache::Unsent> valid;
  // The column comes from the cache's own layout: only a subject slot passes.
  for (const ScoreCache::Unsent& u : items) (isSlotColumn(u.column) && cache.recordOf(u.id) >= 0 ? valid : report.failedItems).append(u);
  if (!valid.isEmpty() && !sendTogether(db, table, cache, valid, report)) {
    if (db.reachable())
      sendOneByOne(db, table, cache, valid, report);
    else {
      report.connectionLost = true;
      report.failedItems += valid;
    }
  }
  // The sheet's row in 登分表记录 gets Sequenced=0, Analyzed=0 and BakOrNot='no'; that statement's
  // result is not checked.
  if (!report.sentItems.isEmpty()) {
    // Already on the server: should the disk refuse, they stay marked and are
    // sent again later, which changes nothing.
    cache.acknowledge(report.sentItems);
    db.execute(QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0,BakOrNot='no'  where TableEnglishName=%1;").arg(db.quoted(table)));
  }
  // Names in the order the items were given.
  QSet<QString> sentKeys;
  // Keys are "ID|column". Each item adds its candidate's name to `sent` or `notSent`, so a
  // candidate with two items appears twice, and an unknown ID adds an empty name.
  for (const ScoreCache::Unsent& u : report.sentItems) sentKeys.insert(u.id + QLatin1Char('|') + u.column);
  for (const ScoreCache::Unsent& u : items) {
    const QString name = cache.value(cache.recordOf(u.id), QStringLiteral("name"));
    (sentKeys.contains(u.id + QLatin1Char('|') + u.column) ? report.sent : report.notSent) << name;
  }
  return report;
}

// Sends every mark currently held.
SendReport sendUnsent(db::Connection& db, const QString& table, ScoreCache& cache) {
  return sendScores(db, table, cache, cache.unsent());
}

}  // namespace sa::exams
