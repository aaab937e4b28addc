#pragma once
// The pupil lists of the main window: which table a view reads, the classes
// and graduation dates its choosers offer, and the rosters themselves, each
// loaded with one statement and ordered by the server.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <vector>

#include "app/db/connection.h"

namespace sa::students {

// The three views of pupils. Other windows test the view by its text.
enum class PupilView { InSchool, Graduates, Leavers };

QString viewText(PupilView view);    // "在校学生", "毕业学生", "离校学生"
QString pupilTable(PupilView view);  // 学籍表, 毕业表, 转退表

// A pupil picked in one of the lists. `id` is the row's ID in its table: codes
// of different grades can coincide (the first pupil of every grade gets 1), so
// statements that address one row use the ID next to the code.
struct SelectedPupil {
  PupilView view = PupilView::InSchool;
  QString id;
  QString code;
  QString name;
  QString className;
  QString leavingDate;
};

// Every boy is a row whose sex is "男"; everything else counts as a girl.
bool isBoy(const QString& sex);

// A list of pupils' names, as the name lists of the detail page and the entry
// window show them, with the boys and girls counted.
struct NameEntry {
  QString id;
  QString code;
  QString name;
  QString sex;
};
struct NameList {
  bool ok = false;  // false when the statement failed
  QVector<NameEntry> pupils;
  int boys = 0;
  int girls = 0;
};
// Runs a statement returning name and sex (and ID, PersonalCode where it
// selects them; missing columns read as "").
NameList readNameList(db::Connection& db, const QString& sql);

// ---- Choosers -------------------------------------------------------------

struct ClassEntry {
  QString name;
  QString tutor;
};
struct ClassList {
  bool ok = false;
  QVector<ClassEntry> classes;
  QStringList names() const;
  QString tutorOf(const QString& className) const;
};
// All classes in class order (numeric grade, then class).
ClassList readClasses(db::Connection& db);

struct DateList {
  bool ok = false;
  QStringList dates;
};
// Every row of 毕业时间表, the most recently added first. Two graduations on
// one day give the date twice.
DateList readGraduationDates(db::Connection& db);

// The year part of a graduation date, "2011年" of "2011年7月1日": the text up
// to and including "年".
QString graduationYear(const QString& dateText);

// ---- Rosters --------------------------------------------------------------

// One column of a roster table: its heading and the column of the result it
// shows. An empty source numbers the rows.
struct RosterColumn {
  QString heading;
  QString source;
};
const QVector<RosterColumn>& inSchoolRosterColumns();
const QVector<RosterColumn>& leaverRosterColumns();

// One row of a roster decoded whole, for the code that acts on a pupil.
struct RosterRow {
  QString id;
  QString code;
  QString name;
  QString sex;
  QString className;
  QString leavingDate;
  QStringList cells;  // one text per roster column
};

// How many pupils a roster lists, and how many of them are boys and girls.
struct RosterCounts {
  int rows = 0;
  int boys = 0;
  int girls = 0;
  int count() const { return rows; }
};

// The rows of a roster as the server sent them: the GBK bytes of every field
// in one block, decoded only when a cell is shown or a row is acted on. A
// whole school is then a handful of allocations instead of a string per
// cell, to make and to free again on the next load.
class RosterData {
 public:
  bool ok = false;  // false when the statement failed
  int boys = 0;
  int girls = 0;

  int count() const { return rowCount_; }
  RosterCounts counts() const { return {count(), boys, girls}; }
  operator RosterCounts() const { return counts(); }
  int columnCount() const { return int(columnField_.size()); }

  // The text of roster column `column` in `row`: "" for the numbering column,
  // a column the statement did not select and a row or column out of range.
  QString cell(int row, int column) const;
  // The row decoded whole; all empty when out of range.
  RosterRow row(int row) const;
  QString id(int row) const { return text(row, idField_); }
  QString code(int row) const { return text(row, codeField_); }
  bool isBoy(int row) const;
  // The first row whose ID is `id`, or -1.
  int rowOfId(const QString& id) const;

 private:
  friend RosterData loadRoster(db::Connection& db, const QString& sql, const QVector<RosterColumn>& columns);
  QString text(int row, int field) const;
  QByteArrayView raw(int row, int field) const;

  QByteArray bytes_;             // every field of every row, row by row
  std::vector<quint32> ends_;    // where each field ends in bytes_
  int fields_ = 0;               // fields per row
  int rowCount_ = 0;
  std::vector<int> columnField_;  // per roster column, the field it shows (-1: none)
  int idField_ = -1, codeField_ = -1, nameField_ = -1, sexField_ = -1, classField_ = -1, leavingField_ = -1;
};

// The select list of the in-school roster and searches, and of the graduates
// and leavers roster (ID, class and the shown columns).
const QString& inSchoolRosterSelect();
const QString& leaverRosterSelect();

// Statements of the rosters.
QString classRosterSql(db::Connection& db, const QString& className);
QString wholeSchoolRosterSql();
QString graduatesRosterSql(db::Connection& db, const QString& date);
QString leaversRosterSql();

// Runs a roster statement and reads the rows for `columns`, counting boys and
// girls. ok is false when the statement failed.
RosterData loadRoster(db::Connection& db, const QString& sql, const QVector<RosterColumn>& columns);

// Titles and footers.
QString classRosterTitle(const QString& school, const QString& className);
QString classRosterFooter(const QString& tutor, const RosterCounts& data);
QString wholeSchoolRosterTitle(const QString& school);
QString wholeSchoolRosterFooter(const RosterCounts& data);
QString graduatesRosterTitle(const QString& school, const QString& date);
QString graduatesRosterFooter(const RosterCounts& data);
QString leaversRosterTitle(const QString& school);
QString leaversRosterFooter(const RosterCounts& data);

// Texts of the pages in the main window's status bar.
QString inSchoolRosterStatus();    // "    当前状态：在校学生列表"
QString inSchoolRosterHint();
QString graduatesRosterStatus();   // "    当前状态：毕业学生列表"
QString leaversRosterStatus();     // "    当前状态：转退学生列表"

}  // namespace sa::students
