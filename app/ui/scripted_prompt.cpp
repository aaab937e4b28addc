/*
 * A test Prompt that records a Shown entry in shown_ for every call and answers from three
 * first-in-first-out scripts. Bools answer Yes/No and OK/Cancel questions, Choices answer
 * three-way questions, and paths answer every file or folder chooser. A call that finds its script
 * empty is counted in unscripted_ and gets the cautious result: false, Cancel or an empty path.
 * Message and question entries store the title with defaultTitle() filled in, while chooser
 * entries keep the title as passed and an empty text.
 */
#include "app/ui/scripted_prompt.h"

namespace sa::ui {

namespace {
QString shownTitle(const QString& title) { return title.isEmpty() ? defaultTitle() : title; }
}  // namespace

void ScriptedPrompt::message(const QString& text, const QString& title, Icon icon) {
  shown_.push_back({Kind::Message, text, shownTitle(title), icon});
}

bool ScriptedPrompt::askYesNo(const QString& text, const QString& title, Icon icon) {
  shown_.push_back({Kind::YesNo, text, shownTitle(title), icon});
  return nextAnswer();
}

bool ScriptedPrompt::askOkCancel(const QString& text, const QString& title, Icon icon) {
  shown_.push_back({Kind::OkCancel, text, shownTitle(title), icon});
  return nextAnswer();
}

Choice ScriptedPrompt::askYesNoCancel(const QString& text, const QString& title, Icon icon) {
  shown_.push_back({Kind::YesNoCancel, text, shownTitle(title), icon});
  // An exhausted Choice script is counted and answers Cancel, matching nextAnswer's false.
  if (choices_.empty()) {
    ++unscripted_;
    return Choice::Cancel;
  }
  const Choice c = choices_.front();
  choices_.pop_front();
  return c;
}

QString ScriptedPrompt::openFile(const QString& title, const QString& filter, const QString&) {
  shown_.push_back({Kind::OpenFile, {}, title, Icon::None});
  // openFile clears lastSuffix_ so that lastSuffix() does not report a suffix left over from an
  // earlier save dialog.
  lastFilter_ = filter;
  lastSuffix_.clear();
  return nextPath();
}

QString ScriptedPrompt::saveFile(const QString& title, const QString& filter, const QString& defaultSuffix,
                                 const QString&) {
  shown_.push_back({Kind::SaveFile, {}, title, Icon::None});
  lastFilter_ = filter;
  lastSuffix_ = defaultSuffix;
  return nextPath();
}

QString ScriptedPrompt::chooseFolder(const QString& title, const QString&) {
  // chooseFolder leaves lastFilter_ and lastSuffix_ from the last file chooser as they were.
  shown_.push_back({Kind::Folder, {}, title, Icon::None});
  return nextPath();
}

QStringList ScriptedPrompt::messages() const {
  QStringList out;
  for (const Shown& s : shown_)
    if (s.kind == Kind::Message) out << s.text;
  return out;
}

ScriptedPrompt::Shown ScriptedPrompt::last() const {
  // With nothing shown, it returns a Message entry with empty text and title instead of calling
  // back() on an empty vector.
  return shown_.empty() ? Shown{Kind::Message, {}, {}, Icon::None} : shown_.back();
}

// lastFilter_ and lastSuffix_ are kept across clear().
void ScriptedPrompt::clear() {
  shown_.clear();
  answers_.clear();
  choices_.clear();
  paths_.clear();
  unscripted_ = 0;
}

// askYesNo and askOkCancel share this one bool queue in call order. After
// answer(true).answer(false), the first question of either kind gets true and the next gets false.
bool ScriptedPrompt::nextAnswer() {
  if (answers_.empty()) {
    ++unscripted_;
    return false;
  }
  bool a = answers_.front();
  answers_.pop_front();
  return a;
}

QString ScriptedPrompt::nextPath() {
  if (paths_.empty()) {
    ++unscripted_;
    return {};
  }
  QString p = paths_.front();
  paths_.pop_front();
  return p;
}

}  // namespace sa::ui
