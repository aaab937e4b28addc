#pragma once
// The window "成绩处理前奏": everything that is set before a sheet is ranked.
// Total names, subject conversion, total rules and their management,
// subtotals, ranking bases and their management, one tab each. The work is
// done by total_rules_service.h and ranking_basis_service.h.
#include <QDialog>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

class QTabWidget;

namespace sa::exams {

class PreludeWindow : public QDialog {
  Q_OBJECT
 public:
  enum Tab { NamesTab, ConversionTab, RulesTab, ManageTab, SubtotalTab, BasisTab, BasisManageTab };
  PreludeWindow(core::AppState& state, ui::Prompt& prompt, Tab tab, QWidget* parent = nullptr);

 private:
  QTabWidget* tabs_ = nullptr;
};

}  // namespace sa::exams
