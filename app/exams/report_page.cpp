#include "app/exams/report_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sa::exams {

ReportPage::ReportPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt) {
  caption_ = new QLabel(QStringLiteral("考试成绩分析"), this);
  caption_->setObjectName(QStringLiteral("报表标题标签"));
  caption_->setAlignment(Qt::AlignCenter);
  QFont big = caption_->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  caption_->setFont(big);
  sheetBox_ = new QComboBox(this);
  sheetBox_->setObjectName(QStringLiteral("报表登分表名称组合框"));
  sheetBox_->setMinimumContentsLength(16);
  rankButton_ = new QPushButton(QStringLiteral("成绩排序"), this);
  rankButton_->setObjectName(QStringLiteral("成绩排序按钮"));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("报表统计超级列表框2"));
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({QStringLiteral("结果")});
  hint_ = new QLabel(QStringLiteral("  提示：首先选中待处理的登分表，然后看界面的相应的按钮操作。"), this);
  hint_->setObjectName(QStringLiteral("报表提示标签"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("登分表："), this));
  bar->addWidget(sheetBox_);
  bar->addWidget(rankButton_);
  bar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption_);
  layout->addLayout(bar);
  layout->addWidget(list_, 1);
  layout->addWidget(hint_);

  connect(sheetBox_, &QComboBox::currentIndexChanged, this, &ReportPage::sheetChosen);
  connect(rankButton_, &QPushButton::clicked, this, [this] { rank(); });
}

void ReportPage::status(const QString& text) {
  if (onStatus) onStatus(text);
}

void ReportPage::open() {
  const QString chosen = sheet() ? sheet()->table : QString();
  const auto sheets = readManageList(state_.db);
  sheets_ = sheets.value_or(QVector<SheetRow>{});
  const QSignalBlocker block(sheetBox_);
  sheetBox_->clear();
  for (const SheetRow& s : sheets_) sheetBox_->addItem(s.display, s.table);
  sheetBox_->setCurrentIndex(sheetBox_->findData(chosen));
}

const SheetRow* ReportPage::sheet() const {
  const int i = sheetBox_->currentIndex();
  return i >= 0 && i < sheets_.size() ? &sheets_[i] : nullptr;
}

void ReportPage::chooseSheet(const QString& table) { sheetBox_->setCurrentIndex(sheetBox_->findData(table)); }

void ReportPage::sheetChosen(int index) {
  if (index < 0 || index >= sheets_.size()) return;
  caption_->setText(sheets_[index].display + QStringLiteral("考试成绩分析"));
  db::Result rows = state_.db.query(QStringLiteral("select count(*) from %1;").arg(db::quoteName(sheets_[index].table)));
  if (rows && rows.value(0) == QLatin1String("0")) prompt_.message(QStringLiteral("这是一张空表"), QStringLiteral("提示"));
}

RankOutcome ReportPage::rank() {
  const SheetRow* chosen = sheet();
  if (!chosen) {
    prompt_.message(QStringLiteral("  请选择需要处理的登分表"), QStringLiteral("提示"));
    return {};
  }
  // Read afresh: a merge or another workstation may have changed its marks.
  const SheetRow current = readSheet(state_.db, chosen->table).value_or(*chosen);
  caption_->setText(current.display + QStringLiteral("成绩排序"));
  list_->clear();
  list_->setHeaderLabels({QStringLiteral("排序结果")});
  status(QStringLiteral("    当前状态：成绩排序"));
  const RankOutcome outcome = rankSheet(state_.db, prompt_, current);
  for (const QString& line : outcome.lines) list_->addTopLevelItem(new QTreeWidgetItem(QStringList{line}));
  hint_->setText(QStringLiteral("  提示：首先选中待处理的登分表，然后看界面的相应的按钮操作。"));
  if (outcome.open != RankOutcome::Open::None && onOpenRequested) onOpenRequested(outcome.open);
  return outcome;
}

}  // namespace sa::exams
