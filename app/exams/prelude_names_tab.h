#pragma once
// Tab "设置总分名称": the names of the ten totals for one class, a grade (and
// category) or every class.
#include <array>
#include <optional>

#include "app/exams/prelude_base_tab.h"
#include "app/exams/total_rules_service.h"

class QCheckBox;
class QLineEdit;

namespace sa::exams {

class PreludeNamesTab : public PreludeTab {
  Q_OBJECT
 public:
  PreludeNamesTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent);
  void reload() override;

 private:
  void classChosen();
  void gradeChosen();
  void categoryChosen();
  void allToggled(bool on);
  void showNames(const std::optional<ClassSlots>& reference, const QString& heading);
  ClassScope scope() const;
  void save();

  QComboBox* class_ = nullptr;
  QComboBox* grade_ = nullptr;
  QComboBox* category_ = nullptr;
  QCheckBox* all_ = nullptr;
  QLabel* heading_ = nullptr;
  std::array<QLineEdit*, kTotalNameSlots> names_{};
};

}  // namespace sa::exams
