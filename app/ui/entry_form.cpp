/*
 * Builds the controls that the record entry windows share. Factory functions create a widget under
 * a parent, name it through named() and fix its look, and layOutFields places caption and box
 * pairs on a grid. TextPanes puts two plain-text boxes in a stacked widget under a bar of title,
 * hint and buttons, and show() keeps the marked button, title and hint in step with the visible
 * box. keepWithinLimit runs after edits and uses a flag held by the caller to ignore its own
 * rewrite. The photo helpers load picture bytes into a label and take dropped files.
 */
#include "app/ui/entry_form.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QUrl>

#include "app/ui/date_box.h"
#include "app/ui/named.h"
#include "app/ui/storable_text.h"

namespace sa::ui {

namespace {
// Prefixes the button of whichever text is shown; show() adds it to one text button and removes it
// from the other.
const QString kMark = QStringLiteral("● ");
}

QLineEdit* lineField(QWidget* parent, const char* name) { return named(new QLineEdit(parent), name); }

QComboBox* choiceField(QWidget* parent, const char* name, const QStringList& items, bool editable) {
  auto* c = named(new QComboBox(parent), name);
  c->addItems(items);
  c->setEditable(editable);
  c->setMaxVisibleItems(16);
  return c;
}

DateBox* dateField(QWidget* parent, const char* name) { return named(new DateBox(parent), name); }

QLabel* fieldCaption(QWidget* parent, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QPushButton* formButton(QWidget* parent, const char* name, const char* text) {
  auto* b = named(new QPushButton(QString::fromUtf8(text), parent), name);
  b->setAutoDefault(false);
  return b;
}

QLabel* formHeading(QWidget* parent, const char* name, double scale) {
  auto* l = named(new QLabel(parent), name);
  QFont f = l->font();
  // The size scales the label's inherited font; a scale of 1.5 on a 9-point font gives a
  // 13.5-point bold heading.
  f.setPointSizeF(f.pointSizeF() * scale);
  f.setBold(true);
  l->setFont(f);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QLabel* statusPanel(QWidget* parent, const QString& name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return l;
}

QWidget* fixedColumn(QWidget* parent, QLayout* content, int width) {
  auto* w = new QWidget(parent);
  w->setLayout(content);
  w->setFixedWidth(width);
  return w;
}

// Each field uses two grid columns, the caption in the even one and the box in the odd one. A wide
// field first ends a partly filled row, then spans perRow*2-1 columns. With perRow 3, fields A, B,
// wide C and D take row 0 columns 0-3, row 1 columns 0-5 (C's box spanning 5), and row 2 columns
// 0-1.
void layOutFields(QGridLayout* grid, QWidget* parent, const QList<CaptionedField>& fields, int perRow) {
  int row = 0, col = 0;
  for (const CaptionedField& f : fields) {
    if (f.wide && col > 0) {
      ++row;
      col = 0;
    }
    grid->addWidget(fieldCaption(parent, f.caption), row, col * 2);
    grid->addWidget(f.box, row, col * 2 + 1, 1, f.wide ? perRow * 2 - 1 : 1);
    if (f.wide || ++col == perRow) {
      ++row;
      col = 0;
    }
  }
  // Only the box columns stretch, so captions keep their natural width and the boxes share the
  // spare width equally.
  for (int c = 0; c < perRow; ++c) grid->setColumnStretch(c * 2 + 1, 1);
}

void limitToColumns(const QHash<QString, int>& lengths, std::initializer_list<std::pair<QWidget*, const char*>> boxes) {
  // A column missing from lengths is looked up as 0, and that 0 is what setMaxLength receives.
  for (const auto& [box, column] : boxes) setMaxLength(box, lengths.value(QString::fromUtf8(column), 0));
}

QLabel* photoBox(QWidget* parent, const char* name, QSize size) {
  auto* l = named(new QLabel(parent), name);
  l->setFixedSize(size);
  l->setAlignment(Qt::AlignCenter);
  // The selector names this label's own object name, so the style reaches this box and not the
  // window's other labels.
  l->setStyleSheet(QStringLiteral("QLabel#%1 { background: #f4f6f8; color: #999; border: 1px solid #9aa; }")
                       .arg(l->objectName()));
  return l;
}

void showPhoto(QLabel* box, const QByteArray& bytes) {
  QPixmap pm;
  if (!bytes.isEmpty() && pm.loadFromData(bytes)) {
    // Scales to the box size less 4 pixels each way, which leaves room for the 1-pixel border; in
    // a 120x160 box the picture fits within 116x156 and keeps its aspect ratio.
    box->setPixmap(pm.scaled(box->minimumSize() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } else {
    // Empty bytes and bytes QPixmap cannot load both clear any earlier picture and show the
    // placeholder text.
    box->setPixmap(QPixmap());
    box->setText(QStringLiteral("照  片"));
  }
}

QString photoFileFilter() {
  // Written in the description|pattern pairs that Prompt's file choosers take.
  return QStringLiteral(
      "图象文件(*.jpg;*.bmp;*.gif)|*.jpg;*.bmp;*.gif|JPG文件(*.jpg)|*.jpg|BMP文件(*.bmp)|*.bmp|GIF文件(*.gif)|*.gif");
}

void acceptFileDrag(QDragEnterEvent* event) {
  // Only drags carrying URLs are accepted, so a drop arrives only for those.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

QString firstDroppedFile(const QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first URL is used; a URL that is not a local file gives an empty string from
  // toLocalFile, the same as no URL at all.
  return urls.isEmpty() ? QString() : urls.first().toLocalFile();
}

void TextPanes::build(QWidget* parent, QHBoxLayout* bar, const TextPaneTexts& texts) {
  // The plain button texts and titles are kept so that show() can rebuild the marked and unmarked
  // versions later.
  firstButtonText_ = QString::fromUtf8(texts.firstButtonText);
  secondButtonText_ = QString::fromUtf8(texts.secondButtonText);
  firstTitle_ = texts.firstTitle;
  secondTitle_ = texts.secondTitle;
  title = named(new QLabel(firstTitle_, parent), texts.titleName);
  hint = named(new QLabel(texts.hint, parent), texts.hintName);
  hint->setStyleSheet(QStringLiteral("color: %1;").arg(texts.hintColour));
  firstButton = formButton(parent, texts.firstButtonName, "");
  // The first text starts out shown, matching the stacked widget, which shows the first box added
  // to it, so its button gets the mark here.
  firstButton->setText(kMark + firstButtonText_);
  secondButton = formButton(parent, texts.secondButtonName, texts.secondButtonText);
  clearButton = formButton(parent, texts.clearButtonName, texts.clearButtonText);
  bar->addWidget(title);
  bar->addWidget(hint);
  bar->addStretch(1);
  bar->addWidget(firstButton);
  bar->addWidget(secondButton);
  bar->addWidget(clearButton);
  panes = new QStackedWidget(parent);
  first = named(new QPlainTextEdit(panes), texts.firstName);
  second = named(new QPlainTextEdit(panes), texts.secondName);
  panes->addWidget(first);
  panes->addWidget(second);
}

void TextPanes::show(bool showFirst) {
  panes->setCurrentWidget(showFirst ? first : second);
  firstButton->setText(showFirst ? kMark + firstButtonText_ : firstButtonText_);
  secondButton->setText(showFirst ? secondButtonText_ : kMark + secondButtonText_);
  title->setText(showFirst ? firstTitle_ : secondTitle_);
  hint->setVisible(showFirst);
}

// Which text is shown is read from the stacked widget rather than stored, so it always matches
// what is on screen.
bool TextPanes::showingFirst() const { return panes->currentWidget() == first; }

QPlainTextEdit* TextPanes::shown() const { return showingFirst() ? first : second; }

void TextPanes::clearShown(Prompt& prompt, const QString& firstQuestion, const QString& secondQuestion) {
  QPlainTextEdit* box = shown();
  // An empty box returns before any question is asked.
  if (box->toPlainText().isEmpty()) return;
  if (prompt.askOkCancel(box == first ? firstQuestion : secondQuestion, QStringLiteral("询问"))) box->clear();
}

void keepWithinLimit(QPlainTextEdit* box, bool& busy, const std::function<QString(const QString&, bool*)>& limit,
                     Prompt& prompt, const QString& message) {
  // Guards against re-entry: setPlainText below changes the text again, and while busy is set any
  // nested call returns at once.
  if (busy) return;
  bool cut = false;
  const QString limited = limit(box->toPlainText(), &cut);
  // limit reports through cut whether it shortened the text; if it did not, the box is left as
  // typed and no message appears.
  if (!cut) return;
  busy = true;
  box->setPlainText(limited);
  busy = false;
  prompt.message(message);
  // setPlainText leaves the cursor at the start, so it is moved to the end after the rewrite.
  box->moveCursor(QTextCursor::End);
}

}  // namespace sa::ui
