#pragma once
// The local cache of one sheet's scope on a teacher's machine: the candidates
// as the server had them, the scores typed here, and beside them the scores
// not yet acknowledged by the server. A typed score is on disk, marked unsent,
// before anything goes to the server, so it survives a killed program and a
// stopped server; only an update that matched the candidate's row clears the
// mark. One program at a time may open a cache (a lock file beside it).
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "app/db/connection.h"

namespace sa::exams {

class ScoreCache {
 public:
  enum class Open { Opened, InUse, Unreadable };
  Open open(const QString& path);
  bool isOpen() const { return lock_ != nullptr; }
  const QString& path() const { return path_; }

  // One record per candidate, fields as scoreCacheLayout() names them.
  const QVector<QStringList>& records() const { return records_; }
  QString value(int record, const QString& field) const;
  // Replaces the records (the scope as read from the server); unsent scores
  // are laid over them again, so a refresh never loses one.
  bool replaceRecords(const QVector<QStringList>& records);

  struct Unsent {
    QString id, column, score;
  };
  const QVector<Unsent>& unsent() const { return unsent_; }
  // Writes a score into the candidate's record and marks it unsent, both on
  // disk. False when the candidate is not in the cache or the disk refuses.
  bool enter(const QString& id, const QString& column, const QString& score);
  // The server took this score: the mark goes.
  bool acknowledge(const QString& id, const QString& column);
  // The user chose the server's scores over the local ones.
  bool dropUnsent();

 private:
  int recordOf(const QString& id) const;
  bool writeAll();
  void layUnsentOver();

  QString path_;
  std::unique_ptr<QLockFile> lock_;
  QVector<QStringList> records_;
  QVector<Unsent> unsent_;
};

// Sends the cache's unsent scores of `table`, in order, one statement each,
// matched by row ID, admission number and name. A score counts as sent only
// when its row was matched; a lost connection ends the batch (the rest stay
// unsent). After at least one score went through, the sheet's ranking,
// analysis and backup marks are reset.
struct SendReport {
  QStringList sent;       // names
  QStringList notSent;    // names
  bool connectionLost = false;
};
SendReport sendUnsent(db::Connection& db, const QString& table, ScoreCache& cache);

}  // namespace sa::exams
