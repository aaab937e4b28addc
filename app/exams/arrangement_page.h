#pragma once
// The page "试场安排" of the main window (page 11): list the candidates of a
// grade and category, number them, spread them over rooms and seats, save
// them into a score sheet, or read a sheet back and correct its candidates
// (mode "考试登分").
#include <QVector>
#include <QWidget>

#include "app/core/app_state.h"
#include "app/exams/arrangement.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace sa::exams {

class ArrangementPage : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { Arrange, Sheet };  // "试场安排", "考试登分"
  ArrangementPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Fills the grade chooser; called each time the page is shown.
  void open();
  Mode mode() const { return mode_; }
  const QVector<Candidate>& rows() const { return rows_; }
  bool unsaved() const { return unsaved_; }

  // The actions of the page's column titles ("准考证号", "试场") and row keys,
  // callable as the clicks are.
  void numberFromCurrentRow();
  void seatFromCurrentRow();
  void editCurrentRow();
  void removeCurrentRow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void gradeChosen();
  void sourceChosen();
  void roomChosen();
  void addCandidates();
  void clearAll();
  void cancelArrangement();
  void readSheet();
  void save(bool replace);
  void exportDistribution();
  void printRooms();
  void showRows();
  QString grade() const;

  core::AppState& state_;
  ui::Prompt& prompt_;
  Mode mode_ = Mode::Arrange;
  QVector<Candidate> rows_;
  bool unsaved_ = false;
  QString sheetShown_;  // the sheet read back (mode 考试登分)

  QComboBox* grades_;
  QComboBox* categories_;
  QComboBox* sources_;
  QComboBox* order_;
  QLineEdit* prefix_;
  QComboBox* prefixHints_;
  QLineEdit* standardSize_;
  QComboBox* rooms_;
  QLineEdit* seats_;
  QLineEdit* fewer_;
  QComboBox* targets_;
  QComboBox* printRoom_;
  QTableWidget* list_;
  QLabel* hint_;
  QPushButton* insertButton_;
  QPushButton* replaceButton_;
};

}  // namespace sa::exams
