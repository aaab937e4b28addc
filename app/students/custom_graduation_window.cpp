/*
 * Builds the three-step custom-class graduation window and the small dialog that asks for one
 * class's new name. All three steps live in one QTabWidget, and only the current step's tab is
 * enabled, so the user moves between steps with the buttons. toRenameStep sends ticked classes to
 * the graduating list and the others to rows of the rename table. renameRow fills a row's second
 * column through ClassRenameDialog, and toRunStep lists the renames. start packs everything into a
 * CustomGraduation for graduateCustomClasses. The choice list stays empty until load has run.
 */
#include "app/students/custom_graduation_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/named.h"

namespace sa::students {

namespace {

// With autoDefault off, a focused page button does not become the dialog's default, so Enter does
// not press it.
QPushButton* button(QWidget* parent, const QString& text, const char* name) {
  auto* b = ui::named(new QPushButton(text, parent), name);
  b->setAutoDefault(false);
  return b;
}

// The leading stretch pushes the buttons to the right edge.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

// How a renamed class reads in the last step's list.
QString renameText(const ClassRename& r) { return r.from + QStringLiteral("  →  ") + r.to; }

}  // namespace

// ---- The rename window ------------------------------------------------------------

ClassRenameDialog::ClassRenameDialog(ui::Prompt& prompt, const QString& oldName, QWidget* parent)
    : QDialog(parent), prompt_(prompt), oldName_(oldName) {
  setObjectName(QStringLiteral("班级改名窗口"));
  setWindowTitle(QStringLiteral("输入升级后的班级名称"));
  auto* oldBox = ui::named(new QLineEdit(oldName, this), "升级前班级名称编辑框");
  oldBox->setReadOnly(true);
  newBox_ = ui::named(new QLineEdit(oldName, this), "升级后班级名称编辑框");
  newBox_->setMaxLength(40);
  auto* ok = ui::named(new QPushButton(QStringLiteral("确 定"), this), "改名确定按钮");
  // As the default button, ok turns Enter in the new-name box into a call to accept().
  ok->setDefault(true);
  auto* cancel = button(this, QStringLiteral("取 消"), "改名取消按钮");
  connect(ok, &QPushButton::clicked, this, &ClassRenameDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("升级前的班级名称："), oldBox);
  form->addRow(QStringLiteral("升级后的班级名称："), newBox_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttonRow({ok, cancel}));
  resize(360, 130);
}

// The dialog closes only for a non-empty name that differs from the old one. Otherwise it shows a
// message, stays open, and newName_ keeps its previous value.
void ClassRenameDialog::accept() {
  const QString name = newBox_->text().trimmed();
  if (name.isEmpty()) {
    prompt_.message(QStringLiteral("请输入升级后的班级名称！"));
    return;
  }
  if (name == oldName_) {
    prompt_.message(QStringLiteral("升级前和升级后的名称相同！如果该班不需要升级请按取消钮后重新选择班级。"));
    return;
  }
  newName_ = name;
  QDialog::accept();
}

// ---- The window ---------------------------------------------------------------------

CustomGraduationWindow::CustomGraduationWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("自设班级毕业升级窗口"));
  setWindowTitle(QStringLiteral("自设班级毕业升级"));
  // Tab indices 0, 1 and 2 are the step numbers that showStep and the back and next handlers use.
  steps_ = ui::named(new QTabWidget(this), "选择夹1");
  steps_->addTab(buildChoicePage(), QStringLiteral("选择毕业班级"));
  steps_->addTab(buildRenamePage(), QStringLiteral("设置升级班级"));
  steps_->addTab(buildRunPage(), QStringLiteral("执行毕业升级"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(steps_);
  // Opens on the first step with the other two tabs disabled.
  showStep(0);
  resize(520, 440);
}

QWidget* CustomGraduationWindow::buildChoicePage() {
  auto* w = new QWidget;
  choice_ = ui::named(new QListWidget(w), "选择毕业班列表框");
  auto* next = button(w, QStringLiteral("下一步"), "下一步按钮1");
  auto* close = button(w, QStringLiteral("取 消"), "取消按钮1");
  connect(next, &QPushButton::clicked, this, &CustomGraduationWindow::toRenameStep);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(new QLabel(QStringLiteral("请勾选需要毕业的班级"), w));
  layout->addWidget(choice_);
  layout->addLayout(buttonRow({next, close}));
  return w;
}

QWidget* CustomGraduationWindow::buildRenamePage() {
  auto* w = new QWidget;
  graduating_ = ui::named(new QListWidget(w), "毕业班级列表");
  renameTable_ = ui::named(new QTableWidget(0, 2, w), "选择升级班列表框");
  renameTable_->setHorizontalHeaderLabels({QStringLiteral("升级前的班级名称"), QStringLiteral("升级后的班级名称")});
  renameTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  renameTable_->verticalHeader()->hide();
  // With no edit triggers, a cell changes only through the rename dialog. The column is ignored,
  // so a double-click on either cell of a row opens it.
  renameTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  renameTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(renameTable_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { renameRow(row); });
  auto* back = button(w, QStringLiteral("上一步"), "上一步按钮2");
  auto* next = button(w, QStringLiteral("下一步"), "下一步按钮2");
  connect(back, &QPushButton::clicked, this, &CustomGraduationWindow::backToChoice);
  connect(next, &QPushButton::clicked, this, &CustomGraduationWindow::toRunStep);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(new QLabel(QStringLiteral("即将进行毕业操作的班级"), w));
  layout->addWidget(graduating_, 1);
  layout->addWidget(new QLabel(QStringLiteral("双击升级前的班级名称并输入升级后的班级名称"), w));
  layout->addWidget(renameTable_, 2);
  layout->addLayout(buttonRow({back, next}));
  return w;
}

QWidget* CustomGraduationWindow::buildRunPage() {
  auto* w = new QWidget;
  renamed_ = ui::named(new QListWidget(w), "升级班级列表");
  date_ = ui::named(new QDateEdit(QDate::currentDate(), w), "毕业日期框");
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
  backup_ = ui::named(new QCheckBox(QStringLiteral("备份毕业升级前的数据"), w), "备份选择框");
  backup_->setChecked(true);
  auto* back = button(w, QStringLiteral("上一步"), "上一步按钮3");
  auto* run = button(w, QStringLiteral("开始执行"), "开始执行按钮");
  connect(back, &QPushButton::clicked, this, &CustomGraduationWindow::backToRenames);
  connect(run, &QPushButton::clicked, this, &CustomGraduationWindow::start);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("毕业时间"), date_);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(new QLabel(QStringLiteral("即将进行升级操作的班级"), w));
  layout->addWidget(renamed_, 1);
  layout->addLayout(form);
  layout->addWidget(backup_);
  layout->addLayout(buttonRow({back, run}));
  return w;
}

void CustomGraduationWindow::showStep(int step) {
  steps_->setCurrentIndex(step);
  // The buttons lead through the steps; the tabs only show where one is.
  for (int i = 0; i < steps_->count(); ++i) steps_->setTabEnabled(i, i == step);
}

// Each class becomes a checkable item that starts unticked. On a read failure or an empty result,
// the user gets a message and nothing is added.
bool CustomGraduationWindow::load() {
  const std::optional<QStringList> classes = customClasses(state_.db);
  if (!classes) {
    prompt_.message(QStringLiteral("读取班级表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  if (classes->isEmpty()) {
    prompt_.message(QStringLiteral("目前本校没有自设班级！"));
    return false;
  }
  for (const QString& c : *classes) {
    auto* item = new QListWidgetItem(c, choice_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  return true;
}

void CustomGraduationWindow::toRenameStep() {
  graduating_->clear();
  // New names already given survive going back and forth.
  QHash<QString, QString> given;
  // The earlier names are collected before setRowCount(0), because renames() reads them from the
  // table that is about to be cleared. If A got A2, and the user goes back and ticks another
  // class, A's row shows A2 again.
  for (const ClassRename& r : renames()) given.insert(r.from, r.to);
  renameTable_->setRowCount(0);
  for (int i = 0; i < choice_->count(); ++i) {
    const QListWidgetItem* item = choice_->item(i);
    // A ticked class graduates and gets no rename row. Every unticked class gets one.
    if (item->checkState() == Qt::Checked) {
      graduating_->addItem(item->text());
      continue;
    }
    const int row = renameTable_->rowCount();
    renameTable_->insertRow(row);
    renameTable_->setItem(row, 0, new QTableWidgetItem(item->text()));
    // A class with no earlier name gets an empty cell, since QHash::value returns an empty string
    // for a missing key.
    renameTable_->setItem(row, 1, new QTableWidgetItem(given.value(item->text())));
  }
  showStep(1);
}

void CustomGraduationWindow::renameRow(int row) {
  // Rows outside the table are ignored, which also guards direct calls from tests.
  if (row < 0 || row >= renameTable_->rowCount()) return;
  ClassRenameDialog dialog(prompt_, renameTable_->item(row, 0)->text(), this);
  // Cancel leaves the cell as it was.
  if (dialog.exec() == QDialog::Accepted) renameTable_->item(row, 1)->setText(dialog.newName());
}

std::vector<ClassRename> CustomGraduationWindow::renames() const {
  std::vector<ClassRename> list;
  for (int row = 0; row < renameTable_->rowCount(); ++row) {
    const QString to = renameTable_->item(row, 1)->text();
    // Rows with an empty new name are skipped, so classes that keep their name are not in the
    // list. The order follows the table.
    if (!to.isEmpty()) list.push_back({renameTable_->item(row, 0)->text(), to});
  }
  return list;
}

void CustomGraduationWindow::toRunStep() {
  renamed_->clear();
  for (const ClassRename& r : renames()) renamed_->addItem(renameText(r));
  showStep(2);
}

void CustomGraduationWindow::backToChoice() { showStep(0); }
void CustomGraduationWindow::backToRenames() { showStep(1); }

void CustomGraduationWindow::start() {
  CustomGraduation run;
  // The graduating classes come from the list that toRenameStep filled, not from the ticks on the
  // first page.
  for (int i = 0; i < graduating_->count(); ++i) run.graduating << graduating_->item(i)->text();
  run.renames = renames();
  run.date = date_->date();
  run.backupPupils = backup_->isChecked();
  // The window is disabled while the run works, so the run cannot be started twice, and is enabled
  // again afterwards.
  setEnabled(false);
  const GraduationOutcome outcome = graduateCustomClasses(state_, prompt_, run);
  setEnabled(true);
  // On Failed or Stopped the window stays open on the last step, so the user can change the inputs
  // and start again. ran_ is set only on Done.
  if (outcome == GraduationOutcome::Done) {
    ran_ = true;
    accept();
  }
}

}  // namespace sa::students
