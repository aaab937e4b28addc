/*
 * Edits one comment sample and keeps its text within kCommentDisplayLines shown lines, counting
 * wrapped lines through the document layout. On 确定 the trimmed text goes to the caller's store,
 * and the dialog closes only when that store succeeds.
 */
#include "app/exams/comment_sample_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "app/exams/comment_service.h"

namespace sa::exams {

int displayLines(QTextEdit* box) {
  QTextDocument* doc = box->document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  int lines = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    layout->blockBoundingRect(b);  // makes sure the block is laid out at the box's width
    // A block without a layout, or with zero lines such as an empty paragraph, still counts as one
    // line.
    lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
  }
  return lines;
}

bool limitDisplayLines(QTextEdit* box, int maxLines) {
  // Within the limit the text is left untouched.
  if (displayLines(box) <= maxLines) return false;
  QTextCursor c(box->document());
  c.movePosition(QTextCursor::End);
  // Whole characters only: a cut never leaves half of a Chinese character.
  while (displayLines(box) > maxLines && !c.atStart()) c.deletePreviousChar();
  c.movePosition(QTextCursor::End);
  // The caret is put at the end, so typing continues after the cut.
  box->setTextCursor(c);
  return true;
}

CommentSampleDialog::CommentSampleDialog(ui::Prompt& prompt, Purpose purpose, const QString& text,
                                         std::function<bool(const QString&)> store, QWidget* parent)
    : QDialog(parent), prompt_(prompt), store_(std::move(store)) {
  setObjectName(QStringLiteral("编辑评语范例"));
  setWindowTitle(QStringLiteral("编辑评语范例"));
  auto* group = new QGroupBox(purpose == Purpose::Add ? QStringLiteral("添加评语范例") : QStringLiteral("修改评语范例"), this);
  group->setObjectName(QStringLiteral("分组框"));
  edit_ = new QTextEdit(group);
  edit_->setObjectName(QStringLiteral("编辑框1"));
  edit_->setAcceptRichText(false);
  edit_->setPlainText(text);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(edit_);
  auto* ok = new QPushButton(QStringLiteral("确 定"), this);
  ok->setObjectName(QStringLiteral("按钮1"));
  auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
  cancel->setObjectName(QStringLiteral("按钮2"));
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  resize(460, 360);
  connect(edit_, &QTextEdit::textChanged, this, &CommentSampleDialog::textChanged);
  connect(ok, &QPushButton::clicked, this, &CommentSampleDialog::confirm);
  connect(cancel, &QPushButton::clicked, this, &CommentSampleDialog::reject);
}

QString CommentSampleDialog::text() const { return edit_->toPlainText(); }

void CommentSampleDialog::textChanged() {
  // Deletions emit textChanged again, and limiting_ stops that re-entry. A hidden box is skipped,
  // so the text set in the constructor is not cut.
  if (limiting_ || !edit_->isVisible()) return;
  limiting_ = true;
  const bool cut = limitDisplayLines(edit_, kCommentDisplayLines);
  limiting_ = false;
  // The message comes after the flag is reset, once per cut.
  if (cut) prompt_.message(QStringLiteral("评语最多输入14行内容！"));
}

void CommentSampleDialog::confirm() {
  // Without a store the dialog just accepts. The store gets trimmed text, while text() stays
  // untrimmed.
  if (store_ && !store_(text().trimmed())) return;
  accept();
}

}  // namespace sa::exams
