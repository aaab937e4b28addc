#pragma once
// "编辑评语范例": one box for the text of a comment sample being added or
// changed. 确定 hands the text to the caller, which stores it; the dialog
// closes only when that worked, so a refused text is not lost.
#include <QDialog>
#include <functional>

#include "app/ui/prompt.h"

class QTextEdit;

namespace sa::exams {

// The lines a text box shows, wrapped lines included.
int displayLines(QTextEdit* box);
// Takes whole characters off the end of the box's text while it shows more
// than `maxLines` lines; true when anything was removed (the caret is then at
// the end).
bool limitDisplayLines(QTextEdit* box, int maxLines);

class CommentSampleDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Purpose { Add, Change };
  // `store` gets the text on 确定 and returns true when it was stored.
  CommentSampleDialog(ui::Prompt& prompt, Purpose purpose, const QString& text,
                      std::function<bool(const QString&)> store, QWidget* parent = nullptr);

  QString text() const;

 private:
  void textChanged();
  void confirm();

  ui::Prompt& prompt_;
  std::function<bool(const QString&)> store_;
  QTextEdit* edit_;
  bool limiting_ = false;
};

}  // namespace sa::exams
