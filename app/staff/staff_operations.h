#pragma once
// Plugs the staff records into the main window: the staff
// detail page (page 5) and list page (page 6), the entry window ("添加教员档案",
// "修改教员档案"), deleting ("删除教员档案", pop-up "删除教员"), retirement and
// transfer through the change dialog's page "退休", and restoring (pop-up
// "恢复教员资料"). The main window's dispatcher runs the level test of each
// menu operation before its handler.
#include <QObject>
#include <QPointer>
#include <optional>

#include "app/core/app_state.h"
#include "app/staff/staff_pages.h"
#include "app/ui/prompt.h"

class QMenu;

namespace sa::core {
class MainWindow;
class PageVoice;
}

namespace sa::students {
class ChangeDialog;
}

namespace sa::staff {

class StaffEntryWindow;

class StaffPages : public QObject {
  Q_OBJECT
 public:
  StaffPages(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

  // The pages of a main window on which registerStaffOperations ran.
  static StaffPages* of(core::MainWindow& window);

  // The view of the staff page shown: "在职教员", "退休教员" or "调离教员";
  // "在职教员" while no staff page is shown.
  StaffTable currentView() const;
  QString currentViewText() const { return staffViewText(currentView()); }
  // The member selected on the staff page shown; none on other pages.
  std::optional<SelectedStaff> selectedMember() const;

  StaffDetailPage* detailPage() const { return detail_; }
  StaffListPage* listPage() const { return list_; }

  // --- Commands (after the dispatcher's level test) ---------------------------
  bool showDetail(StaffTable view, const QString& id = {});
  bool showList(StaffTable view);
  void addMember();
  void editMember();
  void deleteMember();            // "删除教员档案"
  void deleteLeftMember();        // "删除教员"
  void restoreMember();           // "恢复教员资料"
  void moveOut(StaffTable to);    // "教员退休操作", "教员调离操作"

 signals:
  void entryWindowOpened(sa::staff::StaffEntryWindow* window);
  void changeDialogOpened(sa::students::ChangeDialog* dialog);

 private:
  void removeFromPage(const QString& id);
  void showMenu(const QPoint& at);
  void reloadShownPage();

  core::MainWindow& window_;
  core::AppState& state_;
  ui::Prompt& prompt_;
  StaffDetailPage* detail_ = nullptr;
  StaffListPage* list_ = nullptr;
  core::PageVoice* voice_ = nullptr;
};

void registerStaffOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt);

}  // namespace sa::staff
