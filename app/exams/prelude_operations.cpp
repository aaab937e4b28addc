/*
 * Registers one handler for each prelude menu item. Each handler opens a modal PreludeWindow on
 * the tab that belongs to its item and returns once the window is closed.
 */
#include "app/exams/prelude_operations.h"

#include "app/core/main_window.h"
#include "app/exams/prelude_window.h"

namespace sa::exams {

void registerPreludeOperations(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt) {
  // The lambdas copy this pointer and hold state and prompt by reference, so all three must
  // outlive the registered handlers.
  core::MainWindow* w = &window;
  const std::pair<const char*, PreludeWindow::Tab> items[] = {
      {"设置总分名称", PreludeWindow::NamesTab},  {"学科折算", PreludeWindow::ConversionTab},
      {"设置总分规则", PreludeWindow::RulesTab},  {"管理总分规则", PreludeWindow::ManageTab},
      {"学科小计", PreludeWindow::SubtotalTab},   {"排序依据", PreludeWindow::BasisTab},
      {"排序依据管理", PreludeWindow::BasisManageTab},
  };
  for (const auto& [item, tab] : items) {
    // The tab is captured as tab = tab because a C++17 lambda cannot capture a structured binding
    // directly.
    window.operations().setHandler(QString::fromUtf8(item), [w, &state, &prompt, tab = tab] {
      PreludeWindow prelude(state, prompt, tab, w);
      // exec() blocks until the dialog closes. The dialog lives on the stack and is destroyed when
      // the handler returns.
      prelude.exec();
    });
  }
}

}  // namespace sa::exams
