#pragma once
// The local cache of one sheet's scope on a teacher's machine: the candidates
// as the server had them, the scores typed here, and beside them the scores
// not yet acknowledged by the server. A typed score is on disk, marked unsent,
// before anything goes to the server, so it survives a killed program and a
// stopped server; only an update that matched the candidate's row clears the
// mark. One program at a time may open a cache (a lock file beside it).
//
// Two files: "<cache>" holds the records, "<cache>.unsent" the marks. A score
// is written to the marks first (a small file, so typing stays quick on a big
// grade) and reaches the records file when it is acknowledged or the records
// are rewritten; opening lays the marks over the records again.
#include <QHash>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

#include "app/db/connection.h"

namespace sa::exams {

class ScoreCache {
 public:
  enum class Open { Opened, InUse, Unreadable };
  Open open(const QString& path);
  void close();
  bool isOpen() const { return lock_ != nullptr; }
  const QString& path() const { return path_; }

  // One record per candidate, fields as scoreCacheLayout() names them.
  const QVector<QStringList>& records() const { return records_; }
  QString value(int record, const QString& field) const;
  int recordOf(const QString& id) const;  // -1 when the candidate is not here
  // Replaces the records (the scope as read from the server); unsent scores
  // are laid over them again, so a refresh never loses one. On failure the
  // reason is in `error` and the cache is as it was.
  bool replaceRecords(const QVector<QStringList>& records, QString* error = nullptr);
  // Takes the server's class, name, numbers and seat of one candidate, after a
  // correction made on this machine; its scores stay as they are here.
  bool replaceIdentity(const QStringList& record, QString* error = nullptr);
  // Appends one candidate (a row inserted on the server meanwhile).
  bool appendRecord(const QStringList& record, QString* error = nullptr);

  struct Unsent {
    QString id, column, score;
  };
  const QVector<Unsent>& unsent() const { return unsent_; }
  bool hasUnsent(const QString& column) const;
  // Writes a score into the candidate's record and marks it unsent, on disk.
  // False when the candidate is not in the cache or the disk refuses.
  bool enter(const QString& id, const QString& column, const QString& score);
  // The server took these scores: they go into the records file, then the
  // marks go. A mark whose score was typed again meanwhile stays.
  bool acknowledge(const QVector<Unsent>& taken);
  // The user chose the server's scores over the local ones of a subject.
  bool dropUnsent(const QString& column);

 private:
  bool writeRecords(QString* error = nullptr);
  bool writeMarks();
  void layUnsentOver();
  void reindex();

  QString path_;
  std::unique_ptr<QLockFile> lock_;
  QVector<QStringList> records_;
  QHash<QString, int> rowOfId_;
  QVector<Unsent> unsent_;
};

// The outcome of sending scores to the server.
struct SendReport {
  QVector<ScoreCache::Unsent> sentItems;
  QVector<ScoreCache::Unsent> failedItems;  // not matched, refused, or not tried
  QStringList sent;     // names, in the order of the items
  QStringList notSent;  // names
  bool connectionLost = false;
};

// Sends `items` (unsent scores of the cache) to `table`, matched by row ID,
// admission number and name: a score counts as sent only when its candidate's
// row was there unchanged. The matching and the updates run in one
// transaction, a few statements for any number of scores; when the server
// refuses that for another reason than a lost connection, every score is tried
// alone. A lost connection ends the send: the rest stay unsent. After at least
// one score went through, the sheet's ranking, analysis and backup marks are
// reset, so a ranking made earlier is never taken as current. `items` is
// taken by value: it may be the cache's own list, which sending changes.
SendReport sendScores(db::Connection& db, const QString& table, ScoreCache& cache, const QVector<ScoreCache::Unsent> items);
// Every unsent score of the cache.
SendReport sendUnsent(db::Connection& db, const QString& table, ScoreCache& cache);

}  // namespace sa::exams
