/*
 * Lets the user pick a grade and a class category, then one subject or one total to rank by, and
 * saves the choice through saveBasis. Changing the grade refills the categories and then both
 * choosers. Changing the category refills only the choosers. Their items come from referenceClass
 * for the chosen grade and category, with slot positions giving the hidden column names Subject<n>
 * and Total<n>. Checks on the combination chosen are left to saveBasis.
 */
#include "app/exams/prelude_basis_tab.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/exams/ranking_basis_service.h"
#include "app/exams/total_rules_service.h"
#include "app/students/class_naming.h"

namespace sa::exams {

namespace {

// The first item of both choosers; its hidden name is empty, so choosing it gives an empty name
// and text.
const QString kNone = QStringLiteral("（不选）");
const QString kHelp = QStringLiteral(
    "说明：首先选择左边的排序范围，然后选择右边的排序依据，最后点保存。如此反复，最后把所有班级或年级或分类的排序依据都设置好。"
    "班级分类复杂的级段建议选择分类。如果选择级段，前提条件是该级段设置了相同的总分名称。如果确实有特殊的班级，那就就对该班级特殊设置。");
const QString kExample = QStringLiteral("例：三年级，班级分类为<理本>的按照总分名称<总分一>排名。");

}  // namespace

PreludeBasisTab::PreludeBasisTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : PreludeTab(state, prompt, parent) {
  grade_ = combo("排序依据级段组合框");
  category_ = combo("排序依据分类组合框");
  subject_ = std::make_unique<ParallelChooser>(this, QStringLiteral("排序依据学科组合框"));
  total_ = std::make_unique<ParallelChooser>(this, QStringLiteral("排序依据总分名称组合框"));
  remark_ = new QLineEdit(this);
  remark_->setObjectName(QStringLiteral("排序依据备注编辑框"));
  remark_->setMaxLength(255);  // 排序依据表.OtherInfo
  auto* help = label(kHelp, "排序依据说明标签");
  help->setWordWrap(true);
  help->setStyleSheet(QStringLiteral("color: #555;"));
  auto* example = label(kExample, "排序依据示例标签");
  example->setStyleSheet(QStringLiteral("color: #1b4f8a;"));
  auto* save = button("排序依据保存按钮", "保存");

  auto* scope = new QGroupBox(QStringLiteral("排序范围"), this);
  auto* scopeGrid = new QGridLayout(scope);
  scopeGrid->addWidget(new QLabel(QStringLiteral("1.级段号码"), scope), 0, 0);
  scopeGrid->addWidget(grade_, 0, 1);
  scopeGrid->addWidget(new QLabel(QStringLiteral("2.分类名称"), scope), 1, 0);
  scopeGrid->addWidget(category_, 1, 1);
  scopeGrid->setRowStretch(2, 1);

  auto* basis = new QGroupBox(QStringLiteral("3.排序依据"), this);
  auto* basisGrid = new QGridLayout(basis);
  basisGrid->addWidget(new QLabel(QStringLiteral("学科"), basis), 0, 0);
  basisGrid->addWidget(subject_->shown(), 0, 1);
  basisGrid->addWidget(new QLabel(QStringLiteral("或 总分"), basis), 1, 0);
  basisGrid->addWidget(total_->shown(), 1, 1);
  basisGrid->addWidget(new QLabel(QStringLiteral("备注(可以不填)"), basis), 2, 0);
  basisGrid->addWidget(remark_, 2, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(scope, 1);
  top->addWidget(basis, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(help);
  layout->addWidget(example);
  layout->addStretch(1);
  layout->addWidget(save, 0, Qt::AlignRight);

  // These fire on user changes only; reload and gradeChosen fill quietly and call the follow-up
  // themselves.
  connect(grade_, &QComboBox::currentIndexChanged, this, &PreludeBasisTab::gradeChosen);
  connect(category_, &QComboBox::currentIndexChanged, this, &PreludeBasisTab::fillBases);
  connect(save, &QPushButton::clicked, this, &PreludeBasisTab::save);
}

void PreludeBasisTab::reload() {
  const QString grade = chosenGrade(grade_);
  fillGrades(grade_, gradeIds(state_.db), grade);
  // If the old grade is gone, the categories must be refilled too. Otherwise only the choosers are
  // refreshed, since another tab may have renamed subjects or totals.
  if (chosenGrade(grade_) != grade) gradeChosen();
  else fillBases();
}

void PreludeBasisTab::gradeChosen() {
  // Refilled with no keep, so any grade change leaves no category chosen (empty text).
  refill(category_, gradeCategories(state_.db, chosenGrade(grade_)));
  fillBases();
}

void PreludeBasisTab::fillBases() {
  const QString grade = chosenGrade(grade_);
  std::optional<ClassSlots> reference;
  if (!grade.isEmpty())
    reference = referenceClass(state_.db, ClassScope::ofGrade(grade, category_->currentText()), SlotsFor::Rules);
  // With no grade, an empty ClassSlots is passed instead of nullopt. That lists no subjects at all
  // (only kNone) instead of "科目<n>" placeholders.
  fillSubjectChooser(*subject_, reference ? reference : std::optional<ClassSlots>(ClassSlots{}),
                     students::kSubjectSlots, kNone);
  QStringList texts;
  QStringList columns;
  // Without a class, no totals are listed. Empty total names are skipped but keep their slot
  // number in the column.
  for (int i = 0; reference && i < kTotalNameSlots; ++i) {
    if (reference->totals.value(i).isEmpty()) continue;
    texts << reference->totals.value(i);
    columns << QStringLiteral("Total%1").arg(i + 1);
  }
  // The chosen total stays if its column is still listed.
  total_->fill(texts, columns, kNone, total_->chosenName());
}

void PreludeBasisTab::save() {
  BasisInput input;
  input.gradeId = chosenGrade(grade_);
  input.category = category_->currentText();
  input.subjectName = subject_->chosenText();
  input.subjectColumn = subject_->chosenName();
  input.totalName = total_->chosenText();
  input.totalColumn = total_->chosenName();
  input.remark = remark_->text().trimmed();
  // Only the remark is cleared after a successful save; the scope and basis stay chosen for the
  // next save.
  if (saveBasis(state_.db, prompt_, input)) remark_->clear();
}

}  // namespace sa::exams
