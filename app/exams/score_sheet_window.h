#pragma once
// The score-sheet window: tab "生成登分表" makes sheets, tab "登分表管理" lists
// the register and runs the operations on the chosen sheet, tab "合并登分表"
// merges the part sheets of A/B examinations. The work is done by the
// functions of score_sheet_service.h.
#include <QDate>
#include <QDialog>

#include "app/core/app_state.h"
#include "app/exams/score_sheet_service.h"
#include "app/ui/prompt.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTreeWidget;

namespace sa::exams {

class ScoreSheetWindow : public QDialog {
  Q_OBJECT
 public:
  enum Tab { CreateTab = 0, ManageTab = 1, MergeTab = 2 };
  ScoreSheetWindow(core::AppState& state, ui::Prompt& prompt, Tab tab, QWidget* parent = nullptr,
                   const QDate& today = QDate::currentDate());

  // Reloads the manage and merge lists.
  void reload();
  // The sheet of the selected manage-list row; nullopt (after "请选择要操作的
  // 登分表") when none is selected.
  std::optional<SheetRow> selectedSheet();
  QMenu* contextMenu() const { return menu_; }
  // True once sheets were made, deleted or renamed: the choosers elsewhere reload.
  bool sheetsChanged() const { return changed_; }

 signals:
  void sheetsListChanged();

 private:
  QWidget* buildCreateTab();
  QWidget* buildManageTab();
  QWidget* buildMergeTab();
  void create();
  void setVisibility();
  void backUp();
  void restore();
  void remove();
  void merge(const std::optional<SheetRow>& sheet);
  void openPermission();
  void openRemark();
  void openCheck();
  void importIntoRoll();
  void markChanged();

  core::AppState& state_;
  ui::Prompt& prompt_;
  QDate today_;
  bool changed_ = false;
  QVector<SheetRow> rows_;
  QVector<SheetRow> combined_;

  QTabWidget* tabs_ = nullptr;
  QLineEdit* examName_ = nullptr;
  QLineEdit* remark_ = nullptr;
  QLineEdit* prefix_ = nullptr;
  QButtonGroup* levels_ = nullptr;
  QCheckBox* twoBatches_ = nullptr;
  QLabel* twoBatchesHint_ = nullptr;
  QComboBox* levelFilter_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QButtonGroup* importTargets_ = nullptr;
  QLabel* hint_ = nullptr;
  QMenu* menu_ = nullptr;
  QTreeWidget* mergeList_ = nullptr;
};

}  // namespace sa::exams
