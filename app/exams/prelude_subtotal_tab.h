#pragma once
// Tab "学科小计": one subject of a sheet becomes the sum of two or three
// others (listening plus written English, say), for the whole sheet.
#include <array>
#include <memory>

#include "app/exams/prelude_base_tab.h"

namespace sa::exams {

class PreludeSubtotalTab : public PreludeTab {
  Q_OBJECT
 public:
  PreludeSubtotalTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent);
  void reload() override;

 private:
  void sheetChosen();
  void compute();

  std::unique_ptr<ParallelChooser> sheet_;
  std::unique_ptr<ParallelChooser> target_;
  std::array<std::unique_ptr<ParallelChooser>, 3> sources_;
};

}  // namespace sa::exams
