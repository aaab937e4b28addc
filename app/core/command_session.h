#pragma once
// What every command without windows shares: texts as lines (errors on
// standard error, the rest on standard output), the password from
// SCHOOLADMIN_PASSWORD or standard input, and the login and level test of
// the windows. An account that was not logged in elsewhere is logged out
// again at the end; one that was, at a window beside the command, stays
// marked online.
#include <QString>
#include <cstdio>

#include "app/core/app_state.h"
#include "app/ui/quiet_prompt.h"
#include "settings/settings_block.h"

namespace sa::core {

class CommandSession {
 public:
  // `answerYes`: how questions that reach the prompt are answered.
  CommandSession(AppState& state, std::FILE* out, std::FILE* err, bool answerYes);
  virtual ~CommandSession();
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;

  void say(const QString& text) const;
  void fail(const QString& text) const;
  ui::Prompt& prompt() { return prompt_; }

  // Reads the password, connects, logs in and runs the level test of the
  // menu operation. 0 when all is ready, otherwise the exit status: 3 no
  // server, 4 login refused, 5 level too low.
  int login(const QString& user, const QString& operation);

 protected:
  AppState& state_;

 private:
  std::FILE* out_;
  std::FILE* err_;
  ui::QuietPrompt prompt_;
  bool loggedIn_ = false;
  bool wasOnline_ = false;
};

// The state a command works with: the executable's folder, the settings
// block, the server address resolved.
void prepareCommandState(AppState& state, const settings::Settings& settings);

}  // namespace sa::core
