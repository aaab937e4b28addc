/*
 * Multiplies the scores of one subject on a score sheet by a factor, over a grade or a single
 * class, through convertSubject. Choosing a sheet refills its grades and classes, then the
 * subjects. Choosing a grade clears the class and the reverse, each followed by a subject refill.
 * Subjects follow sheetReferenceClass for the sheet and scope. The factor goes on as raw text, and
 * its checks are left to convertSubject.
 */
#include "app/exams/prelude_conversion_tab.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/exams/total_rules_service.h"
#include "app/students/class_naming.h"

namespace sa::exams {

namespace {

const QString kFactorHelp = QStringLiteral(
    "折算方法填写要求：\r\n\r\n一律填写数字，如填写2，表示该学科的分数是原来的二倍；填写0.5，表示该学科的分数是原来的一半；"
    "填写0.25，表示该学科的分数是原来的四分之一\r\n\r\n");

}  // namespace

PreludeConversionTab::PreludeConversionTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : PreludeTab(state, prompt, parent) {
  sheet_ = std::make_unique<ParallelChooser>(this, QStringLiteral("折算登分表组合框"));
  grade_ = combo("折算年级组合框");
  class_ = combo("折算班级组合框");
  subject_ = std::make_unique<ParallelChooser>(this, QStringLiteral("折算学科组合框"));
  factor_ = new QLineEdit(this);
  factor_->setObjectName(QStringLiteral("折算方法编辑框"));
  factor_->setPlaceholderText(QStringLiteral("如：0.5"));
  factor_->setMaxLength(20);
  // The help text is written with "\r\n"; labelText turns these into "\n" and trimmed drops the
  // trailing blank lines.
  auto* help = label(labelText(kFactorHelp).trimmed(), "折算说明标签");
  help->setWordWrap(true);
  help->setStyleSheet(QStringLiteral("color: #555;"));
  auto* go = button("折算按钮", "确定折算");

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("登分表："), sheet_->shown());
  auto* scope = new QHBoxLayout;
  scope->addWidget(label(QStringLiteral("年级")));
  scope->addWidget(grade_, 1);
  scope->addWidget(label(QStringLiteral("或 班级")));
  scope->addWidget(class_, 1);
  form->addRow(QStringLiteral("折算范围："), scope);
  form->addRow(QStringLiteral("折算学科："), subject_->shown());
  form->addRow(QStringLiteral("折算方法："), factor_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(help);
  layout->addStretch(1);
  layout->addWidget(go, 0, Qt::AlignRight);

  connect(sheet_->shown(), &QComboBox::currentIndexChanged, this, &PreludeConversionTab::sheetChosen);
  connect(grade_, &QComboBox::currentIndexChanged, this, [this] { scopeChosen(grade_, class_); });
  // One handler serves both boxes, with the chosen box and the one to clear swapped.
  connect(class_, &QComboBox::currentIndexChanged, this, [this] { scopeChosen(class_, grade_); });
  connect(go, &QPushButton::clicked, this, &PreludeConversionTab::convert);
}

void PreludeConversionTab::reload() {
  // The chosen sheet and scope stay while the sheet is still listed.
  const QString current = sheet_->chosenName();
  const NamePairs sheets = sheetsWithRows(state_.db);
  // No none item: a sheet is kept only by its table name.
  sheet_->fill(sheets.shown, sheets.hidden, {}, current);
  // fill is quiet, so sheetChosen is called by hand when nothing was chosen or the choice changed.
  // A kept sheet leaves the scope and subject lists as they are.
  if (current.isEmpty() || sheet_->chosenName() != current) sheetChosen();
}

void PreludeConversionTab::sheetChosen() {
  const QString table = sheet_->chosenName();
  fillGrades(grade_, sheetGrades(state_.db, table));
  // Neither box keeps its choice, so a new sheet starts with no grade and no class.
  refill(class_, sheetClasses(state_.db, table));
  fillSubjects();
}

void PreludeConversionTab::scopeChosen(QComboBox* chosen, QComboBox* other) {
  // Nothing chosen means nothing to do.
  if (chosen->currentIndex() < 0) return;
  {
    // A grade or a class, not both.
    const QSignalBlocker block(other);
    // Blocked so clearing the other box does not run its own scopeChosen.
    other->setCurrentIndex(-1);
  }
  fillSubjects();
}

void PreludeConversionTab::fillSubjects() {
  // An unchosen grade or class is passed as an empty string.
  const auto reference = sheetReferenceClass(state_.db, sheet_->chosenName(), chosenGrade(grade_), class_->currentText());
  // No none item; the chosen subject stays when its column is still listed.
  fillSubjectChooser(*subject_, reference, students::kSubjectSlots);
}

void PreludeConversionTab::convert() {
  ConversionInput input;
  input.table = sheet_->chosenName();
  input.gradeId = chosenGrade(grade_);
  input.className = class_->currentText();
  input.column = subject_->chosenName();
  input.subjectName = subject_->chosenText();
  // The text goes on unparsed. The result is not used and no field is cleared, so the same
  // conversion can be run again.
  input.factor = factor_->text();
  convertSubject(state_.db, prompt_, input);
}

}  // namespace sa::exams
