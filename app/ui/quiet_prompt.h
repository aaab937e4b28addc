#pragma once
// A Prompt for programs without windows (generators, benchmarks, the demo
// set-up): shows nothing, answers every question No (or Cancel) unless told to
// answer Yes, chooses no file, keeps the last text and hands every message to
// an optional listener.
#include <functional>

#include "app/ui/prompt.h"

namespace sa::ui {

class QuietPrompt : public Prompt {
 public:
  using Listener = std::function<void(const QString& text, Icon icon)>;
  explicit QuietPrompt(Listener onMessage = {}, bool answerYes = false)
      : onMessage_(std::move(onMessage)), yes_(answerYes) {}

  void message(const QString& text, const QString&, Icon icon) override {
    last_ = text;
    if (onMessage_) onMessage_(text, icon);
  }
  bool askYesNo(const QString& text, const QString&, Icon) override { return asked(text), yes_; }
  bool askOkCancel(const QString& text, const QString&, Icon) override { return asked(text), yes_; }
  Choice askYesNoCancel(const QString& text, const QString&, Icon) override {
    return asked(text), yes_ ? Choice::Yes : Choice::Cancel;
  }
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString chooseFolder(const QString&, const QString&) override { return {}; }

  // The text of the last box, message or question.
  const QString& last() const { return last_; }

 private:
  void asked(const QString& text) { last_ = text; }
  Listener onMessage_;
  bool yes_;
  QString last_;
};

}  // namespace sa::ui
