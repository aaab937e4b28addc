/*
 * Runs the exam-analysis page: a sheet chooser, a report-scope chooser, action buttons and one
 * tree list that each view redraws. open loads the sheet list from the management table. Each
 * action re-reads the chosen sheet, calls a free function for ranking, analysis, reports, search
 * or export, and puts the resulting rows into the list. view_ records what the list shows and
 * decides whether header clicks sort; lines_ keeps the last analysis lines for the chart window.
 * Callbacks set by the owner receive status text and requests to open other windows.
 */
#include "app/exams/report_page.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/exams/analysis_charts.h"
#include "app/exams/analysis_service.h"
#include "app/exams/score_search_window.h"
#include "app/exams/top_three_export.h"

namespace sa::exams {

namespace {
const QString& startHint() {
  static const QString s = QStringLiteral("  提示：首先选中待处理的登分表，然后看界面的相应的按钮操作。");
  return s;
}
// This is the first scope item; choosing it, or choosing nothing, reports on every candidate of
// the sheet.
const QString& everyCandidate() {
  static const QString s = QStringLiteral("全部");
  return s;
}
}  // namespace

ReportPage::ReportPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt) {
  caption_ = new QLabel(QStringLiteral("考试成绩分析"), this);
  caption_->setObjectName(QStringLiteral("报表标题标签"));
  caption_->setAlignment(Qt::AlignCenter);
  QFont big = caption_->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  caption_->setFont(big);
  sheetBox_ = new QComboBox(this);
  sheetBox_->setObjectName(QStringLiteral("报表登分表名称组合框"));
  sheetBox_->setMinimumContentsLength(16);
  scopeBox_ = new QComboBox(this);
  scopeBox_->setObjectName(QStringLiteral("报表范围组合框"));
  scopeBox_->setMinimumContentsLength(10);
  rankButton_ = new QPushButton(QStringLiteral("成绩排序"), this);
  rankButton_->setObjectName(QStringLiteral("成绩排序按钮"));
  // Every button made here is collected in buttons_ so that setBusy can turn them all off during
  // an analysis; the rank button is added after.
  auto button = [this](const char* text, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromUtf8(name));
    buttons_ << b;
    return b;
  };
  QPushButton* subjects = button("分析一", "分析一按钮");
  QPushButton* totals = button("分析二", "分析二按钮");
  chartButton_ = button("分析图表", "分析图表按钮");
  QPushButton* report = button("成绩报表", "成绩报表按钮");
  QPushButton* search = button("查 询", "查询按钮");
  QPushButton* averages = button("班级平均成绩", "班级平均成绩按钮");
  QPushButton* topThree = button("前三名导出", "前三名导出按钮");
  buttons_ << rankButton_;
  // Charts need analysis lines, and no view has any yet.
  chartButton_->setEnabled(false);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("报表统计超级列表框2"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAlternatingRowColors(true);
  list_->setHeaderLabels({QStringLiteral("结果")});
  // Header clicks reach headerClicked, which sorts only in the report view.
  list_->header()->setSectionsClickable(true);
  hint_ = new QLabel(startHint(), this);
  hint_->setObjectName(QStringLiteral("报表提示标签"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("登分表："), this));
  bar->addWidget(sheetBox_);
  bar->addWidget(rankButton_);
  bar->addWidget(subjects);
  bar->addWidget(totals);
  bar->addWidget(chartButton_);
  bar->addStretch(1);
  auto* bar2 = new QHBoxLayout;
  bar2->addWidget(new QLabel(QStringLiteral("报表范围："), this));
  bar2->addWidget(scopeBox_);
  bar2->addWidget(report);
  bar2->addWidget(search);
  bar2->addWidget(averages);
  bar2->addWidget(topThree);
  bar2->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption_);
  layout->addLayout(bar);
  layout->addLayout(bar2);
  layout->addWidget(list_, 1);
  layout->addWidget(hint_);

  connect(sheetBox_, &QComboBox::currentIndexChanged, this, &ReportPage::sheetChosen);
  connect(rankButton_, &QPushButton::clicked, this, [this] { rank(); });
  connect(subjects, &QPushButton::clicked, this, [this] { showSubjectAnalysis(); });
  connect(totals, &QPushButton::clicked, this, [this] { showTotalAnalysis(); });
  connect(chartButton_, &QPushButton::clicked, this, [this] { openCharts(); });
  connect(report, &QPushButton::clicked, this, [this] { showScoreReport(); });
  connect(search, &QPushButton::clicked, this, [this] { openSearch(); });
  connect(averages, &QPushButton::clicked, this, [this] {
    if (onClassAveragesRequested) onClassAveragesRequested();
  });
  connect(topThree, &QPushButton::clicked, this, [this] { exportTopThree(); });
  connect(list_->header(), &QHeaderView::sectionClicked, this, &ReportPage::headerClicked);
}

void ReportPage::status(const QString& text) {
  if (onStatus) onStatus(text);
}

// Clearing busy keeps the chart button off while lines_ is empty, so it comes back only after an
// analysis view.
void ReportPage::setBusy(bool busy) {
  state_.analysisRunning = busy;
  for (QPushButton* b : buttons_) b->setEnabled(!busy && (b != chartButton_ || !lines_.isEmpty()));
  sheetBox_->setEnabled(!busy);
}

// Reloads the bands and the sheet list and keeps the previously chosen table by its name; if that
// table is gone, findData gives -1 and nothing is chosen. Signals are blocked, so the caption and
// scope list are not rebuilt here. A failed read leaves an empty list.
void ReportPage::open() {
  bands_ = readBands(state_.configIniPath());
  const QString chosen = sheet() ? sheet()->table : QString();
  const auto sheets = readManageList(state_.db);
  sheets_ = sheets.value_or(QVector<SheetRow>{});
  const QSignalBlocker block(sheetBox_);
  sheetBox_->clear();
  for (const SheetRow& s : sheets_) sheetBox_->addItem(s.display, s.table);
  sheetBox_->setCurrentIndex(sheetBox_->findData(chosen));
}

// Null when nothing is chosen or the index is outside the cached list.
const SheetRow* ReportPage::sheet() const {
  const int i = sheetBox_->currentIndex();
  return i >= 0 && i < sheets_.size() ? &sheets_[i] : nullptr;
}

void ReportPage::chooseSheet(const QString& table) { sheetBox_->setCurrentIndex(sheetBox_->findData(table)); }

// An unknown class gives -1, which showScoreReport treats as every candidate, the same as index 0.
void ReportPage::chooseReportScope(const QString& className) {
  scopeBox_->setCurrentIndex(className.isEmpty() ? 0 : scopeBox_->findText(className));
}

// The scope list is rebuilt for the new sheet, starting with 全部. An empty table only triggers a
// warning and stays chosen.
void ReportPage::sheetChosen(int index) {
  if (index < 0 || index >= sheets_.size()) return;
  caption_->setText(sheets_[index].display + QStringLiteral("考试成绩分析"));
  scopeBox_->clear();
  scopeBox_->addItem(everyCandidate());
  if (const auto classes = reportClasses(state_.db, sheets_[index].table)) scopeBox_->addItems(*classes);
  db::Result rows = state_.db.query(QStringLiteral("select count(*) from %1;").arg(db::quoteName(sheets_[index].table)));
  if (rows && rows.value(0) == QLatin1String("0")) prompt_.message(QStringLiteral("这是一张空表"), QStringLiteral("提示"));
}

// If the fresh read fails, the cached row from the list is used instead. An empty table makes
// every action that goes through here refuse.
bool ReportPage::chosenSheet(SheetRow& out) {
  const SheetRow* chosen = sheet();
  if (!chosen) {
    prompt_.message(QStringLiteral("  请选择需要处理的登分表"), QStringLiteral("提示"));
    return false;
  }
  // Read afresh: another workstation may have changed its marks.
  out = readSheet(state_.db, chosen->table).value_or(*chosen);
  db::Result rows = state_.db.query(QStringLiteral("select count(*) from %1;").arg(db::quoteName(out.table)));
  if (rows && rows.value(0) == QLatin1String("0")) {
    prompt_.message(QStringLiteral("这是一张空表"), QStringLiteral("提示"));
    return false;
  }
  return true;
}

// Returns an empty outcome when no sheet is chosen. Unlike the actions that use chosenSheet, it
// does not refuse an empty table. Clearing lines_ keeps the chart button off until another
// analysis.
RankOutcome ReportPage::rank() {
  const SheetRow* chosen = sheet();
  if (!chosen) {
    prompt_.message(QStringLiteral("  请选择需要处理的登分表"), QStringLiteral("提示"));
    return {};
  }
  // Read afresh: a merge or another workstation may have changed its marks.
  const SheetRow current = readSheet(state_.db, chosen->table).value_or(*chosen);
  caption_->setText(current.display + QStringLiteral("成绩排序"));
  view_ = View::Ranking;
  lines_.clear();
  chartButton_->setEnabled(false);
  list_->clear();
  list_->setColumnCount(1);
  list_->setHeaderLabels({QStringLiteral("排序结果")});
  list_->header()->setStretchLastSection(true);
  list_->setColumnHidden(0, false);
  status(QStringLiteral("    当前状态：成绩排序"));
  const RankOutcome outcome = rankSheet(state_.db, prompt_, current);
  for (const QString& line : outcome.lines) list_->addTopLevelItem(new QTreeWidgetItem(QStringList{line}));
  hint_->setText(startHint());
  // The outcome may ask the owner to open another window; the request is passed on only when the
  // callback is set.
  if (outcome.open != RankOutcome::Open::None && onOpenRequested) onOpenRequested(outcome.open);
  return outcome;
}

// The buttons and the sheet box are off while preparing, and the events processed exclude user
// input, so clicks made during the steps are not handled then. Only Ready lets the caller
// continue; OpenFullMarks also hands the sheet to the owner.
bool ReportPage::analysisReady(const SheetRow& s) {
  setBusy(true);
  const AnalysisReady ready = prepareAnalysis(state_, prompt_, s, [this](const QString& text) {
    status(text);
    // Lets the status line and the page repaint between the steps.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  setBusy(false);
  if (ready == AnalysisReady::OpenFullMarks && onFullMarksRequested) onFullMarksRequested(s);
  return ready == AnalysisReady::Ready;
}

bool ReportPage::showSubjectAnalysis() { return showAnalysis(View::Subjects); }
bool ReportPage::showTotalAnalysis() { return showAnalysis(View::Totals); }

// Both analysis views share this path: check the sheet, prepare it, read the lines, then draw them
// with the view's own columns, with the code column hidden.
bool ReportPage::showAnalysis(View which) {
  SheetRow s;
  if (!chosenSheet(s) || !analysisReady(s)) return false;
  const bool subjects = which == View::Subjects;
  status(QStringLiteral("  正从创建列表框，请稍等......"));
  const auto lines = subjects ? subjectAnalysis(state_.db, s.table, state_.subjectCount) : totalAnalysis(state_.db, s.table);
  if (!lines) {
    status(QString());
    prompt_.message(QStringLiteral("读取分析报表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  status(QStringLiteral("  正在把从数据库数据写入列表框，请稍等......"));
  view_ = which;
  lines_ = *lines;
  caption_->setText(s.display + (subjects ? QStringLiteral("分析一") : QStringLiteral("分析二")));
  list_->clear();
  const QStringList columns = subjects ? subjectViewColumns() : totalViewColumns(bands_);
  list_->setColumnCount(int(columns.size()));
  list_->setHeaderLabels(columns);
  list_->header()->setStretchLastSection(false);
  list_->setColumnHidden(kCodeColumn, true);
  QList<QTreeWidgetItem*> items;
  items.reserve(lines_.size());
  for (const AnalysisLine& l : lines_) {
    auto* item = new QTreeWidgetItem(l.texts());
    // Heading rows are bold and shaded across every column. Other rows have their cells
    // right-aligned from column 5 on, except column 9.
    if (l.heading) {
      QFont bold = list_->font();
      bold.setBold(true);
      for (int c = 0; c < columns.size(); ++c) {
        item->setFont(c, bold);
        item->setBackground(c, QColor(0xdd, 0xe8, 0xf4));
      }
    } else {
      for (int c = 5; c < columns.size(); ++c)
        if (c != 9) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    items << item;
  }
  list_->addTopLevelItems(items);
  list_->header()->resizeSections(QHeaderView::ResizeToContents);
  chartButton_->setEnabled(!lines_.isEmpty());
  hint_->setText(startHint());
  status(subjects ? QStringLiteral("    当前状态：分析一") : QStringLiteral("    当前状态：分析二"));
  return true;
}

// Draws report_ with its titles, with columns from 3 on right-aligned. The report view, the search
// view and each sort all use this.
void ReportPage::fillReport(const QString& hint) {
  list_->clear();
  const QStringList titles = report_.titles();
  list_->setColumnCount(int(titles.size()));
  list_->setHeaderLabels(titles);
  list_->header()->setStretchLastSection(false);
  list_->setColumnHidden(0, false);
  QList<QTreeWidgetItem*> items;
  items.reserve(report_.rows.size());
  for (const QStringList& row : report_.rows) {
    auto* item = new QTreeWidgetItem(row);
    for (int c = 3; c < titles.size(); ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    items << item;
  }
  list_->addTopLevelItems(items);
  list_->header()->resizeSections(QHeaderView::ResizeToContents);
  hint_->setText(hint);
}

bool ReportPage::showScoreReport() {
  SheetRow s;
  if (!chosenSheet(s)) return false;
  status(QStringLiteral("当前状态：学生成绩报表分析"));
  // Index 0 (全部) and no selection both give an empty scope, meaning every candidate.
  const QString scope = scopeBox_->currentIndex() > 0 ? scopeBox_->currentText() : QString();
  status(QStringLiteral("  正在准备数据表头，请稍等......"));
  status(QStringLiteral("  数据载入中，请稍等......"));
  const auto report = readScoreReport(state_.db, s.table, scope);
  if (!report) {
    prompt_.message(reportReadFailure(s.display), QStringLiteral("错误6"), ui::Icon::Error);
    return false;
  }
  view_ = View::Report;
  report_ = *report;
  lines_.clear();
  chartButton_->setEnabled(false);
  // Resetting the sort column makes the first header click on a fresh report sort ascending.
  sortColumn_ = -1;
  caption_->setText(s.display + QStringLiteral("成绩分析"));
  fillReport(QStringLiteral("  提示：选中某一表项，点表头，可以给表格排序，排序后可以打印相应的报表。"));
  status(QStringLiteral("    当前状态：学生成绩报表分析"));
  return true;
}

// Clicks in the ranking and analysis views are ignored.
void ReportPage::headerClicked(int column) {
  if (view_ == View::Search) {
    hint_->setText(QStringLiteral("  提示：此时不可以给表格排序。"));
    return;
  }
  if (view_ == View::Report) sortByColumn(column);
}

void ReportPage::sortByColumn(int column) {
  if (view_ != View::Report || column < 0 || column >= report_.columns.size()) return;
  // A click on the sorted column flips the order, and a new column starts ascending. Clicking
  // column 4, then 4 again, then 5 sorts 4 ascending, then 4 descending, then 5 ascending.
  sortDescending_ = column == sortColumn_ ? !sortDescending_ : false;
  sortColumn_ = column;
  status(QStringLiteral("  正在计算中，请稍等......"));
  sortReportRows(report_.rows, column, sortDescending_);
  // The current hint is passed back so that sorting keeps it.
  fillReport(hint_->text());
  list_->header()->setSortIndicatorShown(true);
  list_->header()->setSortIndicator(column, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  status(QStringLiteral("    当前状态：学生成绩报表分析"));
}

void ReportPage::openSearch() {
  SheetRow s;
  if (!chosenSheet(s)) return;
  const auto setup = readSearchSetup(state_.db, prompt_, s.table);
  if (!setup) return;
  // The window is modal; only an accepted window runs the search, which reads the sheet again.
  ScoreSearchWindow window(*setup, prompt_, this);
  if (window.exec() == QDialog::Accepted) searchScores(window.request());
}

bool ReportPage::searchScores(const SearchRequest& request) {
  SheetRow s;
  if (!chosenSheet(s) || !checkSearch(prompt_, request)) return false;
  status(QStringLiteral("当前状态：学生成绩报表搜索"));
  const auto found = runSearch(state_.db, s.table, request);
  if (!found) {
    prompt_.message(reportReadFailure(s.display), QStringLiteral("错误6"), ui::Icon::Error);
    return false;
  }
  view_ = View::Search;
  report_ = *found;
  lines_.clear();
  chartButton_->setEnabled(false);
  // Search results cannot be sorted, so any indicator left by a report sort is hidden.
  list_->header()->setSortIndicatorShown(false);
  caption_->setText(s.display + QStringLiteral("成绩分析"));
  fillReport(QStringLiteral("  提示：此时不可以给表格排序。"));
  status(QStringLiteral("    当前状态：学生成绩报表搜索"));
  return true;
}

QString ReportPage::exportTopThree() {
  SheetRow s;
  if (!chosenSheet(s)) return {};
  // The name is qualified with the namespace so that the free export function is called, not this
  // member of the same name.
  return sa::exams::exportTopThree(state_.db, prompt_, s, state_.appDir);
}

QWidget* ReportPage::openCharts() {
  // Charts need analysis lines from one of the two analysis views and a chosen sheet; otherwise
  // this returns null.
  if ((view_ != View::Subjects && view_ != View::Totals) || lines_.isEmpty() || !sheet()) return nullptr;
  // Only one chart window is kept: the previous one is deleted before a new one takes the current
  // lines and caption.
  delete charts_;
  auto* window = new AnalysisChartWindow(lines_, caption_->text(), prompt_, this);
  window->setObjectName(QStringLiteral("分析图表窗口"));
  charts_ = window;
  window->show();
  return window;
}

}  // namespace sa::exams
