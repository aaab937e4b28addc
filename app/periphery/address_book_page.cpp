/*
 * Shows one address book as a read-only table with a search bar, and refills it from condition
 * strings through service_. openBook loads a whole book and resets the search controls, and search
 * builds a condition from the field, the operator and the keyword. After a search the hidden
 * "全部显示" box appears, and ticking it reloads the full listing for the user's level. fill is the
 * only loader. A single click copies one cell once the double-click interval has passed, while a
 * double click cancels that copy and copies the whole row instead.
 */
#include "app/periphery/address_book_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ui/named.h"

namespace sa::periphery {

namespace {
// Rows filled between two rounds of event processing: often enough to keep
// the window painting, rarely enough that a few thousand rows fill at once.
constexpr int kRowsPerEventRound = 256;

// True only when the clipboard reads back the same text, so the service is not told of a copy that
// did not take place.
bool copyToClipboard(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(text);
  return clipboard->text() == text;
}
}  // namespace

AddressBookPage::AddressBookPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt), service_(state.db, prompt) {
  setObjectName(QStringLiteral("通讯录页"));
  build();
}

void AddressBookPage::build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  heading_ = ui::named(new QLabel(this), "通讯录标签");
  QFont f = heading_->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  heading_->setFont(f);
  heading_->setAlignment(Qt::AlignCenter);

  searchGroup_ = ui::named(new QGroupBox(this), "通讯录搜索分组框");
  auto* bar = new QHBoxLayout(searchGroup_);
  bar->setContentsMargins(6, 4, 6, 4);
  fields_ = ui::named(new QComboBox(searchGroup_), "通讯录字段组合框");
  fields_->addItems(addressBookCaptions());
  operators_ = ui::named(new QComboBox(searchGroup_), "通讯录操作符组合框");
  operators_->addItems(addressSearchOperatorItems());
  keyword_ = ui::named(new QLineEdit(searchGroup_), "通讯录搜寻关键词编辑框");
  searchButton_ = ui::named(new QPushButton(QStringLiteral("搜寻"), searchGroup_), "通讯录搜索按钮");
  showAll_ = ui::named(new QCheckBox(QStringLiteral("全部显示"), searchGroup_), "通讯录全部显示选择框");
  // The show-all box stays hidden until a search has narrowed the list.
  showAll_->hide();
  // Never shown: it holds the column names of the last listing, with its current index kept equal
  // to the field list's.
  columns_ = ui::named(new QComboBox(searchGroup_), "通讯录字段组合框2");
  columns_->hide();
  bar->addWidget(new QLabel(QStringLiteral("搜寻字段："), searchGroup_));
  bar->addWidget(fields_);
  bar->addSpacing(8);
  bar->addWidget(new QLabel(QStringLiteral("操作符："), searchGroup_));
  bar->addWidget(operators_);
  bar->addSpacing(8);
  bar->addWidget(new QLabel(QStringLiteral("搜寻关键词："), searchGroup_));
  bar->addWidget(keyword_, 1);
  bar->addWidget(searchButton_);
  bar->addWidget(showAll_);

  list_ = ui::named(new QTableWidget(0, kAddressBookColumnCount, this), "通讯录超级列表框");
  list_->setHorizontalHeaderLabels(addressBookCaptions());
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAlternatingRowColors(true);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);

  layout->addWidget(heading_);
  layout->addWidget(searchGroup_);
  layout->addWidget(list_, 1);

  // One-shot, so a pending single-click copy can be cancelled by the second click of a double
  // click.
  clickTimer_ = new QTimer(this);
  clickTimer_->setSingleShot(true);
  connect(clickTimer_, &QTimer::timeout, this, [this] { copyCell(clickedRow_, clickedColumn_); });

  connect(fields_, &QComboBox::currentIndexChanged, this, [this](int index) { columns_->setCurrentIndex(index); });
  connect(operators_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The empty-or-null operator needs no keyword, so the edit is disabled for it.
    keyword_->setEnabled(addressSearchOperatorAt(index) != AddressSearchOperator::EmptyOrNull);
  });
  connect(searchButton_, &QPushButton::clicked, this, &AddressBookPage::search);
  connect(keyword_, &QLineEdit::returnPressed, this, &AddressBookPage::search);
  connect(showAll_, &QCheckBox::toggled, this, [this](bool on) {
    // Only ticking reloads the list; unticking does nothing.
    if (on) showAll();
  });
  connect(list_, &QTableWidget::cellClicked, this, [this](int row, int column) {
    clickedRow_ = row;
    clickedColumn_ = column;
    // Starting again on each click keeps only the latest cell, and the delay lets a double click
    // arrive first.
    clickTimer_->start(QApplication::doubleClickInterval());
  });
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
    // Cancels the cell copy queued by the first click of the pair.
    clickTimer_->stop();
    copyEntry();
  });
}

QString AddressBookPage::headingText() const { return heading_->text(); }

// Returns the names from the last listing, which search passes to the service to build its
// condition.
QStringList AddressBookPage::listedColumns() const {
  QStringList names;
  for (int i = 0; i < columns_->count(); ++i) names << columns_->itemText(i);
  return names;
}

bool AddressBookPage::fill(const QString& condition) {
  // Event processing during the fill could start another fill, so a nested call returns false.
  if (filling_) return false;
  filling_ = true;
  // Stopped so that a pending copy does not read a row being cleared.
  clickTimer_->stop();
  list_->clearContents();
  list_->setRowCount(0);
  std::optional<AddressListing> listing = service_.list(condition);
  // On failure the table stays empty and the hidden column list keeps its earlier names.
  if (!listing) {
    filling_ = false;
    return false;
  }
  columns_->clear();
  columns_->addItems(listing->columns);
  const int rows = int(listing->rows.size());
  list_->setRowCount(rows);
  for (int i = 0; i < rows; ++i) {
    const QStringList& cells = listing->rows[size_t(i)];
    // value() gives an empty string for a short row, so missing cells become empty items.
    for (int c = 0; c < kAddressBookColumnCount; ++c) list_->setItem(i, c, new QTableWidgetItem(cells.value(c)));
    // With 600 rows, events are processed after rows 256 and 512.
    if ((i + 1) % kRowsPerEventRound == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  list_->resizeColumnsToContents();
  // Fitting sizes the last column too: where the list is wider than its
  // columns, let the last one take the free width again.
  QHeaderView* header = list_->horizontalHeader();
  if (header->length() < list_->viewport()->width()) {
    // Switching stretch off and on again makes the last column take up the free width once more.
    header->setStretchLastSection(false);
    header->setStretchLastSection(true);
  }
  filling_ = false;
  return true;
}

bool AddressBookPage::openBook(AddressBookKind book, const QString& schoolName) {
  // A failed load returns before the heading and the search controls are reset.
  if (!fill(addressBookCondition(book))) return false;
  heading_->setText(addressBookHeading(schoolName));
  operators_->setCurrentIndex(0);
  fields_->clear();
  fields_->addItems(addressBookCaptions());
  fields_->setCurrentIndex(0);
  columns_->setCurrentIndex(0);
  bookOpen_ = true;
  searchShown_ = false;
  {
    // Blocked so that unticking does not fire the toggled handler and reload the list.
    const QSignalBlocker block(showAll_);
    showAll_->setChecked(false);
  }
  showAll_->hide();
  return true;
}

void AddressBookPage::search() {
  const AddressSearchOperator op = addressSearchOperatorAt(operators_->currentIndex());
  const QString keyword = keyword_->text();
  // A keyword the service rejects leaves the list and the flags unchanged.
  if (!service_.acceptKeyword(op, keyword)) return;
  const int field = fields_->currentIndex();
  columns_->setCurrentIndex(field);
  const std::optional<QString> condition =
      service_.searchCondition(listedColumns(), field, op, keyword, state_.user.levelText);
  if (!condition) return;
  const bool wasShown = searchShown_;
  searchShown_ = true;
  if (!fill(*condition)) {
    // A failed fill puts the flag back as it was.
    searchShown_ = wasShown;
    return;
  }
  // Clearing this lets showAll reload the list afterwards.
  bookOpen_ = false;
  {
    const QSignalBlocker block(showAll_);
    showAll_->setChecked(false);
  }
  showAll_->show();
}

void AddressBookPage::showAll() {
  // Ignored while the full book is open, since nothing is narrowed.
  if (bookOpen_) return;
  const bool wasShown = searchShown_;
  searchShown_ = false;
  // On failure the tick is undone without firing again, and the box stays visible for another try.
  if (!fill(addressShowAllCondition(state_.user.levelText))) {
    searchShown_ = wasShown;
    const QSignalBlocker block(showAll_);
    showAll_->setChecked(false);
    return;
  }
  showAll_->hide();
}

void AddressBookPage::copyCell(int row, int column) {
  const QTableWidgetItem* item = list_->item(row, column);
  // A row removed by a refill since the click has no item, so nothing is copied.
  if (!item) return;
  const QString text = item->text();
  if (copyToClipboard(text)) service_.cellCopied(text);
}

void AddressBookPage::copyEntry() {
  const int row = list_->currentRow();
  // Needs a current row that is still selected.
  if (row < 0 || !list_->selectionModel()->isRowSelected(row, QModelIndex())) return;
  QStringList cells;
  for (int c = 0; c < kAddressBookColumnCount; ++c) {
    const QTableWidgetItem* item = list_->item(row, c);
    cells << (item ? item->text() : QString());
  }
  // The service is told of the copy together with the entry's first cell.
  if (copyToClipboard(addressEntryText(cells))) service_.entryCopied(cells.value(0));
}

}  // namespace sa::periphery
