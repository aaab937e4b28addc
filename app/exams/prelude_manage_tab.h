#pragma once
// Tab "管理总分规则": the list of rules and their deletion, one rule, a
// grade's rules or all of them.
#include <QVector>

#include "app/exams/prelude_base_tab.h"
#include "app/exams/total_rules_service.h"

class QTreeWidget;

namespace sa::exams {

class PreludeManageTab : public PreludeTab {
  Q_OBJECT
 public:
  PreludeManageTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent);
  void reload() override;

 private:
  std::optional<RuleRow> selected() const;

  QTreeWidget* list_ = nullptr;
  QComboBox* grade_ = nullptr;
  QVector<RuleRow> rules_;
};

}  // namespace sa::exams
