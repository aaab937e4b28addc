#pragma once
// What every command without windows shares: texts as lines (errors on
// standard error, the rest on standard output), the password from
// SCHOOLADMIN_PASSWORD or standard input, the login and level test of the
// windows, and the sheet named on the command line. An account that was not
// logged in elsewhere is logged out again at the end; one that was, at a
// window beside the command, stays marked online.
#include <QString>
#include <cstdio>

#include "app/core/app_state.h"
#include "app/exams/ranking_service.h"
#include "app/exams/sheet_register.h"
#include "app/ui/quiet_prompt.h"

namespace sa::exams {

class CommandSession {
 public:
  // `answerYes`: how questions that reach the prompt are answered.
  CommandSession(core::AppState& state, std::FILE* out, std::FILE* err, bool answerYes);
  ~CommandSession();
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;

  void say(const QString& text) const;
  void fail(const QString& text) const;
  ui::Prompt& prompt() { return prompt_; }

  // Reads the password, connects, logs in, runs the level test of
  // "分析报表统计" and finds the sheet (not a part sheet) by its display
  // name. 0 when all is ready, otherwise the exit status: 3 no server,
  // 4 login refused, 5 level too low, 6 no such sheet.
  int begin(const QString& user, const QString& sheetDisplay);
  const SheetRow& sheet() const { return sheet_; }

  // The lines of a ranking, as the report page lists them; true when every
  // group and class holding candidates was ranked.
  bool report(const RankOutcome& outcome);

 private:
  core::AppState& state_;
  std::FILE* out_;
  std::FILE* err_;
  ui::QuietPrompt prompt_;
  SheetRow sheet_;
  bool loggedIn_ = false;
  bool wasOnline_ = false;
};

}  // namespace sa::exams
