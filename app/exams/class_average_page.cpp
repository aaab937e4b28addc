/*
 * Shows the subject averages of every class for the term chosen in a combo box. A change of term
 * runs load(), which reads through readClassAverages, fills the tree and reports the load time
 * through onStatus. A double-click hands the class and term to onClassChosen. Both callbacks may
 * be unset and are checked before each call.
 */
#include "app/exams/class_average_page.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sa::exams {

ClassAveragePage::ClassAveragePage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt) {
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("平均成绩标题标签"));
  caption_->setAlignment(Qt::AlignCenter);
  QFont big = caption_->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  caption_->setFont(big);
  terms_ = new QComboBox(this);
  terms_->setObjectName(QStringLiteral("平均成绩考试时间组合框"));
  terms_->addItems(termCaptions(QString()));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("平均成绩列表框"));
  list_->setRootIsDecorated(false);
  list_->setAlternatingRowColors(true);
  list_->setUniformRowHeights(true);
  hint_ = new QLabel(classAverageHint(), this);
  hint_->setObjectName(QStringLiteral("平均成绩提示标签"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("考试时间："), this));
  bar->addWidget(terms_);
  bar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption_);
  layout->addLayout(bar);
  layout->addWidget(list_, 1);
  layout->addWidget(hint_);

  // Every index change reloads, including the one open() causes.
  connect(terms_, &QComboBox::currentIndexChanged, this, [this] { load(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && onClassChosen) onClassChosen(item->text(0), term());
  });
}

// Index 0 is Mid, 1 End, 2 Other; any other index, such as -1, counts as Mid.
Term ClassAveragePage::term() const {
  switch (terms_->currentIndex()) {
    case 1: return Term::End;
    case 2: return Term::Other;
    default: return Term::Mid;
  }
}

QString ClassAveragePage::caption() const { return caption_->text(); }

void ClassAveragePage::open(Term term) {
  // The same index mapping as term(). Setting the current index again emits no change, so load()
  // is called directly in that case.
  const int index = term == Term::End ? 1 : term == Term::Other ? 2 : 0;
  if (terms_->currentIndex() == index) {
    load();
  } else {
    terms_->setCurrentIndex(index);  // loads
  }
}

void ClassAveragePage::load() {
  caption_->setText(classAverageCaption(term()));
  // Cleared before the read, so a failed load leaves an empty list and a cleared status.
  list_->clear();
  if (onStatus) onStatus(QStringLiteral("当前状态：数据载入中请稍侯......"));
  QElapsedTimer timer;
  timer.start();
  averages_ = readClassAverages(state_.db, term(), state_.subjectCount);
  if (!averages_) {
    if (onStatus) onStatus(QString());
    prompt_.message(QStringLiteral("数据载入失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return;
  }
  list_->setHeaderLabels(averages_->columns);
  QList<QTreeWidgetItem*> items;
  for (const ClassAverages::Row& row : averages_->rows) {
    auto* item = new QTreeWidgetItem(QStringList{row.className} + row.averages);
    // Column 0 is the class name and stays left-aligned; the averages are right-aligned.
    for (int c = 1; c < averages_->columns.size(); ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    items << item;
  }
  list_->addTopLevelItems(items);
  list_->header()->resizeSections(QHeaderView::ResizeToContents);
  // The time shown covers the read and the filling of the list.
  if (onStatus) onStatus(QStringLiteral("    当前状态：%1（%2毫秒）").arg(caption_->text(), QString::number(timer.elapsed())));
}

}  // namespace sa::exams
