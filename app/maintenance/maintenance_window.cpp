/*
 * Builds the backup and restore dialog and runs both operations on the GUI thread. The constructor
 * lays out five group boxes, each with a restore-point list, plus per-table and per-wage-file
 * boxes that the "others" and "wages" group boxes tick together. selection() turns the ticks into
 * a Selection, which backup() and restore() hand to the day-backup service while appendLog streams
 * progress into the read-only log. setBusy brackets each run, so the buttons, reject and close are
 * refused in the meantime.
 */
#include "app/maintenance/maintenance_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/named.h"

namespace sa::maintenance {

namespace {

QComboBox* pointList(QWidget* parent, const char* name) {
  auto* c = ui::named(new QComboBox(parent), name);
  c->setMinimumWidth(150);
  return c;
}

// An empty list leaves the box with no current text, which restore then passes on as an empty
// point.
void fill(QComboBox* box, const QStringList& items) {
  box->clear();
  box->addItems(items);
  if (!items.isEmpty()) box->setCurrentIndex(0);
}

}  // namespace

MaintenanceWindow::MaintenanceWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("系统数据维护窗口"));
  setWindowTitle(QStringLiteral("系统数据维护"));

  auto* groups = new QGridLayout;
  // Places the tick box in column 0 and its list in column 2; column 1 holds only the "还原点：" label
  // in row 0.
  const auto row = [&](int r, QCheckBox*& box, const char* text, const char* name, QComboBox*& list,
                       const char* listName) {
    box = ui::named(new QCheckBox(QString::fromUtf8(text), this), name);
    list = pointList(this, listName);
    groups->addWidget(box, r, 0);
    groups->addWidget(list, r, 2);
  };
  row(0, students_, "备份或还原学生数据", "学生数据选择框", studentPoints_, "组合框_学生数据");
  row(1, staff_, "备份或还原教工数据", "教工数据选择框", staffPoints_, "组合框_教工数据");
  row(2, managers_, "备份或还原管理员数据", "管理员数据选择框", managerPoints_, "组合框_管理员数据");
  row(3, others_, "备份或还原其他表格", "其他表格选择框", otherPoints_, "组合框_其他表格");
  auto* otherRow = new QHBoxLayout;
  // Each box's text is the table name that selection() later reads back, so the text must stay the
  // bare table name.
  for (const QString& t : otherTables()) {
    auto* b = new QCheckBox(t, this);
    b->setObjectName(t + QStringLiteral("选择框"));
    otherBoxes_ << b;
    otherRow->addWidget(b);
  }
  otherRow->addStretch();
  groups->addLayout(otherRow, 4, 0, 1, 3);
  row(5, wages_, "备份或还原全部工资表", "工资表选择框", wagePoints_, "组合框_工资表");
  auto* wageRow = new QHBoxLayout;
  for (int n = 1; n <= 5; ++n) {
    auto* b = new QCheckBox(QStringLiteral("工资表%1").arg(n), this);
    b->setObjectName(QStringLiteral("工资表%1选择框").arg(n));
    wageBoxes_ << b;
    wageRow->addWidget(b);
  }
  wageRow->addStretch();
  groups->addLayout(wageRow, 6, 0, 1, 3);
  groups->addWidget(new QLabel(QStringLiteral("还原点："), this), 0, 1);
  groups->setColumnStretch(0, 1);

  // The group boxes switch their tables together.
  connect(others_, &QCheckBox::toggled, this, [this](bool on) {
    for (QCheckBox* b : otherBoxes_) b->setChecked(on);
  });
  connect(wages_, &QCheckBox::toggled, this, [this](bool on) {
    for (QCheckBox* b : wageBoxes_) b->setChecked(on);
  });
  // Runs after the connections above, so ticking the groups here also ticks every per-table box
  // and every wage-file box.
  for (QCheckBox* b : {students_, staff_, managers_, others_, wages_}) b->setChecked(true);

  log_ = ui::named(new QPlainTextEdit(this), "显示编辑框");
  log_->setReadOnly(true);

  auto* backupButton = ui::named(new QPushButton(QStringLiteral("备份系统数据"), this), "备份按钮");
  auto* restoreButton = ui::named(new QPushButton(QStringLiteral("还原系统数据"), this), "还原按钮");
  auto* back = ui::named(new QPushButton(QStringLiteral("返  回"), this), "返回按钮");
  auto* quit = ui::named(new QPushButton(QStringLiteral("退  出"), this), "重新启动系统按钮");
  // setBusy disables exactly these buttons.
  buttons_ = {backupButton, restoreButton, back, quit};
  connect(backupButton, &QPushButton::clicked, this, &MaintenanceWindow::backup);
  connect(restoreButton, &QPushButton::clicked, this, &MaintenanceWindow::restore);
  // Both back and quit go through the overridden reject, so both hit the busy check.
  connect(back, &QPushButton::clicked, this, &QDialog::reject);
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);

  auto* box = new QGroupBox(QStringLiteral("选择需要备份或还原的数据"), this);
  box->setLayout(groups);
  auto* buttonRow = new QHBoxLayout;
  for (QPushButton* b : buttons_) {
    // With auto-default off, pressing Enter does not start a backup or a restore.
    b->setAutoDefault(false);
    buttonRow->addWidget(b);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addWidget(log_, 1);
  layout->addLayout(buttonRow);
  resize(640, 560);
}

bool MaintenanceWindow::loadRestorePoints() {
  const RestorePoints p = readRestorePoints(state_.db);
  // On failure the lists keep whatever they showed before.
  if (!p.ok) {
    prompt_.message(QStringLiteral("读取备份信息表数据失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  fill(studentPoints_, p.students);
  fill(staffPoints_, p.staff);
  fill(managerPoints_, p.managers);
  fill(otherPoints_, p.others);
  fill(wagePoints_, p.wages);
  return true;
}

Selection MaintenanceWindow::selection() const {
  Selection s{students_->isChecked(), staff_->isChecked(), managers_->isChecked(), {}, {}};
  for (QCheckBox* b : otherBoxes_)
    if (b->isChecked()) s.others << b->text();
  // Files are numbered from 1, so box index 0 stands for wage file 1.
  for (int n = 1; n <= wageBoxes_.size(); ++n)
    if (wageBoxes_[n - 1]->isChecked()) s.wageFiles << n;
  return s;
}

void MaintenanceWindow::appendLog(const QString& text) {
  log_->moveCursor(QTextCursor::End);
  // The service's messages end lines with "\r\n", which are turned into plain "\n" for the edit.
  log_->insertPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  log_->ensureCursorVisible();
  // The run stays in this thread; let the log and the cursor repaint.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString MaintenanceWindow::logText() const { return log_->toPlainText(); }

void MaintenanceWindow::setBusy(bool on) {
  busy_ = on;
  for (QPushButton* b : buttons_) b->setEnabled(!on);
  // The override cursor is pushed and popped, so calls with true and false must alternate.
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void MaintenanceWindow::backup() {
  // Refuses a second run while one is in progress.
  if (busy_) return;
  log_->clear();
  setBusy(true);
  const QString failures =
      backupSelection(state_, selection(), QDate::currentDate(), [this](const QString& t) { appendLog(t); });
  setBusy(false);
  if (failures.isEmpty())
    prompt_.message(QStringLiteral("备份系统数据完成！"));
  else
    prompt_.message(QStringLiteral("备份系统数据完成！但有错误！！！\r\n\r\n") + failures, QStringLiteral("错误"),
                    ui::Icon::Error);
  // Reloaded so that the point just written appears in the lists.
  loadRestorePoints();
}

void MaintenanceWindow::restore() {
  if (busy_) return;
  if (!prompt_.askOkCancel(QStringLiteral("确定要用备份数据替换当前的系统数据吗？"), QStringLiteral("询问"),
                           ui::Icon::Question))
    return;
  RestoreChoice c;
  const Selection s = selection();
  // An unticked group leaves its point empty, while the other tables and the wage files always
  // take the list's text and pass their own ticked items.
  if (s.students) c.students = studentPoints_->currentText();
  if (s.staff) c.staff = staffPoints_->currentText();
  if (s.managers) c.managers = managerPoints_->currentText();
  c.otherTables = s.others;
  c.others = otherPoints_->currentText();
  c.wageFiles = s.wageFiles;
  c.wages = wagePoints_->currentText();
  log_->clear();
  setBusy(true);
  const RestoreOutcome out = restoreChoice(state_, c, [this](const QString& t) { appendLog(t); });
  setBusy(false);
  // A missing wage file takes precedence and hides any other failure text.
  if (!out.missingWageFile.isEmpty())
    prompt_.message(QStringLiteral("还原数据操作非正常终止！\r\n\r\n找不到备份数据文件：\r\n") + out.missingWageFile,
                    QStringLiteral("错误"), ui::Icon::Error);
  else if (out.failures.isEmpty())
    prompt_.message(QStringLiteral("还原系统数据完成！"));
  else
    prompt_.message(QStringLiteral("还原系统数据完成！但有错误！！！\r\n\r\n") + out.failures, QStringLiteral("错误"),
                    ui::Icon::Error);
}

void MaintenanceWindow::reject() {
  if (busy_) {
    prompt_.message(QStringLiteral("正在处理中，不能退出。"));
    return;
  }
  QDialog::reject();
}

// The window's close button gets the same busy check as reject.
void MaintenanceWindow::closeEvent(QCloseEvent* event) {
  if (busy_) {
    prompt_.message(QStringLiteral("正在处理中，不能退出。"));
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace sa::maintenance
