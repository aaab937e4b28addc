#pragma once
// After a graduation: the score sheets of the grade that left are backed up
// and removed with their analysis tables, and every other sheet's grade
// number moves up with its pupils.
#include <QString>

#include "app/core/app_state.h"

namespace sa::students {

// Returns the report lines to show. A sheet is removed only when its copy in
// `backup` holds as many rows as the sheet; otherwise it stays and the report
// asks for a manual backup.
QString retireGraduatedSheets(core::AppState& state);

}  // namespace sa::students
