/*
 * Builds the modal prelude dialog and opens it on the requested tab. It holds seven tabs, all
 * given the same state and prompt and added in the order of the Tab enum, so that an enum value
 * doubles as a tab index. The basis-manage tab can close the dialog through its exitRequested
 * signal.
 */
#include "app/exams/prelude_window.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "app/exams/prelude_basis_manage_tab.h"
#include "app/exams/prelude_basis_tab.h"
#include "app/exams/prelude_conversion_tab.h"
#include "app/exams/prelude_manage_tab.h"
#include "app/exams/prelude_names_tab.h"
#include "app/exams/prelude_rules_tab.h"
#include "app/exams/prelude_subtotal_tab.h"

namespace sa::exams {

PreludeWindow::PreludeWindow(core::AppState& state, ui::Prompt& prompt, Tab tab, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("成绩处理前奏窗口"));
  setWindowTitle(QStringLiteral("成绩处理前奏"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("成绩处理前奏选择夹"));
  // In the order of the Tab values.
  tabs_->addTab(new PreludeNamesTab(state, prompt, this), QStringLiteral("设置总分名称"));
  tabs_->addTab(new PreludeConversionTab(state, prompt, this), QStringLiteral("学科折算"));
  tabs_->addTab(new PreludeRulesTab(state, prompt, this), QStringLiteral("设置总分规则"));
  tabs_->addTab(new PreludeManageTab(state, prompt, this), QStringLiteral("管理总分规则"));
  tabs_->addTab(new PreludeSubtotalTab(state, prompt, this), QStringLiteral("学科小计"));
  tabs_->addTab(new PreludeBasisTab(state, prompt, this), QStringLiteral("排序依据"));
  auto* manage = new PreludeBasisManageTab(state, prompt, this);
  tabs_->addTab(manage, QStringLiteral("依据管理"));
  // exitRequested closes the dialog as a rejection, so exec() returns QDialog::Rejected.
  connect(manage, &PreludeBasisManageTab::exitRequested, this, &QDialog::reject);
  // The Tab value is used directly as the tab index, so adding or reordering a tab requires the
  // same change in the enum.
  tabs_->setCurrentIndex(tab);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  resize(820, 500);
}

}  // namespace sa::exams
