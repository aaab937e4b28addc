/*
 * Builds the three-tab score-sheet dialog and turns its buttons, context menu and level filter
 * into calls of the service functions on the chosen sheet. reload() reads the register, filtered
 * by the level combo, into rows_ and adds one manage-list item per row in that order; it also
 * copies the combined sheets into combined_ and the merge list in a parallel order, so a list's
 * row index picks its SheetRow. The operations re-read the lists when done, and create and delete
 * do so only on success. Creating, deleting and changing visibility also set changed_ and emit
 * sheetsListChanged.
 */
#include "app/exams/score_sheet_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/exams/sheet_dialogs.h"
#include "app/exams/sheet_naming.h"

namespace sa::exams {

namespace {

// Index i holds the name of level i+1: the create tab uses i+1 as the radio id and the manage
// filter as item data, the same "1".."6" that NewSheet.level takes.
const QStringList& levelNames() {
  static const QStringList names = {QStringLiteral("一年级"), QStringLiteral("二年级"), QStringLiteral("三年级"),
                                    QStringLiteral("四年级"), QStringLiteral("五年级"), QStringLiteral("六年级")};
  return names;
}

// Turns off autoDefault so pressing Enter in the dialog does not click the button as the dialog's
// default.
QPushButton* button(const char* name, const char* text, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setAutoDefault(false);
  return b;
}

// The manage list's columns; the table name is kept in a hidden one.
enum Column { IdCol, TimeCol, NameCol, VisibleCol, RemarkCol, RollCol, TableCol, BackupCol, BackupTimeCol, EmptyCol, LevelCol };

}  // namespace

ScoreSheetWindow::ScoreSheetWindow(core::AppState& state, ui::Prompt& prompt, Tab tab, QWidget* parent, const QDate& today)
    : QDialog(parent), state_(state), prompt_(prompt), today_(today) {
  setObjectName(QStringLiteral("登分表窗口"));
  setWindowTitle(state_.schoolName + QStringLiteral("登分表管理"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("登分表选择夹"));
  tabs_->addTab(buildCreateTab(), QStringLiteral("生成登分表"));
  tabs_->addTab(buildManageTab(), QStringLiteral("登分表管理"));
  tabs_->addTab(buildMergeTab(), QStringLiteral("合并登分表"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  // reload() runs only after all three tabs exist, since it reads levelFilter_ and fills both
  // list_ and mergeList_.
  reload();
  tabs_->setCurrentIndex(tab);
  resize(900, 520);
}

QWidget* ScoreSheetWindow::buildCreateTab() {
  auto* page = new QWidget(this);
  examName_ = new QLineEdit(page);
  examName_->setObjectName(QStringLiteral("登分表名称编辑框"));
  examName_->setToolTip(QStringLiteral("仅输入考试名称\r\n便于其他地方处理"));
  examName_->setPlaceholderText(QStringLiteral("如：期中考试"));
  prefix_ = new QLineEdit(termPrefix(today_), page);
  prefix_->setObjectName(QStringLiteral("登分表前缀"));
  prefix_->setReadOnly(true);
  remark_ = new QLineEdit(page);
  remark_->setObjectName(QStringLiteral("登分表备注"));
  remark_->setMaxLength(255);  // 登分表记录.ExtraInfo

  auto* levelBox = new QGroupBox(QStringLiteral("级段"), page);
  auto* levelGrid = new QGridLayout(levelBox);
  levels_ = new QButtonGroup(this);
  for (int i = 0; i < levelNames().size(); ++i) {
    auto* r = new QRadioButton(levelNames()[i], levelBox);
    r->setObjectName(QStringLiteral("级段单选框%1").arg(i + 1));
    // Ids 1 to 6 are the levels create() sends; with no button checked, checkedId() is -1 and the
    // level is left empty. Three go in each grid row: i = 4 lands in row 1, column 1.
    levels_->addButton(r, i + 1);
    levelGrid->addWidget(r, i / 3, i % 3);
  }

  twoBatches_ = new QCheckBox(QStringLiteral("本场考试分两次登分（即A、B表）"), page);
  twoBatches_->setObjectName(QStringLiteral("登分表类型选择框"));
  twoBatchesHint_ = new QLabel(QStringLiteral("本次考试实行答题卷一（A）和答题卷二（B）分开登分。"), page);
  twoBatchesHint_->setObjectName(QStringLiteral("登分表类型提示标签"));
  twoBatchesHint_->setStyleSheet(QStringLiteral("color: #b03a2e;"));
  twoBatchesHint_->setVisible(false);
  connect(twoBatches_, &QCheckBox::toggled, twoBatchesHint_, &QWidget::setVisible);

  auto* make = button("生成登分表按钮", "生成登分表", page);
  connect(make, &QPushButton::clicked, this, &ScoreSheetWindow::create);

  auto* form = new QFormLayout;
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(prefix_);
  nameRow->addWidget(examName_, 1);
  prefix_->setMaximumWidth(70);
  form->addRow(QStringLiteral("考试名称："), nameRow);
  form->addRow(QStringLiteral("备    注："), remark_);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(levelBox);
  layout->addWidget(twoBatches_);
  layout->addWidget(twoBatchesHint_);
  layout->addStretch(1);
  layout->addWidget(make, 0, Qt::AlignRight);
  return page;
}

QWidget* ScoreSheetWindow::buildManageTab() {
  auto* page = new QWidget(this);
  levelFilter_ = new QComboBox(page);
  levelFilter_->setObjectName(QStringLiteral("登分表管理年级组合框"));
  // The 全部级段 entry carries empty data. reload() and importIntoRoll() both pass the current entry's
  // data, so the level chosen here also becomes the level used for importing.
  levelFilter_->addItem(QStringLiteral("全部级段"), QString());
  for (int i = 0; i < levelNames().size(); ++i) levelFilter_->addItem(levelNames()[i], QString::number(i + 1));
  // Connected only after the items are added: the first addItem moves the index from -1 to 0 and
  // signals, and reload() would then read list_ and mergeList_ before they exist.
  connect(levelFilter_, &QComboBox::currentIndexChanged, this, [this] { reload(); });

  list_ = new QTreeWidget(page);
  list_->setObjectName(QStringLiteral("查看已存的登分表"));
  list_->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("创建时间"), QStringLiteral("登分表名称"), QStringLiteral("是否隐藏"),
                          QStringLiteral("备 注"), QStringLiteral("学籍表"), QStringLiteral("表名"), QStringLiteral("备份情况"),
                          QStringLiteral("备份时间"), QStringLiteral("是否空表"), QStringLiteral("登分权限")});
  // The table-name column stays hidden, but reload() reads it to select the same sheet again after
  // refilling.
  list_->setColumnHidden(TableCol, true);
  list_->setRootIsDecorated(false);
  list_->setAlternatingRowColors(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);

  menu_ = new QMenu(this);
  // Adds a menu entry whose object name equals its caption, wired to a no-argument slot that
  // fetches the selected sheet itself.
  auto action = [this](const char* name, void (ScoreSheetWindow::*slot)()) {
    QAction* a = menu_->addAction(QString::fromUtf8(name));
    a->setObjectName(QString::fromUtf8(name));
    connect(a, &QAction::triggered, this, slot);
  };
  action("可视设置", &ScoreSheetWindow::setVisibility);
  action("备份登分表", &ScoreSheetWindow::backUp);
  action("还原登分表", &ScoreSheetWindow::restore);
  action("校对登分表", &ScoreSheetWindow::openCheck);
  // Wired by hand because merge() takes the sheet as an argument instead of fetching it.
  QAction* mergeAction = menu_->addAction(QStringLiteral("合并AB登分表"));
  mergeAction->setObjectName(QStringLiteral("合并AB登分表"));
  connect(mergeAction, &QAction::triggered, this, [this] {
    if (auto sheet = selectedSheet()) merge(sheet);
  });
  action("登分权限设置", &ScoreSheetWindow::openPermission);
  menu_->addSeparator();
  action("编辑备注", &ScoreSheetWindow::openRemark);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });

  auto* set = button("设置按钮", "设置", page);
  auto* backup = button("备份按钮", "备份", page);
  auto* del = button("删除按钮", "删除", page);
  auto* toRoll = button("导进学籍表按钮", "导进学籍表", page);
  auto* local = button("删除本地登分表按钮", "删除本地登分表", page);
  connect(set, &QPushButton::clicked, this, &ScoreSheetWindow::setVisibility);
  connect(backup, &QPushButton::clicked, this, &ScoreSheetWindow::backUp);
  connect(del, &QPushButton::clicked, this, &ScoreSheetWindow::remove);
  connect(toRoll, &QPushButton::clicked, this, &ScoreSheetWindow::importIntoRoll);
  // Works on the application folder, not on the selected sheet, and reloads nothing.
  connect(local, &QPushButton::clicked, this, [this] { deleteLocalCopies(prompt_, state_.appDir); });

  importTargets_ = new QButtonGroup(this);
  auto* targets = new QHBoxLayout;
  // Ids 1, 2 and 3 for 期中, 期末 and 其他 index the targets array in importIntoRoll(); id 2, for
  // example, picks TermEnd.
  int id = 1;
  for (const char* text : {"期中", "期末", "其他"}) {
    auto* r = new QRadioButton(QString::fromUtf8(text), page);
    r->setObjectName(QStringLiteral("导入位置单选框%1").arg(id));
    importTargets_->addButton(r, id++);
    targets->addWidget(r);
  }

  hint_ = new QLabel(QStringLiteral("右击列表中的登分表可弹出操作菜单。"), page);
  hint_->setObjectName(QStringLiteral("登分表管理提示标签"));
  hint_->setStyleSheet(QStringLiteral("color: #1b4f8a;"));

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("级段："), page));
  top->addWidget(levelFilter_);
  top->addStretch(1);
  top->addWidget(hint_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(set);
  bottom->addWidget(backup);
  bottom->addWidget(del);
  bottom->addSpacing(16);
  bottom->addLayout(targets);
  bottom->addWidget(toRoll);
  bottom->addStretch(1);
  bottom->addWidget(local);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(bottom);
  return page;
}

QWidget* ScoreSheetWindow::buildMergeTab() {
  auto* page = new QWidget(this);
  mergeList_ = new QTreeWidget(page);
  mergeList_->setObjectName(QStringLiteral("合并登分表列表"));
  mergeList_->setHeaderLabels({QStringLiteral("创建时间"), QStringLiteral("登分表名称"), QStringLiteral("A表"), QStringLiteral("B表")});
  mergeList_->setRootIsDecorated(false);
  mergeList_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* note = new QLabel(QStringLiteral("分A、B两次登分的考试，登分完成后把A表和B表的成绩按准考证号相加，合并到总表中。"), page);
  note->setWordWrap(true);
  auto* go = button("合并成绩按钮", "合并成绩", page);
  connect(go, &QPushButton::clicked, this, [this] {
    // combined_ and mergeList_ are filled in the same loop, so the row index is the index into
    // combined_. With no current item the index is -1 and the message is shown.
    const int row = mergeList_->indexOfTopLevelItem(mergeList_->currentItem());
    if (row < 0 || row >= combined_.size()) {
      prompt_.message(QStringLiteral("请选择要操作的登分表"));
      return;
    }
    merge(combined_[row]);
  });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(note);
  layout->addWidget(mergeList_, 1);
  layout->addWidget(go, 0, Qt::AlignRight);
  return page;
}

void ScoreSheetWindow::reload() {
  // clear() deletes the items, so the selection is remembered by table name and restored on the
  // item with the same table. A sheet that is gone leaves nothing selected.
  const QString selected = list_->currentItem() ? list_->currentItem()->text(TableCol) : QString();
  list_->clear();
  mergeList_->clear();
  const auto sheets = readManageList(state_.db, levelFilter_->currentData().toString());
  rows_ = sheets.value_or(QVector<SheetRow>{});
  combined_.clear();
  for (const SheetRow& s : rows_) {
    auto* item = new QTreeWidgetItem(list_, {s.id, s.time, s.display, visibilityText(s), s.remark.trimmed(), importText(s),
                                             s.table, backupText(s), s.backupTime, emptyText(s), s.writingLevel});
    item->setData(0, Qt::UserRole, s.two);
    if (s.table == selected) list_->setCurrentItem(item);
    // Only combined sheets are listed for merging; the A and B columns show the display name with
    // A or B appended.
    if (s.combined()) {
      combined_ << s;
      new QTreeWidgetItem(mergeList_, {s.time, s.display, s.display + QStringLiteral("A"), s.display + QStringLiteral("B")});
    }
  }
}

std::optional<SheetRow> ScoreSheetWindow::selectedSheet() {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  // reload() adds one item per entry of rows_ in order, so an item's index is its row in rows_; no
  // current item gives -1.
  if (row < 0 || row >= rows_.size()) {
    prompt_.message(QStringLiteral("请选择要操作的登分表"));
    return std::nullopt;
  }
  return rows_[row];
}

void ScoreSheetWindow::markChanged() {
  changed_ = true;
  emit sheetsListChanged();
}

void ScoreSheetWindow::create() {
  NewSheet s;
  s.examName = examName_->text();
  s.level = levels_->checkedId() > 0 ? QString::number(levels_->checkedId()) : QString();
  s.remark = remark_->text();
  s.twoBatches = twoBatches_->isChecked();
  // On failure the typed name, remark, level and A/B choice are kept and focus returns to the
  // name. On success only the name and remark are cleared.
  if (!createSheet(state_.db, prompt_, s, today_)) {
    examName_->setFocus();
    return;
  }
  examName_->clear();
  remark_->clear();
  reload();
  markChanged();
}

void ScoreSheetWindow::setVisibility() {
  const auto sheet = selectedSheet();
  if (!sheet) return;
  // The hint label takes the success text. The lists are reloaded and changed_ is set even when
  // the call failed or was declined.
  if (const auto hint = exams::setVisibility(state_.db, prompt_, *sheet)) hint_->setText(*hint);
  reload();
  markChanged();
}

void ScoreSheetWindow::backUp() {
  if (const auto sheet = selectedSheet()) {
    // The backup time is taken here and passed in. The result is not checked, and the lists are
    // reloaded either way without setting changed_.
    backUpSheet(state_.db, prompt_, *sheet, QDateTime::currentDateTime());
    reload();
  }
}

void ScoreSheetWindow::restore() {
  if (const auto sheet = selectedSheet()) {
    restoreSheet(state_.db, prompt_, *sheet);
    reload();
  }
}

void ScoreSheetWindow::remove() {
  const auto sheet = selectedSheet();
  // Nothing is reloaded or marked when no sheet is selected or deleteSheet() returned false.
  if (!sheet || !deleteSheet(state_.db, prompt_, *sheet)) return;
  reload();
  markChanged();
}

// Takes an optional so the menu entry can pass selectedSheet() and the merge tab can pass a row of
// combined_. The lists are reloaded whatever mergeParts() returned.
void ScoreSheetWindow::merge(const std::optional<SheetRow>& sheet) {
  if (!sheet) return;
  mergeParts(state_.db, prompt_, *sheet);
  reload();
}

void ScoreSheetWindow::openPermission() {
  const auto sheet = selectedSheet();
  if (!sheet) return;
  // open() returns at once; the dialog deletes itself when closed, and its callback reloads the
  // lists after a successful save.
  auto* dialog = new PermissionDialog(state_.db, prompt_, *sheet, [this](const QString&) { reload(); }, this);
  dialog->open();
}

void ScoreSheetWindow::openRemark() {
  const auto sheet = selectedSheet();
  if (!sheet) return;
  auto* dialog = new RemarkDialog(state_.db, prompt_, *sheet, [this](const QString&) { reload(); }, this);
  dialog->open();
}

void ScoreSheetWindow::openCheck() {
  const auto sheet = selectedSheet();
  if (!sheet) return;
  // Asks before checkCaptions() reads the sheet; declining ends here.
  if (!prompt_.askYesNo(QStringLiteral("你要把<") + sheet->display + QStringLiteral(">和学籍表进行班级以及班级分类核准吗？"),
                        QStringLiteral("询问"), ui::Icon::Question))
    return;
  const CheckCaptions captions = checkCaptions(state_.db, *sheet);
  if (!captions.ok) {
    prompt_.message(QStringLiteral("读取登分表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return;
  }
  auto* dialog = new CheckDialog(state_.db, prompt_, *sheet, captions, [this] { reload(); }, this);
  dialog->open();
}

void ScoreSheetWindow::importIntoRoll() {
  const auto sheet = selectedSheet();
  if (!sheet) return;
  // The radio id indexes this array: none checked gives -1, and any id outside 1..3 is sent as
  // None.
  const ImportTarget targets[] = {ImportTarget::None, ImportTarget::MidTerm, ImportTarget::TermEnd, ImportTarget::Other};
  const int chosen = importTargets_->checkedId();
  exams::importIntoRoll(state_.db, prompt_, *sheet, chosen >= 1 && chosen <= 3 ? targets[chosen] : ImportTarget::None,
                        levelFilter_->currentData().toString());
  reload();
}

}  // namespace sa::exams
