#include "app/exams/score_cache.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "app/exams/score_cache_layout.h"
#include "common/record_file.h"

namespace sa::exams {

namespace {

const records::Layout& unsentLayout() {
  static const records::Layout layout({{QStringLiteral("ID"), 16}, {QStringLiteral("column"), 10}, {QStringLiteral("score"), 10}});
  return layout;
}

QString unsentPath(const QString& path) { return path + QStringLiteral(".unsent"); }

}  // namespace

ScoreCache::Open ScoreCache::open(const QString& path) {
  lock_.reset();
  auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
  // Never stale by age, however long a teacher keeps the cache open; a lock
  // whose program is gone (killed) is taken over.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return Open::InUse;
  const auto records = records::readFile(path, scoreCacheLayout());
  const auto marks = records::readFile(unsentPath(path), unsentLayout());
  if (!records || !marks) return Open::Unreadable;
  path_ = path;
  records_ = *records;
  unsent_.clear();
  for (const QStringList& m : *marks) unsent_.append({m.value(0), m.value(1), m.value(2)});
  // The marks are written first: a program killed between the two writes
  // left the score only there.
  layUnsentOver();
  lock_ = std::move(lock);
  if (!QFileInfo::exists(path)) writeAll();
  return Open::Opened;
}

QString ScoreCache::value(int record, const QString& field) const {
  const int f = scoreCacheLayout().index(field);
  return record >= 0 && record < records_.size() && f >= 0 ? records_[record].value(f) : QString();
}

int ScoreCache::recordOf(const QString& id) const {
  for (int i = 0; i < records_.size(); ++i)
    if (records_[i].value(0) == id) return i;
  return -1;
}

void ScoreCache::layUnsentOver() {
  for (const Unsent& u : unsent_) {
    const int r = recordOf(u.id);
    const int f = scoreCacheLayout().index(u.column);
    if (r >= 0 && f >= 0) records_[r][f] = u.score;
  }
}

bool ScoreCache::writeAll() {
  QVector<QStringList> marks;
  for (const Unsent& u : unsent_) marks << QStringList{u.id, u.column, u.score};
  return records::writeFile(unsentPath(path_), unsentLayout(), marks) && records::writeFile(path_, scoreCacheLayout(), records_);
}

bool ScoreCache::replaceRecords(const QVector<QStringList>& records) {
  if (!isOpen()) return false;
  const QVector<QStringList> before = records_;
  records_ = records;
  layUnsentOver();
  if (writeAll()) return true;
  records_ = before;
  return false;
}

bool ScoreCache::enter(const QString& id, const QString& column, const QString& score) {
  const int r = recordOf(id);
  const int f = scoreCacheLayout().index(column);
  if (!isOpen() || r < 0 || f < 0) return false;
  const QVector<QStringList> recordsBefore = records_;
  const QVector<Unsent> unsentBefore = unsent_;
  records_[r][f] = score;
  // One mark per cell: the latest score replaces an earlier unsent one.
  for (int i = unsent_.size() - 1; i >= 0; --i)
    if (unsent_[i].id == id && unsent_[i].column == column) unsent_.remove(i);
  unsent_.append({id, column, score});
  if (writeAll()) return true;
  records_ = recordsBefore;
  unsent_ = unsentBefore;
  return false;
}

bool ScoreCache::acknowledge(const QString& id, const QString& column) {
  const QVector<Unsent> before = unsent_;
  for (int i = unsent_.size() - 1; i >= 0; --i)
    if (unsent_[i].id == id && unsent_[i].column == column) unsent_.remove(i);
  if (writeAll()) return true;
  unsent_ = before;
  return false;
}

bool ScoreCache::dropUnsent() {
  const QVector<Unsent> before = unsent_;
  unsent_.clear();
  if (writeAll()) return true;
  unsent_ = before;
  return false;
}

SendReport sendUnsent(db::Connection& db, const QString& table, ScoreCache& cache) {
  SendReport report;
  const QVector<ScoreCache::Unsent> items = cache.unsent();
  for (const ScoreCache::Unsent& u : items) {
    int r = -1;
    for (int i = 0; i < cache.records().size(); ++i)
      if (cache.records()[i].value(0) == u.id) r = i;
    const QString name = cache.value(r, QStringLiteral("name"));
    const QString examCode = cache.value(r, QStringLiteral("ExamCode"));
    // The column comes from the cache's own layout: only a subject slot passes.
    static const QRegularExpression slot(QStringLiteral("^Subject([1-9]|1[0-9]|20)$"));
    const bool ok = slot.match(u.column).hasMatch() &&
                    db.execute(QStringLiteral("update %1 set %2='%3' where ID='%4' and ExamCode='%5' and name='%6';")
                                   .arg(db::quoteName(table), u.column, db.esc(u.score), db.esc(u.id), db.esc(examCode),
                                        db.esc(name))) &&
                    db.affectedRows() == 1;
    if (ok && cache.acknowledge(u.id, u.column)) {
      report.sent << name;
      continue;
    }
    report.notSent << name;
    if (!db.reachable()) {
      report.connectionLost = true;
      break;
    }
  }
  if (!report.sent.isEmpty())
    db.execute(QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0,BakOrNot='no'  where TableEnglishName='%1';").arg(db.esc(table)));
  return report;
}

}  // namespace sa::exams
