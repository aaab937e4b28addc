#pragma once
// Tab "排序依据": what a grade's ranking group (grade and class category) is
// ranked by, one subject or one total.
#include <memory>

#include "app/exams/prelude_base_tab.h"

class QLineEdit;

namespace sa::exams {

class PreludeBasisTab : public PreludeTab {
  Q_OBJECT
 public:
  PreludeBasisTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent);
  void reload() override;

 private:
  void gradeChosen();
  // The subjects and totals of the first class of the grade (and category).
  void fillBases();
  void save();

  QComboBox* grade_ = nullptr;
  QComboBox* category_ = nullptr;
  std::unique_ptr<ParallelChooser> subject_;
  std::unique_ptr<ParallelChooser> total_;
  QLineEdit* remark_ = nullptr;
};

}  // namespace sa::exams
