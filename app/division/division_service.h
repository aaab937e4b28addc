#pragma once
// The database side of the class division: the working table `分班表` (a
// temporary table of this connection, so workstations never meet in it), the
// saved division tables and their register `分班表记录`, swaps, and the
// insert of a finished division into `学籍表`. Every write that touches more
// than one row happens in one transaction.
#include <QDate>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

#include "app/db/column_captions.h"
#include "app/db/connection.h"
#include "app/division/division_algorithm.h"
#include "app/ui/prompt.h"
#include "common/spreadsheet_reader.h"

namespace sa::division {

inline const QString kWorkTable = QStringLiteral("分班表");
inline const QString kRegister = QStringLiteral("分班表记录");
inline const QString kClassField = QStringLiteral("my_class_for_dividing");

// "a2011年9月12日分班表" for the day of the import; the user sees it without the "a".
QString savedTableName(const QDate& day);
QString displayName(const QString& table);

// The basis, gender column and gender values a division was made with.
struct Basis {
  QString basis1;
  QString basis2;
  QString gender;
  QString boy;
  QString girl;
};

// Which ends of the score window s-d … s+d a swap search includes.
enum class Bounds {
  AboveUpTo,  // s-d < score <= s+d: the partial swap as it opens
  FromBelow,  // s-d <= score < s+d: the partial swap after the column numbers are confirmed
  Between,    // s-d < score < s+d: the directed swap
};

struct Candidate {
  qint64 id = 0;
  QString name;
  QString score;
  QString label;
  QString gender;
};

class DivisionService {
 public:
  using StatusSink = std::function<void(const QString&)>;

  DivisionService(db::Connection& db, ui::Prompt& prompt);

  // Texts for the third part of the status line.
  void setStatusSink(StatusSink sink) { status_ = std::move(sink); }
  void setProgress(Progress progress) { progress_ = std::move(progress); }

  // Step one: the ticked columns (positions in the sheet, in ticking order)
  // become the columns of a new working table and of today's saved table.
  // Both are named by their headings, as saved tables always were; a heading
  // the server cannot keep as a name gets a name by position and stays the
  // column's caption (db::headingColumns).
  bool importSheet(const sheet::Sheet& sheet, const QList<int>& ticked, const QDate& today);
  const QStringList& importedColumns() const { return columns_; }
  const db::ColumnCaptions& importedCaptions() const { return imported_; }
  // The imported column shown as `caption`; the text itself when none is.
  QString importedColumn(const QString& caption) const;
  bool hasWorkTable() const { return workTable_; }

  // The two values of a gender column (given by caption or name); more than
  // two is refused with a box.
  QStringList genderValues(const QString& column);

  // Step two: deals the unplaced pupils of the working table. The basis and
  // gender columns are given as the user chose them, by caption. False when
  // nothing was written (settings refused, or the write failed).
  bool divide(const SettingsText& settings);
  const QVector<SummaryRow>& summary() const { return summary_; }

  // Save: the working table into the saved table and the register row, whole.
  bool save();
  bool saved() const { return saved_; }

  // The saved divisions, newest first, by display name.
  QStringList savedDivisions();
  // Opens a saved division for the later steps.
  bool open(const QString& display);
  const QString& table() const { return table_; }
  const Basis& basis() const { return basis_; }
  const QStringList& fields() const { return fields_; }
  // What the user sees for a field of the open table: its caption, "班级"
  // for the class field.
  QString fieldCaption(const QString& field) const;
  const QStringList& labels() const { return labels_; }
  bool inserted() const { return inserted_; }
  // The per-class rows of the open saved table (boys, girls, average of
  // basis 1 over pupils with a score above 0).
  bool refreshSummary();

  // The pupils of one class of the open table, best basis-1 score first.
  bool classPupils(const QString& label, QStringList* headings, QVector<QStringList>* rows);
  // The class names of grade 1 in 班级表, the names step three offers.
  QStringList gradeOneClasses();

  bool deleteDivision(const QString& display);
  bool renameLabel(const QString& oldLabel, const QString& newLabel);

  // Swap partners for a pupil of score `score` in class `label`: free pupils
  // of other classes within `difference` of the score, best first.
  QVector<Candidate> candidates(const QString& nameField, const QString& scoreField, const QString& score, int difference,
                                const QString& label, Bounds bounds = Bounds::FromBelow);
  // The pupils of the open table called `name`, with their basis-1 score.
  // False (after a box) when the search itself failed.
  bool findPupils(const QString& nameField, const QString& name, QVector<Candidate>* found);
  // The name column number kept in the register for the open table, 0 when none.
  int nameColumn() const { return nameColumn_; }
  bool storeNameColumn(int column);
  // Puts one pupil into another class at once; the class lists follow.
  bool setPupilLabel(qint64 id, const QString& label);
  // Exchanges the classes of two pupils. A directed swap locks the moved pupil.
  bool swap(qint64 pupilId, qint64 partnerId, bool directed);
  bool clearLocks();

  // Removes one pupil of the open table, after asking.
  bool deletePupil(qint64 id, const QString& name);
  // Adds a pupil with the given field values; without a class among them the
  // pupil joins `currentLabel`. The new id is taken inside the transaction.
  bool addPupil(const QList<QPair<QString, QString>>& values, const QString& currentLabel);

  // Step J: inserts the open saved table into the roll with the mapping
  // (division field, roll column), the class field written as kClassField.
  bool insertIntoRoll(const QList<QPair<QString, QString>>& mapping);

  // Ranks the open saved table by basis 1, then basis 2, into `段序` (the
  // first time) or `总分段序` (afterwards). Returns the rank column, empty on failure.
  QString rank();

  // Closing the window: false keeps it open.
  bool mayClose(bool importing);

 private:
  void status(const QString& text) {
    if (status_) status_(text);
  }
  bool fail(db::Transaction& tx, const QString& text);
  bool loadLabels();

  db::Connection& db_;
  ui::Prompt& prompt_;
  StatusSink status_;
  Progress progress_;
  QStringList columns_;
  db::ColumnCaptions imported_;
  bool workTable_ = false;
  bool newName_ = false;
  bool saved_ = true;
  bool divided_ = false;
  bool inserted_ = false;
  QString table_;  // the saved table worked on
  Basis basis_;
  QStringList fields_;
  db::ColumnCaptions fieldCaptions_;
  QStringList labels_;
  QVector<SummaryRow> summary_;
  int nameColumn_ = 0;
};

}  // namespace sa::division
