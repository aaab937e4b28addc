/*
 * The "试场安排" page builds its widgets and fills the combo boxes from 班级表, 登分表记录, the chosen sheet
 * and 试场表. It keeps the candidates in rows_ and redraws the table from them with showRows after
 * every change. mode_ separates a new arrangement (Arrange), where numbering, seating and saving
 * are allowed and unsaved_ tracks changes, from a sheet read back (Sheet), whose edits and
 * deletions go to the sheet named by sheetShown_. Clicks on the admission-number and room headers
 * number and seat from the current row; Delete removes a row and a double click edits it.
 */
#include "app/exams/arrangement_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/exams/arrangement_save.h"
#include "app/exams/candidate_dialog.h"
#include "app/exams/candidate_edit.h"
#include "app/exams/candidate_list.h"
#include "app/exams/room_exports.h"
#include "app/exams/room_service.h"
#include "app/exams/sheet_register.h"

namespace sa::exams {

namespace {

const QStringList& headings() {
  // The order matches cells() and the Candidate fields; kExamCodeColumn and kRoomColumn index into
  // it.
  static const QStringList h = {QStringLiteral("ID"),     QStringLiteral("姓名"),   QStringLiteral("班级"),     QStringLiteral("成绩"),
                                QStringLiteral("顺序号"), QStringLiteral("分类"),   QStringLiteral("准考证号"), QStringLiteral("座位号"),
                                QStringLiteral("试场"),   QStringLiteral("备注"),   QStringLiteral("学号"),     QStringLiteral("班级号"),
                                QStringLiteral("年级号"), QStringLiteral("个人识别码")};
  return h;
}
constexpr int kExamCodeColumn = 6;
constexpr int kRoomColumn = 8;

QStringList cells(const Candidate& c) {
  return {c.sourceId, c.name,      c.className, c.score,  c.lastPlace, c.category, c.examCode,
          c.desk,     c.room,      c.otherInfo, c.idCard, c.classId,   c.gradeId,  c.personalCode};
}

QPushButton* button(const char* name, const char* text, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setAutoDefault(false);
  return b;
}

QComboBox* combo(const char* name, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromUtf8(name));
  c->setMinimumWidth(120);
  return c;
}

QLineEdit* edit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromUtf8(name));
  e->setMaximumWidth(90);
  return e;
}

}  // namespace

ArrangementPage::ArrangementPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("试场安排页"));
  grades_ = combo("年级组合框", this);
  categories_ = combo("班级分类组合框", this);
  sources_ = combo("登分表名组合框", this);
  order_ = combo("排序依据组合框", this);
  prefix_ = edit("准考证号开头编辑框", this);
  prefixHints_ = combo("开头参考字符组合框", this);
  standardSize_ = edit("标准试场安排人数编辑框", this);
  rooms_ = combo("试场名称组合框", this);
  seats_ = edit("试场座位数编辑框", this);
  fewer_ = edit("最大值编辑框", this);
  fewer_->setToolTip(QStringLiteral("(安排少于试场座位数)"));
  targets_ = combo("保存读入登分表组合框", this);
  targets_->setMinimumWidth(180);
  printRoom_ = combo("选择试场组合框", this);

  list_ = new QTableWidget(0, int(headings().size()), this);
  list_->setObjectName(QStringLiteral("超级列表框_试场安排"));
  list_->setHorizontalHeaderLabels(headings());
  // Nothing is edited in place; changes go through the dialog, the header clicks and the buttons.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->verticalHeader()->hide();
  // Empty, the grid spreads its columns over its width instead of squeezing
  // them to their headings; with rows each column takes its contents' width.
  const auto fitColumns = [this] {
    list_->horizontalHeader()->setSectionResizeMode(list_->rowCount() == 0 ? QHeaderView::Stretch
                                                                           : QHeaderView::ResizeToContents);
  };
  fitColumns();
  // The resize mode is chosen again whenever rows are added or removed, since it depends on
  // whether the list is empty.
  connect(list_->model(), &QAbstractItemModel::rowsInserted, this, fitColumns);
  connect(list_->model(), &QAbstractItemModel::rowsRemoved, this, fitColumns);
  list_->installEventFilter(this);
  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (column == kExamCodeColumn) numberFromCurrentRow();
    if (column == kRoomColumn) seatFromCurrentRow();
  });
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { editCurrentRow(); });

  hint_ = new QLabel(QStringLiteral("   提示：你可以选择年级和相应的选项来加入数据或者读入数据,双击不同的栏目弹出不同的功能窗口。"), this);
  hint_->setObjectName(QStringLiteral("试场安排提示标签"));

  auto* add = button("添加名单按钮", "添加名单", this);
  auto* clear = button("全部清空按钮", "全部清空", this);
  auto* restoreRooms = button("恢复试场按钮", "恢复试场", this);
  auto* cancel = button("取消安排按钮", "取消安排", this);
  auto* read = button("读入表格按钮", "读入表格", this);
  insertButton_ = button("插入保存按钮", "插入保存", this);
  replaceButton_ = button("替换保存按钮", "替换保存", this);
  connect(add, &QPushButton::clicked, this, &ArrangementPage::addCandidates);
  connect(clear, &QPushButton::clicked, this, &ArrangementPage::clearAll);
  // Restoring rooms reruns gradeChosen, which refills the room box from freeRooms.
  connect(restoreRooms, &QPushButton::clicked, this, &ArrangementPage::gradeChosen);
  connect(cancel, &QPushButton::clicked, this, &ArrangementPage::cancelArrangement);
  connect(read, &QPushButton::clicked, this, &ArrangementPage::readSheet);
  connect(insertButton_, &QPushButton::clicked, this, [this] { save(false); });
  connect(replaceButton_, &QPushButton::clicked, this, [this] { save(true); });
  auto* distribution = button("试场分布表按钮", "试场分布表", this);
  auto* print = button("打印试场按钮", "打印试场名单", this);
  connect(distribution, &QPushButton::clicked, this, &ArrangementPage::exportDistribution);
  connect(print, &QPushButton::clicked, this, &ArrangementPage::printRooms);
  connect(grades_, &QComboBox::currentIndexChanged, this, &ArrangementPage::gradeChosen);
  connect(sources_, &QComboBox::currentIndexChanged, this, &ArrangementPage::sourceChosen);
  connect(rooms_, &QComboBox::currentIndexChanged, this, &ArrangementPage::roomChosen);
  // Choosing a hint copies it into the prefix edit.
  connect(prefixHints_, &QComboBox::textActivated, prefix_, &QLineEdit::setText);
  connect(standardSize_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Empty text passes; any text with a non-digit is cleared after the warning.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (digits.match(text).hasMatch()) return;
    prompt_.message(QStringLiteral("只能输入数字！"), QStringLiteral("警告"), ui::Icon::Exclamation);
    standardSize_->clear();
  });

  auto* inputs = new QGridLayout;
  // Each column pair holds a caption and its widget, so col moves by 2 for each new pair.
  int col = 0;
  auto put = [&](const char* caption, QWidget* w, int row) {
    inputs->addWidget(new QLabel(QString::fromUtf8(caption), this), row, col);
    inputs->addWidget(w, row, col + 1);
  };
  put("年级：", grades_, 0);
  put("分类：", categories_, 1);
  col = 2;
  put("上次表格：", sources_, 0);
  put("排列依据：", order_, 1);
  col = 4;
  put("准考证号开头字符：", prefix_, 0);
  put("参考：", prefixHints_, 1);
  col = 6;
  put("试场：", rooms_, 0);
  put("座位数：", seats_, 1);
  col = 8;
  put("标准人数：", standardSize_, 0);
  put("不予排满的填数：", fewer_, 1);
  auto* buttons = new QHBoxLayout;
  for (QWidget* b : {static_cast<QWidget*>(add), static_cast<QWidget*>(clear), static_cast<QWidget*>(restoreRooms),
                     static_cast<QWidget*>(cancel)})
    buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(new QLabel(QStringLiteral("登分表："), this));
  buttons->addWidget(targets_);
  buttons->addWidget(read);
  buttons->addWidget(insertButton_);
  buttons->addWidget(replaceButton_);
  auto* exports = new QHBoxLayout;
  exports->addWidget(hint_, 1);
  exports->addWidget(distribution);
  exports->addWidget(new QLabel(QStringLiteral("选择试场："), this));
  exports->addWidget(printRoom_);
  exports->addWidget(print);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(inputs);
  layout->addLayout(buttons);
  layout->addWidget(list_, 1);
  layout->addLayout(exports);
  // Both save buttons stay off until showRows finds a non-empty list in Arrange mode.
  insertButton_->setEnabled(false);
  replaceButton_->setEnabled(false);
}

bool ArrangementPage::eventFilter(QObject* watched, QEvent* event) {
  // Delete takes the chosen candidate out of the list (and, in mode 考试登分,
  // out of the sheet after the question).
  if (watched == list_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    removeCurrentRow();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The item data is the bare GradeID; the shown text adds "年级".
QString ArrangementPage::grade() const { return grades_->currentData().toString(); }

void ArrangementPage::open() {
  const QString chosen = grade();
  // The blocker stops currentIndexChanged while the box is refilled, so gradeChosen runs once, at
  // the end.
  const QSignalBlocker block(grades_);
  grades_->clear();
  // GradeID+0 compares and orders numerically and leaves out grades that are not positive numbers.
  db::Result r = state_.db.query(QStringLiteral("select distinct GradeID from 班级表 where GradeID+0>0 order by GradeID+0;"));
  while (r.next()) grades_->addItem(r.value(0) + QStringLiteral("年级"), r.value(0));
  // The grade chosen before is kept if it is still listed; otherwise the first one is chosen.
  grades_->setCurrentIndex(std::max(0, grades_->findData(chosen)));
  gradeChosen();
}

void ArrangementPage::gradeChosen() {
  const QString g = grade();
  const QString quoted = QLatin1Char('\'') + state_.db.esc(g) + QLatin1Char('\'');
  categories_->clear();
  db::Result cats = state_.db.query(QStringLiteral("select distinct TypeOfClass from 班级表 where GradeID=%1;").arg(quoted));
  while (cats.next()) categories_->addItem(cats.value(0));
  // Blocked so that sourceChosen runs once, after both boxes are filled.
  const QSignalBlocker block(sources_);
  sources_->clear();
  targets_->clear();
  // The roll source comes first, with its data equal to its text.
  sources_->addItem(QString::fromUtf8(kRollSource), QString::fromUtf8(kRollSource));
  db::Result sheets = state_.db.query(
      QStringLiteral("select TableName,TableEnglishName from 登分表记录 where GradeID=%1 and Two<>1 order by ID desc;").arg(quoted));
  while (sheets.next()) {
    sources_->addItem(sheets.value(0), sheets.value(1));
    targets_->addItem(sheets.value(0), sheets.value(1));
  }
  sourceChosen();
  rooms_->clear();
  rooms_->addItems(freeRooms(state_.db, g).value_or(QStringList{}));
}

void ArrangementPage::sourceChosen() {
  order_->clear();
  order_->addItem(QStringLiteral("按姓名"), QStringLiteral("name"));
  const QString source = sources_->currentData().toString();
  prefixHints_->clear();
  // The roll source offers only name and total order; a sheet offers Total1..Total10 and prefix
  // hints taken from its codes.
  if (source == QString::fromUtf8(kRollSource)) {
    order_->addItem(QStringLiteral("按总分"), QStringLiteral("Total"));
    return;
  }
  for (int i = 1; i <= 10; ++i) order_->addItem(QStringLiteral("按总分%1").arg(i), QStringLiteral("Total%1").arg(i));
  db::Result codes = state_.db.query(QStringLiteral("select distinct ExamCode from %1 order by ExamCode asc;").arg(db::quoteName(source)));
  QStringList heads;
  while (codes.next())
    if (!heads.contains(codes.value(0).left(6))) heads << codes.value(0).left(6);
  prefixHints_->addItems(heads);
}

void ArrangementPage::roomChosen() {
  db::Result r = state_.db.query(QStringLiteral("select * from 试场表 where Classroom='%1';").arg(state_.db.esc(rooms_->currentText())));
  if (!r) {
    prompt_.message(QStringLiteral("读取试场表失败"));
    return;
  }
  // With no matching room both edits become empty; the seat count also fills the standard size.
  const QString seats = r.atRow() ? r.value(QStringLiteral("Seat")) : QString();
  seats_->setText(seats);
  standardSize_->setText(seats);
}

void ArrangementPage::showRows() {
  // The chosen row stays chosen: the next step starts from it.
  const int current = list_->currentRow();
  list_->setRowCount(0);
  list_->setRowCount(int(rows_.size()));
  for (int i = 0; i < rows_.size(); ++i) {
    const QStringList texts = cells(rows_[i]);
    for (int c = 0; c < texts.size(); ++c) list_->setItem(i, c, new QTableWidgetItem(texts[c]));
  }
  if (current >= 0 && current < list_->rowCount()) list_->setCurrentCell(current, 0);
  const QString room = printRoom_->currentText();
  printRoom_->clear();
  printRoom_->addItem(QStringLiteral("全部试场"));
  for (const Candidate& c : rows_)
    if (!c.room.isEmpty() && printRoom_->findText(c.room) < 0) printRoom_->addItem(c.room);
  printRoom_->setCurrentIndex(std::max(0, printRoom_->findText(room)));
  const bool arranging = mode_ == Mode::Arrange && !rows_.isEmpty();
  insertButton_->setEnabled(arranging);
  replaceButton_->setEnabled(arranging);
}

void ArrangementPage::addCandidates() {
  QStringList listed;
  for (const Candidate& c : rows_)
    if (!listed.contains(c.category)) listed << c.category;
  // Adding in Sheet mode drops the rows read back and starts a new arrangement.
  if (mode_ == Mode::Sheet) rows_.clear(), listed.clear();
  const CandidateRequest request{grade(), categories_->currentText(), sources_->currentData().toString(),
                                 order_->currentData().toString(), listed};
  const auto added = listCandidates(state_.db, prompt_, request);
  if (!added) return;
  mode_ = Mode::Arrange;
  rows_ += *added;
  unsaved_ = true;
  showRows();
}

void ArrangementPage::clearAll() {
  // The question is asked only when there are unsaved changes.
  if (unsaved_ && !prompt_.askYesNo(QStringLiteral("你没有保存试场安排，是否清除？"), QStringLiteral("询问"), ui::Icon::Question)) return;
  rows_.clear();
  unsaved_ = false;
  mode_ = Mode::Arrange;
  showRows();
}

void ArrangementPage::cancelArrangement() {
  if (mode_ != Mode::Arrange) return;
  // The candidates stay; only their rooms, desks and admission codes are cleared.
  for (Candidate& c : rows_) c.room.clear(), c.desk.clear(), c.examCode.clear();
  showRows();
}

void ArrangementPage::numberFromCurrentRow() {
  if (mode_ != Mode::Arrange) return;
  if (numberExamCodes(prompt_, rows_, list_->currentRow(), prefix_->text().trimmed())) {
    unsaved_ = true;
    showRows();
  }
}

void ArrangementPage::seatFromCurrentRow() {
  if (mode_ != Mode::Arrange) return;
  // A seat text that is not a number gives 0.
  int places = seats_->text().toInt();
  const int fewer = fewer_->text().toInt();
  // The fewer count wins when it is positive and below the seats, or when no seat count is given:
  // seats 30 and fewer 28 give 28, while fewer 35 leaves 30.
  if (fewer > 0 && (places == 0 || fewer < places)) places = fewer;
  const int row = list_->currentRow();
  if (assignRoom(prompt_, rows_, row, rooms_->currentText(), places)) {
    unsaved_ = true;
    showRows();
  }
}

void ArrangementPage::editCurrentRow() {
  const int row = list_->currentRow();
  if (row < 0 || row >= rows_.size()) return;
  if (grade().isEmpty()) {
    prompt_.message(QStringLiteral("  请选择年级。"));
    return;
  }
  auto* dialog = new CandidateDialog(state_.db, prompt_,
                                     mode_ == Mode::Arrange ? CandidateDialog::Mode::Arrange : CandidateDialog::Mode::Sheet,
                                     rows_, row, grade(), sheetShown_, this);
  // open() does not block, so the list is redrawn from the accepted signal and the dialog deletes
  // itself on close.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this] {
    if (mode_ == Mode::Arrange) unsaved_ = true;
    showRows();
  });
  dialog->open();
}

void ArrangementPage::removeCurrentRow() {
  const int row = list_->currentRow();
  if (row < 0 || row >= rows_.size()) return;
  // In Sheet mode the row stays in the list unless the sheet deletion went through.
  if (mode_ == Mode::Sheet && !deleteSheetCandidate(state_.db, prompt_, sheetShown_, rows_[row].sourceId, rows_[row].name)) return;
  rows_.remove(row);
  if (mode_ == Mode::Arrange) unsaved_ = true;
  showRows();
}

void ArrangementPage::readSheet() {
  const QString table = targets_->currentData().toString();
  if (table.isEmpty()) {
    prompt_.message(QStringLiteral("没有选择目标表格"));
    return;
  }
  // Yes keeps the current list; No drops it and reads the chosen sheet.
  if (unsaved_ && prompt_.askYesNo(QStringLiteral("表格里面有未保存的内容。\r\n按<是>返回继续处理该表格\r\n按<否>清空后调入其他内容"),
                                   QStringLiteral("选择"), ui::Icon::Question))
    return;
  const auto back = readSheetBack(state_.db, prompt_, table);
  if (!back) return;
  rows_ = *back;
  sheetShown_ = table;
  mode_ = Mode::Sheet;
  unsaved_ = false;
  showRows();
}

void ArrangementPage::save(bool replace) {
  const QString table = targets_->currentData().toString();
  // Without a chosen sheet the target is nullopt, and saveArrangement receives it that way.
  const std::optional<SheetRow> target = table.isEmpty() ? std::nullopt : exams::readSheet(state_.db, table);
  if (!saveArrangement(state_.db, prompt_, target, rows_, replace)) return;
  unsaved_ = false;
  hint_->setText(QStringLiteral("   已把试场安排保存到《%1》。").arg(target->display));
}

void ArrangementPage::exportDistribution() {
  const QString table = targets_->currentData().toString();
  if (table.isEmpty()) {
    prompt_.message(QStringLiteral("没有选择目标表格"));
    return;
  }
  const auto spans = readRoomDistribution(state_.db, table);
  // An unreadable distribution and an empty one get the same message.
  if (!spans || spans->isEmpty()) {
    prompt_.message(QStringLiteral("没有获取任何试场分布数据！请再试。"));
    return;
  }
  const QString title = targets_->currentText() + QStringLiteral("试场分布表");
  const QString path = prompt_.saveFile(QStringLiteral("保存试场分布表"), QStringLiteral("Word文档(*.docx)|*.docx"),
                                        QStringLiteral("docx"), title + QStringLiteral(".docx"));
  if (path.isEmpty()) return;
  // The document title is prefixed with the school name.
  if (!writeRoomDistributionDocx(path, state_.schoolName + title, *spans))
    prompt_.message(QStringLiteral("试场分布表没有保存：文件不能写入！"), QStringLiteral("错误"), ui::Icon::Error);
}

void ArrangementPage::printRooms() {
  // Index 0 is "全部试场", so an empty room text means every room.
  const QString room = printRoom_->currentIndex() > 0 ? printRoom_->currentText() : QString();
  QVector<QStringList> rows;
  for (const Candidate& c : rows_)
    if (!c.room.isEmpty() && (room.isEmpty() || c.room == room)) rows << QStringList{c.room, c.examCode, c.name, c.className, c.desk};
  printRoomLists(this, prompt_, state_.schoolName + targets_->currentText(), rows);
}

}  // namespace sa::exams
