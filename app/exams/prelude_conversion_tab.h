#pragma once
// Tab "学科折算": rescales one subject of a sheet for a grade or a class by
// a typed factor (a 150-point paper brought to 100, say).
#include <memory>

#include "app/exams/prelude_base_tab.h"

class QLineEdit;

namespace sa::exams {

class PreludeConversionTab : public PreludeTab {
  Q_OBJECT
 public:
  PreludeConversionTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent);
  void reload() override;

 private:
  void sheetChosen();
  void scopeChosen(QComboBox* chosen, QComboBox* other);
  void fillSubjects();
  void convert();

  std::unique_ptr<ParallelChooser> sheet_;
  QComboBox* grade_ = nullptr;
  QComboBox* class_ = nullptr;
  std::unique_ptr<ParallelChooser> subject_;
  QLineEdit* factor_ = nullptr;
};

}  // namespace sa::exams
