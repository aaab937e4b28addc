/*
 * Builds the 功课满分设置 dialog: a grade, sheet and category chooser above 16 subject boxes, 10 total
 * boxes and the excellence and band boxes, leaving every read and the save to the full-mark
 * service. Choosing a grade refills the sheet and category lists with their signals blocked.
 * Choosing a sheet or category calls targetChosen, which shows only the boxes whose class caption
 * is non-empty and fills them from the stored marks. Leaving a subject box, or pressing 批量预设,
 * recomputes the totals from the rules. sheetTables_ is a hidden twin of sheets_ whose item at the
 * same index holds the table name.
 */
#include "app/exams/full_mark_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/exams/analysis_settings.h"
#include "app/exams/full_mark_service.h"
#include "app/exams/total_rules_service.h"

namespace sa::exams {

namespace {

// These are the object names of the seven band boxes, one per band of AnalysisSettings.
const char* const kBandNames[kBandCount] = {"分数段一", "分数段二", "分数段三", "分数段四", "分数段五", "分数段六", "分数段七"};

QComboBox* combo(const char* name, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromUtf8(name));
  // Sizes the list for about 12 characters; the sheet list raises this to 18.
  c->setMinimumContentsLength(12);
  return c;
}

QLineEdit* edit(const QString& name, QWidget* parent, int width = 64) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  // Ten characters matches the length that isFullMarkText accepts on save.
  e->setMaxLength(10);
  e->setFixedWidth(width);
  return e;
}

QPushButton* button(const char* name, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(name), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setAutoDefault(false);
  return b;
}

// A hidden box reads as empty whatever it holds, so a slot without a caption is saved and summed
// as empty.
QStringList texts(const QVector<QLineEdit*>& boxes) {
  QStringList out;
  for (const QLineEdit* e : boxes) out << (e->isHidden() ? QString() : e->text().trimmed());
  return out;
}

}  // namespace

FullMarkWindow::FullMarkWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("功课满分设置窗口"));
  setWindowTitle(QStringLiteral("功课满分设置"));

  grades_ = combo("满分年级组合框", this);
  sheets_ = combo("登分表名组合框", this);
  sheets_->setMinimumContentsLength(18);
  sheetTables_ = combo("登分表名组合框2", this);
  sheetTables_->hide();
  categories_ = combo("班级分类组合框", this);

  auto* target = new QHBoxLayout;
  target->addWidget(new QLabel(QStringLiteral("年级："), this));
  target->addWidget(grades_);
  target->addSpacing(12);
  target->addWidget(new QLabel(QStringLiteral("登分表："), this));
  target->addWidget(sheets_, 1);
  target->addSpacing(12);
  target->addWidget(new QLabel(QStringLiteral("班级分类："), this));
  target->addWidget(categories_);

  // A number with one decimal at most, as scores are kept.
  const QRegularExpression markShape(QStringLiteral("[0-9]{0,4}(\\.[0-9]?)?"));
  auto* subjectsBox = new QGroupBox(QStringLiteral("学科满分"), this);
  auto* subjectGrid = new QGridLayout(subjectsBox);
  for (int k = 0; k < kFullMarkSubjects; ++k) {
    auto* label = new QLabel(subjectsBox);
    label->setObjectName(QStringLiteral("学科标签%1").arg(k + 1));
    auto* box = edit(QStringLiteral("学科满分编辑框%1").arg(k + 1), subjectsBox);
    box->setValidator(new QRegularExpressionValidator(markShape, box));
    label->setBuddy(box);
    // Four label-box pairs fit in each row. Slot 6 (k=5) goes to row 1, with its label in column 2
    // and its box in column 3.
    subjectGrid->addWidget(label, k / 4, (k % 4) * 2, Qt::AlignRight);
    subjectGrid->addWidget(box, k / 4, (k % 4) * 2 + 1);
    subjectLabels_ << label;
    subjectBoxes_ << box;
    // The totals follow the subjects whenever a subject box is left.
    connect(box, &QLineEdit::editingFinished, this, &FullMarkWindow::recomputeTotals);
  }
  auto* totalsBox = new QGroupBox(QStringLiteral("总分满分"), this);
  auto* totalGrid = new QGridLayout(totalsBox);
  for (int k = 0; k < kFullMarkTotals; ++k) {
    auto* label = new QLabel(totalsBox);
    label->setObjectName(QStringLiteral("总分标签%1").arg(k + 1));
    auto* box = edit(QStringLiteral("总分满分编辑框%1").arg(k + 1), totalsBox);
    box->setValidator(new QRegularExpressionValidator(markShape, box));
    label->setBuddy(box);
    totalGrid->addWidget(label, k / 4, (k % 4) * 2, Qt::AlignRight);
    totalGrid->addWidget(box, k / 4, (k % 4) * 2 + 1);
    totalLabels_ << label;
    totalBoxes_ << box;
  }

  // Read once, when the dialog is built; the boxes start from the current config.ini values.
  const AnalysisSettings settings = readAnalysisSettings(state_.configIniPath());
  auto* settingsBox = new QGroupBox(QStringLiteral("优秀分数与分数段"), this);
  auto* settingsGrid = new QGridLayout(settingsBox);
  excellence_ = edit(QStringLiteral("优秀分数编辑框"), settingsBox, 56);
  // Allows up to three digits and two decimals; the range above 0 and up to 100 is checked only on
  // save.
  excellence_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,2})?")), excellence_));
  excellence_->setText(settings.excellence);
  auto* excellenceLine = new QHBoxLayout;
  excellenceLine->addWidget(new QLabel(QStringLiteral("100分的卷考"), settingsBox));
  excellenceLine->addWidget(excellence_);
  excellenceLine->addWidget(new QLabel(QStringLiteral("分算优秀（默认85分）"), settingsBox));
  excellenceLine->addStretch(1);
  settingsGrid->addLayout(excellenceLine, 0, 0, 1, 8);
  static const char* const captions[kBandCount] = {"第一段：前", "第二段：前", "第三段：前", "第四段：前",
                                                   "第五段：前", "第六段：前", "第七段：前"};
  for (int k = 0; k < kBandCount; ++k) {
    auto* box = edit(QString::fromUtf8(kBandNames[k]), settingsBox, 56);
    // Allows up to five digits, matching the 1..99999 range; an empty box or 0 is refused on save.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), box));
    box->setText(QString::number(settings.bands[k]));
    // The excellence line has row 0, so bands 1–4 take row 1 and bands 5–7 take row 2. The unit
    // label then takes columns 6–7 of row 2, where a fourth pair would go.
    settingsGrid->addWidget(new QLabel(QString::fromUtf8(captions[k]), settingsBox), 1 + k / 4, (k % 4) * 2, Qt::AlignRight);
    settingsGrid->addWidget(box, 1 + k / 4, (k % 4) * 2 + 1);
    bands_ << box;
  }
  settingsGrid->addWidget(new QLabel(QStringLiteral("（单位：人）"), settingsBox), 2, 6, 1, 2);

  auto* notice = new QLabel(QStringLiteral("本数据供统计成绩计算及格和优秀时的参考数据，每次考试分析前必须设置。"), this);
  notice->setObjectName(QStringLiteral("提示标签"));
  notice->setStyleSheet(QStringLiteral("color: #b22222;"));
  preset_ = button("批量预设", this);
  save_ = button("保存", this);
  close_ = button("关闭", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(notice, 1);
  buttons->addWidget(preset_);
  buttons->addWidget(save_);
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(target);
  layout->addWidget(subjectsBox);
  layout->addWidget(totalsBox);
  layout->addWidget(settingsBox);
  layout->addLayout(buttons);
  // A fixed size makes the dialog shrink or grow as boxes are hidden or shown.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(grades_, &QComboBox::currentIndexChanged, this, &FullMarkWindow::gradeChosen);
  connect(sheets_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Moves the twin first, so table() already names the new sheet when targetChosen reads it.
    // With no category chosen, nothing is loaded.
    sheetTables_->setCurrentIndex(index);
    if (categories_->currentIndex() >= 0) targetChosen();
  });
  connect(categories_, &QComboBox::currentIndexChanged, this, [this] { targetChosen(); });
  connect(preset_, &QPushButton::clicked, this, &FullMarkWindow::presetFromScores);
  connect(save_, &QPushButton::clicked, this, &FullMarkWindow::save);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  {
    // The grades are added with signals blocked and the index set to -1, so gradeChosen does not
    // run until a grade is picked.
    const QSignalBlocker block(grades_);
    grades_->addItems(gradeIds(state_.db));
    grades_->setCurrentIndex(-1);
  }
  clearBoxes();
}

// Setting the grade fires gradeChosen, which refills the lists, unless that grade is already
// current. The table is then found in the hidden twin, and setting sheets_ fires the lambda. The
// category stays at -1 after a refill, so no marks load until a category is chosen.
void FullMarkWindow::chooseSheet(const QString& gradeId, const QString& table) {
  grades_->setCurrentIndex(grades_->findText(gradeId));
  const int i = sheetTables_->findText(table);
  if (i >= 0) sheets_->setCurrentIndex(i);
}

QString FullMarkWindow::grade() const { return grades_->currentText(); }
// Reads the hidden twin at the visible index.
QString FullMarkWindow::table() const { return sheets_->currentIndex() >= 0 ? sheetTables_->itemText(sheets_->currentIndex()) : QString(); }
QString FullMarkWindow::category() const { return categories_->currentText(); }

void FullMarkWindow::gradeChosen(int index) {
  clearBoxes();
  // Blocking both lists keeps the clear and refill from calling targetChosen. A failed sheet read
  // leaves the sheet list empty but still fills the categories.
  const QSignalBlocker blockSheets(sheets_);
  const QSignalBlocker blockCategories(categories_);
  sheets_->clear();
  sheetTables_->clear();
  categories_->clear();
  if (index < 0) return;
  const NamePairs sheets = fullMarkSheets(state_.db, grade());
  if (!sheets.ok) prompt_.message(QStringLiteral("读取登分表记录失败！"), QStringLiteral("错误"), ui::Icon::Error);
  sheets_->addItems(sheets.shown);
  sheetTables_->addItems(sheets.hidden);
  categories_->addItems(gradeCategories(state_.db, grade()));
  // The newest sheet is preselected. The twin is set by hand because its signals are blocked.
  sheets_->setCurrentIndex(sheets.shown.isEmpty() ? -1 : 0);
  sheetTables_->setCurrentIndex(sheets_->currentIndex());
  categories_->setCurrentIndex(-1);
}

// Empties and hides every box and label. Being hidden is what later marks a slot as having no
// caption, for texts() and save.
void FullMarkWindow::clearBoxes() {
  for (auto* list : {&subjectBoxes_, &totalBoxes_})
    for (QLineEdit* e : *list) {
      e->clear();
      e->hide();
    }
  for (auto* list : {&subjectLabels_, &totalLabels_})
    for (QLabel* l : *list) {
      l->clear();
      l->hide();
    }
}

// The captions decide which boxes are visible; stored marks go only into visible boxes. If the
// caption read fails, every box stays hidden. Without a sheet, the boxes show but stay empty.
void FullMarkWindow::targetChosen() {
  clearBoxes();
  if (categories_->currentIndex() < 0) return;
  const auto captions = fullMarkCaptions(state_.db, prompt_, grade(), category());
  if (!captions) return;
  for (int k = 0; k < kFullMarkSubjects && k < captions->subjects.size(); ++k) {
    if (captions->subjects[k].isEmpty()) continue;
    subjectLabels_[k]->setText(captions->subjects[k] + QStringLiteral("："));
    subjectLabels_[k]->show();
    subjectBoxes_[k]->show();
  }
  for (int k = 0; k < kFullMarkTotals && k < captions->totals.size(); ++k) {
    if (captions->totals[k].isEmpty()) continue;
    totalLabels_[k]->setText(captions->totals[k] + QStringLiteral("："));
    totalLabels_[k]->show();
    totalBoxes_[k]->show();
  }
  if (table().isEmpty()) return;
  const auto marks = storedFullMarks(state_.db, prompt_, table(), category());
  if (!marks) return;
  for (int k = 0; k < kFullMarkSubjects; ++k)
    if (!subjectBoxes_[k]->isHidden()) subjectBoxes_[k]->setText(marks->subjects[k]);
  for (int k = 0; k < kFullMarkTotals; ++k)
    if (!totalBoxes_[k]->isHidden()) totalBoxes_[k]->setText(marks->totals[k]);
}

// Overwrites only the totals that have a rule and a visible box; the others keep what was typed.
// Rule Subject1+Subject2 with boxes 150 and 150 sets that total to 300.
void FullMarkWindow::recomputeTotals() {
  if (categories_->currentIndex() < 0) return;
  const auto totals = totalsFromRules(state_.db, prompt_, grade(), category(), texts(subjectBoxes_));
  if (!totals) return;
  for (int k = 0; k < kFullMarkTotals; ++k)
    if ((*totals)[k] && !totalBoxes_[k]->isHidden()) totalBoxes_[k]->setText(QString::number(*(*totals)[k]));
}

void FullMarkWindow::presetFromScores() {
  if (table().isEmpty() || categories_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("请先选择登分表和班级分类。"), QStringLiteral("提示："));
    return;
  }
  const auto highest = highestScores(state_.db, prompt_, table(), category());
  if (!highest) return;
  // Fills visible subject boxes with the best scores; value(k) gives an empty text for a missing
  // entry.
  for (int k = 0; k < kFullMarkSubjects; ++k)
    if (!subjectBoxes_[k]->isHidden()) subjectBoxes_[k]->setText(highest->value(k));
  recomputeTotals();
}

void FullMarkWindow::save() {
  FullMarkInput input;
  input.table = table();
  // With no category chosen, the category is empty, and saveFullMarks refuses it.
  input.category = categories_->currentIndex() >= 0 ? category() : QString();
  input.marks.subjects = texts(subjectBoxes_);
  input.marks.totals = texts(totalBoxes_);
  // Drops the trailing full-width colon, so "语文：" becomes "语文". An empty, hidden label stays
  // empty, and the error message then falls back to SubjectN.
  for (const QLabel* l : subjectLabels_) input.subjectNames << l->text().chopped(l->text().isEmpty() ? 0 : 1);
  for (const QLabel* l : totalLabels_) input.totalNames << l->text().chopped(l->text().isEmpty() ? 0 : 1);
  input.excellence = excellence_->text();
  for (const QLineEdit* b : bands_) input.bands << b->text();
  // The result is not used, because saveFullMarks shows its own success or error message.
  saveFullMarks(state_.db, prompt_, state_.configIniPath(), input);
}

}  // namespace sa::exams
