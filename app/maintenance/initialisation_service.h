#pragma once
// System data initialisation: the school starts again from an empty
// database. Before anything is removed, a full day backup (every group, the
// wage files, every score sheet and saved division) is made, and the run
// stops if it fails. Then the score sheets and saved divisions are dropped,
// every table is emptied in one transaction (the backup register kept), the
// installer's seed rows and the running super administrator's account and
// staff row are put back, and the wage files start afresh. Any failure stops
// the run without the success text, and the caller restarts the
// application only after success.
#include <QStringList>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::maintenance {

// Asks the question first; true when the system was emptied.
bool initialiseSystem(core::AppState& state, ui::Prompt& prompt);

// The seed rows the installed schema holds, put back after the wipe.
const QStringList& seedStatements();

}  // namespace sa::maintenance
