/*
 * Builds a fixed-size dialog that gathers a sheet, one subject or all of them, two skip options
 * and three numeric fields into a StandardScoreRequest for the StandardScoreService it owns. Each
 * visible combo has a hidden twin that holds the table name or subject slot at the same index, and
 * the choice handlers keep both indices in step. The service's onStarted hook disables the inputs
 * and shows the info label, and onProgress writes to that label and pumps events. Once run
 * returns, start stores its result and re-enables the window.
 */
#include "app/exams/standard_score_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sa::exams {

namespace {

// Sets the object name the widget can be found by, and keeps the combo at least 16 characters wide
// even while it is empty.
QComboBox* combo(const char* name, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromUtf8(name));
  c->setMinimumContentsLength(16);
  return c;
}

// Allows at most 8 characters in a 70-pixel field; the validator added by the constructor narrows
// the input further.
QLineEdit* edit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromUtf8(name));
  e->setMaxLength(8);
  e->setMaximumWidth(70);
  return e;
}

QCheckBox* check(const char* name, const QString& text, QWidget* parent) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(QString::fromUtf8(name));
  return c;
}

// With autoDefault off, pressing Enter in a field does not press this button.
QPushButton* button(const char* name, const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

StandardScoreWindow::StandardScoreWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt), service_(state, prompt) {
  setObjectName(QStringLiteral("标准成绩转换窗口"));
  setWindowTitle(QStringLiteral("标准成绩转换"));

  // sheets_ shows the display names and sheetTables_ holds the table name at the same index,
  // because loadSheets fills both together.
  sheets_ = combo("登分表名称组合框", this);
  sheetTables_ = combo("登分表名称组合框2", this);
  sheetTables_->hide();
  subjects_ = combo("学科组合框", this);
  subjectSlots_ = combo("学科组合框2", this);
  subjectSlots_->hide();
  all_ = check("全部学科选择框", QStringLiteral("转换所有科目"), this);
  unexamined_ = check("非考选择框", QStringLiteral("除本次非考科目"), this);
  absent_ = check("缺考选择框", QStringLiteral("不包括缺考学生"), this);
  // The skip options only appear while all_ is ticked, and allSubjectsToggled shows and hides
  // them.
  unexamined_->hide();
  absent_->hide();
  highest_ = edit("最高分编辑框", this);
  lowest_ = edit("最低分编辑框", this);
  random_ = edit("随机数字编辑框", this);
  for (QLineEdit* e : {highest_, lowest_, random_}) {
    // Accepts 0 to 999 with at most one decimal, in plain notation, so exponent forms are refused.
    // The validator is parented to its field and is deleted with it.
    auto* v = new QDoubleValidator(0, 999, 1, e);
    v->setNotation(QDoubleValidator::StandardNotation);
    e->setValidator(v);
  }
  start_ = button("按钮1", QStringLiteral("开始转换"), this);
  close_ = button("按钮2", QStringLiteral("关闭窗口"), this);
  info_ = new QLabel(QStringLiteral("信息："), this);
  info_->setObjectName(QStringLiteral("信息透明标签"));
  info_->setWordWrap(true);
  info_->setMinimumHeight(40);
  info_->setAttribute(Qt::WA_TranslucentBackground);
  info_->setStyleSheet(QStringLiteral("color: #1f4e9a;"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("登分表："), this), 0, 0);
  grid->addWidget(sheets_, 0, 1, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("学    科："), this), 1, 0);
  grid->addWidget(subjects_, 1, 1, 1, 3);
  grid->addWidget(all_, 1, 4, 1, 2);
  auto* options = new QHBoxLayout;
  options->addWidget(unexamined_);
  options->addWidget(absent_);
  options->addStretch(1);
  grid->addLayout(options, 2, 1, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("最高分："), this), 3, 0);
  grid->addWidget(highest_, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("最低分："), this), 3, 2);
  grid->addWidget(lowest_, 3, 3);
  grid->addWidget(new QLabel(QStringLiteral("随机浮动："), this), 3, 4);
  grid->addWidget(random_, 3, 5);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(start_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addWidget(info_);
  // The window always takes its layout's size, so showing the options or the info label grows it
  // and hiding them shrinks it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(sheets_, &QComboBox::currentIndexChanged, this, &StandardScoreWindow::sheetChosen);
  connect(subjects_, &QComboBox::currentIndexChanged, this, &StandardScoreWindow::subjectChosen);
  // Only the user's tick clears the subject: choosing a subject unticks it too.
  connect(all_, &QCheckBox::clicked, this, &StandardScoreWindow::allSubjectsToggled);
  connect(start_, &QPushButton::clicked, this, &StandardScoreWindow::start);
  connect(close_, &QPushButton::clicked, this, &StandardScoreWindow::reject);

  service_.onStarted = [this] { setBusy(true); };
  service_.onProgress = [this](const QString& text) {
    info_->setText(text);
    // The label stays current and the window answers (and refuses closing).
    QCoreApplication::processEvents();
  };
  // Loaded after every handler is connected. The label then stays hidden until setBusy shows it
  // for the first conversion.
  loadSheets();
  info_->clear();
  info_->hide();
}

// A failed read is reported and leaves both combos empty.
void StandardScoreWindow::loadSheets() {
  const auto rows = service_.sheets();
  if (!rows) {
    prompt_.message(QStringLiteral("读取登分表记录失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return;
  }
  // Adding the first item makes it current, which would fire sheetChosen. Blocking the signal and
  // then setting -1 opens the window with no sheet chosen.
  const QSignalBlocker block(sheets_);
  for (const SheetRow& r : *rows) {
    sheets_->addItem(r.display);
    sheetTables_->addItem(r.table);
  }
  sheets_->setCurrentIndex(-1);
  sheetTables_->setCurrentIndex(-1);
}

// Moves the hidden twin to the same index, then refills both subject combos for the chosen table.
// An index of -1 or a failed read leaves them empty.
void StandardScoreWindow::sheetChosen(int index) {
  sheetTables_->setCurrentIndex(index);
  // Blocked so that clearing and refilling does not run subjectChosen; the new list starts with no
  // subject chosen.
  const QSignalBlocker block(subjects_);
  subjects_->clear();
  subjectSlots_->clear();
  if (index < 0) return;
  const auto list = service_.subjects(sheetTables_->itemText(index));
  if (!list) return;
  for (const StandardSubject& s : *list) {
    subjects_->addItem(s.caption);
    subjectSlots_->addItem(s.slot);
  }
  subjects_->setCurrentIndex(-1);
  subjectSlots_->setCurrentIndex(-1);
}

void StandardScoreWindow::subjectChosen(int index) {
  subjectSlots_->setCurrentIndex(index);
  // allSubjectsToggled sets the index to -1, which lands here. Returning early keeps that call
  // from unticking all_ again.
  if (index < 0) return;
  // One subject: every row takes part, so the options go away.
  unexamined_->hide();
  absent_->hide();
  // setChecked emits no clicked signal, so allSubjectsToggled does not run and clear the subject
  // just chosen.
  all_->setChecked(false);
}

// Ticking clears the single subject and shows both options with unexamined_ ticked. Unticking
// hides them and unticks unexamined_; absent_ keeps its state, but start ignores it.
void StandardScoreWindow::allSubjectsToggled(bool on) {
  subjects_->setCurrentIndex(-1);
  unexamined_->setVisible(on);
  absent_->setVisible(on);
  unexamined_->setChecked(on);
}

void StandardScoreWindow::start() {
  // onProgress pumps events while run is still on the stack, so a second call can arrive here;
  // busy_ turns it away.
  if (busy_) return;
  StandardScoreRequest r;
  const int sheet = sheets_->currentIndex();
  // With no sheet or subject chosen, those request fields keep their defaults.
  if (sheet >= 0) {
    r.display = sheets_->itemText(sheet);
    r.table = sheetTables_->itemText(sheet);
  }
  const int subject = subjects_->currentIndex();
  if (subject >= 0) r.subject = {subjects_->itemText(subject), subjectSlots_->itemText(subject)};
  r.allSubjects = all_->isChecked();
  if (r.allSubjects)
    for (int i = 0; i < subjects_->count(); ++i) r.subjects << StandardSubject{subjects_->itemText(i), subjectSlots_->itemText(i)};
  // Hidden boxes may still be checked, so they only count while all_ is ticked.
  r.skipUnexamined = r.allSubjects && unexamined_->isChecked();
  r.skipAbsent = r.allSubjects && absent_->isChecked();
  r.highest = highest_->text();
  r.lowest = lowest_->text();
  r.random = random_->text();
  last_ = service_.run(r);
  // Undoes setBusy(true) only when the service's onStarted hook actually fired.
  if (busy_) setBusy(false);
}

void StandardScoreWindow::setBusy(bool on) {
  busy_ = on;
  // close_ is disabled as well, but Escape and the title bar's close button still reach reject.
  for (QWidget* w : std::initializer_list<QWidget*>{sheets_, subjects_, all_, unexamined_, absent_, highest_, lowest_,
                                                    random_, start_, close_})
    w->setEnabled(!on);
  // The label appears with the first conversion and keeps its last text (the
  // workbook's path) afterwards.
  if (on) {
    info_->clear();
    info_->show();
  }
}

void StandardScoreWindow::reject() {
  // Refuses to close while a run is in progress, whether the request comes from the title bar or
  // from Escape. Otherwise the dialog closes as a QDialog normally does.
  if (busy_) {
    prompt_.message(QStringLiteral("正在处理，不能关闭"));
    return;
  }
  QDialog::reject();
}

}  // namespace sa::exams
