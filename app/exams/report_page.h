#pragma once
// The report page of the main window (page 12, "考试成绩分析"): a score
// sheet is chosen in `报表登分表名称组合框` and worked on with the page's
// buttons; results go to the list `报表统计超级列表框2`. Ranking ("成绩排序")
// writes its result lines there.
#include <QWidget>
#include <functional>

#include "app/core/app_state.h"
#include "app/exams/ranking_service.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace sa::exams {

class ReportPage : public QWidget {
  Q_OBJECT
 public:
  ReportPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Fills the sheet chooser; called each time the page is shown.
  void open();
  // The sheet chosen, or nullptr.
  const SheetRow* sheet() const;
  void chooseSheet(const QString& table);
  // "成绩排序" on the chosen sheet.
  RankOutcome rank();

  // Where the page's state texts go (the main window's status field 2).
  std::function<void(const QString&)> onStatus;
  // The window the user asked for on the way (the conversion or basis tab).
  std::function<void(RankOutcome::Open)> onOpenRequested;

 private:
  void sheetChosen(int index);
  void status(const QString& text);

  core::AppState& state_;
  ui::Prompt& prompt_;
  QVector<SheetRow> sheets_;
  QLabel* caption_;
  QComboBox* sheetBox_;
  QPushButton* rankButton_;
  QTreeWidget* list_;
  QLabel* hint_;
};

}  // namespace sa::exams
