#include "app/students/graduation_page.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/ui/named.h"

namespace sa::students {

// Builds the standard-graduation page: a bold, enlarged caption, a note, the date, two backup
// boxes that start ticked, and two lists side by side that pair each class with its name after
// moving up. load fills the lists from standardPromotions. choices packs the date and the two
// ticks into a StandardGraduation for the caller.
GraduationPage::GraduationPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("毕业升级页"));
  auto* caption = ui::named(new QLabel(QStringLiteral("学生升级毕业"), this), "毕业升级标题标签");
  QFont f = caption->font();
  f.setBold(true);
  // The caption is 1.4 times its default point size.
  f.setPointSizeF(f.pointSizeF() * 1.4);
  caption->setFont(f);
  caption->setAlignment(Qt::AlignCenter);
  auto* note = ui::named(new QLabel(QStringLiteral("    本操作将1年级升2年级  2年级升3年级．．．毕业年级毕业，请先将不毕业或"
                                                   "留级的学生调到相应的班级再进行本操作！由于本操作不可逆，强烈建议您备份"
                                                   "升级前的资料！"),
                                    this),
                         "毕业升级说明标签");
  note->setWordWrap(true);
  date_ = ui::named(new QDateEdit(QDate::currentDate(), this), "毕业日期框");
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
  backupPupils_ = ui::named(new QCheckBox(QStringLiteral("备份毕业班资料（推荐）"), this), "备份选择框");
  backupSheets_ = ui::named(new QCheckBox(QStringLiteral("备份毕业班登分表（推荐）"), this), "备份选择框1");
  backupPupils_->setChecked(true);
  backupSheets_->setChecked(true);
  before_ = ui::named(new QListWidget(this), "升前班级名列表框");
  after_ = ui::named(new QListWidget(this), "升后班级名列表框");
  // The lists are one table in two parts: they scroll and select together.
  for (auto [a, b] : {std::pair{before_, after_}, std::pair{after_, before_}}) {
    connect(a->verticalScrollBar(), &QScrollBar::valueChanged, b->verticalScrollBar(), &QScrollBar::setValue);
    connect(a, &QListWidget::currentRowChanged, b, [b](int row) { b->setCurrentRow(row); });
  }

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("毕业时间："), this), 0, 0);
  grid->addWidget(date_, 0, 1);
  grid->addWidget(backupPupils_, 1, 0, 1, 2);
  grid->addWidget(backupSheets_, 2, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("升级前班级名称"), this), 3, 0);
  grid->addWidget(new QLabel(QStringLiteral("升级后班级名称"), this), 3, 1);
  grid->addWidget(before_, 4, 0);
  grid->addWidget(after_, 4, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(note);
  layout->addLayout(grid, 1);
}

bool GraduationPage::load(db::Connection& db) {
  // Clearing first keeps a second load from listing each class twice.
  before_->clear();
  after_->clear();
  const std::optional<std::vector<ClassRename>> promotions = standardPromotions(db);
  // An empty result also returns false, so the caller gets no page with empty lists.
  if (!promotions || promotions->empty()) return false;
  for (const ClassRename& r : *promotions) {
    before_->addItem(r.from);
    // A class without a promotion rule keeps its name.
    after_->addItem(r.to.isEmpty() ? r.from : r.to);
  }
  return true;
}

StandardGraduation GraduationPage::choices() const {
  // The braces fill StandardGraduation in its declaration order: date, pupil backup, sheet backup.
  return {date_->date(), backupPupils_->isChecked(), backupSheets_->isChecked()};
}

}  // namespace sa::students
