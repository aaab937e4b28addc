#pragma once
// The report page of the main window (page 12, "考试成绩分析"): a score
// sheet is chosen in `报表登分表名称组合框` and worked on with the page's
// buttons; results go to the list `报表统计超级列表框2`: the ranking's result
// lines ("成绩排序"), the subject and total analyses ("分析一", "分析二") with
// their charts, the student score report (sortable by any column), the
// search, and the export of every class's three best. The class averages of
// the term scores are a page of their own, asked for through a hook.
#include <QVector>
#include <QWidget>
#include <functional>

#include "app/core/app_state.h"
#include "app/exams/analysis_views_service.h"
#include "app/exams/ranking_service.h"
#include "app/exams/score_report_service.h"
#include "app/exams/score_search_service.h"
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

  // Fills the sheet chooser and reads the band sizes; called each time the
  // page is shown.
  void open();
  // The sheet chosen, or nullptr.
  const SheetRow* sheet() const;
  void chooseSheet(const QString& table);
  // "成绩排序" on the chosen sheet.
  RankOutcome rank();

  // What the list shows.
  enum class View { None, Ranking, Subjects, Totals, Report, Search };
  View view() const { return view_; }
  // "分析一" and "分析二": true when the analysis was shown.
  bool showSubjectAnalysis();
  bool showTotalAnalysis();
  // The student score report of the class chosen in `报表范围组合框` (every
  // candidate for "全部").
  bool showScoreReport();
  void chooseReportScope(const QString& className);
  // Sorts the report by a column (a second time on the same column reverses).
  void sortByColumn(int column);
  // "查 询": the search window, then searchScores() with what it returns.
  void openSearch();
  bool searchScores(const SearchRequest& request);
  // The top-three export; the path written or "".
  QString exportTopThree();
  // The charts of the analysis shown (nullptr when none is shown); the
  // window is owned by the page and shown modeless.
  QWidget* openCharts();

  const QVector<AnalysisLine>& analysisLines() const { return lines_; }
  const ScoreReport& report() const { return report_; }
  const Bands& bands() const { return bands_; }

  // Where the page's state texts go (the main window's status field 2).
  std::function<void(const QString&)> onStatus;
  // The window the user asked for on the way (the conversion or basis tab).
  std::function<void(RankOutcome::Open)> onOpenRequested;
  // The user wants to set the sheet's full marks first (the full-mark window).
  std::function<void(const SheetRow&)> onFullMarksRequested;
  // "班级平均成绩": the class averages of the term scores (page 8).
  std::function<void()> onClassAveragesRequested;

 private:
  void sheetChosen(int index);
  void status(const QString& text);
  // The chosen sheet, read afresh, after the common checks; false (with the
  // message shown) when there is none or it is empty.
  bool chosenSheet(SheetRow& out);
  bool analysisReady(const SheetRow& s);
  bool showAnalysis(View which);
  void fillReport(const QString& hint);
  void headerClicked(int column);
  void setBusy(bool busy);

  core::AppState& state_;
  ui::Prompt& prompt_;
  QVector<SheetRow> sheets_;
  Bands bands_{};
  View view_ = View::None;
  QVector<AnalysisLine> lines_;
  ScoreReport report_;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
  QLabel* caption_;
  QComboBox* sheetBox_;
  QComboBox* scopeBox_;
  QPushButton* rankButton_;
  QVector<QPushButton*> buttons_;
  QPushButton* chartButton_;
  QTreeWidget* list_;
  QLabel* hint_;
  QWidget* charts_ = nullptr;
};

}  // namespace sa::exams
