#pragma once
// The rules of score entry that need no window: who may enter scores into a
// sheet, which texts are scores, and where a scope's local cache lives.
#include <QString>
#include <optional>

namespace sa::exams {

// From the sheet's WritingLevel "<office>|<level digit>": whether "开始登分"
// is enabled for a user of this level code (1111, 1110, 1100, 1000 ...) and
// office, and the message to show when it is not ("" when none).
struct EntryPermission {
  bool allowed = false;
  QString message;
};
EntryPermission entryPermission(const QString& writingLevel, double userLevel, const QString& userOffice);

// The score as it is stored (decimal(4,1): -999.9 .. 999.9, one decimal at
// most), or nullopt for anything else ("abc", "85x", "1000", "0,Subject9=0 #").
// Spaces around the number are dropped; "85." and ".5" are numbers.
std::optional<QString> scoreText(const QString& typed);

// A stored score as lists show it: "85.0" reads "85", "85.5" stays; NULL
// (read as "") stays "".
QString shownScore(const QString& stored);

// "<folder>/<display name>-<grade as numeral>年级.wdb" for a grade scope,
// A stored score as lists show it: "85.0" reads "85", "85.5" stays; NULL
// (read as "") stays "".
QString shownScore(const QString& stored);

// "<folder>/<display name>-<class>.wdb" for a class scope. Characters a file
// name cannot hold ("/", "\", ":", "?", "*", quotes, "<", ">", "|") become "_"
// in the file name only.
QString cachePath(const QString& folder, const QString& sheetDisplay, const QString& gradeId, const QString& className);

}  // namespace sa::exams
