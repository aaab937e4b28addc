/*
 * Shows a spreadsheet, DBF or Access table in a grid beside a tree of database tables, and applies
 * the grid's columns to the chosen table. In the first mode, a click on a column header either
 * reconciles that column against a fixed or score-sheet table by key columns, or inserts it,
 * through reconcile or insertColumn. In the second mode, buildWorkingTable stores the list as a
 * working table, a table under "库内数据表" is chosen as reference, and fillWorkingTable fills working
 * columns from it before the result is shown again and can be exported. list_ holds the loaded
 * rows and workingColumns_ the working table's columns. tableChosen refills the choosers whenever
 * the tree selection or the list changes, and busy_ blocks new runs while one is in progress.
 */
#include "app/periphery/import_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/core/levels.h"
#include "app/periphery/working_table_service.h"
#include "app/ui/named.h"
#include "common/dbf_reader.h"
#include "common/mdb_reader.h"
#include "common/xlsx_writer.h"

namespace sa::periphery {

namespace {

using ui::Icon;

const QString kHint = QStringLiteral("提示");
const QString kError = QStringLiteral("错误");
const QString kNote = QStringLiteral(
    "   注意：班级表和登分表如有有个别班级功课不统一安排而造成系统误判，建议使用其他方法或把特殊班级的数据去掉再导入。"
    "请确认所有班级有相同设置。");
const QString kInsertHint = QStringLiteral(
    "要确保导入的数据是唯一的，如学生的学号，身份证号码等，否则会乱了数据库，后果很严重。其他的数据根据字段校对方法输入。");

// What a tree node stands for.
enum Role { TableRole = Qt::UserRole, ShownRole, KindRole, NodeRole };
// Heading rows are only titles and are refused as targets. FirstMode tables take header clicks.
// SecondMode tables serve as references when filling the working table.
enum class Node { Heading, FirstMode, SecondMode };

QTreeWidgetItem* heading(QTreeWidgetItem* parent, const QString& text) {
  auto* item = new QTreeWidgetItem(parent, {text});
  item->setData(0, NodeRole, int(Node::Heading));
  return item;
}

// Name, shown text and kind are kept in item data roles so that tableOf can rebuild the
// ImportTable later from the tree item alone.
void addTable(QTreeWidgetItem* parent, const ImportTable& t, Node node) {
  auto* item = new QTreeWidgetItem(parent, {t.shown});
  item->setData(0, TableRole, t.name);
  item->setData(0, ShownRole, t.shown);
  item->setData(0, KindRole, int(t.kind));
  item->setData(0, NodeRole, int(node));
}

ImportTable tableOf(const QTreeWidgetItem* item) {
  return {item->data(0, TableRole).toString(), item->data(0, ShownRole).toString(),
          TableKind(item->data(0, KindRole).toInt())};
}

// Each item's data is its column, so currentData yields a column name. Where columns is shorter
// than captions the data is an empty string. Nothing is left chosen, and the run checks reject
// index -1 until the user picks an item.
void fillCombo(QComboBox* box, const QStringList& captions, const QStringList& columns) {
  box->clear();
  for (int i = 0; i < captions.size(); ++i) box->addItem(captions[i], columns.value(i));
  box->setCurrentIndex(-1);
}

QComboBox* combo(QWidget* parent, const char* name) {
  auto* box = ui::named(new QComboBox(parent), name);
  box->setMinimumContentsLength(10);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return box;
}

}  // namespace

ImportPage::ImportPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("导入页"));
  setAcceptDrops(true);

  grid_ = ui::named(new QTableWidget(this), "导入用超级列表框");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->horizontalHeader()->setSectionsClickable(true);
  grid_->horizontalHeader()->setDefaultSectionSize(80);
  // A header click is the only way a first-mode run starts.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &ImportPage::runColumn);

  tree_ = ui::named(new QTreeWidget(this), "树型框1");
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(170);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { tableChosen(item); });

  reconcileRadio_ = ui::named(new QRadioButton(QStringLiteral("校对"), this), "字段值校对单选框");
  insertRadio_ = ui::named(new QRadioButton(QStringLiteral("加入数据"), this), "加入数据单选框");
  // Both start unticked and the page unticks "校对" after an insertion, which
  // auto-exclusive radios cannot do; ticking one unticks the other here.
  reconcileRadio_->setAutoExclusive(false);
  insertRadio_->setAutoExclusive(false);
  // Ticking one button unticks the other, which emits its own toggled(false). operationChanged
  // therefore runs twice, and both runs read the final state.
  connect(reconcileRadio_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) insertRadio_->setChecked(false);
    operationChanged();
  });
  connect(insertRadio_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) reconcileRadio_->setChecked(false);
    operationChanged();
  });

  fieldLabel_ = ui::named(new QLabel(QStringLiteral("待改字段"), this), "字段标签");
  field_ = combo(this, "字段组合框");
  dbKey_ = combo(this, "库内字段组合框");
  listKey_ = combo(this, "表格列组合框");
  secondDbKey_ = combo(this, "第二库字段组合框");
  secondListKey_ = combo(this, "第二表格列组合框");
  // Choosing an item takes the value from that column; typing makes the text
  // the value for every row.
  secondListKey_->setEditable(true);
  // Typed text is never added as an item, so runFirstMode can tell a chosen column from typed text
  // by matching the text against the items.
  secondListKey_->setInsertPolicy(QComboBox::NoInsert);

  auto* choosers = new QGroupBox(QStringLiteral("操作"), this);
  auto* form = new QFormLayout(choosers);
  auto* radios = new QHBoxLayout;
  radios->addWidget(reconcileRadio_);
  radios->addWidget(insertRadio_);
  form->addRow(radios);
  form->addRow(fieldLabel_, field_);
  form->addRow(QStringLiteral("库内字段"), dbKey_);
  form->addRow(QStringLiteral("表格字段"), listKey_);
  form->addRow(QStringLiteral("第二库字段"), secondDbKey_);
  form->addRow(QStringLiteral("第二表格字段"), secondListKey_);

  buildWorking_ = ui::named(new QPushButton(QStringLiteral("EXCEL表和库内表校对字段值"), this), "建立临时表按钮");
  fillWorking_ = ui::named(new QPushButton(QStringLiteral("更新临时表"), this), "更新临时表按钮");
  connect(buildWorking_, &QPushButton::clicked, this, [this] { buildWorkingTable(); });
  connect(fillWorking_, &QPushButton::clicked, this, [this] { fillWorkingTable(); });
  form->addRow(buildWorking_);
  form->addRow(fillWorking_);

  auto* mdb = new QGroupBox(QStringLiteral("ACCESS数据库"), this);
  auto* mdbForm = new QFormLayout(mdb);
  mdbPath_ = ui::named(new QLineEdit(mdb), "MDB数据库路径编辑框");
  mdbPath_->setPlaceholderText(QStringLiteral("双击这里选择MDB文件"));
  // The path edit's double clicks go through eventFilter, which opens a file dialog.
  mdbPath_->installEventFilter(this);
  mdbTable_ = ui::named(new QLineEdit(mdb), "MDB数据表编辑框");
  mdbTable_->setPlaceholderText(QStringLiteral("空白：第一个数据表"));
  mdbFilter_ = ui::named(new QLineEdit(mdb), "MDB筛选条件编辑框");
  mdbSort_ = ui::named(new QLineEdit(mdb), "MDB排序条件编辑框");
  openMdb_ = ui::named(new QPushButton(QStringLiteral("打开MDB"), mdb), "打开MDB按钮");
  connect(openMdb_, &QPushButton::clicked, this, [this] { loadAccess(); });
  mdbForm->addRow(QStringLiteral("文件"), mdbPath_);
  mdbForm->addRow(QStringLiteral("数据表"), mdbTable_);
  mdbForm->addRow(QStringLiteral("筛选条件"), mdbFilter_);
  mdbForm->addRow(QStringLiteral("排序条件"), mdbSort_);
  mdbForm->addRow(openMdb_);

  // Results run to two lines; the labels take the page's width and wrap.
  hint_ = ui::named(new QLabel(this), "导入提示标签");
  note_ = ui::named(new QLabel(kNote, this), "导入注意标签");
  for (QLabel* label : {hint_, note_}) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
  }
  // Reserves two text lines up front, so that a two-line result does not make the layout jump.
  hint_->setMinimumHeight(2 * hint_->fontMetrics().lineSpacing() + 4);
  progressText_ = ui::named(new QLabel(this), "导入进度标签");
  progress_ = ui::named(new QProgressBar(this), "导入进度条");
  progress_->setVisible(false);
  progressText_->setVisible(false);

  auto* side = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(tree_, 1);
  sideLayout->addWidget(choosers);
  sideLayout->addWidget(mdb);

  auto* body = new QWidget(this);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->addWidget(grid_, 1);
  bodyLayout->addWidget(progressText_);
  bodyLayout->addWidget(progress_);
  bodyLayout->addWidget(hint_);
  bodyLayout->addWidget(note_);

  auto* split = new QSplitter(this);
  split->addWidget(side);
  split->addWidget(body);
  split->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(split);
  // Sets the field label for the start state, in which neither operation is ticked.
  operationChanged();
}

bool ImportPage::levelAllows() const { return core::levelAtLeast(state_.user.levelText, 1110); }

// Clears the tree, the choosers and the hint, and nulls both roots. Below the level the tree stays
// empty, secondRoot_ stays null and both working-table buttons are disabled. If scoreSheetTables
// gives no list, the 登分表 heading simply stays empty.
void ImportPage::prepare() {
  tree_->clear();
  firstRoot_ = secondRoot_ = nullptr;
  fillChoosers({}, {});
  hint_->clear();
  const bool allowed = levelAllows();
  buildWorking_->setEnabled(allowed);
  fillWorking_->setEnabled(allowed);
  // The tables, and with them the second mode, are for level 1110 and above.
  if (!allowed) return;
  firstRoot_ = heading(tree_->invisibleRootItem(), QStringLiteral("待修改数据表"));
  QTreeWidgetItem* pupils = heading(firstRoot_, QStringLiteral("学生表"));
  for (const char* t : {"学籍表", "毕业表", "转退表"})
    addTable(pupils, {QString::fromUtf8(t), QString::fromUtf8(t), TableKind::Pupils}, Node::FirstMode);
  QTreeWidgetItem* staff = heading(firstRoot_, QStringLiteral("教师表"));
  for (const char* t : {"教员表", "调离表", "退休表"})
    addTable(staff, {QString::fromUtf8(t), QString::fromUtf8(t), TableKind::Staff}, Node::FirstMode);
  QTreeWidgetItem* sheets = heading(firstRoot_, QStringLiteral("登分表"));
  if (const auto list = scoreSheetTables(state_.db))
    for (const ImportTable& t : *list) addTable(sheets, t, Node::FirstMode);
  addTable(firstRoot_, {QStringLiteral("班级表"), QStringLiteral("班级表"), TableKind::Classes}, Node::FirstMode);
  addTable(firstRoot_, {QStringLiteral("通讯录"), QStringLiteral("通讯录"), TableKind::AddressBook}, Node::FirstMode);

  secondRoot_ = heading(tree_->invisibleRootItem(), QStringLiteral("库内数据表"));
  if (const auto tables = secondModeTables(state_.db))
    for (const QString& t : *tables) addTable(secondRoot_, {t, t, TableKind::Pupils}, Node::SecondMode);
  firstRoot_->setExpanded(true);
  // Only the first root and its direct children are expanded. The reference tables stay collapsed
  // until buildWorkingTable opens them.
  for (int i = 0; i < firstRoot_->childCount(); ++i) firstRoot_->child(i)->setExpanded(true);
}

void ImportPage::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Only the first dropped URL is used, and only if it is a local file. Anything else is ignored
// without a message.
void ImportPage::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  loadFile(urls.first().toLocalFile());
}

bool ImportPage::loadFile(const QString& path) {
  // The suffix is lowercased, so "A.XLSX" is read like "a.xlsx". Both xls and xlsx go to the same
  // first-sheet reader.
  const QString ext = QFileInfo(path).suffix().toLower();
  ImportList loaded;
  QString error;
  if (ext == QStringLiteral("xls") || ext == QStringLiteral("xlsx")) {
    if (!sheet::readFirstSheet(path, &loaded, &error)) {
      // Any detail the reader gives is appended on its own line after the fixed message.
      prompt_.message(QStringLiteral("打开EXCEL工作薄失败，请仔细检查") + (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error),
                      kError, Icon::Error);
      return false;
    }
    showList(loaded, QStringLiteral("   Excel导入系统"));
    return true;
  }
  if (ext == QStringLiteral("dbf")) {
    if (!sheet::readDbf(path, &loaded, &error)) {
      prompt_.message(QStringLiteral("读取DBF文件失败") + (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error),
                      kError, Icon::Error);
      return false;
    }
    showList(loaded, QStringLiteral("   DBF导入系统"));
    return true;
  }
  prompt_.message(QStringLiteral("只能导入EXCEL(*.xls、*.xlsx)或DBF(*.dbf)文件。"), kHint, Icon::Information);
  return false;
}

// The path must be non-empty and end in .mdb before the reader runs. The table, filter and sort
// texts are passed trimmed.
bool ImportPage::loadAccess() {
  const QString path = mdbPath_->text().trimmed();
  if (path.isEmpty()) {
    prompt_.message(QStringLiteral("   请选择MDB数据库"), kHint);
    return false;
  }
  if (QFileInfo(path).suffix().toLower() != QStringLiteral("mdb")) {
    prompt_.message(QStringLiteral("   你选择的不是MDB数据库"), kHint);
    return false;
  }
  ImportList loaded;
  QString error;
  if (!sheet::readMdbTable(path, mdbTable_->text().trimmed(), mdbFilter_->text().trimmed(), mdbSort_->text().trimmed(),
                           &loaded, &error)) {
    prompt_.message(QStringLiteral("连接Access数据库失败!") + (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error),
                    QStringLiteral("失败"), Icon::Information);
    return false;
  }
  showList(loaded, QStringLiteral("   ACCESS导入系统"));
  return true;
}

bool ImportPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mdbPath_ && event->type() == QEvent::MouseButtonDblClick) {
    const QString path = prompt_.openFile(QStringLiteral("选择MDB数据库"), QStringLiteral("ACCESS数据库(*.mdb)|*.mdb"));
    if (!path.isEmpty()) mdbPath_->setText(path);
    // Returning true consumes the double click, so the edit itself does not act on it.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A new list drops workingColumns_ unless keepWorkingTable is set, and fillWorkingTable refuses to
// run without them. "校对" is enabled again here after an insertion disabled it.
void ImportPage::showList(const ImportList& list, const QString& kind, bool keepWorkingTable) {
  list_ = list;
  if (!keepWorkingTable) workingColumns_ = db::ColumnCaptions();
  reconcileRadio_->setEnabled(true);
  grid_->clear();
  grid_->setUpdatesEnabled(false);
  grid_->setColumnCount(list.headings.size());
  grid_->setRowCount(list.rows.size());
  grid_->setHorizontalHeaderLabels(list.headings);
  progressText_->setText(QStringLiteral("正在导入，请稍等.....   0.00%"));
  progressText_->setVisible(true);
  const int total = list.rows.size();
  for (int r = 0; r < total; ++r) {
    for (int c = 0; c < list.rows[r].size(); ++c) grid_->setItem(r, c, new QTableWidgetItem(list.rows[r][c]));
    // Every 500 rows the percentage is redrawn and pending events are processed, excluding user
    // input, so the label repaints without accepting clicks mid-fill. For example, 1200 rows show
    // 41.67% and then 83.33%.
    if (r % 500 == 499) {
      progressText_->setText(QStringLiteral("正在导入，请稍等.....   %1%").arg(100.0 * (r + 1) / total, 0, 'f', 2));
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  }
  grid_->setUpdatesEnabled(true);
  progressText_->setVisible(false);
  // The choosers of the table chosen now offer the new file's columns.
  tableChosen(tree_->currentItem());
  // onStatus may be unset, for example before registration assigns it.
  if (onStatus) {
    onStatus(2, kind);
    onStatus(3, QStringLiteral("   提示：进行相应的操作可以更新数据库的字段值"));
  }
}

bool ImportPage::secondMode() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  return item && Node(item->data(0, NodeRole).toInt()) == Node::SecondMode;
}

// With no item or a heading, the choosers offer only the list's headings. On a failed read in the
// second mode the function returns early, and the choosers keep their previous items.
void ImportPage::tableChosen(QTreeWidgetItem* item) {
  if (!item || Node(item->data(0, NodeRole).toInt()) == Node::Heading) {
    fillChoosers({}, list_.headings);
    return;
  }
  const ImportTable table = tableOf(item);
  if (Node(item->data(0, NodeRole).toInt()) == Node::SecondMode) {
    // A saved division table keeps headings it could not use as names in
    // its columns' comments: those are shown.
    const std::optional<db::ColumnCaptions> columns = db::readColumnCaptions(state_.db, table.name);
    if (!columns) {
      prompt_.message(QStringLiteral("连接数据库失败"), kError, Icon::Error);
      return;
    }
    QVector<FieldChoice> fields;
    for (const db::CaptionedColumn& c : columns->columns()) fields.push_back({c.caption, c.name});
    // The list side offers the working table's captions and names, not the file's headings. Until
    // buildWorkingTable has run these are empty.
    fillChoosers(fields, workingColumns_.captions(), workingColumns_.names());
    return;
  }
  const std::optional<QVector<FieldChoice>> fields = fieldsOf(state_.db, table);
  if (!fields) {
    prompt_.message(table.kind == TableKind::Classes ? QStringLiteral("  读取班级表失败") : QStringLiteral("读取班级表失败"),
                    kError, Icon::Error);
    fillChoosers({}, list_.headings);
    return;
  }
  fillChoosers(*fields, list_.headings);
}

// In the first mode the list choosers carry no column data, so runFirstMode uses listKey_'s index
// as the key column. In the second mode they carry working column names, which fillWorkingTable
// reads through currentData.
void ImportPage::fillChoosers(const QVector<FieldChoice>& dbFields, const QStringList& listCaptions, const QStringList& listColumns) {
  QStringList captions, columns;
  for (const FieldChoice& f : dbFields) {
    captions << f.caption;
    columns << f.column;
  }
  // In the second mode the field filled and its key are working columns.
  const bool second = secondMode();
  fillCombo(field_, second ? listCaptions : captions, second ? listColumns : columns);
  fillCombo(dbKey_, captions, columns);
  fillCombo(listKey_, listCaptions, listColumns);
  fillCombo(secondDbKey_, captions, columns);
  secondListKey_->clear();
  secondListKey_->addItems(listCaptions);
  secondListKey_->setCurrentIndex(-1);
  // secondListKey_ gets captions only, and its edit text is cleared so that no stale typed value
  // remains.
  secondListKey_->setEditText({});
}

// The insert hint is set only when inserting. Switching back to "校对" leaves it in place until the
// next result replaces it.
void ImportPage::operationChanged() {
  if (insertRadio_->isChecked()) {
    fieldLabel_->setText(QStringLiteral("插入字段"));
    hint_->setText(kInsertHint);
  } else {
    fieldLabel_->setText(QStringLiteral("待改字段"));
  }
}

// Buttons come back only if the level still allows them. While busy, the header sections cannot be
// clicked, so no second run can start.
void ImportPage::setBusy(bool busy) {
  busy_ = busy;
  tree_->setEnabled(!busy);
  grid_->horizontalHeader()->setSectionsClickable(!busy);
  openMdb_->setEnabled(!busy);
  buildWorking_->setEnabled(!busy && levelAllows());
  fillWorking_->setEnabled(!busy && levelAllows());
  progress_->setVisible(busy);
  progressText_->setVisible(busy);
}

void ImportPage::runColumn(int column) {
  // Header clicks are ignored while busy, below the level, or for an index outside the headings. A
  // second-mode table takes no header clicks.
  if (busy_ || !levelAllows() || column < 0 || column >= list_.headings.size()) return;
  if (secondMode()) return;
  runFirstMode(column);
}

// The checks run in order: table, operation, field, then the keys for reconciling. The first one
// missing stops the run with its message.
void ImportPage::runFirstMode(int column) {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item) {
    prompt_.message(QStringLiteral(" 请选择待修改数据表"), kHint, Icon::Information);
    return;
  }
  if (Node(item->data(0, NodeRole).toInt()) == Node::Heading) {
    prompt_.message(QStringLiteral("  选择待修改数据表错误，这是栏目名称而已。"), kHint, Icon::Information);
    return;
  }
  const bool reconciling = reconcileRadio_->isChecked();
  if (!reconciling && !insertRadio_->isChecked()) {
    prompt_.message(QStringLiteral("  请选择操作类型"), kHint, Icon::Information);
    return;
  }
  if (field_->currentIndex() < 0) {
    prompt_.message(reconciling ? QStringLiteral("  请选择待修改字段") : QStringLiteral("  请选择待插入字段"), kHint,
                    Icon::Information);
    return;
  }
  if (reconciling && listKey_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("  请选择表格字段"), kHint, Icon::Information);
    return;
  }
  if (reconciling && dbKey_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("  请选择库内字段"), kHint, Icon::Information);
    return;
  }
  const FieldChoice field{field_->currentText(), field_->currentData().toString()};
  // Only the first row's cell in the clicked column is tested. For example, a first cell "M"
  // refuses the whole column.
  if (field.caption == sexCaption() && !list_.rows.isEmpty()) {
    const QString first = list_.rows.first().value(column);
    if (first != QStringLiteral("男") && first != QStringLiteral("女")) {
      prompt_.message(QStringLiteral("  性别必须是男或女"), kHint, Icon::Information);
      return;
    }
  }

  const ImportTable table = tableOf(item);
  setBusy(true);
  // The maximum is at least 1, because a 0..0 range would turn QProgressBar into a busy indicator
  // for an empty list.
  progress_->setRange(0, std::max(1, int(list_.rows.size())));
  progress_->setValue(0);
  // The bar moves on every row. Events are processed only every 200 rows, which keeps the long
  // loop responsive without slowing each step.
  auto step = [this](int done, int) {
    progress_->setValue(done);
    if (done % 200 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  ImportReport report;
  if (reconciling) {
    Reconciliation job;
    job.table = table;
    job.field = field;
    job.key = {dbKey_->currentText(), dbKey_->currentData().toString()};
    job.keyColumn = listKey_->currentIndex();
    job.valueColumn = column;
    // The second key is optional. If the combo's text exactly matches an item and that item is the
    // current one, its index is the column. Otherwise the text itself becomes a fixed value for
    // every row, for example typed text X.
    if (secondDbKey_->currentIndex() >= 0) {
      job.secondKey = FieldChoice{secondDbKey_->currentText(), secondDbKey_->currentData().toString()};
      const int chosen = secondListKey_->findText(secondListKey_->currentText(), Qt::MatchExactly);
      if (chosen >= 0 && secondListKey_->currentIndex() == chosen)
        job.secondColumn = chosen;
      else
        job.secondText = secondListKey_->currentText();
    }
    progressText_->setText(reconcileProgressText(list_, job));
    report = reconcile(state_.db, list_, job, step);
  } else {
    Insertion job{table, field, column};
    progressText_->setText(insertProgressText(list_, job));
    report = insertColumn(state_.db, list_, job, step);
  }
  setBusy(false);
  finishRun(report);
  // After rows were inserted, "校对" is unticked and disabled until the next showList enables it
  // again.
  if (!reconciling && report.applied) {
    // New rows are in: correcting by key is the next step, not another run.
    reconcileRadio_->setChecked(false);
    reconcileRadio_->setEnabled(false);
  }
}

// A failure goes to both the hint and an error box. On success the log is offered only when it has
// lines, and a saved log is opened with the desktop's default application.
void ImportPage::finishRun(const ImportReport& report) {
  if (!report.applied) {
    hint_->setText(report.failure);
    prompt_.message(report.failure, kError, Icon::Error);
    return;
  }
  hint_->setText(report.hint);
  if (report.logged() == 0) return;
  if (!prompt_.askYesNo(saveLogQuestion(report), QStringLiteral("询问"), Icon::Question)) return;
  const QString path = prompt_.saveFile(QStringLiteral("保存"), QStringLiteral("文本文件(*.txt)|*.txt"), QStringLiteral(".txt"));
  if (path.isEmpty()) return;
  QString error;
  if (!writeLog(path, report.log, &error)) {
    prompt_.message(QStringLiteral("保存文件失败：") + error, kError, Icon::Error);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ImportPage::buildWorkingTable() {
  // Refused below the level and while busy. A list must have been loaded first.
  if (!levelAllows() || busy_) return false;
  if (list_.headings.isEmpty()) {
    prompt_.message(QStringLiteral("请先导入EXCEL表格。"), kHint, Icon::Information);
    return false;
  }
  const WorkingTableOutcome built = periphery::buildWorkingTable(state_.db, list_);
  if (!built.ok) {
    prompt_.message(built.error, kError, Icon::Error);
    return false;
  }
  workingColumns_ = built.columns;
  hint_->setText(QStringLiteral("临时表格已经建立，请在库内数据表中选择参照的数据表。"));
  if (secondRoot_) {
    secondRoot_->setExpanded(true);
    // The current item becomes the reference heading, so tableChosen offers only headings until
    // the user picks a reference table under it.
    tree_->setCurrentItem(secondRoot_);
  }
  return true;
}

// Unlike the first mode, the second database key is required here. The working table must exist
// and a reference table must be current.
void ImportPage::fillWorkingTable() {
  if (!levelAllows() || busy_) return;
  if (!reconcileRadio_->isChecked()) {
    prompt_.message(QStringLiteral("  请选择<校对>单选框"), kHint, Icon::Information);
    return;
  }
  if (field_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("请选择待改字段。"), kHint, Icon::Information);
    return;
  }
  if (dbKey_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("  请选择需要参照的库内字段"), kHint, Icon::Information);
    return;
  }
  if (listKey_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("  请选择需要参照的临时表格字段"), kHint, Icon::Information);
    return;
  }
  if (secondDbKey_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("  请选择需要参照的参考字段2"), kHint, Icon::Information);
    return;
  }
  const QTreeWidgetItem* item = tree_->currentItem();
  if (!secondMode() || workingColumns_.isEmpty()) {
    prompt_.message(QStringLiteral("请先建立临时表格，再在库内数据表中选择参照的数据表。"), kHint, Icon::Information);
    return;
  }
  // Every value here is a column name taken from item data: the field and the list key are working
  // columns, and the keys are the reference table's columns.
  const FillRequest request{item->data(0, TableRole).toString(), field_->currentData().toString(),
                            dbKey_->currentData().toString(), listKey_->currentData().toString(),
                            secondDbKey_->currentData().toString()};
  const FillOutcome filled = periphery::fillWorkingTable(state_.db, request);
  if (!filled.ok) {
    prompt_.message(filled.error, kError, Icon::Error);
    return;
  }
  QString error;
  // The grid is replaced only when the reread succeeds. keepWorkingTable keeps workingColumns_, so
  // a further fill can follow.
  if (const std::optional<ImportList> updated = readWorkingTable(state_.db, &error))
    showList(*updated, QStringLiteral("   Excel导入系统"), true);
  hint_->setText(QStringLiteral("临时数据库已经更新完毕"));
  if (!prompt_.askYesNo(QStringLiteral("数据库更新完毕，你需要导出吗？"), QStringLiteral("导出选择"))) return;
  const QString path = prompt_.saveFile(QStringLiteral("导出"), QStringLiteral("EXCEL文件(*.xls)|*.xls"), QStringLiteral(".xlsx"),
                                        workingExportName(request.table));
  if (path.isEmpty()) return;
  if (!exportWorkingTable(state_.db, path, &error))
    prompt_.message(QStringLiteral("导出失败：") + error, kError, Icon::Error);
  else
    prompt_.message(QStringLiteral("已导出到") + xlsx::workbookPath(path), kHint, Icon::Information);
}

}  // namespace sa::periphery
