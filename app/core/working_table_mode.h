#pragma once
// The reverse mode of the import page, opened from the class-division window
// with a spreadsheet: the spreadsheet becomes the working table and the
// import page shows it, ready to be filled from a database table. The import
// library installs the opener at start; until then opening fails.
#include <QString>
#include <functional>

namespace sa::core {

// True when the page is open with the working table built; false (with the
// reason shown to the user) otherwise.
using WorkingTableOpener = std::function<bool(const QString& spreadsheet)>;

void installWorkingTableOpener(WorkingTableOpener opener);
bool openWorkingTableMode(const QString& spreadsheet);

}  // namespace sa::core
