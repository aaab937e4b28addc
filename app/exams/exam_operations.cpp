/*
 * Plugs the examination features into the main window. registerExamOperations builds the
 * arrangement, report and class-average pages once inside their host pages and attaches a handler
 * to each operation caption. Modal windows (score sheets, prelude, rooms) are created on the stack
 * per call; the score-entry window lives on the heap and deletes itself on close. Callbacks link
 * the report and average pages to each other, to the score-grid page and to the status bar, and
 * both list pages get print and export through setListPageOutput. The handlers capture state and
 * prompt by reference, so both must outlive the window.
 */
#include "app/exams/exam_operations.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/core/list_output.h"
#include "app/core/main_window.h"
#include "app/exams/analysis_operations.h"
#include "app/exams/arrangement_page.h"
#include "app/exams/class_average_page.h"
#include "app/exams/prelude_window.h"
#include "app/exams/report_page.h"
#include "app/exams/room_window.h"
#include "app/students/personal_code_service.h"
#include "app/students/setup_operations.h"
#include "app/exams/score_entry_window.h"
#include "app/exams/score_grid_operations.h"
#include "app/exams/score_grid_page.h"
#include "app/exams/score_sheet_service.h"
#include "app/exams/score_sheet_window.h"
#include "app/ui/page_host.h"
#include "app/ui/view_grid.h"

namespace sa::exams {

namespace {
// Main-window page indices for the class averages, the arrangement and the report.
constexpr int kAveragePage = 8;
constexpr int kArrangementPage = 11;
constexpr int kReportPage = 12;
}  // namespace

void registerExamOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;
  // Modal: it runs until closed, and then the score page is reloaded only when sheets changed.
  auto open = [w, &state, &prompt](ScoreSheetWindow::Tab tab) {
    ScoreSheetWindow sheets(state, prompt, tab, w);
    sheets.exec();
    if (sheets.sheetsChanged()) w->reloadCurrentPage({students::kScorePage});
  };
  window.operations().setHandler(QStringLiteral("生成登分表"), [open] { open(ScoreSheetWindow::CreateTab); });
  window.operations().setHandler(QStringLiteral("登分表管理"), [open] { open(ScoreSheetWindow::ManageTab); });
  QWidget* host = window.page(kArrangementPage);
  // Created once here, parented to its host page and reused by every later "试场安排".
  auto* arrangement = new ArrangementPage(state, prompt, host);
  ui::placeOnPage(host, arrangement, 4);
  window.operations().setHandler(QStringLiteral("试场安排"), [w, arrangement, &state, &prompt] {
    // Candidates are found by their codes: pupils without one are numbered first.
    switch (students::checkAllPupilsHaveCodes(state.db, prompt)) {
      // Missing codes run the code operation instead, and the page opens on a later run; a failed
      // read does nothing.
      case students::CodeCheck::Missing: w->runOperation(QStringLiteral("设置个人识别码")); return;
      case students::CodeCheck::ReadFailed: return;
      case students::CodeCheck::AllSet: break;
    }
    w->showPage(kArrangementPage);
    arrangement->open();
  });
  window.operations().setHandler(QStringLiteral("远程登分系统"), [w, &state, &prompt] {
    // The entry window stands in for the main window until it closes.
    auto* entry = new ScoreEntryWindow(state, prompt);
    // Deleted on close; the connection uses w as context, so it is dropped if the main window goes
    // first.
    entry->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(entry, &ScoreEntryWindow::closed, w, [w] { w->show(); });
    entry->show();
    // The entry window is shown before the main window hides, and only then opened.
    w->hide();
    entry->open();
  });
  window.operations().setHandler(QStringLiteral("删除本地表"), [&state, &prompt] { deleteLocalCopies(prompt, state.appDir); });
  QWidget* reportHost = window.page(kReportPage);
  auto* report = new ReportPage(state, prompt, reportHost);
  auto* reportLayout = new QVBoxLayout(reportHost);
  reportLayout->setContentsMargins(4, 4, 4, 4);
  reportLayout->addWidget(report);
  // Status texts go to the main window's status field 2.
  report->onStatus = [w](const QString& text) { w->setStatusText(2, text); };
  report->onOpenRequested = [w, &state, &prompt](RankOutcome::Open which) {
    PreludeWindow prelude(state, prompt, which == RankOutcome::Open::Conversion ? PreludeWindow::ConversionTab : PreludeWindow::BasisTab, w);
    prelude.exec();
  };
  // The sheet is passed by address and is only valid during the call.
  report->onFullMarksRequested = [w, &state, &prompt](const SheetRow& sheet) { openFullMarkWindow(state, prompt, w, &sheet); };

  QWidget* averageHost = window.page(kAveragePage);
  auto* averages = new ClassAveragePage(state, prompt, averageHost);
  auto* averageLayout = new QVBoxLayout(averageHost);
  averageLayout->setContentsMargins(4, 4, 4, 4);
  averageLayout->addWidget(averages);
  averages->onStatus = [w](const QString& text) { w->setStatusText(2, text); };
  averages->onClassChosen = [w](const QString& className, Term term) {
    // The class's detailed scores of that term: the score grid on the class.
    ScoreGridPage* grid = scoreGridPage(*w);
    // Without a score-grid page the double-click does nothing.
    if (!grid) return;
    w->showPage(students::kScorePage);
    grid->open(ScoreGridPage::Mode::View, term);
    if (auto* classes = grid->findChild<QComboBox*>(QStringLiteral("成绩表班级组合框"))) {
      // The combo box is looked up by object name; a class it does not list leaves the current
      // selection.
      const int i = classes->findText(className);
      if (i >= 0) classes->setCurrentIndex(i);
    }
  };
  report->onClassAveragesRequested = [w, averages] {
    w->showPage(kAveragePage);
    // Reopens on the term the page already shows.
    averages->open(averages->term());
  };
  // The lists of both pages print and export as shown, under their captions.
  auto listGrid = [](QWidget* page, const char* list, const char* caption) {
    return [page, list, caption] {
      auto* view = page->findChild<QTreeWidget*>(QString::fromUtf8(list));
      auto* title = page->findChild<QLabel*>(QString::fromUtf8(caption));
      return view ? ui::textGridOfView(*view, title ? title->text() : QString()) : ui::TextGrid{};
    };
  };
  core::setListPageOutput(window, kReportPage, state, prompt, listGrid(report, "报表统计超级列表框2", "报表标题标签"));
  core::setListPageOutput(window, kAveragePage, state, prompt, listGrid(averages, "平均成绩列表框", "平均成绩标题标签"));
  window.operations().setHandler(QStringLiteral("分析报表统计"), [w, report] {
    w->showPage(kReportPage);
    report->open();
  });
  window.operations().setHandler(QStringLiteral("考试场地管理"), [w, &state, &prompt] {
    RoomWindow rooms(state, prompt, w);
    rooms.exec();
  });
}

}  // namespace sa::exams
