#pragma once
// The change dialog ("资料变更窗口"): one page for each move of a pupil or
// staff member. The command that opens it picks the page and hides the
// others; this file fills the pupil pages "离校" (leaving), "调班" (class
// change) and "恢复" (resuming), and shows the graduation page of
// graduation_page.h. The moves themselves are the services of
// pupil_move_service.h and graduation_service.h; the dialog only reads its
// controls and calls them.
#include <QDialog>
#include <functional>

#include "app/core/app_state.h"
#include "app/students/pupil_move_service.h"
#include "app/ui/prompt.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace sa::students {

class GraduationPage;

class ChangeDialog : public QDialog {
  Q_OBJECT
 public:
  // In the order of the tab control's pages.
  enum class Page { Leaving, ClassChange, Graduation, Retirement, Resuming };

  ChangeDialog(core::AppState& state, ui::Prompt& prompt, Page page, QWidget* parent = nullptr);

  // Fills the page for the pupil. `from` matters only when resuming. False,
  // after its message, when the page cannot be offered (no class to choose).
  bool prepare(const MovingPupil& pupil, FormerPupils from = FormerPupils::Leavers);

  Page page() const { return page_; }

  // The page "退休" belongs to the staff library, which this one does not
  // know: the opener places its controls on retirementPage() and says what
  // "确 定" does there (the callback closes the dialog itself). "确 定" is
  // enabled on that page once a callback is set.
  QWidget* retirementPage() const { return retirementPage_; }
  void setRetirementConfirm(std::function<void()> confirm);
  // Whether a move was committed while the dialog was open.
  bool moved() const { return moved_; }

 signals:
  // A move was committed; the lists showing pupils are out of date.
  void pupilMoved();

 private:
  QWidget* buildLeavingPage();
  QWidget* buildClassChangePage();
  QWidget* buildResumingPage();
  static QWidget* emptyPage(const char* name);
  void confirm();
  void finishMove(bool ok, bool closeOnFailure);

  core::AppState& state_;
  ui::Prompt& prompt_;
  Page page_;
  MovingPupil pupil_;
  FormerPupils from_ = FormerPupils::Leavers;
  bool moved_ = false;

  QTabWidget* tabs_ = nullptr;
  QLabel* leavingQuestion_ = nullptr;
  QDateEdit* leavingDate_ = nullptr;
  QComboBox* leavingReason_ = nullptr;
  QLabel* changeText_ = nullptr;
  QComboBox* targetClass_ = nullptr;
  QLabel* resumeText_ = nullptr;
  QComboBox* resumeClass_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QWidget* retirementPage_ = nullptr;
  GraduationPage* graduation_ = nullptr;
  std::function<void()> retirementConfirm_;
};

}  // namespace sa::students
