/*
 * Shows one class's term results in a table and writes each corrected cell back through the score
 * grid service. Choosing a class re-reads its subjects, tutor and other-exam name, then rebuilds
 * the term, order and clear lists, builds the columns for the mode and loads the rows. Choosing a
 * term or an order only reloads the rows. rows_ and columns_ run parallel to the grid's rows and
 * columns, and filling_ marks the page's own writes to cells so that itemChanged ignores them. In
 * report mode a side label shows the chosen pupil's report items, and a bar sets one item for the
 * whole class.
 */
#include "app/exams/score_grid_page.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

#include "app/core/levels.h"
#include "app/core/main_window.h"
#include "app/students/class_naming.h"

namespace sa::exams {

namespace {

const QString kLoading = QStringLiteral("当前状态：数据载入中请稍侯......");
const QString kLoadFailed = QStringLiteral("数据载入失败！");
// Fixed width of the comment column; each cell's tooltip still holds the full comment.
constexpr int kCommentWidth = 220;

// The moral grade is chosen from its four values rather than typed.
class MoralityDelegate : public QStyledItemDelegate {
 public:
  // The predicate is asked per call, so the delegate stays correct after columns_ is rebuilt for
  // another mode or class.
  MoralityDelegate(std::function<bool(int)> isMoralityColumn, QObject* parent)
      : QStyledItemDelegate(parent), isMorality_(std::move(isMoralityColumn)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!isMorality_(index.column())) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("思品选择框"));
    box->addItems(moralityChoices());
    return box;
  }
  // Selects the choice whose text ends in "--" plus the shown word, e.g. a cell showing 良好 selects
  // "2--良好". With no match the box keeps its first choice.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box || !isMorality_(index.column())) return QStyledItemDelegate::setEditorData(editor, index);
    const QString shown = index.data().toString();
    for (int i = 0; i < box->count(); ++i)
      if (box->itemText(i).endsWith(QStringLiteral("--") + shown)) box->setCurrentIndex(i);
  }
  // Writes the full choice text such as "2--良好". It differs from the shown word, so cellEdited
  // treats it as a change, and setGridItem turns it back into the digit.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box || !isMorality_(index.column())) return QStyledItemDelegate::setModelData(editor, model, index);
    model->setData(index, box->currentText());
  }

 private:
  std::function<bool(int)> isMorality_;
};

// A named combo box with a minimum width that grows to fit its longest item.
QComboBox* combo(const char* name, int width, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromUtf8(name));
  c->setMinimumWidth(width);
  c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return c;
}

QLabel* caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

}  // namespace

// Builds the chooser row, the batch bar, the grid and the tip label, then wires the signals. The
// tip and batch bar stay hidden until open() picks report mode. batchTypeChosen() runs once so
// that the value list matches the first batch type.
ScoreGridPage::ScoreGridPage(core::AppState& state, ui::Prompt& prompt, core::MainWindow* window, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt), window_(window) {
  setObjectName(QStringLiteral("成绩表页"));
  classes_ = combo("成绩表班级组合框", 140, this);
  terms_ = combo("考试时间组合框", 120, this);
  order_ = combo("成绩表排序组合框", 110, this);
  tutor_ = new QLabel(this);
  tutor_->setObjectName(QStringLiteral("成绩表班主任标签"));
  clear_ = combo("清除科目成绩组合框", 110, this);

  batchBar_ = new QWidget(this);
  batchTypes_ = combo("批量类型组合框", 80, batchBar_);
  batchTypes_->addItems(batchTypes());
  batchValues_ = combo("批量值组合框", 100, batchBar_);
  batchButton_ = new QPushButton(QStringLiteral("批量设置"), batchBar_);
  batchButton_->setObjectName(QStringLiteral("批量设置按钮"));
  batchButton_->setAutoDefault(false);
  auto* batchLayout = new QHBoxLayout(batchBar_);
  batchLayout->setContentsMargins(0, 0, 0, 0);
  batchLayout->addWidget(caption("批量设置：", batchBar_));
  batchLayout->addWidget(batchTypes_);
  batchLayout->addWidget(batchValues_);
  batchLayout->addWidget(batchButton_);

  grid_ = new QTableWidget(0, 0, this);
  grid_->setObjectName(QStringLiteral("成绩表格"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setAlternatingRowColors(true);
  grid_->verticalHeader()->setDefaultSectionSize(24);
  // Only Item columns holding Morality get the combo box. The bounds check covers calls made while
  // columns_ is empty or shorter than the grid.
  grid_->setItemDelegate(new MoralityDelegate(
      [this](int column) {
        return column >= 0 && column < columns_.size() && columns_[column].kind == Column::Item &&
               columns_[column].item == GridItem::Morality;
      },
      grid_));

  tip_ = new QLabel(this);
  tip_->setObjectName(QStringLiteral("成绩表学生提示标签"));
  tip_->setFrameShape(QFrame::StyledPanel);
  tip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  tip_->setMargin(8);
  tip_->setFixedWidth(210);
  tip_->setWordWrap(true);
  hint_ = new QLabel(this);
  hint_->setObjectName(QStringLiteral("成绩表提示标签"));

  auto* choosers = new QHBoxLayout;
  choosers->addWidget(caption("班级：", this));
  choosers->addWidget(classes_);
  choosers->addSpacing(8);
  choosers->addWidget(caption("考试：", this));
  choosers->addWidget(terms_);
  choosers->addSpacing(8);
  choosers->addWidget(caption("排序：", this));
  choosers->addWidget(order_);
  choosers->addSpacing(8);
  choosers->addWidget(tutor_);
  choosers->addStretch(1);
  choosers->addWidget(batchBar_);
  choosers->addSpacing(8);
  choosers->addWidget(caption("清除科目成绩：", this));
  choosers->addWidget(clear_);
  auto* middle = new QHBoxLayout;
  middle->addWidget(grid_, 1);
  middle->addWidget(tip_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choosers);
  layout->addLayout(middle, 1);
  layout->addWidget(hint_);

  connect(classes_, &QComboBox::currentIndexChanged, this, [this] { classChosen(); });
  // A new term needs a new heading as well as new rows; the column set does not depend on the
  // term.
  connect(terms_, &QComboBox::currentIndexChanged, this, [this] {
    showHeading();
    loadRows();
  });
  connect(order_, &QComboBox::currentIndexChanged, this, [this] { loadRows(); });
  connect(batchTypes_, &QComboBox::currentIndexChanged, this, [this] { batchTypeChosen(); });
  connect(batchButton_, &QPushButton::clicked, this, [this] { applyBatch(); });
  // activated fires even when the same entry is picked again. Entry 0 is the "选择科目" placeholder,
  // so entry i names subject i-1.
  connect(clear_, &QComboBox::activated, this, [this](int index) {
    if (index > 0) clearSubject(index - 1);
  });
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { cellEdited(item); });
  // Only the new row is used; rowChosen ignores it outside report mode.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { rowChosen(row); });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    // A cell the user may not change says why instead of doing nothing.
    if (column >= 0 && column < columns_.size() && editable(columns_[column]) && class_ &&
        !mayEditClass(state_.user, class_->name))
      prompt_.message(core::refusalMessage());
  });
  batchTypeChosen();
  tip_->hide();
  batchBar_->hide();
}

// Maps the term box's index back to a term: 1 is the end of term, 2 the other exam, and 0 or -1
// (an empty box) mid-term.
Term ScoreGridPage::term() const {
  switch (terms_->currentIndex()) {
    case 1: return Term::End;
    case 2: return Term::Other;
    default: return Term::Mid;
  }
}

QString ScoreGridPage::chosenClass() const { return classes_->currentText(); }
QString ScoreGridPage::hint() const { return hint_->text(); }
// The tip with its original "\r\n" breaks, kept apart from the label's displayed text.
QString ScoreGridPage::rowTipText() const { return tip_->property("tipText").toString(); }

// Signals are blocked while the term and class boxes change, so classChosen runs only once, at the
// end. The term box gets default captions on first use only, so that the term index can be set;
// classChosen then rebuilds it with the grade's other-exam name.
void ScoreGridPage::open(Mode mode, Term term) {
  mode_ = mode;
  batchBar_->setVisible(mode_ == Mode::Report);
  tip_->setVisible(mode_ == Mode::Report);
  tip_->clear();
  tip_->setProperty("tipText", QString());
  const QString before = chosenClass();
  {
    const QSignalBlocker blockTerms(terms_);
    if (terms_->count() == 0) terms_->addItems(termCaptions({}));
    terms_->setCurrentIndex(int(term));
  }
  // A failed read keeps the old class list and grid and only reports the failure.
  const auto names = gridClassNames(state_.db);
  if (!names) {
    showStatus(kLoadFailed);
    return;
  }
  {
    const QSignalBlocker block(classes_);
    classes_->clear();
    classes_->addItems(*names);
    // Keeps the previous class, else the user's own class, else the first entry.
    int i = classes_->findText(before);
    if (i < 0) i = classes_->findText(state_.user.classTutor);
    classes_->setCurrentIndex(std::max(0, i));
  }
  classChosen();
}

// Before the first open the class box is empty, and nothing is read.
void ScoreGridPage::reload() {
  if (classes_->count() == 0) return;
  classChosen();
}

// Clears the class and rows first, so a failure below leaves nothing stale. The term index and the
// order caption are saved before their boxes are cleared and are restored afterwards. The order
// falls back to 姓名升序 when the new class lacks the old caption, e.g. a subject order for a subject
// this class does not have.
void ScoreGridPage::classChosen() {
  const QString cls = chosenClass();
  class_.reset();
  rows_.clear();
  const int termIndex = std::max(0, terms_->currentIndex());
  const QString orderBefore = order_->currentText();
  std::optional<QString> other;
  if (!cls.isEmpty()) {
    class_ = readGridClass(state_.db, cls, state_.subjectCount);
    // other is nullopt when the other-exam read fails, and that counts as a failed load below. An
    // empty name only changes the third term caption.
    if (class_) other = otherExamName(state_.db, class_->gradeId);
  }
  {
    const QSignalBlocker blockTerms(terms_);
    const QSignalBlocker blockOrder(order_);
    const QSignalBlocker blockClear(clear_);
    terms_->clear();
    terms_->addItems(termCaptions(other.value_or(QString())));
    terms_->setCurrentIndex(termIndex);
    order_->clear();
    clear_->clear();
    clear_->addItem(QStringLiteral("选择科目"));
    if (class_) {
      for (const OrderChoice& c : orderChoices(class_->subjects))
        order_->addItem(c.caption, QVariant::fromValue(int(c.order.key) * 100 + c.order.slot));
      for (const GridSubject& s : class_->subjects) clear_->addItem(s.name);
      const int keep = order_->findText(orderBefore);
      order_->setCurrentIndex(keep >= 0 ? keep : order_->findText(QStringLiteral("姓名升序")));
    }
  }
  tutor_->setText(class_ ? QStringLiteral("班主任：") + class_->tutor : QString());
  // Without the class or the other-exam name the grid is emptied. An empty class name, as from an
  // empty class list, shows no status instead of a failure.
  if (!class_ || !other) {
    columns_.clear();
    fillGrid();
    showStatus(cls.isEmpty() ? QString() : kLoadFailed);
    return;
  }
  buildColumns();
  showHeading();
  // The hint tells whether double-click editing is open to this user for this class.
  hint_->setText(mayEditClass(state_.user, class_->name) ? QStringLiteral("  提示：双击单元格可以修改，修改后按回车键确定。")
                                                         : QStringLiteral("  提示：您只能修改自己担任班主任的班级。"));
  loadRows();
}

// Reads the rows in the chosen order. A failed read empties the grid so the previous rows are not
// shown.
void ScoreGridPage::loadRows() {
  if (!class_) return;
  showStatus(kLoading);
  // The status line shows the loading text before the read starts.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  const int code = order_->currentData().toInt();
  const GridOrder order{SortKey(code / 100), code % 100};
  const auto rows = readGridRows(state_.db, class_->name, term(), class_->subjects, order);
  if (!rows) {
    rows_.clear();
    fillGrid();
    showStatus(kLoadFailed);
    return;
  }
  rows_ = *rows;
  fillGrid();
  showStatus(mode_ == Mode::Report ? QStringLiteral("    当前状态：成绩报告处理") : QStringLiteral("    当前状态：成绩查看"));
}

// Builds the columns for the mode. With three subjects, view mode has 7 columns (code, name, 3
// scores, class and grade place) and report mode has 15 (code, name, 5 items, sex, 3 scores,
// comment, reward, 2 places). Fields that do not apply keep Morality and -1.
void ScoreGridPage::buildColumns() {
  columns_.clear();
  const bool report = mode_ == Mode::Report;
  columns_.push_back({Column::Code, GridItem::Morality, -1, report ? QStringLiteral("学号") : QStringLiteral("识别码")});
  columns_.push_back({Column::Name, GridItem::Morality, -1, QStringLiteral("姓名")});
  if (report) {
    for (GridItem item : {GridItem::Morality, GridItem::LateArrival, GridItem::ClassCutting, GridItem::PersonalLeave,
                          GridItem::SickLeave})
      columns_.push_back({Column::Item, item, -1, itemCaption(item)});
    columns_.push_back({Column::Sex, GridItem::Morality, -1, QStringLiteral("性别")});
  }
  for (int i = 0; i < class_->subjects.size(); ++i)
    columns_.push_back({Column::Score, GridItem::Morality, i, class_->subjects[i].name});
  if (report) {
    columns_.push_back({Column::Comment, GridItem::Morality, -1, QStringLiteral("评语")});
    columns_.push_back({Column::Item, GridItem::Reward, -1, itemCaption(GridItem::Reward)});
  }
  columns_.push_back({Column::ClassPlace, GridItem::Morality, -1, QStringLiteral("班序")});
  columns_.push_back({Column::GradePlace, GridItem::Morality, -1, QStringLiteral("段序")});
}

// An Item column falls through to the second switch, and Reward falls out of that to the final
// return. Morality is shown as its word, so a stored "2" appears as 良好.
QString ScoreGridPage::cellText(const GridRow& row, const Column& c) const {
  switch (c.kind) {
    case Column::Code: return row.code;
    case Column::Name: return row.name;
    case Column::Sex: return row.sex;
    case Column::Score: return shownScore(row.scores.value(c.subject));
    case Column::Comment: return row.comment;
    case Column::ClassPlace: return row.classPlace;
    case Column::GradePlace: return row.gradePlace;
    case Column::Item: break;
  }
  switch (c.item) {
    case GridItem::Morality: return moralityWord(row.morality);
    case GridItem::LateArrival: return row.lateArrival;
    case GridItem::ClassCutting: return row.classCutting;
    case GridItem::PersonalLeave: return row.personalLeave;
    case GridItem::SickLeave: return row.sickLeave;
    case GridItem::Reward: break;
  }
  return row.reward;
}

// Only scores and report items can change; code, name, sex, comment and places are read-only.
bool ScoreGridPage::editable(const Column& c) const { return c.kind == Column::Score || c.kind == Column::Item; }

// Rebuilds every cell from rows_ and columns_ while filling_ is set, so the itemChanged signals
// raised by setItem are ignored. Without edit rights, both the view's edit triggers and each
// cell's editable flag are off.
void ScoreGridPage::fillGrid() {
  filling_ = true;
  grid_->clear();
  grid_->setColumnCount(int(columns_.size()));
  QStringList titles;
  for (const Column& c : columns_) titles << c.title;
  grid_->setHorizontalHeaderLabels(titles);
  grid_->setRowCount(int(rows_.size()));
  const bool allowed = class_ && mayEditClass(state_.user, class_->name);
  grid_->setEditTriggers(allowed ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < rows_.size(); ++r) {
    for (int col = 0; col < columns_.size(); ++col) {
      const Column& c = columns_[col];
      auto* item = new QTableWidgetItem(cellText(rows_[r], c));
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (allowed && editable(c)) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      // Numbers, places, counts and morality are centred; reward, comment, code, name and sex keep
      // the default alignment.
      if (c.kind == Column::Score || c.kind == Column::ClassPlace || c.kind == Column::GradePlace ||
          (c.kind == Column::Item && c.item != GridItem::Reward))
        item->setTextAlignment(Qt::AlignCenter);
      if (c.kind == Column::Comment) item->setToolTip(rows_[r].comment);
      grid_->setItem(r, col, item);
    }
  }
  // Columns first fit their contents. The comment column is then fixed at kCommentWidth, and no
  // column is left narrower than 56 pixels.
  grid_->resizeColumnsToContents();
  for (int col = 0; col < columns_.size(); ++col) {
    if (columns_[col].kind == Column::Comment) grid_->setColumnWidth(col, kCommentWidth);
    grid_->setColumnWidth(col, std::max(grid_->columnWidth(col), 56));
  }
  filling_ = false;
  // New rows make the old tip invalid.
  tip_->clear();
  tip_->setProperty("tipText", QString());
}

// Runs for every change to a cell. Only a user's edit of an editable cell that differs from its
// shown text reaches the database. The row is found by index in rows_, which fillGrid keeps
// parallel to the grid.
void ScoreGridPage::cellEdited(QTableWidgetItem* item) {
  if (filling_ || !class_ || !item) return;
  const int r = item->row();
  const int col = item->column();
  if (r < 0 || r >= rows_.size() || col < 0 || col >= columns_.size()) return;
  const Column& c = columns_[col];
  if (!editable(c)) return;
  GridRow& row = rows_[r];
  const QString typed = item->text();
  if (typed == cellText(row, c)) return;  // left unchanged
  // The pupil is named by the ID, code and name read with the row, so the update cannot reach a
  // different pupil.
  const GridPupil pupil{row.id, row.code, row.name};
  EditOutcome out;
  if (c.kind == Column::Score) {
    out = setGridScore(state_.db, prompt_, state_.user, class_->name, pupil, term(), class_->subjects[c.subject], typed);
    // Only a saved edit changes rows_. A refused edit leaves the old value, and the cell is reset
    // to it below.
    if (out.saved) row.scores[c.subject] = out.stored;
  } else {
    out = setGridItem(state_.db, prompt_, state_.user, class_->name, pupil, c.item, typed);
    if (out.saved) {
      switch (c.item) {
        case GridItem::Morality: row.morality = out.stored; break;
        case GridItem::LateArrival: row.lateArrival = out.stored; break;
        case GridItem::ClassCutting: row.classCutting = out.stored; break;
        case GridItem::PersonalLeave: row.personalLeave = out.stored; break;
        case GridItem::SickLeave: row.sickLeave = out.stored; break;
        case GridItem::Reward: row.reward = out.stored; break;
      }
    }
  }
  // The cell shows what is stored: the new value, or the old one after a refusal.
  filling_ = true;
  item->setText(cellText(row, c));
  filling_ = false;
  hint_->setText(out.hint);
  // The tip is rebuilt when the edited row is the selected one, so it shows the new value.
  if (grid_->currentRow() == r) rowChosen(r);
}

// The property keeps the "\r\n" breaks as rowTip returns them; the label shows plain line breaks.
void ScoreGridPage::rowChosen(int row) {
  if (mode_ != Mode::Report || row < 0 || row >= rows_.size()) return;
  const QString tip = rowTip(rows_[row]);
  tip_->setProperty("tipText", tip);
  tip_->setText(QString(tip).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// The value list follows the type. For "全部" it is empty, the default index is -1 and the box is
// disabled.
void ScoreGridPage::batchTypeChosen() {
  const QString type = batchTypes_->currentText();
  batchValues_->clear();
  batchValues_->addItems(batchValues(type));
  batchValues_->setCurrentIndex(batchDefaultValue(type));
  batchValues_->setEnabled(batchValues_->count() > 0);
}

// Rows are re-read only after a batch update ran, so the grid shows what is stored.
void ScoreGridPage::applyBatch() {
  if (!class_) return;
  if (batchSetItems(state_.db, prompt_, state_.user, class_->name, batchTypes_->currentText(),
                    batchValues_->currentText()))
    loadRows();
}

// The box goes back to its placeholder first, whether or not the clear goes ahead, with its
// signals blocked during the reset.
void ScoreGridPage::clearSubject(int subjectIndex) {
  const QSignalBlocker block(clear_);
  clear_->setCurrentIndex(0);
  if (!class_ || subjectIndex < 0 || subjectIndex >= class_->subjects.size()) return;
  if (clearGridSubject(state_.db, prompt_, state_.user, class_->name, term(), class_->subjects[subjectIndex])) loadRows();
}

// Status goes to slot 2 of the main window's status texts; nothing is shown without a window.
void ScoreGridPage::showStatus(const QString& text) {
  if (window_) window_->setStatusText(2, text);
}

// The heading is the school name, the short class label and the term caption, with a suffix in
// report mode.
void ScoreGridPage::showHeading() {
  if (!window_ || !class_) return;
  QString heading = state_.schoolName + students::shortClassLabel(class_->name) + terms_->currentText();
  if (mode_ == Mode::Report) heading += QStringLiteral("（成绩报告处理）");
  window_->setHeading(heading);
}

}  // namespace sa::exams
