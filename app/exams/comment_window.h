#pragma once
// "评语录入": a class tutor picks a pupil and writes the term comment and the
// overall evaluation, from phrases of seven categories or from whole sample
// comments, then saves and moves on to the next pupil.
#include <QAbstractItemDelegate>
#include <QDialog>
#include <QVector>
#include <optional>

#include "app/core/app_state.h"
#include "app/exams/comment_service.h"
#include "app/exams/phrase_library_service.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace sa::exams {

class CommentWindow : public QDialog {
  Q_OBJECT
 public:
  CommentWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // False when there was nothing to open (no classes): the caller does not show it.
  bool opened() const { return opened_; }
  int category() const { return category_; }
  QString sampleKind() const { return kind_; }

  // Colour schemes of the window.
  static const QStringList& schemes();

 private:
  void build();
  QWidget* buildPhrasePage();
  QWidget* buildSamplePage();
  void start();
  void classChosen(int index);
  void pupilChosen();
  std::optional<CommentPupil> currentPupil() const;
  std::optional<CommentPupil> pupilAt(int row) const;
  void commentChanged();
  void save();
  void saveForClass();
  void addToEvaluation();
  void randomComment();
  void togglePages();
  void toggleCategoryMode();

  void libraryChosen(int index);
  void showCategory(int category);
  void phraseDoubleClicked(QTreeWidgetItem* item);
  void phraseEdited(QTreeWidgetItem* item, int column);
  void phraseEditClosed(QAbstractItemDelegate::EndEditHint hint);
  void addPhrase();
  void changePhrase();
  void deletePhrase();

  void sampleLibraryChosen(int index);
  void showKind(const QString& kind, int selectRow = 0);
  void sampleClicked();
  void sampleDoubleClicked();
  void editSample(bool adding);
  void deleteSample();

  void applyScheme(int index);
  void applyFontSize(int index);

  core::AppState& state_;
  ui::Prompt& prompt_;
  CommentService service_;
  PhraseLibraryService library_;
  bool opened_ = false;
  bool loading_ = false;   // the boxes are filled by the window, not typed
  bool limiting_ = false;  // the line rule is cutting the comment
  int category_ = 1;
  QString kind_;
  QVector<CommentPupil> pupils_;

  QComboBox* classes_;
  QTreeWidget* pupilList_;
  QLabel* who_;
  QTextEdit* comment_;
  QTextEdit* evaluation_;
  QPushButton* save_;
  QPushButton* batch_;
  QPushButton* toEvaluation_;
  QPushButton* random_;
  QPushButton* clear_;
  QPushButton* quit_;
  QPushButton* pageSwitch_;
  QStackedWidget* pages_;
  QComboBox* phraseLibrary_;
  QVector<QPushButton*> categoryButtons_;
  QPushButton* categoryMode_;
  QTreeWidget* phraseList_;
  QMenu* phraseMenu_;
  QComboBox* sampleLibrary_;
  QVector<QPushButton*> kindButtons_;
  QTreeWidget* sampleList_;
  QTextEdit* sampleDetail_;
  QMenu* sampleMenu_;
  QComboBox* scheme_;
  QComboBox* fontSize_;
  QLabel* status_;
};

}  // namespace sa::exams
