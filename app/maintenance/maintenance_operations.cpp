/*
 * Connects four menu names to handlers on the main window's operation dispatcher. Each handler
 * keeps the window pointer and references to state and prompt, so those objects must outlive the
 * registered handlers.
 */
#include "app/maintenance/maintenance_operations.h"

#include "app/core/main_window.h"
#include "app/maintenance/database_viewer_window.h"
#include "app/maintenance/day_backup_service.h"
#include "app/maintenance/history_window.h"
#include "app/maintenance/initialisation_service.h"
#include "app/maintenance/maintenance_window.h"

namespace sa::maintenance {

void registerMaintenanceOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  // Installed here, before any handler runs, so that other windows can ask for a day backup.
  installDayBackup();
  core::MainWindow* w = &window;
  // The dispatcher has tested the level already.
  window.operations().setHandler(QStringLiteral("系统数据维护"), [w, &state, &prompt] {
    MaintenanceWindow dialog(state, prompt, w);
    // The dialog is not shown when the restore points cannot be read.
    if (!dialog.loadRestorePoints()) return;
    dialog.exec();
    // A restore may have changed what the page shows.
    w->reloadCurrentPage();
  });
  window.operations().setHandler(QStringLiteral("历史资料"), [w, &state, &prompt] {
    // A non-empty history item means history mode is on, so the same command switches back to the
    // live database.
    if (!state.historyItem.isEmpty()) {
      // "返回当前".
      if (!state.db.selectDatabase(QStringLiteral("didododederaz"))) {
        prompt.message(QStringLiteral("  返回当前失败，请重新启动。"));
        return;
      }
      state.historyItem.clear();
      w->setHistoryMode({});
      w->reloadCurrentPage();
      return;
    }
    HistoryWindow dialog(state, prompt, w);
    // History mode starts only when the list loads and the user accepts a choice.
    if (!dialog.load() || dialog.exec() != QDialog::Accepted) return;
    state.historyItem = dialog.chosen();
    w->setHistoryMode(state.historyItem);
    w->reloadCurrentPage();
  });
  window.operations().setHandler(QStringLiteral("系统数据库察看"), [w, &state, &prompt] {
    DatabaseViewerWindow viewer(state, prompt, w);
    viewer.loadTables();
    viewer.exec();
  });
  window.operations().setHandler(QStringLiteral("系统数据初始化"), [w, &state, &prompt] {
    // The restart is requested only when initialisation reports success.
    if (initialiseSystem(state, prompt)) emit w->restartRequested();
  });
}

}  // namespace sa::maintenance
