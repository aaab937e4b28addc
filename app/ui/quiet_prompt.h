#pragma once
// A Prompt for programs without windows (generators, benchmarks, the demo
// set-up): shows nothing, answers every question No (or Cancel), chooses no
// file, keeps the last text and hands every message to an optional listener.
#include <functional>

#include "app/ui/prompt.h"

namespace sa::ui {

class QuietPrompt : public Prompt {
 public:
  using Listener = std::function<void(const QString& text, Icon icon)>;
  explicit QuietPrompt(Listener onMessage = {}) : onMessage_(std::move(onMessage)) {}

  void message(const QString& text, const QString&, Icon icon) override {
    last_ = text;
    if (onMessage_) onMessage_(text, icon);
  }
  bool askYesNo(const QString& text, const QString&, Icon) override { return asked(text), false; }
  bool askOkCancel(const QString& text, const QString&, Icon) override { return asked(text), false; }
  Choice askYesNoCancel(const QString& text, const QString&, Icon) override { return asked(text), Choice::Cancel; }
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString chooseFolder(const QString&, const QString&) override { return {}; }

  // The text of the last box, message or question.
  const QString& last() const { return last_; }

 private:
  void asked(const QString& text) { last_ = text; }
  Listener onMessage_;
  QString last_;
};

}  // namespace sa::ui
