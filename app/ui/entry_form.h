#pragma once
// The pieces the record entry windows (pupils, staff) are built from: fields
// that carry their designed names, captions, a heading, the photo place, the
// two text panes sharing one place, and the status panels. Each window keeps
// its own content, texts and order; these only lay it out the same way.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

#include "app/ui/prompt.h"

class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace sa::ui {

class DateBox;

QLineEdit* lineField(QWidget* parent, const char* name);
// A chooser showing up to 16 entries at once.
QComboBox* choiceField(QWidget* parent, const char* name, const QStringList& items, bool editable);
DateBox* dateField(QWidget* parent, const char* name);
// A field's caption, aligned right against its box.
QLabel* fieldCaption(QWidget* parent, const char* text);
// Never auto-default: Enter in a field must not press it.
QPushButton* formButton(QWidget* parent, const char* name, const char* text);

// The centred bold line above the form, its font scaled by `scale`.
QLabel* formHeading(QWidget* parent, const char* name, double scale);
// A sunken panel of the window's own status line.
QLabel* statusPanel(QWidget* parent, const QString& name, const QString& text = {});
// `content` in a column of fixed width (the name list beside the form).
QWidget* fixedColumn(QWidget* parent, QLayout* content, int width);

struct CaptionedField {
  const char* caption;
  QWidget* box;
  bool wide = false;  // takes the rest of its row, alone
};
// Lays caption and box pairs out `perRow` to a row, the boxes sharing the width.
void layOutFields(QGridLayout* grid, QWidget* parent, const QList<CaptionedField>& fields, int perRow);

// Boxes take no more characters than their columns hold (`lengths` by
// lower-case column name, as db::textColumnLengths gives them).
void limitToColumns(const QHash<QString, int>& lengths, std::initializer_list<std::pair<QWidget*, const char*>> boxes);

// The photo place: a framed box of fixed size; showPhoto fills it.
QLabel* photoBox(QWidget* parent, const char* name, QSize size);
// Shows the picture in `bytes` fitted into the box, or "照  片" when there is none.
void showPhoto(QLabel* box, const QByteArray& bytes);
// The photo chooser's filter.
QString photoFileFilter();
// Dragged files are welcome; the first dropped file is the one taken.
void acceptFileDrag(QDragEnterEvent* event);
QString firstDroppedFile(const QDropEvent* event);

// Two long texts that take turns in one place: a bar with the shown text's
// title and hint, a button for each text (the shown one marked "● ") and a
// clear button, and the two boxes below it.
struct TextPaneTexts {
  const char* titleName;
  const char* hintName;
  QString hint;
  QString hintColour;
  const char* firstButtonName;
  const char* firstButtonText;
  const char* secondButtonName;
  const char* secondButtonText;
  const char* clearButtonName;
  const char* clearButtonText;
  const char* firstName;
  const char* secondName;
  QString firstTitle;
  QString secondTitle;
};

struct TextPanes {
  // Creates the controls under `parent` (the boxes under the stacked place)
  // and fills `bar`; nothing is shown until the caller places `panes`.
  void build(QWidget* parent, QHBoxLayout* bar, const TextPaneTexts& texts);
  // Shows the first or the second text, marking its button and title.
  void show(bool first);
  bool showingFirst() const;
  QPlainTextEdit* shown() const;
  // Clears the shown text once `prompt` has the question answered with OK;
  // an empty text is left alone without asking.
  void clearShown(Prompt& prompt, const QString& firstQuestion, const QString& secondQuestion);

  QLabel* title = nullptr;
  QLabel* hint = nullptr;
  QPushButton* firstButton = nullptr;
  QPushButton* secondButton = nullptr;
  QPushButton* clearButton = nullptr;
  QStackedWidget* panes = nullptr;
  QPlainTextEdit* first = nullptr;
  QPlainTextEdit* second = nullptr;

 private:
  QString firstButtonText_;
  QString secondButtonText_;
  QString firstTitle_;
  QString secondTitle_;
};

// After an edit of `box`: when `limit` cuts its text, puts the cut text back,
// says `message` and leaves the cursor at the end. `busy` is set meanwhile,
// and the check does nothing while it is already set (the window filling in).
void keepWithinLimit(QPlainTextEdit* box, bool& busy, const std::function<QString(const QString&, bool*)>& limit,
                     Prompt& prompt, const QString& message);

}  // namespace sa::ui
