/*
 * Implements the staff record service. It maps the three staff tables to their names, serves the
 * entry window's value lists, reads names and whole records by ID, and saves in-service members.
 * Adding runs addStaff, then withDashes, then checkStorable over typedFields, then
 * insertWithNewNumber. That last step holds the named lock, opens a transaction, asks
 * lockStaffNumbers for the highest number, inserts at one above it, and moves the counter with
 * recordStaffNumber before committing. updateStaff changes the row and the matching account's
 * office inside one transaction. Row writes succeed only when exactly one row is affected.
 */
#include "app/staff/staff_record_service.h"

#include <QSet>
#include <cmath>

#include "app/db/column_lengths.h"
#include "app/db/named_lock.h"
#include "app/students/student_entry_service.h"
#include "app/ui/storable_text.h"

namespace sa::staff {

namespace {

// Splits on the comma alone, without trimming, so each list below is written with no spaces around
// its commas.
QStringList splitList(const char* joined) { return QString::fromUtf8(joined).split(QLatin1Char(',')); }

// Both withDashes and the insert's literal LeavingTime and LeavingCause values use this dash as
// the stored "nothing" text.
const QString kDash = QStringLiteral("-");
const QString kSaveFailed = QStringLiteral("保存数据失败！");

// A statement that must reach exactly one row (matched rows are counted).
bool oneRow(db::Connection& db, const QString& sql) { return db.execute(sql) && db.affectedRows() == 1; }

// Gives checkStorable the fifteen free-text fields, each with its label and stored column length.
// The three date fields are not checked here.
QList<ui::TextField> typedFields(db::Connection& db, const StaffRecord& r) {
  // Each entry holds a reference into `r`, so the array is valid only while `r` lives, which here
  // is the length of this call.
  const struct {
    const char* label;
    const char* column;
    const QString& text;
  } fields[] = {{"姓名", "Name", r.name},
                {"性别", "Sex", r.sex},
                {"民族", "Nationality", r.nationality},
                {"学历", "HighestDegree", r.highestDegree},
                {"政治面貌", "PoliticalSituation", r.politicalSituation},
                {"职称", "JobTitle", r.jobTitle},
                {"职务或岗位", "Office", r.office},
                {"身份证", "IDNumber", r.idNumber},
                {"手机", "MobilePhoneNumber", r.mobilePhoneNumber},
                {"家庭住址", "HomeAddress", r.homeAddress},
                {"住宅电话", "HomeTelephone", r.homeTelephone},
                {"籍贯", "NativePlace", r.nativePlace},
                {"户籍", "Residence", r.residence},
                {"个人简历", "PersonalResume", r.personalResume},
                {"其它资料", "OtherMaterial", r.otherMaterial}};
  // The column lengths are read from 教员表 on every call, which means one extra query per save
  // attempt.
  const QHash<QString, int> lengths = db::textColumnLengths(db, QStringLiteral("教员表"));
  QList<ui::TextField> out;
  for (const auto& f : fields)
    out.append({QString::fromUtf8(f.label), f.text, lengths.value(QString::fromUtf8(f.column).toLower(), 0)});
  return out;
}

// The eighteen field texts in the order of the insert's column list.
QStringList fieldTexts(const StaffRecord& r) {
  // This order must match the insert's column list after ID. Moving one entry shifts every later
  // value into the wrong column.
  return {r.name,        r.sex,        r.nationality,  r.birthday,         r.highestDegree,
          r.politicalSituation, r.workingTime, r.joiningTime, r.jobTitle, r.office,
          r.idNumber,    r.mobilePhoneNumber, r.homeAddress, r.homeTelephone, r.nativePlace,
          r.residence,   r.personalResume, r.otherMaterial};
}

// Only ASCII spaces and ideographic spaces (U+3000) are removed, so a name made only of those
// counts as empty; tabs are kept.
bool nameEmpty(const QString& name) {
  QString s = name;
  s.remove(QLatin1Char(' ')).remove(QChar(0x3000));
  return s.isEmpty();
}

// The highest ID of the three staff tables, 0 when they are empty.
std::optional<long long> highestStaffId(db::Connection& db) {
  // Each max is wrapped in ifnull so an empty table counts as 0 instead of making greatest NULL.
  // Example: maxima 12, none and 30 give 30.
  db::Result r = db.query(QStringLiteral(
      "select greatest(ifnull((select max(ID) from 教员表),0),ifnull((select max(ID) from 退休表),0),"
      "ifnull((select max(ID) from 调离表),0)) as top;"));
  if (!r || !r.atRow()) return std::nullopt;
  bool ok = false;
  const long long v = r.value(0).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Numbers and inserts the member; the number, or nullopt when anything failed
// (the transaction is then rolled back whole).
std::optional<long long> insertWithNewNumber(db::Connection& db, const StaffRecord& r) {
  // The lock is declared before the transaction, so on any early return the transaction object is
  // destroyed first. That rolls back an uncommitted insert while the lock is still held.
  const db::NamedLock lock(db, kStaffNumberLock, 10);
  if (!lock.held()) return std::nullopt;
  db::Transaction tx(db);
  if (!tx.started()) return std::nullopt;
  const std::optional<long long> highest = lockStaffNumbers(db);
  if (!highest) return std::nullopt;
  // Example: counter 41 and highest ID 45 give 46.
  const long long number = *highest + 1;

  QStringList values;
  // Each text is escaped by db.esc, and the join wraps it in single quotes. The numeric ID goes in
  // unquoted.
  for (const QString& v : fieldTexts(r)) values << db.esc(v);
  const QString sql = QStringLiteral(
                          "insert into 教员表 (ID,Name,Sex,Nationality,Birthday,HighestDegree,PoliticalSituation,"
                          "WorkingTime,JoiningTime,JobTitle,Office,IDNumber,MobilePhoneNumber,HomeAddress,"
                          "HomeTelephone,NativePlace,Residence,PersonalResume,OtherMaterial,LeavingTime,LeavingCause) "
                          "values (") +
                      QString::number(number) + QStringLiteral(",'") + values.join(QStringLiteral("','")) +
                      QStringLiteral("','-','-');");
  if (!oneRow(db, sql)) return std::nullopt;
  // The counter moves in the same transaction, so if this fails the insert is rolled back with it.
  if (!recordStaffNumber(db, number)) return std::nullopt;
  if (!tx.commit()) return std::nullopt;
  return number;
}

}  // namespace

// Every workstation must use this same name, or numbering is no longer serialised between them.
const QString kStaffNumberLock = QStringLiteral("didododederaz.staff_number");

std::optional<long long> lockStaffNumbers(db::Connection& db) {
  // "for update" keeps the counter row locked until the caller's transaction ends, so this must
  // run inside one.
  db::Result counter = db.query(QStringLiteral("select TeacherNO from 教员记号表 where ID=1 for update;"));
  if (!counter) return std::nullopt;
  long long last = 0;
  // A missing counter row is recreated with '0', and `last` stays 0, so the table IDs alone decide
  // the number.
  if (counter.rowCount() == 0) {
    if (!db.execute(QStringLiteral("insert into 教员记号表 (ID,TeacherNO) values (1,'0');"))) return std::nullopt;
  } else {
    // Malformed counter text reads as 0 through counterValue, and the highest ID then decides.
    last = counterValue(counter.value(0));
  }
  const std::optional<long long> highest = highestStaffId(db);
  if (!highest) return std::nullopt;
  // Taking the larger value means an ID is never reused when the counter lags behind. Example:
  // counter 50 with IDs up to 45 gives 50.
  return std::max(last, *highest);
}

// TeacherNO is stored as quoted text. The update must match exactly one row, which holds only for
// the ID=1 row.
bool recordStaffNumber(db::Connection& db, long long number) {
  return oneRow(db, QStringLiteral("update 教员记号表 set TeacherNO='") + QString::number(number) +
                        QStringLiteral("' where ID=1;"));
}

QString staffTableName(StaffTable table) {
  switch (table) {
    case StaffTable::InService: return QStringLiteral("教员表");
    case StaffTable::Retired: return QStringLiteral("退休表");
    case StaffTable::Transferred: return QStringLiteral("调离表");
  }
  // Reached only for a value outside the three enumerators; it falls back to the in-service table.
  return QStringLiteral("教员表");
}

QString staffViewText(StaffTable table) {
  switch (table) {
    case StaffTable::InService: return QStringLiteral("在职教员");
    case StaffTable::Retired: return QStringLiteral("退休教员");
    case StaffTable::Transferred: return QStringLiteral("调离教员");
  }
  // Like staffTableName, any value outside the enumerators gets the in-service text.
  return QStringLiteral("在职教员");
}

const QStringList& staffSexChoices() {
  // Built once on first use and shared by every caller through the returned reference.
  static const QStringList list = {QStringLiteral("男"), QStringLiteral("女")};
  return list;
}

// The staff and the pupil windows offer the same 56 items.
const QStringList& staffNationalityChoices() { return students::nationalityChoices(); }

const QStringList& degreeChoices() {
  static const QStringList list = splitList("小学,初中,高中,中专,大专,大学,大本,研究生,硕士,博士,博士后");
  return list;
}

const QStringList& politicalChoices() {
  static const QStringList list = splitList("群众,共产党员,共青团员,其它党派团体");
  return list;
}

const QStringList& jobTitleChoices() {
  static const QStringList list =
      splitList("教授,副教授,讲师,中教高级,中教一级,中教二级,中教三级,小教高级,小教一级,小教二级,小教三级,未定级");
  return list;
}

// Name, sex, nationality, degree and the three dates are left as typed, even when empty.
StaffRecord withDashes(const StaffRecord& record) {
  StaffRecord r = record;
  for (QString* f : {&r.politicalSituation, &r.jobTitle, &r.office, &r.idNumber, &r.mobilePhoneNumber,
                     &r.homeAddress, &r.homeTelephone, &r.nativePlace, &r.residence, &r.personalResume,
                     &r.otherMaterial})
    if (f->isEmpty()) *f = kDash;
  return r;
}

// `ok` turns true whenever the query succeeds, even with zero rows. Any Sex other than "男",
// including empty, counts as a woman.
StaffNameList readStaffNames(db::Connection& db, StaffTable table) {
  StaffNameList out;
  // The table name comes only from staffTableName, never from typed text.
  db::Result r = db.query(QStringLiteral("select ID,Name,Sex from ") + staffTableName(table) +
                          QStringLiteral(" order by Name;"));
  if (!r) return out;
  out.ok = true;
  for (int i = 0; i < r.rowCount(); ++i) {
    r.seek(i);
    StaffNameEntry e{r.value(QStringLiteral("ID")), r.value(QStringLiteral("Name")), r.value(QStringLiteral("Sex"))};
    if (e.sex == QStringLiteral("男")) ++out.men;
    else ++out.women;
    out.entries.append(e);
  }
  return out;
}

// `ok` without `found` separates a missing row from a failed statement. The id is passed through
// db.quoted.
StaffRow readStaff(db::Connection& db, StaffTable table, const QString& id) {
  StaffRow out;
  db::Result r = db.query(QStringLiteral("select * from ") + staffTableName(table) + QStringLiteral(" where ID=") +
                          db.quoted(id) + QLatin1Char(';'));
  if (!r) return out;
  out.ok = true;
  if (r.rowCount() == 0) return out;
  r.seek(0);
  out.found = true;
  out.id = r.value(QStringLiteral("ID"));
  StaffRecord& s = out.record;
  s.name = r.value(QStringLiteral("Name"));
  s.sex = r.value(QStringLiteral("Sex"));
  s.nationality = r.value(QStringLiteral("Nationality"));
  s.birthday = r.value(QStringLiteral("Birthday"));
  s.highestDegree = r.value(QStringLiteral("HighestDegree"));
  s.politicalSituation = r.value(QStringLiteral("PoliticalSituation"));
  s.workingTime = r.value(QStringLiteral("WorkingTime"));
  s.joiningTime = r.value(QStringLiteral("JoiningTime"));
  s.jobTitle = r.value(QStringLiteral("JobTitle"));
  s.office = r.value(QStringLiteral("Office"));
  s.idNumber = r.value(QStringLiteral("IDNumber"));
  s.mobilePhoneNumber = r.value(QStringLiteral("MobilePhoneNumber"));
  s.homeAddress = r.value(QStringLiteral("HomeAddress"));
  s.homeTelephone = r.value(QStringLiteral("HomeTelephone"));
  s.nativePlace = r.value(QStringLiteral("NativePlace"));
  s.residence = r.value(QStringLiteral("Residence"));
  s.personalResume = r.value(QStringLiteral("PersonalResume"));
  s.otherMaterial = r.value(QStringLiteral("OtherMaterial"));
  out.leavingTime = r.value(QStringLiteral("LeavingTime"));
  out.leavingCause = r.value(QStringLiteral("LeavingCause"));
  // The photo is read as raw bytes and may be empty.
  out.photo = r.bytes(QStringLiteral("Photo"));
  return out;
}

std::optional<QStringList> readOfficeNames(db::Connection& db) {
  // "distinct" drops repeated names; the query sets no order.
  db::Result r = db.query(QStringLiteral("select distinct name from offices;"));
  if (!r) return std::nullopt;
  QStringList out;
  while (r.next()) out << r.value(0);
  return out;
}

// The counter is parsed as a trimmed decimal number, and any fraction is floored, so " 41.7 "
// gives 41. Non-numeric text, infinity, zero or less, and values above 1e15 all give 0. The 1e15
// bound keeps the cast inside long long.
long long counterValue(const QString& teacherNo) {
  bool ok = false;
  const double v = teacherNo.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v) || v <= 0 || v > 1e15) return 0;
  return static_cast<long long>(std::floor(v));
}

// Takes no lock and ignores the table IDs, so the number actually given at save can be higher.
std::optional<long long> previewNextStaffNumber(db::Connection& db) {
  db::Result r = db.query(QStringLiteral("select TeacherNO from 教员记号表 where ID=1;"));
  if (!r) return std::nullopt;
  // With no counter row, `last` is 0 and the preview is 1.
  const long long last = r.atRow() ? counterValue(r.value(0)) : 0;
  return last + 1;
}

// Lines are counted as newlines plus one. While there are more than 19 lines, the last character
// is chopped, so a 20-line text loses its whole last line and the newline before it.
QString limitResumeLines(const QString& text, bool* cut) {
  QString out = text;
  while (out.count(QLatin1Char('\n')) + 1 > kResumeLines) {
    // Whole characters: a surrogate pair goes as one.
    const int n = out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate() &&
                          out.at(out.size() - 2).isHighSurrogate()
                      ? 2
                      : 1;
    out.chop(n);
  }
  // Chopping only ever shortens the text, so a length difference shows exactly whether anything
  // was removed.
  if (cut) *cut = out.size() != text.size();
  return out;
}

QString resumeLimitMessage() { return QStringLiteral("个人简历最多输入19行内容！"); }

// Status stays Failed when numbering or the insert fails. The dashed record is returned even on
// refusal.
StaffSaveOutcome addStaff(db::Connection& db, ui::Prompt& prompt, const StaffRecord& input) {
  StaffSaveOutcome out;
  if (nameEmpty(input.name)) {
    prompt.message(QStringLiteral("请输入教员姓名！"), QStringLiteral("错误"), ui::Icon::Error);
    out.status = StaffSaveOutcome::Status::NameMissing;
    return out;
  }
  const StaffRecord r = withDashes(input);
  out.record = r;
  if (!ui::checkStorable(prompt, typedFields(db, r))) {
    out.status = StaffSaveOutcome::Status::Refused;
    return out;
  }
  const std::optional<long long> number = insertWithNewNumber(db, r);
  if (!number) {
    prompt.message(kSaveFailed);
    return out;
  }
  out.status = StaffSaveOutcome::Status::Saved;
  out.id = QString::number(*number);
  return out;
}

// The id is set first, so every outcome carries it back to the caller.
StaffSaveOutcome updateStaff(db::Connection& db, ui::Prompt& prompt, const QString& id, const StaffRecord& input) {
  StaffSaveOutcome out;
  out.id = id;
  if (nameEmpty(input.name)) {
    prompt.message(QStringLiteral("请输入要修改资料的教员姓名！"), {}, ui::Icon::Information);
    out.status = StaffSaveOutcome::Status::NameMissing;
    return out;
  }
  const StaffRecord r = withDashes(input);
  out.record = r;
  if (!ui::checkStorable(prompt, typedFields(db, r))) {
    out.status = StaffSaveOutcome::Status::Refused;
    return out;
  }
  // Wrapping the work in a lambda makes each early return leave through the transaction's
  // destructor, which rolls the update back.
  const auto saved = [&] {
    db::Transaction tx(db);
    if (!tx.started()) return false;
    const QString sql =
        QStringLiteral("update 教员表 set Name=") + db.quoted(r.name) + QStringLiteral(",Sex=") + db.quoted(r.sex) +
        QStringLiteral(",Nationality=") + db.quoted(r.nationality) + QStringLiteral(",Birthday=") +
        db.quoted(r.birthday) + QStringLiteral(",HighestDegree=") + db.quoted(r.highestDegree) +
        QStringLiteral(",PoliticalSituation=") + db.quoted(r.politicalSituation) + QStringLiteral(",WorkingTime=") +
        db.quoted(r.workingTime) + QStringLiteral(",JoiningTime =") + db.quoted(r.joiningTime) +
        QStringLiteral(",JobTitle=") + db.quoted(r.jobTitle) + QStringLiteral(",Office=") + db.quoted(r.office) +
        QStringLiteral(",IDNumber=") + db.quoted(r.idNumber) + QStringLiteral(",MobilePhoneNumber=") +
        db.quoted(r.mobilePhoneNumber) + QStringLiteral(",HomeAddress=") + db.quoted(r.homeAddress) +
        QStringLiteral(",HomeTelephone=") + db.quoted(r.homeTelephone) + QStringLiteral(",NativePlace=") +
        db.quoted(r.nativePlace) + QStringLiteral(",Residence=") + db.quoted(r.residence) +
        QStringLiteral(",PersonalResume=") + db.quoted(r.personalResume) + QStringLiteral(",OtherMaterial=") +
        db.quoted(r.otherMaterial) + QStringLiteral(" where ID=") + db.quoted(id) + QLatin1Char(';');
    // When the id is gone, zero rows match and the save fails.
    if (!oneRow(db, sql)) return false;
    // The account of the member follows the office (no account: nothing to do).
    if (!db.execute(QStringLiteral("update users set Office=") + db.quoted(r.office) +
                    QStringLiteral(" where User=") + db.quoted(r.name) + QLatin1Char(';')))
      return false;
    return tx.commit();
  };
  if (!saved()) {
    prompt.message(kSaveFailed);
    return out;
  }
  out.status = StaffSaveOutcome::Status::Saved;
  return out;
}

bool writeStaffPhoto(db::Connection& db, ui::Prompt& prompt, const QString& id, const QByteArray& photo) {
  bool ok = false;
  // An oversized photo or an empty id skips the database entirely, but the failure message below
  // is still shown.
  if (photo.size() <= kMaxPhotoBytes && !id.isEmpty()) {
    const QString where = QStringLiteral(" where ID=") + db.quoted(id) + QLatin1Char(';');
    // Empty bytes store NULL; other bytes are bound as a parameter rather than spliced into the
    // text.
    ok = photo.isEmpty() ? db.execute(QStringLiteral("update 教员表 set Photo=NULL") + where)
                         : db.executeWithBlob(QStringLiteral("update 教员表 set Photo=?") + where, photo);
    ok = ok && db.affectedRows() == 1;
  }
  prompt.message(ok ? QStringLiteral("保存照片数据成功！") : QStringLiteral("保存照片数据失败！"));
  return ok;
}

}  // namespace sa::staff
