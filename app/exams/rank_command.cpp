/*
 * Runs a ranking of one sheet without windows through a CommandSession and turns the outcome into
 * an exit status. The status is 2 for a missing user or sheet, the session's own nonzero status if
 * begin() fails, and otherwise 0 or 1 according to report().
 */
#include "app/exams/rank_command.h"

#include "app/exams/command_line.h"
#include "app/exams/command_session.h"

namespace sa::exams {

int runRankCommand(core::AppState& state, const QString& user, const QString& sheetDisplay, std::FILE* out, std::FILE* err) {
  CommandSession session(state, out, err, false);
  if (user.isEmpty() || sheetDisplay.isEmpty()) {
    session.fail(core::usageText({rankUsageLine()}));
    return 2;
  }
  if (const int status = session.begin(user, sheetDisplay)) return status;
  return session.report(rankSheet(state.db, session.prompt(), session.sheet(), true)) ? 0 : 1;
}

}  // namespace sa::exams
