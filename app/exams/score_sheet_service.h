#pragma once
// The operations on score sheets: create (one sheet, or a combined sheet with
// its part sheets A and B), visibility, backup and restore, delete, merging
// the parts, entry permission, remark, import into 学籍表, checking against
// 学籍表 and 班级表, and deleting the local score copies. Every message goes
// through the Prompt; writes that touch more than one row happen whole.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/db/connection.h"
#include "app/exams/sheet_naming.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// ---- Create ------------------------------------------------------------------

struct NewSheet {
  QString examName;
  QString level;  // "1".."6", "" when no level was chosen
  QString remark;
  bool twoBatches = false;  // A/B: marked in two batches
};
// Checks the entries, creates the table(s) and the register row(s), and tells
// "登分表<name>已经建立完毕！..." once all exist. Nothing is left behind on a
// failure. The names of the (combined) sheet on success.
std::optional<SheetNames> createSheet(db::Connection& db, ui::Prompt& prompt, const NewSheet& sheet, const QDate& today);

// ---- Manage ------------------------------------------------------------------

// Asks 可视/隐藏 and writes it for the sheet and its parts; the hint text on
// success ("你已成功把《<name>》设置成可视。"), nullopt when it failed.
std::optional<QString> setVisibility(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet);

// The copy of a backup lives in the database `backup` under the date text of
// the day it was made followed by the table name; 登分表记录.BakTime holds
// when, in this fixed form, so the copy can be found again.
inline constexpr const char* kBackupTimeFormat = "yyyy-MM-dd HH:mm:ss";
QString backupCopyName(const QString& table, const QDate& day);

// Copies the sheet into `backup` (built under a working name and put in place
// only when it holds every row), records it and marks the sheet backed up.
// Then tells "请注意：登分表AB表不予备份。". False on failure or No.
bool backUpSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, const QDateTime& now);

// Replaces the sheet's rows by its backup copy in one transaction, after
// checking that the copy exists and can be read; on any failure the sheet is
// as it was. Ranking and analysis flags are reset.
bool restoreSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet);

// Deletes the register row(s) and then the table(s); asks first when the sheet
// was never backed up.
bool deleteSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet);

// Adds the part scores into the combined sheet, matched by admission number
// (and by name where an admission number is not unique).
bool mergeParts(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet);
// The same without messages, for steps that merge on the way (ranking).
bool mergePartsQuietly(db::Connection& db, const SheetRow& sheet);

// Writes "<office>|<level>" for the sheet and its parts.
bool setWritingLevel(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, const QString& office,
                     int level);

// Writes the remark; the trimmed text the list shows, nullopt on failure.
std::optional<QString> setRemark(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, const QString& text);

// ---- Import into 学籍表 ----------------------------------------------------------

enum class ImportTarget { None, MidTerm, TermEnd, Other };  // 期中, 期末, 其他
// Clears the target columns of the classes the sheet holds and copies the
// scores and ranks in, in one transaction. `level` is the level chosen in the
// manage tab, "" to take the sheet's own.
bool importIntoRoll(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, ImportTarget target,
                    const QString& level);

// ---- Check against 学籍表 and 班级表 ------------------------------------------------

// The captions of the four keys, with the warnings found in the sheet.
struct CheckCaptions {
  bool ok = false;
  QString byIdCard, byCode, byName, combined;
};
CheckCaptions checkCaptions(db::Connection& db, const SheetRow& sheet);

enum class CheckKey { None, IdCard, Code, Name, Combined };
// Corrects the sheet's class, numbers, category and the other key from
// 学籍表; then, when `askClassTable` says yes, from 班级表; a combined sheet's
// parts follow. False when nothing could be run.
bool checkSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, CheckKey key);

// ---- Local copies ------------------------------------------------------------------

// Deletes every *.wdb file directly in `folder`.
void deleteLocalCopies(ui::Prompt& prompt, const QString& folder);

}  // namespace sa::exams
