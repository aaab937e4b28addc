/*
 * Builds the score-entry window and keeps it in step with ScoreEntry, which holds all the state;
 * the window only mirrors it and forwards each user action. Each choice (sheet, then grade or
 * class, then subject) goes to entry_ first, and the dependent combo boxes and the list are then
 * refilled from entry_'s accessors. Whenever the window changes its own combo boxes or list, it
 * sets filling_ so that the change handlers return early instead of passing the change back into
 * entry_. fillList rebuilds every row and refresh recomputes which controls are enabled;
 * enterScore rewrites only the one score cell it touched. Closing goes through entry_.canClose
 * before closed() is emitted.
 */
#include "app/exams/score_entry_window.h"

#include "app/ui/named.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/exams/candidate_dialog.h"

namespace sa::exams {

namespace {

QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

using ui::named;

}  // namespace

ScoreEntryWindow::ScoreEntryWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), prompt_(prompt), entry_(state, prompt) {
  setWindowTitle(state.schoolName + QStringLiteral("远程登分系统(多任务版)"));
  // Status texts that entry_ reports while working land in the status label, and the server line
  // is read again with each one.
  entry_.onStatus = [this](const QString& text) { setStatus(text); };

  sheets_ = named(new QComboBox(this), "登分窗口登分表名称组合框");
  // Hidden twin of sheets_, holding each sheet's table name at the same index; sheetChosen keeps
  // the two on the same index.
  sheetTables_ = named(new QComboBox(this), "登分窗口登分表名称组合框2");
  sheetTables_->hide();
  grades_ = named(new QComboBox(this), "登分窗口级段组合框");
  classes_ = named(new QComboBox(this), "登分窗口班级组合框");
  subjects_ = named(new QComboBox(this), "登分窗口学科名组合框");
  // Hidden twin of subjects_, holding each subject's column at the same index as its name.
  subjectColumns_ = named(new QComboBox(this), "登分窗口学科名组合框2");
  subjectColumns_->hide();
  start_ = named(new QPushButton(QStringLiteral("开始登分"), this), "开始登分按钮");
  score_ = named(new QLineEdit(this), "分数输入编辑框");
  enter_ = named(new QPushButton(QStringLiteral("按这里或者回车键确定输入分数"), this), "回车键按钮");
  send_ = named(new QPushButton(QStringLiteral("发送成绩"), this), "发送成绩按钮");

  auto* findBox = named(new QGroupBox(QStringLiteral("寻找修改成绩"), this), "寻找修改分组框");
  findText_ = named(new QLineEdit(findBox), "寻找学生编辑框");
  findText_->setPlaceholderText(QStringLiteral(" 请输入学生姓名或者考试编号"));
  auto* findButton = named(new QPushButton(QStringLiteral("寻找"), findBox), "寻找学生按钮");
  auto* findLayout = new QHBoxLayout(findBox);
  findLayout->addWidget(findText_, 1);
  findLayout->addWidget(findButton);

  auto* moveBox = named(new QGroupBox(QStringLiteral("批量移动成绩"), this), "批量移动成绩分组框");
  direction_ = named(new QComboBox(moveBox), "移动方向组合框");
  // The empty first item leaves no direction chosen by default; moveScores receives whatever text
  // is selected.
  direction_->addItems({QString(), QStringLiteral("上移"), QStringLiteral("下移")});
  moveRows_ = named(new QLineEdit(moveBox), "移动行数编辑框");
  moveRows_->setPlaceholderText(QStringLiteral("1到10"));
  auto* moveButton = named(new QPushButton(QStringLiteral("移动"), moveBox), "批量移动按钮");
  auto* moveLayout = new QGridLayout(moveBox);
  moveLayout->addWidget(label(QStringLiteral("方向"), moveBox), 0, 0);
  moveLayout->addWidget(direction_, 0, 1);
  moveLayout->addWidget(label(QStringLiteral("行数"), moveBox), 1, 0);
  moveLayout->addWidget(moveRows_, 1, 1);
  moveLayout->addWidget(moveButton, 2, 0, 1, 2);

  auto* insertBox = named(new QGroupBox(QStringLiteral("插入漏编学生"), this), "插入漏编学生分组框");
  insertName_ = named(new QLineEdit(insertBox), "漏编学生姓名编辑框");
  insertGrade_ = named(new QComboBox(insertBox), "漏编学生级段组合框");
  insertClass_ = named(new QComboBox(insertBox), "漏编学生班级组合框");
  insert_ = named(new QPushButton(QStringLiteral("插入漏编学生"), insertBox), "插入漏编学生按钮");
  auto* insertLayout = new QGridLayout(insertBox);
  insertLayout->addWidget(label(QStringLiteral("姓名"), insertBox), 0, 0);
  insertLayout->addWidget(insertName_, 0, 1);
  insertLayout->addWidget(label(QStringLiteral("年级"), insertBox), 1, 0);
  insertLayout->addWidget(insertGrade_, 1, 1);
  insertLayout->addWidget(label(QStringLiteral("班级"), insertBox), 2, 0);
  insertLayout->addWidget(insertClass_, 2, 1);
  insertLayout->addWidget(insert_, 3, 0, 1, 2);
  // The insert fields start disabled; the first press of insert_ enables them (see insertMissing).
  for (QWidget* w : {static_cast<QWidget*>(insertName_), static_cast<QWidget*>(insertGrade_), static_cast<QWidget*>(insertClass_)})
    w->setEnabled(false);

  list_ = named(new QTreeWidget(this), "登分监视超级列表框");
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("班级"), QStringLiteral("考试编号"), QStringLiteral("顺序号"),
                          QStringLiteral("姓名"), QStringLiteral("得分")});
  // Column 0 holds the record ID. It is hidden but kept, so that header column numbers match the
  // indices ScoreEntry::sortBy expects.
  list_->setColumnHidden(0, true);
  list_->header()->setSectionsClickable(true);
  // Sorting is done by entry_, not by the widget; the list is rebuilt in entry_'s order after each
  // header click.
  list_->header()->setSortIndicatorShown(false);

  menu_ = new QMenu(this);
  // Adds a menu action whose caption also serves as its object name and connects it to the given
  // lambda.
  auto action = [this](const char* caption, auto slot) {
    QAction* a = menu_->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(caption));
    connect(a, &QAction::triggered, this, slot);
  };
  // These actions use entry_'s current row, which a right click has just set to the clicked row.
  action("设置批量移动开始姓名", [this] { entry_.markMoveStart(entry_.currentRow()); });
  action("设置批量移动结束姓名", [this] { entry_.markMoveEnd(entry_.currentRow()); });
  menu_->addSeparator();
  action("查看平均分", [this] { entry_.showAverages(false); });
  action("查看该表平均分", [this] { entry_.showAverages(true); });
  menu_->addSeparator();
  action("输出EXCEL数据表", [this] { entry_.exportWorkbook(); });
  action("修改学生信息", [this] { editCandidate(); });

  notice_ = named(new QLabel(QStringLiteral("请登分的老师注意：按开始登分按钮开始登分，登分完毕需要按结束按钮，否则会有部分成绩不能记录下来。"), this),
                  "登分提示标签");
  notice_->setWordWrap(true);
  enteringLabel_ = named(new QLabel(this), "正在登分标签");
  hint_ = named(new QLabel(this), "登分状态标签");
  server_ = named(new QLabel(this), "服务器状态标签");
  // status_ is the same label as hint_; setStatus and statusText both go through it.
  status_ = hint_;

  // Left: the choices and the tools; right: the list.
  auto* left = new QVBoxLayout;
  auto* choices = new QGridLayout;
  choices->addWidget(label(QStringLiteral("1.选择登分表"), this), 0, 0);
  choices->addWidget(sheets_, 0, 1);
  choices->addWidget(label(QStringLiteral("2.选择级段"), this), 1, 0);
  choices->addWidget(grades_, 1, 1);
  choices->addWidget(label(QStringLiteral("或班级"), this), 2, 0);
  choices->addWidget(classes_, 2, 1);
  choices->addWidget(label(QStringLiteral("3.选择学科"), this), 3, 0);
  choices->addWidget(subjects_, 3, 1);
  choices->setColumnStretch(1, 1);
  left->addLayout(choices);
  left->addWidget(start_);
  left->addWidget(enteringLabel_);
  left->addWidget(score_);
  left->addWidget(enter_);
  left->addWidget(send_);
  left->addWidget(findBox);
  left->addWidget(moveBox);
  left->addWidget(insertBox);
  left->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 0);
  body->addWidget(list_, 1);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(server_);
  statusRow->addWidget(hint_, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(body, 1);
  outer->addWidget(notice_);
  outer->addLayout(statusRow);
  resize(900, 620);

  connect(sheets_, &QComboBox::currentIndexChanged, this, &ScoreEntryWindow::sheetChosen);
  connect(grades_, &QComboBox::currentIndexChanged, this, &ScoreEntryWindow::gradeChosen);
  connect(classes_, &QComboBox::currentIndexChanged, this, &ScoreEntryWindow::classChosen);
  connect(subjects_, &QComboBox::currentIndexChanged, this, &ScoreEntryWindow::subjectChosen);
  connect(start_, &QPushButton::clicked, this, &ScoreEntryWindow::startOrFinish);
  connect(score_, &QLineEdit::returnPressed, this, &ScoreEntryWindow::enterScore);
  connect(enter_, &QPushButton::clicked, this, &ScoreEntryWindow::enterScore);
  connect(send_, &QPushButton::clicked, this, &ScoreEntryWindow::sendAll);
  connect(findButton, &QPushButton::clicked, this, &ScoreEntryWindow::find);
  connect(findText_, &QLineEdit::returnPressed, this, &ScoreEntryWindow::find);
  connect(moveButton, &QPushButton::clicked, this, &ScoreEntryWindow::move);
  connect(insert_, &QPushButton::clicked, this, &ScoreEntryWindow::insertMissing);
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    entry_.sortBy(column);
    fillList();
  });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // filling_ skips the item changes caused by clearing, adding and reselecting during rebuilds;
    // item is null once the list is cleared.
    if (!filling_ && item) entry_.setCurrentRow(list_->indexOfTopLevelItem(item));
  });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Making the item under the cursor current fires currentItemChanged, which moves entry_'s
    // current row there, so menu actions apply to the clicked row. A click on empty space keeps
    // the previous row.
    if (QTreeWidgetItem* item = list_->itemAt(at)) list_->setCurrentItem(item);
    menu_->popup(list_->viewport()->mapToGlobal(at));
  });
  // Sets the initial enabled state before open() has read any sheets.
  refresh();
}

bool ScoreEntryWindow::open() {
  // The combo boxes are filled from sheets() even when open() fails; its result is only passed on.
  const bool ok = entry_.open();
  filling_ = true;
  sheets_->clear();
  sheetTables_->clear();
  for (const SheetRow& s : entry_.sheets()) {
    // The part-sheet mark travels as the item's data.
    sheets_->addItem(s.display, s.two);
    sheetTables_->addItem(s.table);
  }
  // No sheet is preselected, and filling_ kept sheetChosen from firing during addItem, so the user
  // must pick a sheet explicitly.
  sheets_->setCurrentIndex(-1);
  filling_ = false;
  // Lets the unsent scores of the last session be sent before any subject is chosen; refresh keeps
  // the button on while no subject is chosen.
  if (entry_.failureFlagOfLastSession()) send_->setEnabled(true);
  refresh();
  return ok;
}

void ScoreEntryWindow::setStatus(const QString& text) {
  status_->setText(text);
  server_->setText(serverText());
}

QString ScoreEntryWindow::statusText() const { return status_->text(); }

QString ScoreEntryWindow::serverText() const {
  return entry_.serverReachable() ? QStringLiteral("服务器状态正常") : QStringLiteral("和服务器通讯中断");
}

void ScoreEntryWindow::sheetChosen(int index) {
  if (filling_) return;
  // Keeps the hidden table combo on the same index as the visible sheet combo.
  sheetTables_->setCurrentIndex(index);
  entry_.chooseSheet(index);
  filling_ = true;
  grades_->clear();
  classes_->clear();
  grades_->addItems(entry_.grades());
  classes_->addItems(entry_.classes());
  // Preselects the grade that entry_ chose, or none. If that grade is not in the list, indexOf
  // gives -1, which also selects none.
  grades_->setCurrentIndex(entry_.grade().isEmpty() ? -1 : int(entry_.grades().indexOf(entry_.grade())));
  classes_->setCurrentIndex(-1);
  // The insert-missing combos get the same grade and class lists as the scope choices.
  insertGrade_->clear();
  insertGrade_->addItems(entry_.grades());
  insertClass_->clear();
  insertClass_->addItems(entry_.classes());
  filling_ = false;
  // Subjects are refilled only after filling_ is cleared, because fillSubjects sets and clears the
  // flag itself.
  fillSubjects();
  notice_->setText(entry_.notice());
  fillList();
}

void ScoreEntryWindow::gradeChosen(int index) {
  // An index of -1 comes from clearing or resetting the combo and is ignored.
  if (filling_ || index < 0) return;
  entry_.chooseGrade(grades_->itemText(index));
  // Mirrors entry_'s rule that choosing a grade clears the class, without firing classChosen.
  filling_ = true;
  classes_->setCurrentIndex(-1);
  filling_ = false;
  fillSubjects();
  fillList();
}

void ScoreEntryWindow::classChosen(int index) {
  if (filling_ || index < 0) return;
  entry_.chooseClass(classes_->itemText(index));
  filling_ = true;
  grades_->setCurrentIndex(-1);
  filling_ = false;
  fillSubjects();
  fillList();
}

void ScoreEntryWindow::fillSubjects() {
  filling_ = true;
  subjects_->clear();
  subjectColumns_->clear();
  for (const EntrySubject& s : entry_.subjects()) {
    subjects_->addItem(s.name);
    subjectColumns_->addItem(s.column);
  }
  // No subject is preselected, so the scope's cache is opened only when a subject is actually
  // chosen.
  subjects_->setCurrentIndex(-1);
  filling_ = false;
}

void ScoreEntryWindow::subjectChosen(int index) {
  if (filling_ || index < 0) return;
  subjectColumns_->setCurrentIndex(index);
  // chooseSubject opens the cache and builds the rows that fillList then reads.
  entry_.chooseSubject(index);
  fillList();
}

void ScoreEntryWindow::fillList() {
  filling_ = true;
  list_->clear();
  const EntrySubject* subject = entry_.subject();
  // The score column is titled after the subject; a subject named 数学 gives 数学得分, and with no
  // subject it stays 得分.
  list_->headerItem()->setText(5, subject ? subject->name + QStringLiteral("得分") : QStringLiteral("得分"));
  QList<QTreeWidgetItem*> items;
  items.reserve(entry_.rowCount());
  for (int r = 0; r < entry_.rowCount(); ++r) {
    const MonitorRow m = entry_.row(r);
    items << new QTreeWidgetItem(QStringList{m.id, m.klass, m.examCode, m.seq, m.name, m.score});
  }
  list_->addTopLevelItems(items);
  filling_ = false;
  // Reselects entry_'s current row after the rebuild; with -1 no item is selected.
  showRow(entry_.currentRow());
  refresh();
}

void ScoreEntryWindow::showRow(int row) {
  filling_ = true;
  // topLevelItem gives null for any row out of range, including -1, so such a row selects nothing.
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) {
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
  }
  filling_ = false;
}

void ScoreEntryWindow::refresh() {
  const bool entering = entry_.entering();
  // The scope and subject choices are locked while entering, so they cannot change under a running
  // entry.
  for (QWidget* w : {static_cast<QWidget*>(sheets_), static_cast<QWidget*>(grades_), static_cast<QWidget*>(classes_),
                     static_cast<QWidget*>(subjects_)})
    w->setEnabled(!entering);
  start_->setText(entering ? QStringLiteral("结束登分") : QStringLiteral("开始登分"));
  start_->setEnabled(entering || entry_.canStart());
  score_->setEnabled(entering);
  enter_->setEnabled(entering);
  // On when entry_ allows sending everything, or when it was already on and no subject is chosen
  // yet; that second case keeps the last-session flag set in open(). Once a subject is chosen,
  // only canSendAll counts.
  send_->setEnabled(entry_.canSendAll() || (send_->isEnabled() && !entry_.subject()));
  enteringLabel_->setText(entering ? entry_.enteringLabel() : QString());
  server_->setText(serverText());
}

void ScoreEntryWindow::startOrFinish() {
  if (entry_.entering()) {
    entry_.finish();
    // fillList ends with refresh, which restores the start label and the enabled states.
    fillList();
    return;
  }
  if (entry_.start()) {
    refresh();
    showRow(entry_.currentRow());
    score_->setFocus();
  }
}

void ScoreEntryWindow::enterScore() {
  // The row is read before enterScore because a taken score moves entry_'s current row. Example:
  // 87 typed on row 4 and taken rewrites row 4's cell, then row 5 becomes current and is shown.
  const int row = entry_.currentRow();
  const bool taken = entry_.enterScore(score_->text());
  // Only this one cell is rewritten, not the whole list; it is rewritten even when the score was
  // not taken.
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) item->setText(5, entry_.row(row).score);
  if (taken) {
    score_->clear();
    showRow(entry_.currentRow());
  }
  refresh();
  // Focus returns to the input so the next score can be typed straight away.
  score_->setFocus();
}

void ScoreEntryWindow::sendAll() {
  entry_.sendWholeList();
  // Sending can change entry_'s notice, and the whole list is rebuilt from entry_ afterwards.
  notice_->setText(entry_.notice());
  fillList();
}

void ScoreEntryWindow::find() {
  if (entry_.find(findText_->text())) showRow(entry_.currentRow());
}

void ScoreEntryWindow::move() {
  // The row count is cleared only on success, so a rejected value stays to be corrected; the list
  // is rebuilt either way.
  if (entry_.moveScores(direction_->currentText(), moveRows_->text())) moveRows_->clear();
  fillList();
}

void ScoreEntryWindow::insertMissing() {
  // First press opens the fields, the second ("确定插入") inserts.
  if (!insertName_->isEnabled()) {
    for (QWidget* w : {static_cast<QWidget*>(insertName_), static_cast<QWidget*>(insertGrade_), static_cast<QWidget*>(insertClass_)})
      w->setEnabled(true);
    insert_->setText(QStringLiteral("确定插入"));
    insertName_->setFocus();
    return;
  }
  // On failure the fields stay open with their text for another try.
  if (!entry_.insertMissing(insertName_->text(), insertGrade_->currentText(), insertClass_->currentText())) return;
  insertName_->clear();
  for (QWidget* w : {static_cast<QWidget*>(insertName_), static_cast<QWidget*>(insertGrade_), static_cast<QWidget*>(insertClass_)})
    w->setEnabled(false);
  insert_->setText(QStringLiteral("插入漏编学生"));
  fillList();
}

void ScoreEntryWindow::editCandidate() {
  const int row = entry_.currentRow();
  // Does nothing when no row is current or no sheet is chosen.
  if (row < 0 || !entry_.sheet()) return;
  QVector<Candidate> rows{entry_.candidate(row)};
  // The dialog gets a one-element list at index 0, that candidate's grade and the current sheet's
  // table.
  CandidateDialog dialog(state_.db, prompt_, CandidateDialog::Mode::Sheet, rows, 0, rows.front().gradeId, entry_.sheet()->table, this);
  dialog.exec();
  // The row is read again by sourceId whatever the dialog's result, then the list is rebuilt.
  entry_.refreshCandidate(rows.front().sourceId);
  fillList();
}

void ScoreEntryWindow::closeEvent(QCloseEvent* event) {
  // canClose runs the close guards; ignoring the event keeps the window open.
  if (!entry_.canClose()) {
    event->ignore();
    return;
  }
  event->accept();
  // closed() is emitted only after the close has been accepted.
  emit closed();
}

}  // namespace sa::exams
