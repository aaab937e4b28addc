/*
 * Lists the ranking bases from readBases in a four-column tree and deletes the selected one
 * through deleteBasis, reloading after success. Each item stores its index into bases_ under
 * Qt::UserRole, so selected() maps back to the full BasisRow. reload rebuilds bases_ and the list
 * together, keeping those indexes valid.
 */
#include "app/exams/prelude_basis_manage_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sa::exams {

PreludeBasisManageTab::PreludeBasisManageTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : PreludeTab(state, prompt, parent) {
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("排序依据超级列表框"));
  list_->setHeaderLabels({QStringLiteral("分类"), QStringLiteral("排序依据"), QStringLiteral("适用范围"), QStringLiteral("备注")});
  list_->setRootIsDecorated(false);
  list_->setAlternatingRowColors(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setMinimumSectionSize(110);
  auto* remove = button("删除规则按钮", "删除规则");
  auto* exit = button("退出按钮", "退出");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(remove);
  buttons->addWidget(exit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  connect(remove, &QPushButton::clicked, this, [this] {
    // deleteBasis gets nullopt when nothing is selected; the list is read again only when it
    // reports a deletion.
    if (deleteBasis(state_.db, prompt_, selected())) reload();
  });
  // Only emits the signal; closing is left to whoever receives it.
  connect(exit, &QPushButton::clicked, this, &PreludeBasisManageTab::exitRequested);
}

void PreludeBasisManageTab::reload() {
  list_->clear();
  // A failed read shows as an empty list, with no message from this tab.
  bases_ = readBases(state_.db).value_or(QVector<BasisRow>{});
  for (int i = 0; i < bases_.size(); ++i) {
    const BasisRow& b = bases_[i];
    auto* item = new QTreeWidgetItem(list_, {b.category, b.name, basisScopeText(b), b.remark});
    item->setData(0, Qt::UserRole, i);
  }
}

std::optional<BasisRow> PreludeBasisManageTab::selected() const {
  const QTreeWidgetItem* item = list_->currentItem();
  // A current item that is not selected does not count as a choice.
  if (!item || !item->isSelected()) return std::nullopt;
  const int i = item->data(0, Qt::UserRole).toInt();
  // Guards against a stored index outside bases_.
  if (i < 0 || i >= bases_.size()) return std::nullopt;
  return bases_[i];
}

}  // namespace sa::exams
