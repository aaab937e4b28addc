/*
 * Registers three named handlers on the window's operation router. Each handler captures the
 * window, state and prompt by reference, so these must outlive the handlers. The sync handlers
 * reload the page only when the sync reports true. The photo window is non-modal and deletes
 * itself on close.
 */
#include "app/students/lifecycle_operations.h"

#include "app/core/main_window.h"
#include "app/students/photo_import_window.h"
#include "app/students/table_sync_service.h"

namespace sa::students {

void registerLifecycleOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  core::OperationRouter& r = window.operations();
  // Class names and numbers shown on the pupil pages may have changed.
  r.setHandler(QStringLiteral("根据班级名称"), [&window, &state, &prompt] {
    if (syncClassesByName(state.db, prompt)) window.reloadCurrentPage();
  });
  r.setHandler(QStringLiteral("根据班级级段号"), [&window, &state, &prompt] {
    if (syncClassesByNumbers(state.db, prompt)) window.reloadCurrentPage();
  });
  r.setHandler(QStringLiteral("批量导入照片"), [&window, &state, &prompt] {
    auto* w = new PhotoImportWindow(state, prompt, &window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The window is the context, so the connection ends if the window goes first.
    QObject::connect(w, &QDialog::finished, &window, [&window, w] {
      if (w->anythingStored()) window.reloadCurrentPage();
    });
    w->open();
  });
}

}  // namespace sa::students
