/*
 * Wires the staff records into the main window. StaffPages owns the detail and list pages and
 * relays their heading and status signals through a PageVoice that speaks only for the page being
 * shown. It also answers the menu commands that registerStaffOperations routes to it by operation
 * name. Each command first reads which staff page is shown, its view (in service, retired or
 * transferred) and its selected member. It then hands the work to the entry window, the change
 * dialog or the move service, and finally removes the member from the shown page or reloads that
 * page. The list page also gets print and export output, and the class-and-teaching page gets an
 * opener for the in-service records.
 */
#include "app/staff/staff_operations.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/levels.h"
#include "app/core/list_output.h"
#include "app/core/main_window.h"
#include "app/core/page_voice.h"
#include "app/staff/staff_entry_window.h"
#include "app/staff/staff_move_service.h"
#include "app/students/change_dialog.h"
#include "app/students/class_teacher_page.h"
#include "app/students/setup_operations.h"
#include "app/ui/named.h"
#include "app/ui/page_host.h"
#include "app/ui/view_grid.h"

namespace sa::staff {

namespace {

// The object name that StaffPages::of searches for among the main window's direct children.
const QString kObjectName = QStringLiteral("教员页面");
// Shared by deleteMember and deleteLeftMember for both the "not on a staff page" case and the
// "nothing selected" case.
const QString kNoneSelected = QStringLiteral("  请选择要删除资料的教员姓名！  ");

// Builds the window's record navigator over the list table from four parts: the row count, the
// current row, a move that selects a row and scrolls to its first cell, and the table's model. The
// lambdas capture the raw table pointer.
core::MainWindow::RecordNavigator tableNavigator(QTableWidget* table) {
  return {[table] { return table->rowCount(); }, [table] { return table->currentRow(); },
          [table](int row) {
            table->selectRow(row);
            if (QTableWidgetItem* item = table->item(row, 0)) table->scrollToItem(item);
          },
          table->model()};
}

// The contents of the change dialog's page "退休" for retirement or transfer.
struct RetirementControls {
  QDateEdit* date = nullptr;
  QComboBox* reason = nullptr;
};

// Fills the dialog's retirement page for either move. `retire` picks the caption, the labels and
// the reason choices: two retirement reasons, or one transfer reason. The date starts at today.
// The combo box is editable, so whatever the user types is what currentText later yields. The page
// owns the returned widgets, which are read only when the confirm callback runs.
RetirementControls fillRetirementPage(students::ChangeDialog& dialog, bool retire, const QString& name) {
  QWidget* page = dialog.retirementPage();
  const QString caption = retire ? QStringLiteral("本校教员退休") : QStringLiteral("教员调离本校");
  dialog.setWindowTitle(caption);
  auto* heading = ui::named(new QLabel(caption, page), "退休标题标签");
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.4);
  heading->setFont(f);
  heading->setAlignment(Qt::AlignCenter);
  auto* question = ui::named(new QLabel(QStringLiteral("您确定姓名为") + name + QStringLiteral("的教员离开本校吗？"), page),
                             "退休提问标签");
  question->setWordWrap(true);
  RetirementControls c;
  c.date = ui::named(new QDateEdit(page), "退休日期框");
  c.date->setCalendarPopup(true);
  c.date->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
  c.date->setDate(QDate::currentDate());
  c.reason = ui::named(new QComboBox(page), "退休调离组合框");
  c.reason->setEditable(true);
  c.reason->setMinimumWidth(180);
  if (retire)
    c.reason->addItems({QStringLiteral("正常退休"), QStringLiteral("内退")});
  else
    c.reason->addItem(QStringLiteral("正常调动工作"));
  c.reason->setCurrentIndex(0);
  auto* form = new QFormLayout;
  auto* dateLabel = ui::named(new QLabel(retire ? QStringLiteral("教员退休日期：") : QStringLiteral("教员调离日期："), page),
                              "退休日期标签");
  auto* reasonLabel = ui::named(new QLabel(retire ? QStringLiteral("退休说明：") : QStringLiteral("调离原因："), page),
                                "退休说明标签");
  form->addRow(dateLabel, c.date);
  form->addRow(reasonLabel, c.reason);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(heading);
  layout->addWidget(question);
  layout->addLayout(form);
  layout->addStretch();
  return c;
}

}  // namespace

// Parenting to the window and setting the object name let of() find this instance among the
// window's direct children. Both pages are placed on the window's pages 5 and 6 through their page
// numbers.
StaffPages::StaffPages(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt)
    : QObject(&window), window_(window), state_(state), prompt_(prompt) {
  setObjectName(kObjectName);
  // One PageVoice serves both staff pages, keyed by page number.
  voice_ = new core::PageVoice(window_, {kStaffDetailPage, kStaffListPage}, this);
  detail_ = new StaffDetailPage(state_, prompt_, window_.page(kStaffDetailPage));
  list_ = new StaffListPage(state_, prompt_, window_.page(kStaffListPage));
  ui::placeOnPage(window_.page(kStaffDetailPage), detail_);
  ui::placeOnPage(window_.page(kStaffListPage), list_);

  // A page speaks to the heading and status bar only while shown or opening.
  connect(detail_, &StaffDetailPage::headingChanged, this,
          [this](const QString& t) { voice_->heading(kStaffDetailPage, t); });
  connect(detail_, &StaffDetailPage::statusChanged, this,
          [this](int part, const QString& t) { voice_->status(kStaffDetailPage, part, t); });
  connect(list_, &StaffListPage::statusChanged, this,
          [this](int part, const QString& t) { voice_->status(kStaffListPage, part, t); });
  connect(detail_, &StaffDetailPage::menuRequested, this, &StaffPages::showMenu);
  connect(list_, &StaffListPage::menuRequested, this, &StaffPages::showMenu);
  // A double-click on a list row opens the detail page in the list's own view, with that member
  // selected.
  connect(list_, &StaffListPage::memberActivated, this, [this](const QString& id) { showDetail(list_->view(), id); });
  // Each reloader does nothing unless its page is the one shown. A hidden page is refilled when it
  // is next opened through showDetail or showList.
  window_.setPageReloader(kStaffDetailPage, [this] {
    if (window_.currentPage() == kStaffDetailPage) detail_->reload();
  });
  window_.setPageReloader(kStaffListPage, [this] {
    if (window_.currentPage() == kStaffListPage) list_->reload();
  });
}

// Returns null when registerStaffOperations never ran on this window.
StaffPages* StaffPages::of(core::MainWindow& window) {
  return window.findChild<StaffPages*>(kObjectName, Qt::FindDirectChildrenOnly);
}

StaffTable StaffPages::currentView() const {
  switch (window_.currentPage()) {
    case kStaffDetailPage: return detail_->view();
    case kStaffListPage: return list_->view();
    default: return StaffTable::InService;
  }
}

std::optional<SelectedStaff> StaffPages::selectedMember() const {
  switch (window_.currentPage()) {
    case kStaffDetailPage: return detail_->selected();
    case kStaffListPage: return list_->selected();
    default: return std::nullopt;
  }
}

// The detail page opens through voice_->open, with the page's own open as the callback. A false
// result returns false before the navigator is touched. The detail page has no row navigator, so
// the window's navigator is cleared on success.
bool StaffPages::showDetail(StaffTable view, const QString& id) {
  if (!voice_->open(kStaffDetailPage, [&] { return detail_->open(view, id); })) return false;
  window_.setRecordNavigator({});
  return true;
}

// On success the window's navigator steps through the rows of the list table.
bool StaffPages::showList(StaffTable view) {
  if (!voice_->open(kStaffListPage, [&] { return list_->open(view); })) return false;
  window_.setRecordNavigator(tableNavigator(list_->table()));
  return true;
}

// Reloads only a staff page that is currently shown. Any other page is left alone.
void StaffPages::reloadShownPage() {
  if (window_.currentPage() == kStaffDetailPage) detail_->reload();
  else if (window_.currentPage() == kStaffListPage) list_->reload();
}

// Removes the member from whichever staff page is shown. On any other page nothing happens.
void StaffPages::removeFromPage(const QString& id) {
  if (window_.currentPage() == kStaffDetailPage) detail_->removeMember(id);
  else if (window_.currentPage() == kStaffListPage) list_->removeMember(id);
}

// The entry window deletes itself on close. When prepare fails, it is deleted here before it is
// ever shown. After it finishes, the shown page is reloaded only if something was saved and the
// shown view is in service. Pages showing retired or transferred staff are left as they are.
void StaffPages::addMember() {
  auto* w = new StaffEntryWindow(state_, prompt_, StaffEntryWindow::Mode::Add, &window_, window_.statusText(1));
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (!w->prepare()) {
    delete w;
    return;
  }
  connect(w, &QDialog::finished, this, [this, w] {
    if (w->savedAnything() && currentView() == StaffTable::InService) reloadShownPage();
  });
  // Listeners receive the window before it opens.
  emit entryWindowOpened(w);
  w->open();
}

void StaffPages::editMember() {
  // The member shown on the staff pages, when it is one in service.
  QString startId;
  // When a left-staff view is shown or nothing is selected, startId stays empty and prepare gets
  // an empty id.
  if (currentView() == StaffTable::InService)
    if (const std::optional<SelectedStaff> chosen = selectedMember()) startId = chosen->id;
  auto* w = new StaffEntryWindow(state_, prompt_, StaffEntryWindow::Mode::Edit, &window_, window_.statusText(1));
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (!w->prepare(startId)) {
    delete w;
    return;
  }
  connect(w, &QDialog::finished, this, [this, w] {
    if (w->savedAnything() && currentView() == StaffTable::InService) reloadShownPage();
  });
  emit entryWindowOpened(w);
  w->open();
}

// Three guards run in order. First, a staff page must be shown; otherwise the in-service detail
// page is opened so a member can be chosen. Second, its view must be in service. Third, a member
// must be selected. Only then is the change dialog built and opened.
void StaffPages::moveOut(StaffTable to) {
  const bool retire = to == StaffTable::Retired;
  const QString chooseFirst = retire ? QStringLiteral("  请先选择要退休的教员姓名！  ")
                                     : QStringLiteral("  请先选择要调离本校的教员姓名！  ");
  const int page = window_.currentPage();
  if (page != kStaffDetailPage && page != kStaffListPage) {
    prompt_.message(chooseFirst);
    showDetail(StaffTable::InService);
    return;
  }
  if (currentView() != StaffTable::InService) {
    prompt_.message(QStringLiteral("  本操作只能对在职教员操作！您现在操作的是：") + currentViewText() +
                    QStringLiteral("资料。  "));
    return;
  }
  const std::optional<SelectedStaff> chosen = selectedMember();
  if (!chosen) {
    prompt_.message(chooseFirst);
    return;
  }
  // On the detail page, the name of the record actually shown is preferred over the list entry's
  // text. The entry's name is the fallback when no record is shown.
  const QString name = page == kStaffDetailPage && !detail_->shownName().isEmpty() ? detail_->shownName() : chosen->name;
  auto* dialog = new students::ChangeDialog(state_, prompt_, students::ChangeDialog::Page::Retirement, &window_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const RetirementControls controls = fillRetirementPage(*dialog, retire, name);
  const QString id = chosen->id;
  // The callback captures the control pointers, the target table and the staff number. It reads
  // the date and reason only when the retirement page is confirmed. The member leaves the shown
  // page only after the move service reports success, because that service shows its own success
  // or failure text.
  dialog->setRetirementConfirm([this, dialog, controls, to, id] {
    const bool ok = moveOutOfService(state_, prompt_, to, id, controls.date->date(), controls.reason->currentText());
    if (ok) removeFromPage(id);
    // The dialog closes after its message in both outcomes.
    if (ok) dialog->accept();
    else dialog->reject();
  });
  // Listeners receive the dialog before it opens.
  emit changeDialogOpened(dialog);
  dialog->open();
}

// The selection is checked before the view. On the in-service view, a selected member makes this
// return without any message. restoreToService shows its own outcome. On success the member also
// leaves the shown page.
void StaffPages::restoreMember() {
  const std::optional<SelectedStaff> chosen = selectedMember();
  if (!chosen) {
    prompt_.message(QStringLiteral("  请选择要恢复资料的教员姓名！  "), QStringLiteral("提示"));
    return;
  }
  // Only left staff come back; the in-service view has nothing to restore.
  if (currentView() == StaffTable::InService) return;
  if (!prompt_.askOkCancel(QStringLiteral("  您确定要将当前教员的档案资料恢复到在职教员数据中吗？  "),
                           QStringLiteral("询问"), ui::Icon::Question))
    return;
  if (restoreToService(state_, prompt_, currentView(), chosen->id)) removeFromPage(chosen->id);
}

// Uses the same page guard as moveOut. A Refused result needs no message here, because deleteStaff
// has already shown the permission notice. Only Failed is reported.
void StaffPages::deleteMember() {
  const int page = window_.currentPage();
  if (page != kStaffDetailPage && page != kStaffListPage) {
    prompt_.message(kNoneSelected, QStringLiteral("提示"));
    showDetail(StaffTable::InService);
    return;
  }
  const std::optional<SelectedStaff> chosen = selectedMember();
  if (!chosen) {
    prompt_.message(kNoneSelected, QStringLiteral("提示"));
    return;
  }
  if (!prompt_.askOkCancel(QStringLiteral("  您确认要删除当前教员") + chosen->name + QStringLiteral("的资料吗？  "),
                           QStringLiteral("询问"), ui::Icon::Exclamation))
    return;
  // From the detail page an in-service member's account goes too; from the
  // list page the account synchronisation removes it later.
  const bool withAccount = page == kStaffDetailPage && currentView() == StaffTable::InService;
  // The staff number addresses the row, and the name is passed for the account deletion when
  // withAccount is set.
  const StaffDeleteResult result = deleteStaff(state_, prompt_, currentView(), chosen->id, chosen->name, withAccount);
  if (result == StaffDeleteResult::Deleted) removeFromPage(chosen->id);
  else if (result == StaffDeleteResult::Failed)
    prompt_.message(QStringLiteral("操作失败"), QStringLiteral("提示"), ui::Icon::Exclamation);
}

// Handles the pop-up item for left staff. No page guard is needed, because selectedMember yields
// nothing when no staff page is shown. The in-service view returns without a message, and the
// account is never deleted from here. Every result other than Deleted ends in the failure message.
void StaffPages::deleteLeftMember() {
  const std::optional<SelectedStaff> chosen = selectedMember();
  if (!chosen) {
    prompt_.message(kNoneSelected, QStringLiteral("提示"));
    return;
  }
  if (currentView() == StaffTable::InService) return;
  if (!prompt_.askOkCancel(QStringLiteral("  您确认要删除当前教员的资料吗？  "), QStringLiteral("询问"),
                           ui::Icon::Exclamation))
    return;
  if (deleteStaff(state_, prompt_, currentView(), chosen->id, chosen->name, false) == StaffDeleteResult::Deleted)
    removeFromPage(chosen->id);
  else
    prompt_.message(QStringLiteral("操作失败"), QStringLiteral("提示"), ui::Icon::Exclamation);
}

void StaffPages::showMenu(const QPoint& at) {
  // History mode is not built yet; outside it the menus pop up.
  QMenu* menu = currentView() == StaffTable::InService ? window_.menu(QStringLiteral("&T.教员管理"))
                                               : window_.menu(QStringLiteral("教离"));
  // The menu is looked up by its title and may be missing. In that case nothing pops up.
  if (menu) menu->popup(at);
}

// The StaffPages created here is a child of the window, so the raw pointer captured by the
// handlers lives as long as the window. Each operation name maps to one command, and the retire
// and transfer names share moveOut with different target tables.
void registerStaffOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  auto* pages = new StaffPages(window, state, prompt);
  core::OperationRouter& r = window.operations();
  r.setHandler(QStringLiteral("查看教员档案"), [pages] { pages->showDetail(StaffTable::InService); });
  r.setHandler(QStringLiteral("退休教员档案"), [pages] { pages->showDetail(StaffTable::Retired); });
  r.setHandler(QStringLiteral("调离教员档案"), [pages] { pages->showDetail(StaffTable::Transferred); });
  r.setHandler(QStringLiteral("在职教员列表"), [pages] { pages->showList(StaffTable::InService); });
  r.setHandler(QStringLiteral("退休教员列表"), [pages] { pages->showList(StaffTable::Retired); });
  r.setHandler(QStringLiteral("调离教员列表"), [pages] { pages->showList(StaffTable::Transferred); });
  r.setHandler(QStringLiteral("添加教员档案"), [pages] { pages->addMember(); });
  r.setHandler(QStringLiteral("修改教员档案"), [pages] { pages->editMember(); });
  r.setHandler(QStringLiteral("删除教员档案"), [pages] { pages->deleteMember(); });
  r.setHandler(QStringLiteral("教员退休操作"), [pages] { pages->moveOut(StaffTable::Retired); });
  r.setHandler(QStringLiteral("教员调离操作"), [pages] { pages->moveOut(StaffTable::Transferred); });
  r.setHandler(QStringLiteral("删除教员"), [pages] { pages->deleteLeftMember(); });
  r.setHandler(QStringLiteral("恢复教员资料"), [pages] { pages->restoreMember(); });
  // The staff list prints and exports as shown, under its title and with its counts line.
  StaffListPage* list = pages->listPage();
  core::setListPageOutput(window, kStaffListPage, state, prompt,
                          [list] { return ui::textGridOfView(*list->table(), list->titleText(), list->countText()); });

  // A click on the class-and-teaching page's headings opens the in-service
  // staff records, with the same level test as the menu item.
  core::MainWindow* w = &window;
  // Returns true once the class-and-teaching page exists and has taken the opener. If that page is
  // not yet registered, one more attempt runs on the next event-loop turn, with pages as the
  // context object. If the second attempt also fails, that page gets no opener.
  auto plugStaffOpener = [w] {
    if (students::ClassTeacherPage* page = students::classTeacherPage(*w)) {
      page->setStaffOpener([w] { w->runOperation(QStringLiteral("查看教员档案")); });
      return true;
    }
    return false;
  };
  if (!plugStaffOpener()) QTimer::singleShot(0, pages, plugStaffOpener);
}

}  // namespace sa::staff
