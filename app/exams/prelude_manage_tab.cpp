/*
 * Lists the stored total rules in a single-selection tree and deletes one rule, the rules of a
 * chosen grade, or every rule. Each row carries its index into rules_ as user data, so selected()
 * maps the current row back to the RuleRow read by the last reload(). After any deletion that
 * reports success, reload() runs again: it re-reads the rules, rebuilds the rows, makes the row
 * with the previously selected id current again and refills the grade chooser.
 */
#include "app/exams/prelude_manage_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sa::exams {

PreludeManageTab::PreludeManageTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : PreludeTab(state, prompt, parent) {
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("总分规则超级列表框"));
  // The class is shown too: sections of one grade share their numbers, and
  // custom classes are all 0/0.
  list_->setHeaderLabels({QStringLiteral("计算方法"), QStringLiteral("设置时间"), QStringLiteral("使用范围"), QStringLiteral("班级")});
  list_->setRootIsDecorated(false);
  list_->setAlternatingRowColors(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setMinimumSectionSize(110);
  grade_ = combo("总分规则年级组合框");
  auto* one = button("删除个别按钮", "删除个别");
  auto* grade = button("删除级段按钮", "删除级段");
  auto* all = button("删除全部按钮", "删除全部");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(one);
  buttons->addSpacing(24);
  buttons->addWidget(label(QStringLiteral("级段")));
  buttons->addWidget(grade_);
  buttons->addWidget(grade);
  buttons->addStretch(1);
  buttons->addWidget(all);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  // Each delete button reloads only when its delete function returns true, so a cancelled or
  // failed deletion leaves the list as it was.
  connect(one, &QPushButton::clicked, this, [this] {
    if (deleteRule(state_.db, prompt_, selected())) reload();
  });
  connect(grade, &QPushButton::clicked, this, [this] {
    if (deleteGradeRules(state_.db, prompt_, chosenGrade(grade_))) reload();
  });
  connect(all, &QPushButton::clicked, this, [this] {
    if (deleteAllRules(state_.db, prompt_)) reload();
  });
}

void PreludeManageTab::reload() {
  // The selected id is taken before clear(), because clearing drops the current item; the loop
  // below then makes the row with that id current again, if it is still there.
  const QString current = selected() ? selected()->id : QString();
  list_->clear();
  // A failed read shows an empty list rather than keeping the old rows.
  rules_ = readRules(state_.db).value_or(QVector<RuleRow>{});
  for (int i = 0; i < rules_.size(); ++i) {
    const RuleRow& r = rules_[i];
    auto* item = new QTreeWidgetItem(list_, {r.description, r.time, ruleScopeText(r), r.className});
    // The stored value is an index into rules_, not a rule id, so it is valid only until the next
    // reload replaces rules_.
    item->setData(0, Qt::UserRole, i);
    if (r.id == current) list_->setCurrentItem(item);
  }
  fillGrades(grade_, ruleGrades(state_.db), chosenGrade(grade_));
}

std::optional<RuleRow> PreludeManageTab::selected() const {
  const QTreeWidgetItem* item = list_->currentItem();
  // A current item that is not also selected counts as no selection, so deleting a single rule
  // needs a highlighted row.
  if (!item || !item->isSelected()) return std::nullopt;
  const int i = item->data(0, Qt::UserRole).toInt();
  // An index outside rules_ gives no selection instead of an out-of-range read.
  if (i < 0 || i >= rules_.size()) return std::nullopt;
  return rules_[i];
}

}  // namespace sa::exams
