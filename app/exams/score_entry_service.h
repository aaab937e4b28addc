#pragma once
// Score entry from a teacher's machine: the sheet, scope and subject chosen,
// the local cache of the scope, the scores typed one after another and sent
// to the sheet in batches, and the tools around them (finding a pupil, moving
// scores typed off by some rows, inserting a missed candidate, averages, the
// workbook export). The window draws what this holds and asks it to act.
//
// Every score typed is in the cache, marked unsent, before it goes anywhere;
// the server's acknowledgement (its row matched) removes the mark. The
// pending list holds the scores queued for the next batch, the failed list
// those whose sending failed in this session.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "app/core/app_state.h"
#include "app/exams/arrangement.h"
#include "app/exams/score_cache.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// The visible sheets a user may choose for score entry, newest first.
std::optional<QVector<SheetRow>> entrySheets(db::Connection& db, const core::LoggedInUser& user);

struct EntrySubject {
  QString name;
  QString column;  // Subject1 .. Subject20
};

// One row of the monitor list.
struct MonitorRow {
  QString id, klass, examCode, seq, name, score;
};

class ScoreEntry {
 public:
  static constexpr int kBatch = 20;
  static constexpr int kLocalOnlyAfter = 50;

  ScoreEntry(core::AppState& state, ui::Prompt& prompt);

  // Status-bar texts as the work goes on.
  std::function<void(const QString&)> onStatus;

  // --- Opening ------------------------------------------------------------
  // Reads the sheet list; tells about unsent scores of the last session.
  bool open();
  const QVector<SheetRow>& sheets() const { return sheets_; }
  bool serverReachable() const;
  // The last sheet and subject chosen on this machine still has unsent scores.
  bool failureFlagOfLastSession() const { return lastSessionUnsent_; }

  // --- Choosing -----------------------------------------------------------
  bool chooseSheet(int index);
  const SheetRow* sheet() const { return sheetIndex_ >= 0 ? &sheets_[sheetIndex_] : nullptr; }
  bool canStart() const { return canStart_; }
  const QStringList& grades() const { return grades_; }
  const QStringList& classes() const { return classes_; }
  QString notice() const { return notice_; }
  // A grade or a class; choosing one clears the other.
  bool chooseGrade(const QString& gradeId);
  bool chooseClass(const QString& className);
  const QString& grade() const { return grade_; }
  const QString& className() const { return class_; }
  const QVector<EntrySubject>& subjects() const { return subjects_; }
  // Opens the scope's cache and builds the list.
  bool chooseSubject(int index);
  const EntrySubject* subject() const { return subjectIndex_ >= 0 ? &subjects_[subjectIndex_] : nullptr; }
  QString cacheFile() const { return cache_.path(); }

  // --- The list -----------------------------------------------------------
  int rowCount() const { return int(order_.size()); }
  MonitorRow row(int row) const;
  int currentRow() const { return current_; }
  void setCurrentRow(int row);
  // Clicking a column title: sorts by it, a second click reverses. Column 0
  // is the hidden ID, then 班级, 考试编号, 顺序号, 姓名, the score.
  void sortBy(int column);
  bool loading() const { return loading_; }

  // --- Entering -----------------------------------------------------------
  bool start();
  void finish();
  bool entering() const { return entering_; }
  // Enter in the input box. True when the score was taken and the next row
  // selected (the window then clears the input).
  bool enterScore(const QString& typed);
  QString enteringLabel() const;
  int pendingCount() const { return int(pending_.size()); }
  int failedCount() const { return int(failed_.size()); }
  bool localOnly() const { return localOnly_; }
  bool canSendAll() const;
  // "发送成绩": every score of the cache not yet acknowledged.
  void sendWholeList();

  // --- Tools --------------------------------------------------------------
  // Selects the next row (after the current one, wrapping) whose name or
  // admission number is the text.
  bool find(const QString& text);
  void markMoveStart(int row);
  void markMoveEnd(int row);
  bool moveScores(const QString& direction, const QString& rowsText);
  // The candidate of a row for the correction dialog, and the row read again
  // after a correction made here (the cache takes the new name and number).
  Candidate candidate(int row) const;
  bool refreshCandidate(const QString& id);
  bool insertMissing(const QString& name, const QString& gradeId, const QString& className);
  // "查看平均分" (the classes of the scope) or "查看该表平均分" (all classes).
  void showAverages(bool wholeSheet);
  bool exportWorkbook();

  // The close guards; true when the window may close.
  bool canClose();

 private:
  QString failureFlagSection() const;
  bool failureFlag() const;
  void setFailureFlag(bool on);
  void status(const QString& text);
  bool readSubjects(const QString& where);
  bool readScope(QVector<QStringList>& out);
  void rebuildOrder();
  int recordAt(int row) const { return row >= 0 && row < order_.size() ? order_[row] : -1; }
  QString rawScore(int record) const;
  // Sends the pending list, as one batch, with a status line per score.
  void sendPending();
  void afterSend(const SendReport& report);

  core::AppState& state_;
  ui::Prompt& prompt_;
  QVector<SheetRow> sheets_;
  int sheetIndex_ = -1;
  bool canStart_ = false;
  QStringList grades_, classes_;
  QString notice_;
  QString grade_, class_;
  QVector<EntrySubject> subjects_;
  int subjectIndex_ = -1;
  ScoreCache cache_;
  QVector<int> order_;
  int sortColumn_ = -1;
  bool sortAscending_ = true;
  int current_ = -1;
  bool entering_ = false;
  bool loading_ = false;
  bool sending_ = false;
  bool localOnly_ = false;
  bool flagsReset_ = false;
  bool lastSessionUnsent_ = false;
  QVector<ScoreCache::Unsent> pending_;
  QVector<ScoreCache::Unsent> failed_;
  int moveStart_ = -1;
  int moveEnd_ = -1;
};

}  // namespace sa::exams
