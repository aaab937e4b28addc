/*
 * Lets the user name the total slots for one of three kinds of target: a class, a grade with an
 * optional category, or every class. The class, grade and all-classes choosers exclude one
 * another. Each handler clears the other choosers under QSignalBlocker and then fills the edit
 * boxes and heading through showNames, using the slots of a class that matches the target. save()
 * collects every box in slot order and passes the list to setTotalNames, together with the target
 * that scope() derives from the choosers.
 */
#include "app/exams/prelude_names_tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/students/class_naming.h"

namespace sa::exams {

namespace {

const QString kHelp = QStringLiteral(
    "设置步骤：\r\n1.设置总分的名称，如：总分、文科综合、理科综合、总分一等；\r\n2.选择班级或年级选择框，在相应的下拉菜单里选择设置的对象；"
    "\r\n3.按照顺序在下面的方框里填上总分名称，中间不要留空，多余的留在最后；\r\n4.推荐统一设置，这样方便以后统一管理。越重要的越要靠前。");

// The first item of the category chooser: the whole grade, any category.
const QString kWholeGrade = QStringLiteral("（全年级）");

}  // namespace

PreludeNamesTab::PreludeNamesTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : PreludeTab(state, prompt, parent) {
  class_ = combo("班级名称组合框");
  grade_ = combo("选择年级组合框");
  category_ = combo("选择分类组合框");
  all_ = new QCheckBox(QStringLiteral("所有班级使用统一设置"), this);
  all_->setObjectName(QStringLiteral("总分名称相同选择框"));
  heading_ = label(QString(), "总分名称标题标签");
  heading_->setStyleSheet(QStringLiteral("font-weight: bold; color: #1b4f8a;"));
  auto* help = label(labelText(kHelp), "总分名称说明标签");
  help->setWordWrap(true);
  help->setStyleSheet(QStringLiteral("color: #555;"));
  auto* save = button("设置总分名称按钮", "设置");

  auto* target = new QGroupBox(QStringLiteral("设置对象"), this);
  auto* targetGrid = new QGridLayout(target);
  targetGrid->addWidget(new QLabel(QStringLiteral("班级"), target), 0, 0);
  targetGrid->addWidget(class_, 0, 1);
  targetGrid->addWidget(new QLabel(QStringLiteral("年级"), target), 1, 0);
  targetGrid->addWidget(grade_, 1, 1);
  targetGrid->addWidget(new QLabel(QStringLiteral("分类(可不选)"), target), 2, 0);
  targetGrid->addWidget(category_, 2, 1);
  targetGrid->addWidget(all_, 3, 0, 1, 2);

  auto* boxes = new QGroupBox(QStringLiteral("总分名称"), this);
  auto* grid = new QGridLayout(boxes);
  // The slots fill column by column, five to a column: slot i goes to row i%5 and column pair
  // (i/5)*2. For example i=6 lands in row 1, with its label in column 2 and its box in column 3.
  for (int i = 0; i < kTotalNameSlots; ++i) {
    names_[i] = new QLineEdit(boxes);
    names_[i]->setObjectName(QStringLiteral("总分名称编辑框%1").arg(i + 1));
    names_[i]->setMaxLength(40);  // 班级表.Total<n>
    grid->addWidget(new QLabel(QStringLiteral("总分%1").arg(i + 1), boxes), i % 5, (i / 5) * 2);
    grid->addWidget(names_[i], i % 5, (i / 5) * 2 + 1);
  }

  auto* top = new QHBoxLayout;
  top->addWidget(target);
  top->addWidget(help, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(heading_, 1);
  bottom->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(boxes);
  layout->addStretch(1);
  layout->addLayout(bottom);

  // Each chooser drives its own handler. The chooser that was not touched is reset inside that
  // handler under signal blockers, so one user action runs exactly one handler, plus the explicit
  // categoryChosen call in gradeChosen.
  connect(class_, &QComboBox::currentIndexChanged, this, &PreludeNamesTab::classChosen);
  connect(grade_, &QComboBox::currentIndexChanged, this, &PreludeNamesTab::gradeChosen);
  connect(category_, &QComboBox::currentIndexChanged, this, &PreludeNamesTab::categoryChosen);
  connect(all_, &QCheckBox::toggled, this, &PreludeNamesTab::allToggled);
  connect(save, &QPushButton::clicked, this, &PreludeNamesTab::save);
}

void PreludeNamesTab::reload() {
  refill(class_, classNames(state_.db), class_->currentText());
  fillGrades(grade_, gradeIds(state_.db), chosenGrade(grade_));
}

void PreludeNamesTab::classChosen() {
  // A cleared class chooser (index -1) has no class to show, so nothing is loaded.
  if (class_->currentIndex() < 0) return;
  // One kind of target at a time.
  {
    // The blockers keep these resets from reaching gradeChosen, categoryChosen and allToggled, so
    // the boxes end up showing only this class's names.
    const QSignalBlocker blockGrade(grade_), blockCategory(category_), blockAll(all_);
    grade_->setCurrentIndex(-1);
    category_->clear();
    all_->setChecked(false);
  }
  const QString name = class_->currentText();
  showNames(readClassSlots(state_.db, name), students::shortClassLabel(name) + QStringLiteral(" 总分设置"));
}

void PreludeNamesTab::gradeChosen() {
  if (grade_->currentIndex() < 0) return;
  {
    const QSignalBlocker blockClass(class_), blockCategory(category_), blockAll(all_);
    class_->setCurrentIndex(-1);
    all_->setChecked(false);
    category_->clear();
    // The whole-grade item carries an empty data value. categoryChosen and scope() pass that value
    // on as an empty category.
    category_->addItem(kWholeGrade, QString());
    for (const QString& c : gradeCategories(state_.db, chosenGrade(grade_))) category_->addItem(c, c);
    // When the grade has categories, the first real category is preselected; otherwise the
    // whole-grade item is. A grade with categories 文 and 理 opens on 文, at index 1.
    category_->setCurrentIndex(category_->count() > 1 ? 1 : 0);
  }
  // Called by hand because the category index above was set while the chooser's signals were
  // blocked.
  categoryChosen();
}

void PreludeNamesTab::categoryChosen() {
  if (category_->currentIndex() < 0) return;
  const QString grade = chosenGrade(grade_);
  // Without a grade there is no scope to look up, so the user is told to choose one and the boxes
  // are left unchanged.
  if (grade.isEmpty()) {
    prompt_.message(QStringLiteral("请选择年级"));
    return;
  }
  const QString category = category_->currentData().toString();
  const QString heading = category.isEmpty() ? QStringLiteral("%1年级 总分设置").arg(grade)
                                             : QStringLiteral("%1年级 %2 总分设置").arg(grade, category);
  // The boxes show the names stored for the class that referenceClass picks for this grade and
  // category.
  showNames(referenceClass(state_.db, ClassScope::ofGrade(grade, category), SlotsFor::Names), heading);
}

void PreludeNamesTab::allToggled(bool on) {
  // Unticking only blanks the boxes and heading. Class and grade stay cleared, so until another
  // target is chosen scope() returns the default ClassScope.
  if (!on) {
    showNames(std::nullopt, QString());
    return;
  }
  {
    const QSignalBlocker blockClass(class_), blockGrade(grade_), blockCategory(category_);
    class_->setCurrentIndex(-1);
    grade_->setCurrentIndex(-1);
    category_->clear();
  }
  showNames(referenceClass(state_.db, ClassScope::all(), SlotsFor::Names), QStringLiteral("全校统一设置总分名称"));
}

void PreludeNamesTab::showNames(const std::optional<ClassSlots>& reference, const QString& heading) {
  heading_->setText(heading);
  // Without a reference every box is emptied. A slot beyond the end of the reference's totals also
  // shows empty, because QList::value returns a default QString for an out-of-range index.
  for (int i = 0; i < kTotalNameSlots; ++i) names_[i]->setText(reference ? reference->totals.value(i) : QString());
}

ClassScope PreludeNamesTab::scope() const {
  // The all-classes box is checked first, then the class, then the grade. The handlers normally
  // leave only one of these set.
  if (all_->isChecked()) return ClassScope::all();
  if (class_->currentIndex() >= 0) return ClassScope::ofClass(class_->currentText());
  if (grade_->currentIndex() >= 0) return ClassScope::ofGrade(chosenGrade(grade_), category_->currentData().toString());
  return {};
}

void PreludeNamesTab::save() {
  QStringList names;
  // Every box is sent, empty ones included, so position i in the list always stands for slot i+1.
  for (QLineEdit* e : names_) names << e->text();
  setTotalNames(state_.db, prompt_, scope(), names);
}

}  // namespace sa::exams
