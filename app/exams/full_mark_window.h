#pragma once
// "功课满分设置": the full marks of a sheet per class category, the excellence
// percent and the seven band sizes. Choosing a grade lists its sheets and
// categories; choosing a category (or a sheet while one is chosen) shows the
// boxes of the category's subjects and totals with the stored marks. The
// total boxes follow the subject boxes by the total rules.
#include <QDialog>
#include <QVector>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sa::exams {

class FullMarkWindow : public QDialog {
  Q_OBJECT
 public:
  FullMarkWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Opens on a sheet: its grade and the sheet chosen (for the analysis views,
  // which send the user here when full marks are missing).
  void chooseSheet(const QString& gradeId, const QString& table);

 private:
  void gradeChosen(int index);
  void targetChosen();
  void clearBoxes();
  void recomputeTotals();
  void presetFromScores();
  void save();
  QString grade() const;
  QString table() const;
  QString category() const;

  core::AppState& state_;
  ui::Prompt& prompt_;
  QComboBox* grades_;
  QComboBox* sheets_;
  QComboBox* sheetTables_;
  QComboBox* categories_;
  QVector<QLabel*> subjectLabels_;
  QVector<QLineEdit*> subjectBoxes_;
  QVector<QLabel*> totalLabels_;
  QVector<QLineEdit*> totalBoxes_;
  QLineEdit* excellence_;
  QVector<QLineEdit*> bands_;
  QPushButton* preset_;
  QPushButton* save_;
  QPushButton* close_;
};

}  // namespace sa::exams
