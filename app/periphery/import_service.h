#pragma once
// Bringing the rows of an outside file into a database table, one column per
// run: correcting a field of existing rows matched by a key ("校对"), or
// inserting each value as a new row ("加入数据").
//
// A run is one transaction: a value that cannot be stored (a character GBK
// cannot hold, a text too long for its column) is counted and logged and the
// run goes on, but a lost connection or a deadlock rolls the whole run back,
// so a column is either applied or not at all. Table and column names come
// from the fixed field maps or the score-sheet register, never from the file.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "app/db/connection.h"
#include "app/periphery/import_field_maps.h"
#include "common/spreadsheet_reader.h"

namespace sa::periphery {

// A table a run may write, as the tree offers it.
struct ImportTable {
  QString name;   // the table (a score sheet's TableEnglishName)
  QString shown;  // as the tree shows it (a score sheet's TableName)
  TableKind kind = TableKind::Pupils;
};

// The score sheets in use (register rows with Operating='yes' whose table
// exists), in register order; nullopt when the read fails.
std::optional<QVector<ImportTable>> scoreSheetTables(db::Connection& db);

// The subject names of slots 1..20 of the reference class (ClassID 1 of
// grade 1); an empty list when there is no such class, nullopt on failure.
std::optional<QStringList> referenceSubjects(db::Connection& db);

// The fields offered for `table`; for score sheets and the class table the
// subjects are read first (nullopt when that read fails).
std::optional<QVector<FieldChoice>> fieldsOf(db::Connection& db, const ImportTable& table);

// Rows of the import list: row 0 is the first row under the headings.
using ImportList = sheet::Sheet;

struct Reconciliation {
  ImportTable table;
  FieldChoice field;  // the column corrected
  FieldChoice key;    // the database key column
  int keyColumn = -1;    // the list column holding the key
  int valueColumn = -1;  // the list column holding the new values
  // An optional second key: the database column, and its value either from a
  // list column (secondColumn >= 0) or typed once for every row.
  std::optional<FieldChoice> secondKey;
  int secondColumn = -1;
  QString secondText;
};

struct Insertion {
  ImportTable table;
  FieldChoice field;
  int valueColumn = -1;
};

struct ImportReport {
  // False when the run was rolled back (nothing changed); `failure` says why.
  bool applied = false;
  QString failure;
  int rows = 0;        // list rows looked at
  int errors = 0;      // values the table could not take
  int unmatched = 0;   // corrections whose key matched no row
  int emptyKeys = 0;   // corrections skipped for an empty key
  int duplicates = 0;  // insertions skipped: the value was there already
  int blanks = 0;      // insertions skipped: empty cell
  // "导入错误的数据如下：\r\n" and a line per row that was not applied.
  QString log;
  // The result line for the page's hint label.
  QString hint;
  // Log lines written (errors, unmatched and empty keys).
  int logged() const { return errors + unmatched + emptyKeys; }
};

// Called after each list row with the rows done and the total.
using Progress = std::function<void(int done, int total)>;

// The progress texts shown while a run works.
QString reconcileProgressText(const ImportList& list, const Reconciliation& job);
QString insertProgressText(const ImportList& list, const Insertion& job);

ImportReport reconcile(db::Connection& db, const ImportList& list, const Reconciliation& job,
                       const Progress& progress = {});
ImportReport insertColumn(db::Connection& db, const ImportList& list, const Insertion& job,
                          const Progress& progress = {});

// The question asked when rows were not applied, and the log written as GBK
// text through a temporary file. False with a reason when it cannot be written.
QString saveLogQuestion(const ImportReport& report);
bool writeLog(const QString& path, const QString& log, QString* error = nullptr);

}  // namespace sa::periphery
