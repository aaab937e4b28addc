/*
 * Creates the class-teacher page inside the main window and registers four menu handlers that open
 * setup, the class sheet, subject count and the timetable. The handlers capture state and prompt
 * by reference, so both must outlive the window's operations; each dialog is a local that is
 * destroyed when its handler returns.
 */
#include "app/students/setup_operations.h"


#include "app/core/main_window.h"
#include "app/students/class_teacher_page.h"
#include "app/students/record_operations.h"
#include "app/students/school_setup_window.h"
#include "app/students/subject_count_window.h"
#include "app/students/timetable_window.h"
#include "app/ui/page_host.h"

namespace sa::students {
ClassTeacherPage* classTeacherPage(core::MainWindow& window) {
  return ui::pageContent<ClassTeacherPage>(window.page(kClassTeacherPage));
}

void registerSetupOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::MainWindow* w = &window;

  QWidget* host = window.page(kClassTeacherPage);
  auto* page = new ClassTeacherPage(state, prompt, w, host);
  ui::placeOnPage(host, page, 4);
  window.setPageReloader(kClassTeacherPage, [page] { page->reload(); });
  // A click on a class opens its in-school roster, where the pupil pages exist.
  page->setRosterOpener([w](const QString& className) {
    if (StudentPages* pupils = StudentPages::of(*w)) pupils->showClassRoster(className);
  });

  // The current page is reloaded only when the setup window reports class changes.
  window.operations().setHandler(QStringLiteral("校务设置"), [w, &state, &prompt] {
    SchoolSetupWindow setup(state, prompt, w);
    setup.exec();
    if (setup.classesChanged()) w->reloadCurrentPage();
  });

  window.operations().setHandler(QStringLiteral("班级情况表"), [w, page] {
    w->showPage(kClassTeacherPage);
    page->open();
  });

  window.operations().setHandler(QStringLiteral("设置科目数量"), [w, &state, &prompt] {
    SubjectCountWindow count(state, prompt, w);
    // Only an accepted subject count triggers the reload, which names the pupil detail and score
    // pages.
    if (count.exec() == QDialog::Accepted) w->reloadCurrentPage({kPupilDetailPage, kScorePage});
  });

  window.operations().setHandler(QStringLiteral("查看课程表"), [w, &state, &prompt] {
    TimetableWindow timetable(state, prompt, w);
    if (timetable.load()) timetable.exec();
  });
}

}  // namespace sa::students

