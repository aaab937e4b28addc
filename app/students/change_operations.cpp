/*
 * Registers command handlers by name on the main window's operation router. The leaving, class
 * change and resume handlers look up the pupil pages and check the selected pupil: in school for
 * the first two, a former pupil for resuming. openDialog then builds a ChangeDialog on the
 * matching page. The two graduation handlers first ask confirmGraduationAgain, then open either
 * the dialog's graduation page or the custom graduation window. Each window opens window-modal and
 * deletes itself on close, or is deleted at once when its prepare or load fails.
 */
#include "app/students/change_operations.h"

#include <optional>

#include "app/core/main_window.h"
#include "app/students/change_dialog.h"
#include "app/students/custom_graduation_window.h"
#include "app/students/record_operations.h"

namespace sa::students {

namespace {

// Copies the four fields the dialog and the move services use from the page's selection.
MovingPupil movingPupil(const SelectedPupil& p) { return MovingPupil{p.id, p.code, p.name, p.className}; }

// The pupil in school that leaving and class change work on: only pupils in
// school move this way, and one must be selected on a pupil page.
std::optional<SelectedPupil> pupilInSchool(StudentPages& pages, ui::Prompt& prompt, bool needCodes) {
  // Checked before the selection is read; the message names the view now shown.
  if (pages.currentView() != PupilView::InSchool) {
    prompt.message(QStringLiteral("  本操作只能对在校学生操作！您现在操作的是：") + pages.currentViewText() +
                   QStringLiteral("资料。  "));
    return std::nullopt;
  }
  // When needCodes is set, a false from requireCodes ends here without a further message from this
  // function.
  if (needCodes && !pages.requireCodes()) return std::nullopt;
  const std::optional<SelectedPupil> chosen = pages.selectedPupil();
  // The selection itself must come from the in-school view, not only the page.
  if (!chosen || chosen->view != PupilView::InSchool) {
    prompt.message(QStringLiteral("  请先选择需要调整班级的学生所在班级和姓名！  "));
    return std::nullopt;
  }
  return chosen;
}

void openDialog(core::MainWindow* window, core::AppState& state, ui::Prompt& prompt, ChangeDialog::Page page,
                const MovingPupil& pupil, FormerPupils from = FormerPupils::Leavers) {
  // Parented to the main window; WA_DeleteOnClose frees it once it is closed.
  auto* dialog = new ChangeDialog(state, prompt, page, window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (!dialog->prepare(pupil, from)) {
    // Never shown, so it is deleted directly; prepare has already given its message.
    delete dialog;
    return;
  }
  QObject::connect(dialog, &ChangeDialog::pupilMoved, window, [window] {
    // Passes the pupil detail page and both rosters, the pages a move can make out of date.
    window->reloadCurrentPage({kPupilDetailPage, kLeaversRosterPage, kInSchoolRosterPage});
  });
  // open() returns at once and makes the dialog modal to the main window only.
  dialog->open();
}

}  // namespace

void registerChangeOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  // Captured by the handlers, like state and prompt by reference, so all three must outlive the
  // router's handlers.
  core::MainWindow* w = &window;
  core::OperationRouter& r = window.operations();

  r.setHandler(QStringLiteral("学生转学退学"), [w, &state, &prompt] {
    StudentPages* pages = StudentPages::of(*w);
    if (!pages) return;
    if (const auto chosen = pupilInSchool(*pages, prompt, false))
      openDialog(w, state, prompt, ChangeDialog::Page::Leaving, movingPupil(*chosen));
  });

  r.setHandler(QStringLiteral("调整学生班级"), [w, &state, &prompt] {
    StudentPages* pages = StudentPages::of(*w);
    if (!pages) return;
    if (const auto chosen = pupilInSchool(*pages, prompt, true))
      openDialog(w, state, prompt, ChangeDialog::Page::ClassChange, movingPupil(*chosen));
  });

  // After a graduation every pupil page may show moved pupils or old names.
  auto reloadAfterGraduation = [w] { w->reloadCurrentPage(); };
  r.setHandler(QStringLiteral("通用班级毕业升级"), [w, &state, &prompt, reloadAfterGraduation] {
    // The graduation dialog is not built unless this question is answered yes.
    if (!confirmGraduationAgain(state, prompt, GraduationKind::Standard)) return;
    auto* dialog = new ChangeDialog(state, prompt, ChangeDialog::Page::Graduation, w);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The graduation page does not use a pupil, so an empty MovingPupil is passed.
    if (!dialog->prepare({})) {
      delete dialog;
      return;
    }
    // Connected to finished rather than pupilMoved, so the reload runs however the dialog closes.
    QObject::connect(dialog, &QDialog::finished, w, reloadAfterGraduation);
    dialog->open();
  });
  r.setHandler(QStringLiteral("自设班级毕业升级"), [w, &state, &prompt, reloadAfterGraduation] {
    if (!confirmGraduationAgain(state, prompt, GraduationKind::Custom)) return;
    auto* custom = new CustomGraduationWindow(state, prompt, w);
    custom->setAttribute(Qt::WA_DeleteOnClose);
    // As with the change dialog, a window that cannot load is deleted before it is shown.
    if (!custom->load()) {
      delete custom;
      return;
    }
    QObject::connect(custom, &QDialog::finished, w, reloadAfterGraduation);
    custom->open();
  });

  r.setHandler(QStringLiteral("离校学生复学"), [w, &state, &prompt] {
    StudentPages* pages = StudentPages::of(*w);
    if (!pages) return;
    // The pop-up opens on the row clicked, which the page has selected.
    const std::optional<SelectedPupil> chosen = pages->selectedPupil();
    // The reverse of pupilInSchool: only a graduate or a leaver can be resumed.
    if (!chosen || chosen->view == PupilView::InSchool) {
      prompt.message(QStringLiteral("请先选择需要复学的学生！"), QStringLiteral("提示"));
      return;
    }
    // The selected view decides which former-pupil table the resume reads from.
    openDialog(w, state, prompt, ChangeDialog::Page::Resuming, movingPupil(*chosen),
               chosen->view == PupilView::Graduates ? FormerPupils::Graduates : FormerPupils::Leavers);
  });
}

}  // namespace sa::students
