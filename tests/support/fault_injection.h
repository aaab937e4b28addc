#pragma once
// Making one statement of an operation fail or stop half-way, and telling
// whether the tables it writes were left exactly as they were.
//
// A fault is a BEFORE trigger on a table for one kind of statement, optionally
// only for rows that meet a condition over NEW/OLD (so the second of two
// updates of one table can be hit). Failing raises SQLSTATE 45000; pausing
// waits at a gate (a named lock the test holds) until the test opens it or
// kills the paused connection.
#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <ostream>

#include "app/db/connection.h"

namespace sa::test {

enum class Statement { Insert, Update, Delete };
enum class FaultAction { Fail, Pause };

class FaultTrigger {
 public:
  // `when` is a condition over NEW and OLD, such as
  // "NEW.PersonalCode <> OLD.PersonalCode"; empty means every row. The
  // trigger is created through a connection of its own and dropped again when
  // the object goes away.
  FaultTrigger(const QString& table, Statement statement, FaultAction action, const QString& when = {});
  ~FaultTrigger();
  FaultTrigger(const FaultTrigger&) = delete;
  FaultTrigger& operator=(const FaultTrigger&) = delete;

  bool installed() const { return installed_; }
  QString error() const { return error_; }

 private:
  db::Connection admin_;
  QString name_;
  bool installed_ = false;
  QString error_;
};

// The gate that paused statements wait at: closed while the object lives
// (unless opened earlier).
class FaultGate {
 public:
  FaultGate();
  ~FaultGate();
  FaultGate(const FaultGate&) = delete;
  FaultGate& operator=(const FaultGate&) = delete;

  bool closed() const { return closed_; }
  void open();

 private:
  db::Connection holder_;
  bool closed_ = false;
};

// True once the connection `threadId` waits at the gate; false after `timeout`.
bool waitUntilPaused(unsigned long threadId, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Ends the connection `threadId` on the server (its open transaction is
// rolled back there). True when the server accepted the kill.
bool killConnection(unsigned long threadId);

// What the tables hold: a checksum per table and every pupil-row ID of the
// three pupil tables (sorted; an ID found in two tables is listed twice).
struct TableState {
  QMap<QString, QString> checksums;
  QStringList pupilIds;
  bool operator==(const TableState& o) const { return checksums == o.checksums && pupilIds == o.pupilIds; }
};

inline void PrintTo(const TableState& s, std::ostream* os) {
  for (auto it = s.checksums.cbegin(); it != s.checksums.cend(); ++it)
    *os << it.key().toStdString() << '=' << it.value().toStdString() << ' ';
  *os << "IDs " << s.pupilIds.join(QLatin1Char(',')).toStdString();
}

// The pupil tables, the class table and the operation log: everything a
// pupil's move may write.
QStringList pupilMoveTables();

TableState tableState(db::Connection& db, const QStringList& tables = pupilMoveTables());

// IDs that are not in exactly one of 学籍表, 毕业表 and 转退表.
QStringList idsNotInExactlyOnePupilTable(db::Connection& db);

}  // namespace sa::test
