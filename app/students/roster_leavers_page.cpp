/*
 * Serves one page for two views of pupils who have left: graduates, picked by a graduation date
 * from a combo box, and leavers, listed whole. openGraduates or openLeavers chooses the view,
 * reshapes the search bar and loads the rows. After that, showDate, search and reload refill the
 * shared RosterModel through present, which also emits the heading and status texts and redraws
 * the footer. view_ decides which SQL, title and search scope are used, and searchShown_ decides
 * which footer wording updateFooter writes.
 */
#include "app/students/roster_leavers_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/students/roster_page.h"

namespace sa::students {

namespace {
const QString kLeaversHint = QStringLiteral("  提示： 双击选择项可查看详细资料，右击选择项可弹出操作菜单。");
}  // namespace

LeaversRosterPage::LeaversRosterPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("离校学生列表页"));
  build();
}

void LeaversRosterPage::build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  dateCaption_ = new QLabel(QStringLiteral("毕业时间："), this);
  dates_ = new QComboBox(this);
  dates_->setObjectName(QStringLiteral("毕业日期组合框"));
  dates_->setMinimumWidth(140);
  searchText_ = new QLineEdit(this);
  searchText_->setObjectName(QStringLiteral("搜索离校生编辑框"));
  searchText_->setPlaceholderText(QStringLiteral("搜索条件"));
  searchText_->setClearButtonEnabled(true);
  searchField_ = new QComboBox(this);
  searchField_->setObjectName(QStringLiteral("搜索离校生组合框"));
  for (const SearchField& f : leaverSearchFields()) searchField_->addItem(f.caption);
  search_ = new QPushButton(QStringLiteral("本届搜索"), this);
  search_->setObjectName(QStringLiteral("离校生搜索按钮"));
  allYears_ = new QPushButton(QStringLiteral("历届搜索"), this);
  allYears_->setObjectName(QStringLiteral("历届搜索按钮"));
  bar->addWidget(dateCaption_);
  bar->addWidget(dates_);
  bar->addStretch(1);
  bar->addWidget(new QLabel(QStringLiteral("搜索："), this));
  bar->addWidget(searchField_);
  bar->addWidget(searchText_);
  bar->addWidget(search_);
  bar->addWidget(allYears_);
  layout->addLayout(bar);

  model_ = new RosterModel(leaverRosterColumns(), this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("离校生列表"));
  table_->setModel(model_);
  setUpRosterTable(table_, {44, 96, 84, 44, 56, 130, 84, 104, 104, 120});
  layout->addWidget(table_, 1);
  footer_ = new QLabel(this);
  footer_->setObjectName(QStringLiteral("离校生统计标签"));
  footer_->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(footer_);

  // openGraduates sets filling_ while it clears and refills the dates, so the index changes caused
  // by that refill don't each load a roster; openGraduates then loads once itself.
  connect(dates_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) showDate(chosenDate());
  });
  // The same button searches this year's graduates in the graduates view and the leavers in the
  // leavers view; openGraduates and openLeavers retitle it to match.
  connect(search_, &QPushButton::clicked, this, [this] {
    search(view_ == PupilView::Graduates ? SearchScope::ThisYearGraduates : SearchScope::Leavers);
  });
  connect(allYears_, &QPushButton::clicked, this, [this] { search(SearchScope::AllGraduates); });
  connect(table_, &QTableView::doubleClicked, this, [this] {
    if (const auto p = selectedPupil()) emit pupilActivated(*p);
  });
  // A right-click outside any row shows no menu. On a row, it first selects that row so the menu's
  // commands act on the row clicked, and the point is mapped from viewport to global coordinates
  // for the menu.
  connect(table_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = table_->indexAt(at);
    if (!index.isValid()) return;
    table_->selectRow(index.row());
    emit menuRequested(table_->viewport()->mapToGlobal(at));
  });
}

// currentIndex is -1 when the combo box is empty, and that yields an empty date rather than
// leftover text.
QString LeaversRosterPage::chosenDate() const { return dates_->currentIndex() >= 0 ? dates_->currentText() : QString(); }

// setRoster resets the model, which drops the selection, so callers that want it back must
// reselect, as reload does. updateFooter runs last so the counts come from the new rows.
void LeaversRosterPage::present(RosterData roster, const QString& title, const QString& status) {
  model_->setRoster(std::move(roster));
  emit headingChanged(title);
  emit statusChanged(2, status);
  updateFooter();
}

// Search results get their own count line. For example, 5 found with 3 boys and 2 girls fills %1,
// %2 and %3 with 5, 3 and 2. Otherwise the wording comes from the current view's footer helper.
void LeaversRosterPage::updateFooter() {
  const RosterCounts counts = model_->counts();
  if (searchShown_)
    footer_->setText(QStringLiteral("搜索到%1个符合条件的学生资料 其中男生%2人 女生%3人")
                         .arg(counts.count())
                         .arg(counts.boys)
                         .arg(counts.girls));
  else
    footer_->setText(view_ == PupilView::Graduates ? graduatesRosterFooter(counts) : leaversRosterFooter(counts));
}

// Returns false after a message when the date table can't be read or holds no dates; the view and
// the widgets are then left as they were.
bool LeaversRosterPage::openGraduates(const QString& date) {
  const DateList list = readGraduationDates(state_.db);
  if (!list.ok) {
    prompt_.message(QStringLiteral("读取毕业时间表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  if (list.dates.isEmpty()) {
    prompt_.message(QStringLiteral("目前没有毕业生数据！"));
    return false;
  }
  view_ = PupilView::Graduates;
  dateCaption_->show();
  dates_->show();
  search_->setText(QStringLiteral("本届搜索"));
  allYears_->show();
  filling_ = true;
  dates_->clear();
  dates_->addItems(list.dates);
  // When no date is given, or the given date is not in the list, the first date (index 0) is
  // chosen.
  const int at = date.isEmpty() ? -1 : dates_->findText(date);
  dates_->setCurrentIndex(at >= 0 ? at : 0);
  filling_ = false;
  emit statusChanged(3, kLeaversHint);
  showDate(chosenDate());
  return true;
}

// A failed read keeps the previous rows on screen.
void LeaversRosterPage::showDate(const QString& date) {
  RosterData roster = loadRoster(state_.db, graduatesRosterSql(state_.db, date), leaverRosterColumns());
  if (!roster.ok) {
    prompt_.message(QStringLiteral("读取毕业表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return;
  }
  // The count is taken before the roster is moved into the model. An empty but readable result is
  // still shown, which clears the table, and only then comes the message that the year had no
  // graduates.
  const bool none = roster.count() == 0;
  searchShown_ = false;
  present(std::move(roster), graduatesRosterTitle(state_.schoolName, date), graduatesRosterStatus());
  if (none) prompt_.message(graduationYear(date) + QStringLiteral("没有毕业生数据！"));
}

// Unlike the graduates view, an empty leavers list refuses to open the page and returns false,
// rather than showing an empty table.
bool LeaversRosterPage::openLeavers() {
  RosterData roster = loadRoster(state_.db, leaversRosterSql(), leaverRosterColumns());
  if (!roster.ok) {
    prompt_.message(QStringLiteral("读取转退表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  if (roster.count() == 0) {
    prompt_.message(QStringLiteral("目前本校没有因转学、退学等原因离校的学生数据！"));
    return false;
  }
  view_ = PupilView::Leavers;
  // The leavers view has no date, so the date caption, the date combo box and the all-years button
  // are hidden and the search button is retitled.
  dateCaption_->hide();
  dates_->hide();
  search_->setText(QStringLiteral("开始搜索"));
  allYears_->hide();
  searchShown_ = false;
  emit statusChanged(3, kLeaversHint);
  present(std::move(roster), leaversRosterTitle(state_.schoolName), leaversRosterStatus());
  return true;
}

// The request always carries chosenDate, even in the leavers view where the date box is hidden.
// Only a Found outcome replaces the rows; any other outcome leaves the list as it was. In both
// cases focus returns to the search box with the cursor at its end, ready for another query.
void LeaversRosterPage::search(SearchScope scope) {
  SearchRequest request;
  request.scope = scope;
  request.column = searchColumnOf(searchField_->currentText());
  request.text = searchText_->text();
  request.date = chosenDate();
  SearchOutcome outcome = searchPupils(state_.db, prompt_, request);
  if (outcome.status == SearchOutcome::Status::Found) {
    searchShown_ = true;
    present(std::move(outcome.found), searchTitle(request, state_.schoolName), searchStatus());
  }
  searchText_->setFocus();
  searchText_->setCursorPosition(int(searchText_->text().size()));
}

// Reloads the current view's full list, dropping any search results, and selects the same pupil
// again by ID if he is still listed. A failed read keeps the old rows but still clears
// searchShown_ and rewrites the footer.
void LeaversRosterPage::reload() {
  const std::optional<SelectedPupil> chosen = selectedPupil();
  if (view_ == PupilView::Graduates) {
    RosterData roster = loadRoster(state_.db, graduatesRosterSql(state_.db, chosenDate()), leaverRosterColumns());
    if (roster.ok) present(std::move(roster), graduatesRosterTitle(state_.schoolName, chosenDate()), graduatesRosterStatus());
  } else {
    RosterData roster = loadRoster(state_.db, leaversRosterSql(), leaverRosterColumns());
    if (roster.ok) present(std::move(roster), leaversRosterTitle(state_.schoolName), leaversRosterStatus());
  }
  searchShown_ = false;
  updateFooter();
  if (chosen) selectPupil(chosen->id);
}

// Only the first selected row counts. The result pairs the page's current view with the row's ID,
// code, name, class and leaving date.
std::optional<SelectedPupil> LeaversRosterPage::selectedPupil() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  const std::optional<RosterRow> row = rows.isEmpty() ? std::nullopt : model_->rowAt(rows.first().row());
  if (!row) return std::nullopt;
  SelectedPupil p;
  p.view = view_;
  p.id = row->id;
  p.code = row->code;
  p.name = row->name;
  p.className = row->className;
  p.leavingDate = row->leavingDate;
  return p;
}

bool LeaversRosterPage::selectPupil(const QString& id) {
  const int row = model_->rowOfId(id);
  if (row < 0) return false;
  table_->selectRow(row);
  table_->scrollTo(model_->index(row, 0));
  return true;
}

// An ID that isn't listed changes nothing. Otherwise the footer recounts and the first remaining
// row is selected, so a row stays selected while any remain.
void LeaversRosterPage::removePupil(const QString& id) {
  if (!model_->removeId(id)) return;
  updateFooter();
  if (model_->rowCount() > 0) table_->selectRow(0);
}

}  // namespace sa::students
