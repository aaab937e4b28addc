/*
 * Builds and runs the new-pupil class division dialog: six step tabs above a shared grid, a
 * per-class summary tree and a status bar, while DivisionService does every database read and
 * write. Step one reads a spreadsheet into sheet_, previews it and turns the ticked headings into
 * the basis choices. Importing enables dividing and saving, and saving or picking a division in
 * the top box opens it in the service. From then on the class box labels_ drives the grid, and
 * each swap, edit, addition, deletion or rename refreshes the summary and the shown class from the
 * service. The columns_ list has two modes, switched by listsFields_ (sheet headings to import, or
 * fields of the open table for the report), and busy_ with setBusy guards long service calls.
 */
#include "app/division/division_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/core/working_table_mode.h"
#include "app/division/division_report.h"
#include "app/ui/named.h"

namespace sa::division {

using ui::named;

namespace {

const QString kHint = QStringLiteral("提示");

// Every push button of the window is made here: the text is shown, and the name string goes with
// the button through named.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
  return named(new QPushButton(text, parent), name);
}

// The roll's columns a division can fill: shown name, column.
const QList<QPair<QString, QString>>& rollColumns() {
  // Built once on the first call. The first part of each pair is what rollField_ shows; the second
  // is stored as item data and is what addMapping passes on as the roll column.
  static const QList<QPair<QString, QString>> columns{
      {QStringLiteral("学号"), QStringLiteral("StudentNumber")}, {QStringLiteral("姓名"), QStringLiteral("name")},
      {QStringLiteral("班级名称"), QStringLiteral("class")},      {QStringLiteral("家庭住址"), QStringLiteral("HomeAddress")},
      {QStringLiteral("联系电话"), QStringLiteral("Telephone")},  {QStringLiteral("身份证号码"), QStringLiteral("IDcardNo")},
      {QStringLiteral("是否团员"), QStringLiteral("LeagueMember")}, {QStringLiteral("性别"), QStringLiteral("sex")}};
  return columns;
}

}  // namespace

// The service gets the application's connection and the same prompt, so its boxes and the window's
// boxes go through one prompt object.
DivisionWindow::DivisionWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt), service_(state.db, prompt) {
  setWindowTitle(QStringLiteral("新生分班"));
  resize(1200, 720);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("分班表："), this));
  divisions_ = named(new QComboBox(this), "分班表名称组合框");
  divisions_->setMinimumWidth(220);
  top->addWidget(divisions_);
  deleteButton_ = button(this, "按钮_删除分班表", QStringLiteral("删除分班表"));
  saveButton_ = button(this, "保存分班数据按钮", QStringLiteral("保存数据"));
  // Saving stays off until an import has given the service a working table; importData and setBusy
  // turn it on later.
  saveButton_->setEnabled(false);
  top->addWidget(deleteButton_);
  top->addWidget(saveButton_);
  top->addStretch();
  layout->addLayout(top);

  // The tab order matters elsewhere: import switches to tab 1, errors and saving switch to tab 2,
  // and the roll insert retitles tab 5.
  steps_ = named(new QTabWidget(this), "步骤选择夹");
  steps_->addTab(importPage(), QStringLiteral("第一步、导进EXCEL数据"));
  steps_->addTab(dividePage(), QStringLiteral("第二步、根据选项随机分班"));
  steps_->addTab(renamePage(), QStringLiteral("第三步、修改班级名称"));
  steps_->addTab(swapPage(), QStringLiteral("第四步、调动个别学生班级"));
  steps_->addTab(printPage(), QStringLiteral("第五步、打印管理分班表格"));
  steps_->addTab(analysisPage(), QStringLiteral("第六步、分班表各项数据分析"));
  steps_->setMaximumHeight(230);
  layout->addWidget(steps_);

  auto* split = new QSplitter(Qt::Horizontal, this);
  grid_ = named(new QTableWidget(split), "分班数据表格");
  // Nothing is editable by default; classChosen opens only the class column, through
  // setGridEditable.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // This fires for every item change, including those made while filling. classCellEdited drops
  // everything but edits of the class column, and fills made under a QSignalBlocker never reach
  // it.
  connect(grid_, &QTableWidget::itemChanged, this, &DivisionWindow::classCellEdited);
  summary_ = named(new QTreeWidget(split), "监视超级列表框");
  summary_->setHeaderLabels({QStringLiteral("班级"), QStringLiteral("男生"), QStringLiteral("女生"), QStringLiteral("平均分")});
  summary_->setRootIsDecorated(false);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);

  auto* bar = named(new QStatusBar(this), "状态条1");
  progressLabel_ = named(new QLabel(this), "进度透明标签");
  progress_ = named(new QProgressBar(this), "进度条1");
  progress_->setVisible(false);
  status_ = new QLabel(this);
  bar->addWidget(progressLabel_, 1);
  bar->addWidget(progress_, 1);
  // The status text gets twice the stretch of the progress label and of the bar.
  bar->addWidget(status_, 2);
  bar->setSizeGripEnabled(false);
  layout->addWidget(bar);

  // The service reports through these two callbacks. Both call processEvents without user input,
  // so the window repaints during a long import or division but clicks stay queued until it ends.
  service_.setStatusSink([this](const QString& text) { showStatus(text); });
  service_.setProgress([this](const QString& label, int done, int total) {
    progressLabel_->setText(label);
    progress_->setVisible(true);
    // A negative total is clamped to 0, and a 0..0 range makes QProgressBar show a busy indicator.
    // done is clamped to the maximum: total 500 and done 520 give maximum 500 and value 500.
    progress_->setMaximum(std::max(total, 0));
    progress_->setValue(std::min(done, std::max(total, 0)));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });

  // activated fires only on the user's own choice, so the setCurrentIndex calls elsewhere in this
  // file do not reopen a division.
  connect(divisions_, &QComboBox::activated, this, &DivisionWindow::divisionChosen);
  connect(deleteButton_, &QPushButton::clicked, this, &DivisionWindow::deleteDivision);
  connect(saveButton_, &QPushButton::clicked, this, &DivisionWindow::saveDivision);
  // This must come after the page builders: newName_ exists only once renamePage has run.
  fillDivisions();
  // The class names of grade 1 for step three.
  newName_->addItems(service_.gradeOneClasses());
  // -1 leaves the box empty, so renameClass never picks a name unasked. The box stays editable for
  // typed names.
  newName_->setCurrentIndex(-1);
}

QWidget* DivisionWindow::importPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  file_ = named(new QComboBox(page), "文件名组合框");
  // Editable so that a path can be typed. textActivated then fires on Enter, or on picking an
  // earlier path from the list, and loads that file's headings.
  file_->setEditable(true);
  file_->setMinimumWidth(400);
  auto* browse = button(page, "浏览按钮", QStringLiteral("打开EXCEL文件"));
  columns_ = named(new QTreeWidget(page), "选择导入对象超级列表框");
  columns_->setHeaderLabels({QStringLiteral("请选择要导入的对象")});
  columns_->setRootIsDecorated(false);
  importButton_ = button(page, "导入数据库按钮", QStringLiteral("导入到数据库"));
  grid->addWidget(new QLabel(QStringLiteral("EXCEL文件："), page), 0, 0);
  grid->addWidget(file_, 0, 1);
  grid->addWidget(browse, 0, 2);
  grid->addWidget(columns_, 1, 0, 1, 2);
  grid->addWidget(importButton_, 1, 2, Qt::AlignTop);
  // The spreadsheet can instead be compared with a database table on the
  // import page of the main window.
  auto* compare = button(page, "校对字段值按钮", QStringLiteral("EXCEL表和库内表校对字段值"));
  grid->addWidget(compare, 2, 2, Qt::AlignTop);
  connect(compare, &QPushButton::clicked, this, &DivisionWindow::openWorkingTable);
  connect(browse, &QPushButton::clicked, this, &DivisionWindow::chooseFile);
  connect(file_, &QComboBox::textActivated, this, &DivisionWindow::loadHeadings);
  // Each tick or untick emits itemChanged, and columnTicked rebuilds the ticking order from it.
  connect(columns_, &QTreeWidget::itemChanged, this, &DivisionWindow::columnTicked);
  connect(importButton_, &QPushButton::clicked, this, &DivisionWindow::importData);
  return page;
}

QWidget* DivisionWindow::dividePage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  basis1_ = named(new QComboBox(page), "分班依据组合框");
  basis2_ = named(new QComboBox(page), "分班依据组合框2");
  genderColumn_ = named(new QComboBox(page), "分班依据组合框1");
  boy_ = named(new QComboBox(page), "性别组合框");
  // The counts and sizes reach the service as raw text in SettingsText; the checks on them are
  // left to divide.
  fastCount_ = named(new QLineEdit(page), "快班数目编辑框");
  fastSize_ = named(new QLineEdit(page), "快班人数编辑框");
  parallelCount_ = named(new QLineEdit(page), "平行班数目编辑框");
  parallelSize_ = named(new QLineEdit(page), "平行班人数编辑框");
  startButton_ = button(page, "开始分班按钮", QStringLiteral("开始分班"));
  // This turns on only when the service holds a working table; see importData and setBusy.
  startButton_->setEnabled(false);
  for (QLineEdit* e : {fastCount_, fastSize_, parallelCount_, parallelSize_}) e->setMaximumWidth(100);
  for (QComboBox* c : {basis1_, basis2_, genderColumn_, boy_}) c->setMinimumWidth(160);
  auto row = [&](int r, int c, const QString& text, QWidget* w) {
    grid->addWidget(new QLabel(text, page), r, c);
    grid->addWidget(w, r, c + 1);
  };
  row(0, 0, QStringLiteral("分班依据一（必选）"), basis1_);
  row(1, 0, QStringLiteral("分班依据二（可选）"), basis2_);
  row(2, 0, QStringLiteral("性别选择"), genderColumn_);
  row(3, 0, QStringLiteral("男生选项"), boy_);
  row(0, 2, QStringLiteral("快班数目"), fastCount_);
  row(1, 2, QStringLiteral("每班人数"), fastSize_);
  row(2, 2, QStringLiteral("平班数目"), parallelCount_);
  row(3, 2, QStringLiteral("每班人数"), parallelSize_);
  // The start button spans the four settings rows.
  grid->addWidget(startButton_, 0, 4, 4, 1);
  grid->setColumnStretch(5, 1);
  // Choosing a gender column asks the service for its two values, which fill boy_. The girl value
  // is taken at start time as the other of the two.
  connect(genderColumn_, &QComboBox::activated, this, &DivisionWindow::genderChosen);
  connect(startButton_, &QPushButton::clicked, this, &DivisionWindow::startDivision);
  return page;
}

QWidget* DivisionWindow::renamePage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  // Holds the open division's class labels. Choosing one lists that class in the grid through
  // classChosen.
  labels_ = named(new QComboBox(page), "临时班级组合框");
  newName_ = named(new QComboBox(page), "更改班级组合框");
  // Editable, so a name outside the grade-one list can be typed; renameClass passes on currentText
  // whatever its source.
  newName_->setEditable(true);
  auto* rename = button(page, "更改班级按钮", QStringLiteral("更改班级"));
  grid->addWidget(new QLabel(QStringLiteral("临时班级："), page), 0, 0);
  grid->addWidget(labels_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("改成班级："), page), 0, 2);
  grid->addWidget(newName_, 0, 3);
  grid->addWidget(rename, 0, 4);
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(1, 1);
  connect(labels_, &QComboBox::activated, this, &DivisionWindow::classChosen);
  connect(rename, &QPushButton::clicked, this, &DivisionWindow::renameClass);
  return page;
}

QWidget* DivisionWindow::swapPage() {
  auto* page = new QWidget(this);
  auto* row = new QHBoxLayout(page);
  auto* panel = named(new QGroupBox(QStringLiteral("调班"), page), "调班外形框");
  auto* grid = new QGridLayout(panel);
  nameColumn_ = named(new QLineEdit(panel), "学生姓名列号编辑框");
  scoreColumn_ = named(new QLineEdit(panel), "分数列号编辑框");
  // The edit only shows the number. The difference in effect is difference_, which changes only
  // through changeDifference.
  differenceEdit_ = named(new QLineEdit(QStringLiteral("1"), panel), "分数差编辑框");
  for (QLineEdit* e : {nameColumn_, scoreColumn_, differenceEdit_}) e->setMaximumWidth(60);
  auto* confirm = button(panel, "列号确定按钮", QStringLiteral("确定列号"));
  auto* difference = button(panel, "按钮7", QStringLiteral("修改分数差"));
  auto* partial = button(panel, "按钮_局部调班", QStringLiteral("局部调班"));
  auto* directed = button(panel, "按钮_定向调班", QStringLiteral("定向调班"));
  auto* clear = button(panel, "按钮_清除禁止调班", QStringLiteral("清除禁止调班标记"));
  auto* remove = button(panel, "删除学生按钮", QStringLiteral("删除学生"));
  // Shows which swap mode swapChosen will run, partial or directed; directed_ holds the same state
  // for the code.
  swapMode_ = named(new QLabel(QStringLiteral("局部调班"), panel), "调班方式标签");
  grid->addWidget(new QLabel(QStringLiteral("学生姓名列号："), panel), 0, 0);
  grid->addWidget(nameColumn_, 0, 1);
  grid->addWidget(confirm, 0, 2, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("分数列号："), panel), 1, 0);
  grid->addWidget(scoreColumn_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("输入分数差(默认1分)："), panel), 2, 0);
  grid->addWidget(differenceEdit_, 2, 1);
  grid->addWidget(difference, 2, 2);
  grid->addWidget(partial, 3, 0);
  grid->addWidget(directed, 3, 1, 1, 2);
  grid->addWidget(clear, 4, 0);
  grid->addWidget(remove, 4, 1, 1, 2);

  // The pupil to move (directed swaps find it by name), the swap, the partners.
  auto* lists = new QGridLayout;
  swapMode_->setStyleSheet(QStringLiteral("font-weight: bold"));
  searchName_ = named(new QLineEdit(page), "搜索姓名编辑框");
  searchName_->setPlaceholderText(QStringLiteral("学生姓名"));
  auto* search = button(page, "搜索按钮", QStringLiteral("搜索"));
  found_ = named(new QTreeWidget(page), "调班左边超级列表框");
  candidates_ = named(new QTreeWidget(page), "调换对象超级列表框");
  for (QTreeWidget* t : {found_, candidates_}) {
    t->setHeaderLabels({QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("分数"), QStringLiteral("性别")});
    t->setRootIsDecorated(false);
    t->header()->setDefaultSectionSize(58);
    t->setMinimumWidth(4 * 58 + 24);
  }
  // Sits between the two lists. swapChosen takes the pupil from found_ in directed mode, or from
  // the grid's current row in partial mode, and the partner from candidates_.
  auto* swap = button(page, "确定调班按钮", QStringLiteral("→ 调班 ←"));
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(swapMode_);
  searchRow->addWidget(searchName_, 1);
  searchRow->addWidget(search);
  lists->addLayout(searchRow, 0, 0);
  lists->addWidget(found_, 1, 0);
  lists->addWidget(swap, 1, 1, Qt::AlignVCenter);
  lists->addWidget(new QLabel(QStringLiteral("可以调换的学生："), page), 0, 2);
  lists->addWidget(candidates_, 1, 2);

  auto* add = named(new QGroupBox(QStringLiteral("添加学生"), page), "添加学生外形框");
  auto* form = new QGridLayout(add);
  addField_ = named(new QComboBox(add), "分班表字段组合框1");
  addValue_ = named(new QLineEdit(add), "字段值编辑框");
  addClass_ = named(new QComboBox(add), "添加学生班级组合框");
  // Lists the pairs collected so far; word wrap keeps a long list inside the group box.
  addPairs_ = named(new QLabel(add), "添加学生信息标签");
  addPairs_->setWordWrap(true);
  auto* collect = button(add, "添加信息按钮", QStringLiteral("汇总填写信息"));
  auto* store = button(add, "保存信息按钮", QStringLiteral("保存填写信息"));
  form->addWidget(new QLabel(QStringLiteral("字段："), add), 0, 0);
  form->addWidget(addField_, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("字段值："), add), 1, 0);
  form->addWidget(addValue_, 1, 1);
  form->addWidget(new QLabel(QStringLiteral("班级："), add), 2, 0);
  form->addWidget(addClass_, 2, 1);
  form->addWidget(collect, 3, 0);
  form->addWidget(store, 3, 1);
  form->addWidget(addPairs_, 4, 0, 1, 2);
  form->setVerticalSpacing(4);
  form->setColumnStretch(1, 1);
  // Called once here so that the label shows its lead text before any pair is collected.
  showPairs();

  row->addWidget(panel);
  row->addLayout(lists, 1);
  row->addWidget(add);
  connect(confirm, &QPushButton::clicked, this, &DivisionWindow::confirmColumns);
  connect(difference, &QPushButton::clicked, this, &DivisionWindow::changeDifference);
  connect(partial, &QPushButton::clicked, this, &DivisionWindow::startPartialSwap);
  connect(directed, &QPushButton::clicked, this, &DivisionWindow::startDirectedSwap);
  connect(search, &QPushButton::clicked, this, &DivisionWindow::searchName);
  // Enter in the name box starts the same search as the button.
  connect(searchName_, &QLineEdit::returnPressed, this, &DivisionWindow::searchName);
  // Clicking a found pupil lists that pupil's partners at once.
  connect(found_, &QTreeWidget::itemClicked, this, &DivisionWindow::directedCandidates);
  connect(swap, &QPushButton::clicked, this, &DivisionWindow::swapChosen);
  connect(clear, &QPushButton::clicked, this, &DivisionWindow::clearLocks);
  connect(remove, &QPushButton::clicked, this, &DivisionWindow::deletePupil);
  connect(collect, &QPushButton::clicked, this, &DivisionWindow::collectPair);
  connect(store, &QPushButton::clicked, this, &DivisionWindow::savePupil);
  return page;
}

QWidget* DivisionWindow::printPage() {
  auto* page = new QWidget(this);
  auto* box = new QHBoxLayout(page);
  QPushButton* print = button(page, "打印表格按钮", QStringLiteral("打印表格"));
  QPushButton* preview = button(page, "表格预览按钮", QStringLiteral("表格预览"));
  // Print and preview both take whatever the grid shows at that moment: a sheet preview, a class
  // list or a report.
  connect(print, &QPushButton::clicked, this, [this] { ui::printTextGridWithDialog(this, printableGrid()); });
  connect(preview, &QPushButton::clicked, this, [this] { ui::previewTextGrid(this, printableGrid()); });
  for (QPushButton* b : {print, preview}) box->addWidget(b, 0, Qt::AlignTop);
  box->addStretch();
  return page;
}

// Copies the grid's headings and cell texts into a TextGrid, with a missing header or cell taken
// as an empty string. The title is the current division's display name, or a fixed title when none
// is chosen.
ui::TextGrid DivisionWindow::printableGrid() const {
  ui::TextGrid out;
  const QString name = divisions_->currentText();
  out.title = name.isEmpty() ? QStringLiteral("新生分班表") : name;
  for (int c = 0; c < grid_->columnCount(); ++c) {
    const QTableWidgetItem* h = grid_->horizontalHeaderItem(c);
    out.headings << (h ? h->text() : QString());
  }
  for (int r = 0; r < grid_->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < grid_->columnCount(); ++c) {
      const QTableWidgetItem* item = grid_->item(r, c);
      row << (item ? item->text() : QString());
    }
    out.rows << row;
  }
  return out;
}

QWidget* DivisionWindow::analysisPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  auto* report = button(page, "按钮_统计", QStringLiteral("统计各项数据"));
  connect(report, &QPushButton::clicked, this, &DivisionWindow::showReport);
  auto* rank = button(page, "按钮_排序", QStringLiteral("成绩排序"));
  // rank returns the rank column, or an empty string on failure. On success the shown class is
  // listed again so that the new rank column appears in the grid.
  connect(rank, &QPushButton::clicked, this, [this] {
    if (!service_.rank().isEmpty() && labels_->currentIndex() >= 0) classChosen(labels_->currentIndex());
  });
  auto* toRoll = button(page, "导进学籍表按钮", QStringLiteral("导进学籍表"));
  divisionField_ = named(new QComboBox(page), "分班表字段组合框");
  rollField_ = named(new QComboBox(page), "学籍表字段组合框");
  // The roll column travels as item data, so the mapping stores the column itself and not the
  // shown text.
  for (const auto& [shown, column] : rollColumns()) rollField_->addItem(shown, column);
  rollField_->setCurrentIndex(-1);
  mappingList_ = named(new QTreeWidget(page), "字段对照列表");
  mappingList_->setHeaderLabels({QStringLiteral("分班表字段名称"), QStringLiteral("学籍表字段名称")});
  mappingList_->setRootIsDecorated(false);
  auto* add = button(page, "确定选择按钮", QStringLiteral("确定选择"));
  auto* reset = button(page, "重新选择按钮", QStringLiteral("重新选择"));
  auto* insert = button(page, "确定导入按钮", QStringLiteral("确定导入"));
  auto* actions = new QHBoxLayout;
  actions->addWidget(report);
  actions->addWidget(rank);
  actions->addWidget(toRoll);
  grid->addLayout(actions, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("分班表字段："), page), 1, 0);
  grid->addWidget(divisionField_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("学籍表字段："), page), 2, 0);
  grid->addWidget(rollField_, 2, 1);
  grid->addWidget(add, 3, 0);
  grid->addWidget(reset, 3, 1);
  grid->addWidget(mappingList_, 0, 2, 4, 1);
  grid->addWidget(insert, 0, 3);
  grid->setColumnStretch(2, 1);
  // Prepares the field choices for the roll insert. It refuses when no division is open, and while
  // any label still starts with 快 or 平, with a box saying the class names are not all changed yet.
  connect(toRoll, &QPushButton::clicked, this, [this] {
    if (service_.table().isEmpty()) {
      prompt_.message(QStringLiteral(" 请选择需要导入学籍表的分班表"));
      return;
    }
    for (const QString& l : service_.labels())
      if (l.startsWith(QStringLiteral("快")) || l.startsWith(QStringLiteral("平"))) {
        prompt_.message(QStringLiteral("班级名称还没有修改完毕，不能导入。"), kHint);
        return;
      }
    divisionField_->clear();
    // Items show captions but carry the field name as data, and the mapping keeps that name.
    for (const QString& f : service_.fields()) divisionField_->addItem(service_.fieldCaption(f), f);
    divisionField_->setCurrentIndex(-1);
    // The retitled tab marks the roll-insert mode; insertIntoRoll sets the old title back.
    steps_->setTabText(5, QStringLiteral("分班表导进学籍表"));
  });
  connect(add, &QPushButton::clicked, this, &DivisionWindow::addMapping);
  // Starting again clears both the kept pairs and their list together, so the two never disagree.
  connect(reset, &QPushButton::clicked, this, [this] {
    mapping_.clear();
    mappingList_->clear();
  });
  connect(insert, &QPushButton::clicked, this, &DivisionWindow::insertIntoRoll);
  return page;
}

QString DivisionWindow::statusText() const { return status_->text(); }

void DivisionWindow::showStatus(const QString& text) {
  // processEvents lets the label repaint while a long service call reports through the status
  // sink; user input stays queued.
  status_->setText(text);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Start and save also depend on the service holding a working table, so ending busy after a failed
// import leaves them off. Qt keeps override cursors on a stack, so each setBusy(true) needs a
// matching setBusy(false), or the wait cursor stays.
void DivisionWindow::setBusy(bool on) {
  busy_ = on;
  importButton_->setEnabled(!on);
  startButton_->setEnabled(!on && service_.hasWorkTable());
  saveButton_->setEnabled(!on && service_.hasWorkTable());
  divisions_->setEnabled(!on);
  deleteButton_->setEnabled(!on);
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
    // The bar is shown only by the service's progress callback, and it is hidden again here once
    // the work ends.
    progress_->setVisible(false);
    progressLabel_->clear();
  }
}

// QDialog sends both Escape and the close box here. A running import refuses with a box; after
// that the service decides through mayClose, and false keeps the window open.
void DivisionWindow::reject() {
  if (busy_) {
    prompt_.message(QStringLiteral("  正在导入数据，不能关闭本窗口。"));
    return;
  }
  if (!service_.mayClose(false)) return;
  QDialog::reject();
}

void DivisionWindow::chooseFile() {
  const QString path = prompt_.openFile(QStringLiteral("打开EXCEL文件"), QStringLiteral("EXCEL文件|*.xlsx;*.xls"));
  if (path.isEmpty()) return;
  // The new path goes to the top of the list so that earlier paths stay at hand. loadHeadings is
  // called directly, because setCurrentIndex does not emit textActivated.
  file_->insertItem(0, path);
  file_->setCurrentIndex(0);
  loadHeadings(path);
}

void DivisionWindow::openWorkingTable() {
  if (busy_) return;
  // A typed path is used as it is. Only with none typed is a file box shown, and cancelling it
  // does nothing.
  QString path = file_->currentText().trimmed();
  if (path.isEmpty()) {
    path = prompt_.openFile(QStringLiteral("打开EXCEL文件"), QStringLiteral("EXCEL文件|*.xlsx;*.xls"));
    if (path.isEmpty()) return;
  }
  // The import page lies under this window: it closes to show it.
  if (core::openWorkingTableMode(path)) accept();
}

void DivisionWindow::loadHeadings(const QString& path) {
  // The ticks are reset and the list goes back to sheet-heading mode before reading, so a failed
  // read leaves an empty list and not the previous one.
  columns_->clear();
  ticked_.clear();
  listsFields_ = false;
  columns_->setHeaderLabels({QStringLiteral("请选择要导入的对象")});
  QString error;
  if (!sheet::readFirstSheet(path, &sheet_, &error)) {
    prompt_.message(error, kHint);
    return;
  }
  // itemChanged is blocked while items are added and set unchecked, so columnTicked does not run
  // once for each new item.
  QSignalBlocker quiet(columns_);
  for (const QString& h : sheet_.headings) {
    // Headings are shown trimmed, and these texts are what columnTicked later offers as basis and
    // gender choices.
    auto* item = new QTreeWidgetItem(columns_, {h.trimmed()});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  // A look at the list before importing it: its first rows.
  setGridEditable(false);
  grid_->clear();
  grid_->setColumnCount(int(sheet_.headings.size()));
  grid_->setHorizontalHeaderLabels(sheet_.headings);
  // The preview is capped at 200 rows, while the status line still counts all rows. A row shorter
  // than the headings leaves its last cells empty.
  const int shown = int(std::min<qsizetype>(sheet_.rows.size(), 200));
  grid_->setRowCount(shown);
  for (int r = 0; r < shown; ++r)
    for (int c = 0; c < sheet_.rows[r].size(); ++c) grid_->setItem(r, c, new QTableWidgetItem(sheet_.rows[r][c]));
  grid_->resizeColumnsToContents();
  showStatus(QStringLiteral("读取%1成功，共%2个学生").arg(QFileInfo(path).fileName(), QString::number(sheet_.rows.size())));
}

// Keeps ticked_ in ticking order: indexes still ticked keep their place, new ones go to the end
// and unticked ones drop out. With ticked_ [3,0], ticking 1 and unticking 3 gives now [0,1], then
// order [0], then [0,1].
void DivisionWindow::columnTicked() {
  // Ticking order is the column order of the tables.
  QList<int> now;
  for (int i = 0; i < columns_->topLevelItemCount(); ++i)
    if (columns_->topLevelItem(i)->checkState(0) == Qt::Checked) now << i;
  QList<int> order;
  for (const int i : ticked_)
    if (now.contains(i)) order << i;
  for (const int i : now)
    if (!order.contains(i)) order << i;
  ticked_ = order;
  // In field mode the ticks pick report fields, so the basis boxes keep their current choices.
  if (listsFields_) return;
  QStringList names;
  for (const int i : ticked_) names << columns_->topLevelItem(i)->text(0);
  // The basis and gender boxes are refilled from the ticked headings, so every choice is an
  // imported column; any earlier choice is dropped.
  for (QComboBox* box : {basis1_, basis2_, genderColumn_}) {
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(-1);
  }
}

void DivisionWindow::importData() {
  // Busy is lifted before the result is checked, so the cursor and buttons recover after a failed
  // import too. On success start and save come on, and the divide tab is shown.
  setBusy(true);
  const bool ok = service_.importSheet(sheet_, ticked_, QDate::currentDate());
  setBusy(false);
  if (!ok) return;
  startButton_->setEnabled(true);
  saveButton_->setEnabled(true);
  steps_->setCurrentIndex(1);
}

void DivisionWindow::genderChosen(int index) {
  boy_->clear();
  if (index < 0) return;
  const QStringList values = service_.genderValues(genderColumn_->itemText(index));
  // An empty list means the service refused the column and has shown its own box, so the choice is
  // undone and boy_ stays empty.
  if (values.isEmpty()) {
    genderColumn_->setCurrentIndex(-1);
    return;
  }
  boy_->addItems(values);
  boy_->setCurrentIndex(-1);
}

void DivisionWindow::startDivision() {
  if (busy_) return;
  SettingsText s;
  s.fastCount = fastCount_->text();
  s.fastSize = fastSize_->text();
  s.parallelCount = parallelCount_->text();
  s.parallelSize = parallelSize_->text();
  s.basis1 = basis1_->currentText();
  // Index -1 means no second basis was chosen, and that is passed on as an empty string.
  s.basis2 = basis2_->currentIndex() >= 0 ? basis2_->currentText() : QString();
  s.gender = genderColumn_->currentText();
  s.boy = boy_->currentIndex() >= 0 ? boy_->currentText() : QString();
  // girl is the value not chosen as boy. With values 男, 女 and boy 女 (index 1), girl is item 0, 男;
  // with index 0 or -1 it is item 1 or item 0.
  s.girl = boy_->count() == 2 ? boy_->itemText(boy_->currentIndex() == 0 ? 1 : 0) : QString();
  // The summary is cleared first, so a refused or failed division shows none.
  summary_->clear();
  setBusy(true);
  const bool ok = service_.divide(s);
  setBusy(false);
  if (ok) showSummary();
}

// Rebuilds the tree from the service's last summary: label, boys, girls, and the average as the
// service wrote it.
void DivisionWindow::showSummary() {
  summary_->clear();
  for (const SummaryRow& r : service_.summary())
    new QTreeWidgetItem(summary_, {r.label, QString::number(r.boys), QString::number(r.girls), r.average});
  for (int c = 0; c < 4; ++c) summary_->resizeColumnToContents(c);
}

void DivisionWindow::saveDivision() {
  // After a save the display name is added at the top only once, then selected and opened through
  // divisionChosen, so the later steps work on the saved table.
  if (!service_.save()) return;
  const QString shown = displayName(service_.table());
  if (divisions_->findText(shown) < 0) divisions_->insertItem(0, shown);
  divisions_->setCurrentIndex(-1);
  steps_->setCurrentIndex(2);
  divisions_->setCurrentText(shown);
  divisionChosen(divisions_->findText(shown));
}

// The names come newest first, as the service lists them, and none is chosen until the user picks
// one.
void DivisionWindow::fillDivisions() {
  divisions_->clear();
  divisions_->addItems(service_.savedDivisions());
  divisions_->setCurrentIndex(-1);
}

// Clears everything of the previous division first, so a failed open leaves an empty window
// instead of stale lists and rows.
void DivisionWindow::divisionChosen(int index) {
  labels_->clear();
  addClass_->clear();
  addField_->clear();
  pairs_.clear();
  showPairs();
  closeSwap();
  setGridEditable(false);
  grid_->clear();
  grid_->setRowCount(0);
  if (index < 0) return;
  if (!service_.open(divisions_->itemText(index))) return;
  divisions_->setCurrentIndex(index);
  fillLabelLists();
  // No class is listed until one is chosen.
  labels_->setCurrentIndex(-1);
  // The id is given by the program, never typed.
  for (const QString& f : service_.fields())
    if (f != QLatin1String("id")) addField_->addItem(service_.fieldCaption(f), f);
  addField_->setCurrentIndex(-1);
  // Refills the column number kept in the register; 0 from the service means none kept, and the
  // edit is left blank.
  nameColumn_->setText(service_.nameColumn() > 0 ? QString::number(service_.nameColumn()) : QString());
  // The field list now offers the table's fields for the report.
  {
    // In field mode every item carries its field name as data for showReport, and columnTicked
    // leaves the basis boxes alone.
    QSignalBlocker quiet(columns_);
    columns_->clear();
    ticked_.clear();
    listsFields_ = true;
    columns_->setHeaderLabels({QStringLiteral("请选择处理对象")});
    for (const QString& f : service_.fields()) {
      auto* item = new QTreeWidgetItem(columns_, {service_.fieldCaption(f)});
      item->setData(0, Qt::UserRole, f);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Unchecked);
    }
  }
  showSummary();
}

void DivisionWindow::showReport() {
  // The ticks name report fields only in field mode. Ticks on sheet headings are ignored, and
  // buildReport then gets an empty list.
  QStringList ticked;
  if (listsFields_)
    for (const int i : ticked_) ticked << columns_->topLevelItem(i)->data(0, Qt::UserRole).toString();
  Report report;
  // The division and class boxes are locked while the report is built, so the open table and
  // labels cannot change under it.
  divisions_->setEnabled(false);
  labels_->setEnabled(false);
  progressLabel_->setText(QStringLiteral("正在准备您需要的表格，请稍候....."));
  const bool ok = buildReport(state_.db, prompt_, service_.table(), service_.basis(), service_.labels(), ticked,
                              state_.schoolName, QDate::currentDate(), &report);
  divisions_->setEnabled(true);
  labels_->setEnabled(true);
  progressLabel_->clear();
  if (!ok) return;
  setGridEditable(false);
  grid_->clear();
  grid_->clearSpans();
  // The report fills a fixed number of columns without headings. Its first three rows span all
  // columns, and the first of them is the title in a larger font.
  grid_->setColumnCount(kReportColumns);
  grid_->setRowCount(int(report.rows.size()));
  grid_->horizontalHeader()->setVisible(false);
  for (int r = 0; r < report.rows.size(); ++r)
    for (int c = 0; c < kReportColumns; ++c) grid_->setItem(r, c, new QTableWidgetItem(report.rows[r][c]));
  for (int r = 0; r < 3; ++r) grid_->setSpan(r, 0, 1, kReportColumns);
  QFont title(QStringLiteral("华文中宋"));
  title.setPointSize(16);
  grid_->item(0, 0)->setFont(title);
  grid_->item(0, 0)->setTextAlignment(Qt::AlignCenter);
  grid_->resizeColumnsToContents();
}

void DivisionWindow::deleteDivision() {
  // With nothing chosen an empty name is passed, and the service deals with that case.
  const QString shown = divisions_->currentIndex() >= 0 ? divisions_->currentText() : QString();
  if (!service_.deleteDivision(shown)) return;
  // After a delete the open table is gone, so the item is removed and the class lists, swap lists,
  // summary and grid rows are emptied.
  divisions_->removeItem(divisions_->currentIndex());
  divisions_->setCurrentIndex(-1);
  labels_->clear();
  addClass_->clear();
  addField_->clear();
  closeSwap();
  setGridEditable(false);
  summary_->clear();
  grid_->setRowCount(0);
}

void DivisionWindow::classChosen(int index) {
  setGridEditable(false);
  grid_->clear();
  // Spans and a hidden header left by a report are undone before the class is listed.
  grid_->clearSpans();
  grid_->horizontalHeader()->setVisible(true);
  grid_->setRowCount(0);
  if (index < 0) return;
  QStringList fields;
  QVector<QStringList> rows;
  if (!service_.classPupils(labels_->itemText(index), &fields, &rows)) return;
  QStringList headings;
  for (const QString& c : fields) headings << service_.fieldCaption(c);
  // Signals stay blocked while the items are made, so setting their texts never reaches
  // classCellEdited.
  const QSignalBlocker quiet(grid_);
  grid_->setColumnCount(int(headings.size()));
  grid_->setHorizontalHeaderLabels(headings);
  grid_->setRowCount(int(rows.size()));
  // Only the class may be edited here; it is written at once.
  const int classAt = int(fields.indexOf(kClassField));
  for (int row = 0; row < rows.size(); ++row)
    for (int c = 0; c < rows[row].size(); ++c) {
      auto* item = new QTableWidgetItem(rows[row][c]);
      // A class cell keeps its shown value in UserRole; classCellEdited compares with it and
      // restores it on failure.
      if (c == classAt)
        item->setData(Qt::UserRole, rows[row][c]);
      else
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grid_->setItem(row, c, item);
    }
  grid_->resizeColumnsToContents();
  // setGridEditable(false) above reset classColumn_, and true leaves it alone, so it is set here.
  // A value of 0 or more also marks that a class listing is shown, which the swap and delete code
  // require.
  setGridEditable(classAt >= 0);
  classColumn_ = classAt;
}

void DivisionWindow::renameClass() {
  if (newName_->count() == 0) {
    prompt_.message(QStringLiteral("请先设置班级名称。"), kHint);
    return;
  }
  // This depends on labels() being in the same order as the combo box, so that the index names the
  // renamed label in both lists and in addClass_.
  const int at = labels_->currentIndex();
  if (at < 0) return;
  if (!service_.renameLabel(labels_->currentText(), newName_->currentText())) return;
  labels_->setItemText(at, service_.labels().value(at));
  if (at < addClass_->count()) addClass_->setItemText(at, service_.labels().value(at));
  showSummary();
  // Lists the class again under its new name.
  classChosen(at);
}

bool DivisionWindow::columnsUsable() {
  // The numbers are 1-based positions into the service's fields. Both must be at least 2 and at
  // most the field count: with 12 fields, name 3 and score 12 pass, while name 1 is refused.
  const int nameAt = nameColumn_->text().trimmed().toInt(), scoreAt = scoreColumn_->text().trimmed().toInt();
  const qsizetype fields = service_.fields().size();
  if (nameAt > 1 && scoreAt > 1 && nameAt <= fields && scoreAt <= fields) return true;
  prompt_.message(QStringLiteral("   你没有输入学生姓名所在列号和分数列号\r\n\r\n   或者你输入的数值和表格实际情况不符"), kHint);
  return false;
}

void DivisionWindow::startPartialSwap() {
  // Partial mode searches at once with the AboveUpTo window, so the lower end is left out.
  directed_ = false;
  swapMode_->setText(QStringLiteral("局部调班"));
  found_->clear();
  searchCandidates(Bounds::AboveUpTo);
}

void DivisionWindow::startDirectedSwap() {
  candidates_->clear();
  found_->clear();
  if (service_.table().isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要调班的分班表。"), kHint);
    steps_->setCurrentIndex(2);
    return;
  }
  // Directed mode finds the pupil by name, so the focus goes to the name box.
  directed_ = true;
  swapMode_->setText(QStringLiteral("定向调班"));
  searchName_->setFocus();
}

void DivisionWindow::searchCandidates(Bounds bounds) {
  candidates_->clear();
  if (service_.table().isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要调班的分班表。"), kHint);
    steps_->setCurrentIndex(2);
    return;
  }
  if (!columnsUsable()) return;
  const QStringList& fields = service_.fields();
  const int nameAt = nameColumn_->text().trimmed().toInt(), scoreAt = scoreColumn_->text().trimmed().toInt();
  const int row = grid_->currentRow();
  // The pupil to move is the current row of a class listing.
  if (row < 0 || classColumn_ < 0 || labels_->currentIndex() < 0) return;
  // The score is read from grid column scoreAt-1, so the number counts the listing's columns from
  // 1. A missing cell gives an empty score.
  const QString score = grid_->item(row, scoreAt - 1) ? grid_->item(row, scoreAt - 1)->text() : QString();
  // Partners come from classes other than the one listed, within difference_ of the score. Each
  // row keeps the partner's id as data for swapChosen.
  for (const Candidate& c : service_.candidates(fields[nameAt - 1], fields[scoreAt - 1], score, difference_, labels_->currentText(), bounds)) {
    auto* item = new QTreeWidgetItem(candidates_, {c.name, c.label, c.score, c.gender});
    item->setData(0, Qt::UserRole, c.id);
  }
}

void DivisionWindow::confirmColumns() {
  // Checks in order: both texts given, both positive, a division open, both within the field
  // count. Only then is the name column stored and, in partial mode, partners searched again with
  // FromBelow.
  const QString nameText = nameColumn_->text().trimmed(), scoreText = scoreColumn_->text().trimmed();
  if (nameText.isEmpty()) {
    prompt_.message(QStringLiteral("请输入学生姓名所在列号"), kHint);
    return;
  }
  if (scoreText.isEmpty()) {
    prompt_.message(QStringLiteral("请输入分数列号"), kHint);
    return;
  }
  // Text that is no number counts as 0.
  const int nameAt = nameText.toInt(), scoreAt = scoreText.toInt();
  if (nameAt <= 0 || scoreAt <= 0) {
    prompt_.message(QStringLiteral("请仔细看表格，最小应该是2"), kHint);
    return;
  }
  if (service_.table().isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要调班的分班表。"), kHint);
    steps_->setCurrentIndex(2);
    return;
  }
  if (nameAt > service_.fields().size() || scoreAt > service_.fields().size()) {
    prompt_.message(QStringLiteral("你输入的数值过大，请重新输入"), QStringLiteral("错误"));
    return;
  }
  // A failed store stops here, so no search runs with a number the register does not hold.
  if (!service_.storeNameColumn(nameAt)) return;
  if (!directed_) searchCandidates(Bounds::FromBelow);
}

void DivisionWindow::changeDifference() {
  bool ok = false;
  // Any number from 1 to 1e6 is taken, and its whole part kept: 2.7 becomes 2, and the edit then
  // shows 2.
  const double d = differenceEdit_->text().trimmed().toDouble(&ok);
  if (!ok || d < 1 || d > 1e6) {
    prompt_.message(QStringLiteral("请输入不小于1的分数差。"), kHint);
    return;
  }
  difference_ = int(d);
  differenceEdit_->setText(QString::number(difference_));
  // With both column numbers filled, the partners are searched again under the new difference,
  // going through confirmColumns' checks.
  if (!nameColumn_->text().trimmed().isEmpty() && !scoreColumn_->text().trimmed().isEmpty()) confirmColumns();
}

void DivisionWindow::searchName() {
  found_->clear();
  candidates_->clear();
  if (service_.table().isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要调班的分班表。"), kHint);
    steps_->setCurrentIndex(2);
    return;
  }
  // A name search always switches to directed mode, even when partial mode was chosen before.
  if (!directed_) {
    directed_ = true;
    swapMode_->setText(QStringLiteral("定向调班"));
  }
  if (!columnsUsable()) return;
  const QString name = searchName_->text().trimmed();
  if (name.isEmpty()) {
    prompt_.message(QStringLiteral("请输入学生姓名"), kHint);
    return;
  }
  QVector<Candidate> found;
  // The kept name column number picks the field searched; columnsUsable has already checked it
  // against the field count.
  if (!service_.findPupils(service_.fields()[nameColumn_->text().trimmed().toInt() - 1], name, &found)) return;
  for (const Candidate& c : found) {
    auto* item = new QTreeWidgetItem(found_, {c.name, c.label, c.score, c.gender});
    item->setData(0, Qt::UserRole, c.id);
  }
  // A single match is chosen at once and its partners listed, with no click needed.
  if (found_->topLevelItemCount() == 1) {
    found_->setCurrentItem(found_->topLevelItem(0));
    directedCandidates();
  }
}

// The found pupil's class and score come from its row texts (columns 1 and 2), and Between leaves
// out both ends of the score window.
void DivisionWindow::directedCandidates() {
  candidates_->clear();
  QTreeWidgetItem* pupil = found_->currentItem();
  if (!pupil || !columnsUsable()) return;
  const QStringList& fields = service_.fields();
  const int nameAt = nameColumn_->text().trimmed().toInt(), scoreAt = scoreColumn_->text().trimmed().toInt();
  // Partners come from the other classes than the searched pupil's own.
  for (const Candidate& c : service_.candidates(fields[nameAt - 1], fields[scoreAt - 1], pupil->text(2), difference_, pupil->text(1),
                                                Bounds::Between)) {
    auto* item = new QTreeWidgetItem(candidates_, {c.name, c.label, c.score, c.gender});
    item->setData(0, Qt::UserRole, c.id);
  }
}

void DivisionWindow::swapChosen() {
  qint64 pupil = 0;
  // Directed mode takes the pupil from found_: the only row when there is one, otherwise the
  // current row.
  if (directed_) {
    QTreeWidgetItem* chosen = found_->topLevelItemCount() == 1 ? found_->topLevelItem(0) : found_->currentItem();
    if (!chosen) {
      prompt_.message(QStringLiteral("请在左边的表格里选择需要调班的学生。"));
      return;
    }
    pupil = chosen->data(0, Qt::UserRole).toLongLong();
  }
  QTreeWidgetItem* partner = candidates_->currentItem();
  if (!partner) {
    prompt_.message(QStringLiteral("  请选择调换的对象"), kHint);
    return;
  }
  if (!directed_) {
    const int row = grid_->currentRow();
    // Partial mode takes the pupil from the grid's current row, reading column 0 as the id;
    // without a class listing nothing happens.
    if (row < 0 || classColumn_ < 0 || !grid_->item(row, 0)) return;
    pupil = grid_->item(row, 0)->text().toLongLong();
  }
  // The division box is locked during the swap, so the open table cannot change until it is done.
  divisions_->setEnabled(false);
  const bool ok = service_.swap(pupil, partner->data(0, Qt::UserRole).toLongLong(), directed_);
  divisions_->setEnabled(true);
  if (!ok) return;
  // The lists are stale after a swap, so they are cleared, and the summary and the shown class are
  // listed again.
  closeSwap();
  showSummary();
  if (labels_->currentIndex() >= 0) classChosen(labels_->currentIndex());
}

void DivisionWindow::closeSwap() {
  found_->clear();
  candidates_->clear();
}

// Turning editing off also forgets the class column, so classColumn_ is 0 or more only while a
// class listing can be edited.
void DivisionWindow::setGridEditable(bool on) {
  grid_->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers);
  if (!on) classColumn_ = -1;
}

void DivisionWindow::classCellEdited(QTableWidgetItem* item) {
  // Writes an edited class cell to the service at once. Nothing happens unless the text differs
  // from the value kept in UserRole.
  if (fillingGrid_ || classColumn_ < 0 || item->column() != classColumn_) return;
  const QTableWidgetItem* idCell = grid_->item(item->row(), 0);
  const QString before = item->data(Qt::UserRole).toString();
  if (!idCell || item->text() == before) return;
  // Blocked so that the setText calls below do not come back into this slot.
  const QSignalBlocker quiet(grid_);
  if (!service_.setPupilLabel(idCell->text().toLongLong(), item->text())) {
    // On failure the old class text comes back, so the grid stays in step with the table.
    item->setText(before);
    return;
  }
  // On success the trimmed text becomes the kept value; the label lists and summary are rebuilt,
  // since a class may have gained or lost its last pupil.
  item->setText(item->text().trimmed());
  item->setData(Qt::UserRole, item->text());
  fillLabelLists();
  showSummary();
}

void DivisionWindow::fillLabelLists() {
  // The chosen class is kept by its text across the refill. findText gives -1 when that class is
  // gone, so then no class is chosen; addClass_ starts with no choice.
  const QString current = labels_->currentIndex() >= 0 ? labels_->currentText() : QString();
  labels_->clear();
  labels_->addItems(service_.labels());
  labels_->setCurrentIndex(labels_->findText(current));
  addClass_->clear();
  addClass_->addItems(service_.labels());
  addClass_->setCurrentIndex(-1);
}

void DivisionWindow::deletePupil() {
  if (service_.table().isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要处理的分班表。"), kHint);
    return;
  }
  const int row = grid_->currentRow();
  if (row < 0 || classColumn_ < 0 || !grid_->item(row, 0)) {
    prompt_.message(QStringLiteral("请在表格里选择需要删除的学生。"), kHint);
    return;
  }
  // The name is read only when the column number fits the grid; otherwise an empty name goes to
  // the service for its question.
  const int nameAt = nameColumn_->text().trimmed().toInt();
  const QString name = nameAt > 1 && nameAt <= grid_->columnCount() && grid_->item(row, nameAt - 1) ? grid_->item(row, nameAt - 1)->text()
                                                                                                   : QString();
  if (!service_.deletePupil(grid_->item(row, 0)->text().toLongLong(), name)) return;
  // Only that one row is removed; the class is not listed again.
  grid_->removeRow(row);
  showSummary();
}

void DivisionWindow::showPairs() {
  QStringList shown;
  // Pairs are shown by caption, so the user sees the same names as in the field box.
  for (const auto& [field, value] : pairs_) shown << service_.fieldCaption(field) + QLatin1Char('=') + value;
  addPairs_->setText(QStringLiteral("添加学生信息(如果不添加班级，默认为插入本班)：") + shown.join(QLatin1Char(' ')));
}

void DivisionWindow::collectPair() {
  if (addField_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("请选择需要添加的字段。"), kHint);
    return;
  }
  const QString field = addField_->currentData().toString();
  QString value;
  // The class field takes its value from addClass_, so only a listed class can be chosen; other
  // fields take the trimmed text.
  if (field == kClassField) {
    if (addClass_->currentIndex() < 0) {
      prompt_.message(QStringLiteral("请选择一个班级。"), kHint);
      return;
    }
    value = addClass_->currentText();
  } else {
    value = addValue_->text().trimmed();
    if (value.isEmpty()) {
      prompt_.message(QStringLiteral("请填写需要添加的字段值。"), kHint);
      return;
    }
  }
  // A field may be given only once among the collected pairs.
  for (const auto& p : pairs_)
    if (p.first == field) {
      prompt_.message(QStringLiteral("需要添加的字段值不能重复。"), kHint);
      return;
    }
  pairs_.append({field, value});
  addValue_->clear();
  showPairs();
}

void DivisionWindow::savePupil() {
  if (service_.table().isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要处理的分班表。"), kHint);
    return;
  }
  if (pairs_.isEmpty()) {
    prompt_.message(QStringLiteral("请填写需要添加的字段值。"), kHint);
    return;
  }
  bool hasClass = false;
  for (const auto& p : pairs_) hasClass = hasClass || p.first == kClassField;
  // Without a class of its own the pupil joins the class shown; with none shown it would join no class.
  if (!hasClass && labels_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("请选择一个班级。"), kHint);
    return;
  }
  // The shown class is the one used when no pair gives a class.
  if (!service_.addPupil(pairs_, labels_->currentText())) return;
  // The pairs are cleared only after a successful add, so after a failure they can be corrected
  // and saved again.
  pairs_.clear();
  showPairs();
  showSummary();
  if (labels_->currentIndex() >= 0) classChosen(labels_->currentIndex());
}

void DivisionWindow::clearLocks() { service_.clearLocks(); }

// Both boxes need a choice. Each division field may be mapped only once, checked by its field name
// and not by the shown caption.
void DivisionWindow::addMapping() {
  if (divisionField_->currentIndex() < 0 || rollField_->currentIndex() < 0) {
    prompt_.message(QStringLiteral(" 请选择各表所对应的字段名称。"));
    return;
  }
  const QString field = divisionField_->currentData().toString();
  for (const auto& m : mapping_)
    if (m.first == field) {
      prompt_.message(QStringLiteral(" 当前的对照已经加入，不需重复。"));
      return;
    }
  mapping_.append({field, rollField_->currentData().toString()});
  new QTreeWidgetItem(mappingList_, {divisionField_->currentText(), rollField_->currentText()});
}

void DivisionWindow::insertIntoRoll() {
  // The tab title goes back whatever the result, which ends the roll-insert mode; mapping_ is
  // kept.
  service_.insertIntoRoll(mapping_);
  steps_->setTabText(5, QStringLiteral("第六步、分班表各项数据分析"));
}

}  // namespace sa::division
