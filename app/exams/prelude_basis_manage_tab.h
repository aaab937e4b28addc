#pragma once
// Tab "依据管理": the saved ranking bases and their deletion.
#include <QVector>

#include "app/exams/prelude_base_tab.h"
#include "app/exams/ranking_basis_service.h"

class QTreeWidget;

namespace sa::exams {

class PreludeBasisManageTab : public PreludeTab {
  Q_OBJECT
 public:
  PreludeBasisManageTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent);
  void reload() override;

 signals:
  void exitRequested();

 private:
  std::optional<BasisRow> selected() const;

  QTreeWidget* list_ = nullptr;
  QVector<BasisRow> bases_;
};

}  // namespace sa::exams
