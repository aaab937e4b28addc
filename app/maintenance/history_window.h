#pragma once
// "历史资料查询": choosing a past year to view, and (for the top level)
// backing up the current data as this year's history or restoring a year.
#include <QDialog>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

class QComboBox;
class QProgressBar;

namespace sa::maintenance {

class HistoryWindow : public QDialog {
  Q_OBJECT
 public:
  HistoryWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Lists the years; false after its message when the server cannot be asked.
  bool load();
  // The item chosen with "选  择" (empty when the window was cancelled).
  QString chosen() const { return chosen_; }

  void choose();
  void backupYear();
  void restoreYear();

 private:
  core::AppState& state_;
  ui::Prompt& prompt_;
  QComboBox* years_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QString chosen_;
};

}  // namespace sa::maintenance
