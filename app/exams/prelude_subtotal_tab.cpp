/*
 * Writes into one subject column of a chosen sheet the sum of up to three other subjects, across
 * the whole sheet. Choosing a sheet refills the target chooser and the three source choosers with
 * the subject slots of that sheet's reference class; each chooser also gets a "not chosen" entry.
 * compute() passes the chosen column names and the target's shown name to subtotalSubjects.
 */
#include "app/exams/prelude_subtotal_tab.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/exams/total_rules_service.h"
#include "app/students/class_naming.h"

namespace sa::exams {

namespace {

// The text of the "not chosen" entry offered in each subject chooser.
const QString kNone = QStringLiteral("（不选）");

}  // namespace

PreludeSubtotalTab::PreludeSubtotalTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : PreludeTab(state, prompt, parent) {
  sheet_ = std::make_unique<ParallelChooser>(this, QStringLiteral("小计登分表组合框"));
  target_ = std::make_unique<ParallelChooser>(this, QStringLiteral("小计左边学科组合框"));
  // There are three source choosers, shown in the layout joined by plus signs.
  for (int i = 0; i < 3; ++i)
    sources_[i] = std::make_unique<ParallelChooser>(this, QStringLiteral("小计右边学科组合框%1").arg(i + 1));
  auto* go = button("小计按钮", "计算");
  auto* note = label(QStringLiteral("把‘=’右边两到三个学科的成绩相加，写进‘=’左边的学科（整张登分表）。"), "小计说明标签");
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("color: #555;"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("登分表："), sheet_->shown());
  auto* sum = new QHBoxLayout;
  sum->addWidget(target_->shown(), 1);
  sum->addWidget(label(QStringLiteral("＝")));
  for (int i = 0; i < 3; ++i) {
    if (i > 0) sum->addWidget(label(QStringLiteral("＋")));
    sum->addWidget(sources_[i]->shown(), 1);
  }
  form->addRow(QStringLiteral("学科小计："), sum);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addStretch(1);
  layout->addWidget(go, 0, Qt::AlignRight);

  connect(sheet_->shown(), &QComboBox::currentIndexChanged, this, &PreludeSubtotalTab::sheetChosen);
  connect(go, &QPushButton::clicked, this, &PreludeSubtotalTab::compute);
}

void PreludeSubtotalTab::reload() {
  const QString current = sheet_->chosenName();
  const NamePairs sheets = sheetsWithRows(state_.db);
  sheet_->fill(sheets.shown, sheets.hidden, {}, current);
  // This refills the subject choosers itself only when no sheet was chosen before or the chosen
  // sheet has changed. When the same sheet is still chosen, this method does not refill them.
  if (current.isEmpty() || sheet_->chosenName() != current) sheetChosen();
}

void PreludeSubtotalTab::sheetChosen() {
  // The slots are named after the sheet's first class.
  const auto reference = sheetReferenceClass(state_.db, sheet_->chosenName(), {}, {});
  // The target and the sources are filled from the same reference, so their entries line up slot
  // for slot.
  fillSubjectChooser(*target_, reference, students::kSubjectSlots, kNone);
  for (auto& s : sources_) fillSubjectChooser(*s, reference, students::kSubjectSlots, kNone);
}

void PreludeSubtotalTab::compute() {
  SubtotalInput input;
  input.table = sheet_->chosenName();
  input.target = target_->chosenName();
  input.targetName = target_->chosenText();
  // All three source columns are passed in chooser order, including the ones left unchosen.
  for (auto& s : sources_) input.sources << s->chosenName();
  subtotalSubjects(state_.db, prompt_, input);
}

}  // namespace sa::exams
