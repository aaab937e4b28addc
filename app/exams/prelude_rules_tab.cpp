/*
 * Sets which subject slots a named total adds up, for one class, for the classes of a grade and
 * category, or for every class. As in the names tab, the class, grade/category and all-classes
 * choosers exclude one another through signal blockers. showTarget loads a reference class's
 * subject captions and its named totals. Choosing a total then ticks the boxes from the rule
 * stored for that reference class. save() sends the chosen total, every caption and the visible
 * ticked slots to setTotalRule, together with scope() and today's date.
 */
#include "app/exams/prelude_rules_tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/students/class_naming.h"

namespace sa::exams {

PreludeRulesTab::PreludeRulesTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : PreludeTab(state, prompt, parent) {
  class_ = combo("总分选择班级组合框");
  grade_ = combo("总分选择年级组合框");
  category_ = combo("设置总分规则分类组合框");
  all_ = new QCheckBox(QStringLiteral("所有班级使用相同设置"), this);
  all_->setObjectName(QStringLiteral("总分相同设置"));
  tip_ = label(QString(), "总分规则提示标签");
  tip_->setStyleSheet(QStringLiteral("color: #b03a2e;"));
  heading_ = label(QString(), "总分规则标题标签");
  heading_->setStyleSheet(QStringLiteral("font-weight: bold; color: #1b4f8a;"));
  // This chooser pairs each shown total name with its Total<n> column, both filled by showTarget.
  // chosenName() gives the column and chosenText() gives the shown name.
  total_ = std::make_unique<ParallelChooser>(this, QStringLiteral("总分名组合框"));
  auto* save = button("设置总分规则按钮", "设置");

  auto* target = new QGroupBox(QStringLiteral("设置对象"), this);
  auto* targetGrid = new QGridLayout(target);
  targetGrid->addWidget(new QLabel(QStringLiteral("班级"), target), 0, 0);
  targetGrid->addWidget(class_, 0, 1);
  targetGrid->addWidget(new QLabel(QStringLiteral("年级"), target), 1, 0);
  targetGrid->addWidget(grade_, 1, 1);
  targetGrid->addWidget(new QLabel(QStringLiteral("分类"), target), 2, 0);
  targetGrid->addWidget(category_, 2, 1);
  targetGrid->addWidget(all_, 3, 0, 1, 2);
  targetGrid->addWidget(tip_, 4, 0, 1, 2);
  targetGrid->setRowStretch(5, 1);

  auto* rule = new QGroupBox(QStringLiteral("总分规则"), this);
  auto* ruleLayout = new QVBoxLayout(rule);
  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(new QLabel(QStringLiteral("总分名称"), rule));
  totalRow->addWidget(total_->shown(), 1);
  ruleLayout->addLayout(totalRow);
  ruleLayout->addWidget(new QLabel(QStringLiteral("由下列学科相加："), rule));
  auto* grid = new QGridLayout;
  for (int i = 0; i < kRuleSubjectSlots; ++i) {
    subjects_[i] = new QCheckBox(rule);
    subjects_[i]->setObjectName(QStringLiteral("科目%1选择框").arg(i + 1));
    // The boxes start hidden; showTarget shows only the slots that have a caption.
    subjects_[i]->setVisible(false);
    // The boxes are laid out four to a row: slot i goes to row i/4, column i%4, so i=12 starts row
    // 3 on its own.
    grid->addWidget(subjects_[i], i / 4, i % 4);
  }
  ruleLayout->addLayout(grid);
  ruleLayout->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(target);
  top->addWidget(rule, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(heading_, 1);
  bottom->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);

  connect(class_, &QComboBox::currentIndexChanged, this, &PreludeRulesTab::classChosen);
  connect(grade_, &QComboBox::currentIndexChanged, this, &PreludeRulesTab::gradeChosen);
  connect(category_, &QComboBox::currentIndexChanged, this, &PreludeRulesTab::categoryChosen);
  connect(all_, &QCheckBox::toggled, this, &PreludeRulesTab::allToggled);
  connect(total_->shown(), &QComboBox::currentIndexChanged, this, &PreludeRulesTab::totalChosen);
  connect(save, &QPushButton::clicked, this, &PreludeRulesTab::save);
}

void PreludeRulesTab::reload() {
  refill(class_, classNames(state_.db), class_->currentText());
  fillGrades(grade_, gradeIds(state_.db), chosenGrade(grade_));
  // The all-classes target is offered only when allClassesAlike is true. Otherwise the box is
  // unticked first, which runs allToggled(false) and blanks the target, and is then disabled.
  const bool alike = allClassesAlike(state_.db);
  tip_->setText(labelText(alike ? QStringLiteral("如果全校各班相同设置\r\n建议选择统一设置，\r\n这样方便管理")
                                : QStringLiteral("您没有把全校各班级相同设置。")));
  if (!alike && all_->isChecked()) all_->setChecked(false);
  all_->setEnabled(alike);
}

void PreludeRulesTab::classChosen() {
  if (class_->currentIndex() < 0) return;
  {
    // The resets are blocked so that they do not run the other target handlers and overwrite this
    // class's captions.
    const QSignalBlocker blockGrade(grade_), blockCategory(category_), blockAll(all_);
    grade_->setCurrentIndex(-1);
    category_->clear();
    all_->setChecked(false);
  }
  const QString name = class_->currentText();
  showTarget(readClassSlots(state_.db, name),
             QStringLiteral("您正在设置%1 的总分规则").arg(students::shortClassLabel(name)));
}

void PreludeRulesTab::gradeChosen() {
  if (grade_->currentIndex() < 0) return;
  {
    // category_ is not blocked here, so that choosing its first category below runs
    // categoryChosen.
    const QSignalBlocker blockClass(class_), blockAll(all_);
    class_->setCurrentIndex(-1);
    all_->setChecked(false);
  }
  refill(category_, gradeCategories(state_.db, chosenGrade(grade_)));
  // The target is blanked before any category is chosen. A grade without categories therefore
  // leaves nothing to set, and scope() returns the default scope because it also needs a category.
  showTarget(std::nullopt, QString());
  // Unlike the names tab there is no whole-grade item here: a grade's rule is always set for one
  // category.
  if (category_->count() > 0) category_->setCurrentIndex(0);
}

void PreludeRulesTab::categoryChosen() {
  if (category_->currentIndex() < 0) return;
  const QString grade = chosenGrade(grade_);
  if (grade.isEmpty()) {
    prompt_.message(QStringLiteral("请选择年级"));
    return;
  }
  // The category comes from the shown text, whereas the names tab reads it from the item data.
  const QString category = category_->currentText();
  showTarget(referenceClass(state_.db, ClassScope::ofGrade(grade, category), SlotsFor::Rules),
             QStringLiteral("您正在设置%1年级%2 的总分规则").arg(grade, category));
}

void PreludeRulesTab::allToggled(bool on) {
  if (!on) {
    showTarget(std::nullopt, QString());
    return;
  }
  {
    const QSignalBlocker blockClass(class_), blockGrade(grade_), blockCategory(category_);
    class_->setCurrentIndex(-1);
    grade_->setCurrentIndex(-1);
    category_->clear();
  }
  showTarget(referenceClass(state_.db, ClassScope::all(), SlotsFor::Rules), QStringLiteral("您正在统一设置全校各班级的总分规则"));
}

void PreludeRulesTab::showTarget(const std::optional<ClassSlots>& reference, const QString& heading) {
  heading_->setText(heading);
  // referenceClass_ records whose stored rule totalChosen reads; it is empty when there is no
  // reference.
  referenceClass_ = reference ? reference->className : QString();
  for (int i = 0; i < kRuleSubjectSlots; ++i) {
    const QString caption = reference ? reference->subjects.value(i) : QString();
    subjects_[i]->setText(caption);
    // All boxes start unticked; only totalChosen ticks them again.
    subjects_[i]->setChecked(false);
    // A slot without a subject cannot be added up.
    subjects_[i]->setVisible(!caption.isEmpty());
  }
  QStringList texts;
  QStringList columns;
  // Only totals that have a name are offered, each paired with its column. Names in slots 1 and 3
  // give the texts [a, c] and the columns [Total1, Total3].
  for (int i = 0; reference && i < kTotalNameSlots; ++i) {
    if (reference->totals.value(i).isEmpty()) continue;
    texts << reference->totals.value(i);
    columns << QStringLiteral("Total%1").arg(i + 1);
  }
  total_->fill(texts, columns);
}

void PreludeRulesTab::totalChosen() {
  // The stored slots are 1-based, so a stored 1 and 4 tick boxes 0 and 3.
  const QList<int> stored = storedRuleSlots(state_.db, referenceClass_, total_->chosenName());
  for (int i = 0; i < kRuleSubjectSlots; ++i) subjects_[i]->setChecked(stored.contains(i + 1));
}

ClassScope PreludeRulesTab::scope() const {
  if (all_->isChecked()) return ClassScope::all();
  if (class_->currentIndex() >= 0) return ClassScope::ofClass(class_->currentText());
  // When a grade is chosen but no category, this returns the default scope.
  if (grade_->currentIndex() >= 0 && category_->currentIndex() >= 0)
    return ClassScope::ofGrade(chosenGrade(grade_), category_->currentText());
  return {};
}

void PreludeRulesTab::save() {
  RuleInput input;
  input.totalField = total_->chosenName();
  input.totalName = total_->chosenText();
  for (int i = 0; i < kRuleSubjectSlots; ++i) {
    input.captions << subjects_[i]->text();
    // Every caption is sent, empty ones included. A ticked box is counted only if it is visible
    // within the tab, and its slot is recorded 1-based, as storedRuleSlots uses.
    if (subjects_[i]->isChecked() && subjects_[i]->isVisibleTo(this)) input.ticked << i + 1;
  }
  setTotalRule(state_.db, prompt_, scope(), input, QDate::currentDate());
}

}  // namespace sa::exams
