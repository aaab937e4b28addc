#pragma once
// Standard scores: the raw scores of one sheet turned, subject by subject,
// into marks spread evenly from a highest to a lowest mark by rank, then
// exported to a workbook. The work is done in a copy of this run's own and
// published as 标准成绩 whole at the end, so a conversion started on another
// workstation never mixes with this one; the sheet itself is never changed.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "app/core/app_state.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"
#include "common/xlsx_writer.h"

namespace sa::exams {

struct StandardSubject {
  QString caption;  // as 班级表 names it
  QString slot;     // "Subject<n>"
};

struct StandardScoreRequest {
  QString table;    // the sheet's table
  QString display;  // its display name
  // One subject, or with `allSubjects` every subject of `subjects` in order.
  StandardSubject subject;
  bool allSubjects = false;
  QVector<StandardSubject> subjects;
  bool skipUnexamined = false;  // 除本次非考科目: subjects whose best score is not above 0
  bool skipAbsent = false;      // 不包括缺考学生: scores of 0 stay 0 and take no part
  // As typed: highest and lowest mark, random float (empty reads as 0).
  QString highest;
  QString lowest;
  QString random;
};

// The marks of one subject: top mark T, bottom mark B and the number of rows
// N ranked. Marks go down by one every `block()` rows.
struct StandardPlan {
  int top = 0;
  int bottom = 0;
  int rows = 0;
  int marks() const { return top - bottom + 1; }     // M
  int block() const { return rows / marks(); }       // K; 0 when rows < marks
  bool emptyRange() const { return bottom >= top; }  // nothing to spread
};

// The mark of the row ranked `rank` (1 = best): T − ⌊rank / K⌋, raised to B.
// Needs a block of at least 1.
int standardMark(int rank, const StandardPlan& plan);

struct StandardScoreResult {
  bool published = false;       // 标准成绩 now holds this run's copy
  QStringList converted;        // captions of the subjects converted
  QString exportedPath;         // the workbook written, empty when none
};

class StandardScoreService {
 public:
  StandardScoreService(core::AppState& state, ui::Prompt& prompt);

  // Progress texts, in order, for a label; the caller may let window events
  // run meanwhile.
  std::function<void(const QString&)> onProgress;
  // Called once the request passed its checks, before anything is written.
  std::function<void()> onStarted;
  // A random integer from 0 to `max` inclusive (QRandomGenerator unless replaced).
  std::function<int(int max)> draw;

  // Every register row, newest first (hidden sheets and every level included).
  std::optional<QVector<SheetRow>> sheets();
  // The subjects of the sheet's first class, in slot order up to the school's
  // subject count; an empty list for a sheet without candidates. nullopt,
  // after a message, when 班级表 cannot be read.
  std::optional<QVector<StandardSubject>> subjects(const QString& table);

  // The name the save dialog suggests for the request.
  static QString suggestedName(const StandardScoreRequest& request);

  // Checks the request (messages titled "提示"), converts, publishes
  // 标准成绩 and offers the export. A refused request writes nothing.
  StandardScoreResult run(const StandardScoreRequest& request);

  // The name of this run's private copy (per connection, so two workstations
  // never share one).
  QString workingTable() const;

 private:
  struct Numbers {
    double highest = 0;
    double lowest = 0;
    int random = 0;  // ⌊F⌋
  };
  std::optional<Numbers> checkRequest(const StandardScoreRequest& request);
  void progress(const QString& text);
  bool copySheet(const StandardScoreRequest& request);
  struct Planned {
    StandardSubject subject;
    StandardPlan plan;
    bool positiveOnly = false;
  };
  // Which subjects to convert and their marks; nullopt when the user stops.
  std::optional<QVector<Planned>> plan(const StandardScoreRequest& request, const Numbers& numbers);
  bool convert(const Planned& p);
  // The headings and rows of the workbook, read from the private copy.
  bool readExport(QStringList* headings, QVector<xlsx::Row>* rows);
  bool publish();
  void dropWorking();

  core::AppState& state_;
  ui::Prompt& prompt_;
  QString working_;  // the private copy of the run under way
};

}  // namespace sa::exams
