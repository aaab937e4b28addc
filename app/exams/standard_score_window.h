#pragma once
// "标准成绩转换": choose a sheet and a subject (or every subject), the highest
// and lowest mark and a random float, convert and export. While a conversion
// runs the window cannot be closed.
#include <QDialog>

#include "app/core/app_state.h"
#include "app/exams/standard_score_service.h"
#include "app/ui/prompt.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sa::exams {

class StandardScoreWindow : public QDialog {
  Q_OBJECT
 public:
  StandardScoreWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  // What the last conversion did.
  const StandardScoreResult& lastResult() const { return last_; }

 public slots:
  void reject() override;

 private:
  void loadSheets();
  void sheetChosen(int index);
  void subjectChosen(int index);
  void allSubjectsToggled(bool on);
  void start();
  void setBusy(bool on);

  core::AppState& state_;
  ui::Prompt& prompt_;
  StandardScoreService service_;
  QComboBox* sheets_;
  QComboBox* sheetTables_;
  QComboBox* subjects_;
  QComboBox* subjectSlots_;
  QCheckBox* all_;
  QCheckBox* unexamined_;
  QCheckBox* absent_;
  QLineEdit* highest_;
  QLineEdit* lowest_;
  QLineEdit* random_;
  QPushButton* start_;
  QPushButton* close_;
  QLabel* info_;
  bool busy_ = false;
  StandardScoreResult last_;
};

}  // namespace sa::exams
