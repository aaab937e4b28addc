#pragma once
// Tab "设置总分规则": which subjects (slots 1..13) a total adds up, for one
// class, the classes of a grade and category, or every class when all
// classes are set alike.
#include <QDate>
#include <array>
#include <memory>
#include <optional>

#include "app/exams/prelude_base_tab.h"
#include "app/exams/total_rules_service.h"

class QCheckBox;

namespace sa::exams {

class PreludeRulesTab : public PreludeTab {
  Q_OBJECT
 public:
  PreludeRulesTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent);
  void reload() override;

 private:
  void classChosen();
  void gradeChosen();
  void categoryChosen();
  void allToggled(bool on);
  void totalChosen();
  // Shows the target's captions and total names; every box unticked.
  void showTarget(const std::optional<ClassSlots>& reference, const QString& heading);
  ClassScope scope() const;
  void save();

  QComboBox* class_ = nullptr;
  QComboBox* grade_ = nullptr;
  QComboBox* category_ = nullptr;
  QCheckBox* all_ = nullptr;
  QLabel* tip_ = nullptr;
  QLabel* heading_ = nullptr;
  std::unique_ptr<ParallelChooser> total_;
  std::array<QCheckBox*, kRuleSubjectSlots> subjects_{};
  QString referenceClass_;  // whose stored rule ticks the boxes
};

}  // namespace sa::exams
