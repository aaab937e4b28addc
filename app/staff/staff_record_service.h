#pragma once
// Staff records: the three staff tables, the value lists of the
// entry window, reading names and records, and saving one in-service member.
//
// Rows are always addressed by the staff number `ID`, never by name: two
// members may share a name, and a rename must still reach its row. A new
// member's number is taken at save time, in one transaction, under a named
// lock and the counter row's lock, from the larger of `教员记号表`.`TeacherNO`
// and the highest `ID` of the three staff tables; so two workstations adding
// at once never share a number, and a missing counter row is recreated.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/ui/prompt.h"

namespace sa::staff {

// ---- Tables and views -----------------------------------------------------

enum class StaffTable { InService, Retired, Transferred };

// "教员表", "退休表", "调离表".
QString staffTableName(StaffTable table);
// The staff view of the main window: "在职教员", "退休教员", "调离教员".
QString staffViewText(StaffTable table);

// ---- Value lists of the entry window --------------------------------------

const QStringList& staffSexChoices();          // 男, 女
const QStringList& staffNationalityChoices();  // the 56 items, 汉族 first
const QStringList& degreeChoices();            // 小学 .. 博士后
const QStringList& politicalChoices();         // 群众 .. 其它党派团体
const QStringList& jobTitleChoices();          // 教授 .. 未定级

// ---- The record -------------------------------------------------------------

// The eighteen fields the entry window writes, dates as stored date text.
struct StaffRecord {
  QString name;
  QString sex;
  QString nationality;
  QString birthday;
  QString highestDegree;
  QString politicalSituation;
  QString workingTime;
  QString joiningTime;
  QString jobTitle;
  QString office;
  QString idNumber;
  QString mobilePhoneNumber;
  QString homeAddress;
  QString homeTelephone;
  QString nativePlace;
  QString residence;
  QString personalResume;
  QString otherMaterial;
};

// Every empty optional field (political status, title, office, ID number,
// phones, address, native place, residence, résumé, other material) set to "-".
StaffRecord withDashes(const StaffRecord& record);

// ---- Reading ----------------------------------------------------------------

struct StaffNameEntry {
  QString id;
  QString name;
  QString sex;
};

struct StaffNameList {
  bool ok = false;
  QVector<StaffNameEntry> entries;
  int men = 0;    // rows whose Sex is "男"
  int women = 0;  // every other row
};

// "select ID,Name,Sex from <table> order by Name;"
StaffNameList readStaffNames(db::Connection& db, StaffTable table);

struct StaffRow {
  bool ok = false;     // the statement succeeded
  bool found = false;  // and the row is there
  QString id;
  StaffRecord record;
  QString leavingTime;
  QString leavingCause;
  QByteArray photo;
};

// "select * from <table> where ID=<id>;"
StaffRow readStaff(db::Connection& db, StaffTable table, const QString& id);

// The distinct office names of `offices`; nullopt when the query fails.
std::optional<QStringList> readOfficeNames(db::Connection& db);

// The next staff number as the counter alone promises it when the entry
// window opens (TeacherNO + 1 when above 0, else 1, also without a row);
// nullopt when the query fails. The number actually given is decided at save.
std::optional<long long> previewNextStaffNumber(db::Connection& db);
// TeacherNO read as a number: the whole part when it is above 0, else 0.
long long counterValue(const QString& teacherNo);

// ---- Numbering ----------------------------------------------------------------

// The named lock that serialises numbering between workstations; hold it
// around the transaction that takes numbers.
extern const QString kStaffNumberLock;
// Inside a transaction: locks the counter row (recreating it when missing) and
// gives the highest number in use, the larger of the counter and the highest
// `ID` of the three staff tables. New members take the numbers above it.
std::optional<long long> lockStaffNumbers(db::Connection& db);
// Moves the counter to `number` (the counter row must be locked).
bool recordStaffNumber(db::Connection& db, long long number);

// ---- Checks while typing ----------------------------------------------------

inline constexpr int kResumeLines = 19;
// The résumé cut to at most 19 lines by taking whole characters off its end;
// `cut` tells whether anything was removed.
QString limitResumeLines(const QString& text, bool* cut = nullptr);
QString resumeLimitMessage();  // "个人简历最多输入19行内容！"

// ---- Saving -----------------------------------------------------------------

// Photos above this size are refused before any statement.
inline constexpr qint64 kMaxPhotoBytes = 8LL * 1024 * 1024;

struct StaffSaveOutcome {
  enum class Status { Saved, NameMissing, Refused, Failed } status = Status::Failed;
  QString id;           // the staff number
  StaffRecord record;   // as stored (optional fields dashed)
};

// "保存数据": refuses an empty name ("请输入教员姓名！", error, "错误") and
// texts that cannot be stored; then numbers and inserts the member in one
// transaction and moves the counter. Failure: "保存数据失败！".
StaffSaveOutcome addStaff(db::Connection& db, ui::Prompt& prompt, const StaffRecord& record);

// "保存修改" for the member `id`: refuses an empty name ("请输入要修改资料的
// 教员姓名！", information); updates the row and the office of the account of
// that name in one transaction. A row that is gone fails ("保存数据失败！").
// Success shows nothing; the window shows "修改数据已保存！" after its list.
StaffSaveOutcome updateStaff(db::Connection& db, ui::Prompt& prompt, const QString& id, const StaffRecord& record);

// Writes the member's photo (empty bytes clear it) and shows "保存照片数据成功！"
// or "保存照片数据失败！". A photo above 8 MB fails without a statement, as
// does a row that is gone.
bool writeStaffPhoto(db::Connection& db, ui::Prompt& prompt, const QString& id, const QByteArray& photo);

}  // namespace sa::staff
