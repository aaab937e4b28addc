#pragma once
// The session of the commands about a score sheet (ranking, analysis).
#include <QString>

#include "app/core/command_session.h"
#include "app/exams/ranking_service.h"
#include "app/exams/sheet_register.h"

namespace sa::exams {

// A command about one score sheet: the login and level test of
// "分析报表统计", then the sheet named on the command line.
class CommandSession : public core::CommandSession {
 public:
  using core::CommandSession::CommandSession;

  // 0 when all is ready, otherwise the exit status: 3 no server, 4 login
  // refused, 5 level too low, 6 no such sheet.
  int begin(const QString& user, const QString& sheetDisplay);
  const SheetRow& sheet() const { return sheet_; }

  // The lines of a ranking, as the report page lists them; true when every
  // group and class holding candidates was ranked.
  bool report(const RankOutcome& outcome);

 private:
  SheetRow sheet_;
};

}  // namespace sa::exams
