/*
 * Builds and runs the comment-entry dialog. The left column holds classes and pupils, the centre
 * holds the term comment and overall evaluation boxes, and the right side is a stack that switches
 * between a phrase page and a sample page. The constructor calls build() to make and wire the
 * widgets, then start(), which asks CommentService::open what may be shown and fills each list
 * under signal blockers before loading the first class by hand. Pupil comments are read and saved
 * through CommentService, and phrases and samples through PhraseLibraryService. Each list item
 * keeps its row id, and each phrase also keeps its stored text, so an edit can be compared with
 * the stored text or reverted.
 */
#include "app/exams/comment_window.h"

#include "app/ui/named.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/exams/comment_sample_dialog.h"

namespace sa::exams {

namespace {

// kIdRole holds the database id on pupil, phrase and sample items. kStoredRole holds the phrase
// text last known to be stored, which phraseEdited compares against and phraseEditClosed restores.
constexpr int kIdRole = Qt::UserRole;
constexpr int kStoredRole = Qt::UserRole + 1;  // the phrase as stored

// Only the active category or sample-kind button gets kChosenStyle; every other one is reset to
// kOtherStyle, so exactly one button stays highlighted.
const QString kChosenStyle = QStringLiteral("QPushButton { background-color: rgb(200,255,200); color: black; }");
const QString kOtherStyle = QStringLiteral("QPushButton { color: black; }");

using ui::named;

// Push buttons in a QDialog are auto-default, so Enter would press the last focused one; turning
// that off keeps Enter from saving or clearing by accident.
QPushButton* button(const char* name, const QString& text, QWidget* parent) {
  auto* b = named(new QPushButton(text, parent), name);
  b->setAutoDefault(false);
  return b;
}

// Pasted rich text arrives as plain text, and wrapping follows the widget width, which is the
// width the display-line limit in commentChanged works against.
QTextEdit* textBox(const char* name, QWidget* parent) {
  auto* e = named(new QTextEdit(parent), name);
  e->setAcceptRichText(false);
  e->setLineWrapMode(QTextEdit::WidgetWidth);
  return e;
}

// The object name is set to the caption, so the action can be found by the same text it shows.
QAction* action(QMenu* menu, const char* name) {
  QAction* a = menu->addAction(QString::fromUtf8(name));
  a->setObjectName(QString::fromUtf8(name));
  return a;
}

// An empty base marks the default scheme; applyScheme tests its first character and then uses no
// stylesheet at all.
struct Scheme {
  const char* name;
  const char* base;
  const char* text;
};
// Colours of the boxes and lists for each display scheme; 默认方案 keeps the
// platform's own.
constexpr Scheme kSchemes[] = {{"默认方案", "", ""},
                               {"银装素裹", "#f5f7fa", "#2f3b4a"},
                               {"蓝天白云", "#e8f3ff", "#13427a"},
                               {"浪漫情怀", "#fff0f6", "#7a1f4b"},
                               {"草原之夜", "#1f3b2b", "#e6f4dc"},
                               {"夜色深沉", "#1d1e2c", "#dcdcf0"}};

// Yields nullopt both when there is no current item and when the current item is no longer
// selected, so callers can tell that nothing is chosen.
std::optional<int> selectedId(QTreeWidget* list) {
  QTreeWidgetItem* item = list->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return item->data(0, kIdRole).toInt();
}

}  // namespace

// Built once, in kSchemes order, so an index in scheme_ is also an index into kSchemes for
// applyScheme.
const QStringList& CommentWindow::schemes() {
  static const QStringList s = [] {
    QStringList out;
    for (const Scheme& x : kSchemes) out << QString::fromUtf8(x.name);
    return out;
  }();
  return s;
}

// kind_ is set before build() so showKind has a kind even if start() returns early. build() must
// run before start(), which uses the widgets.
CommentWindow::CommentWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt), service_(state, prompt), library_(state.db, prompt) {
  setObjectName(QStringLiteral("评语录入"));
  setWindowTitle(QStringLiteral("评语录入"));
  kind_ = sampleKinds().first();
  build();
  start();
}

void CommentWindow::build() {
  classes_ = named(new QComboBox(this), "评语班级名组合框");
  classes_->setMinimumContentsLength(12);
  pupilList_ = named(new QTreeWidget(this), "评语姓名列表框");
  pupilList_->setHeaderLabels({QStringLiteral("学号"), QStringLiteral("姓名")});
  pupilList_->setRootIsDecorated(false);
  pupilList_->setColumnWidth(0, 80);
  pupilList_->setMinimumWidth(190);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("班级："), this));
  left->addWidget(classes_);
  left->addWidget(pupilList_, 1);

  who_ = named(new QLabel(this), "标签2");
  who_->setWordWrap(true);
  who_->setStyleSheet(QStringLiteral("color: #b03a00; font-weight: bold;"));
  comment_ = textBox("本学期评语编辑框", this);
  comment_->setMinimumSize(360, 250);
  evaluation_ = textBox("综合评语编辑框", this);
  evaluation_->setMinimumHeight(120);
  save_ = button("保存评语按钮", QStringLiteral("保存评语"), this);
  batch_ = button("批量保存评语按钮", QStringLiteral("批量寄语"), this);
  toEvaluation_ = button("综合评价钮", QStringLiteral("将当前的本学期评语加入到综合资料中"), this);
  random_ = button("随机录入按钮", QStringLiteral("随机录入"), this);
  clear_ = button("清空按钮", QStringLiteral("清空"), this);
  quit_ = button("退出按钮", QStringLiteral("退出"), this);
  auto* centre = new QVBoxLayout;
  centre->addWidget(who_);
  centre->addWidget(new QLabel(QStringLiteral("本学期评语："), this));
  centre->addWidget(comment_, 3);
  auto* row1 = new QHBoxLayout;
  for (QPushButton* b : {save_, batch_, random_, clear_}) row1->addWidget(b);
  centre->addLayout(row1);
  centre->addWidget(new QLabel(QStringLiteral("综合评价："), this));
  centre->addWidget(evaluation_, 2);
  auto* row2 = new QHBoxLayout;
  row2->addWidget(toEvaluation_, 1);
  row2->addWidget(quit_);
  centre->addLayout(row2);

  pageSwitch_ = button("词条范例转换钮", QStringLiteral("到范例评语录入"), this);
  pages_ = new QStackedWidget(this);
  pages_->addWidget(buildPhrasePage());
  pages_->addWidget(buildSamplePage());
  auto* right = new QVBoxLayout;
  right->addWidget(pageSwitch_);
  right->addWidget(pages_, 1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 0);
  columns->addLayout(centre, 1);
  columns->addLayout(right, 1);

  scheme_ = named(new QComboBox(this), "方案组合框");
  scheme_->addItems(schemes());
  fontSize_ = named(new QComboBox(this), "字体组合框");
  for (int size = 9; size <= 16; ++size) fontSize_->addItem(QString::number(size));
  // The window font size is clamped into the offered range: 8 shows as 9 and 20 as 16. This is set
  // before applyFontSize is connected, so no resize runs at construction.
  fontSize_->setCurrentText(QString::number(std::clamp(font().pointSize(), 9, 16)));
  status_ = new QLabel(
      QStringLiteral("           提示：双击评语词条可录入该条评语 单击右键可修改、添加、删除评语 单击表上方的分类按钮可选择该类型的评语"),
      this);
  status_->setObjectName(QStringLiteral("状态栏"));
  status_->setFrameShape(QFrame::StyledPanel);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("显示方案："), this));
  bottom->addWidget(scheme_);
  bottom->addWidget(new QLabel(QStringLiteral("字号："), this));
  bottom->addWidget(fontSize_);
  bottom->addWidget(status_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(bottom);
  resize(1180, 640);

  // Signals are connected only after every widget exists and the scheme and size boxes have their
  // first values, so none of these slots fires during build().
  connect(classes_, &QComboBox::currentIndexChanged, this, &CommentWindow::classChosen);
  connect(pupilList_, &QTreeWidget::itemSelectionChanged, this, &CommentWindow::pupilChosen);
  connect(comment_, &QTextEdit::textChanged, this, &CommentWindow::commentChanged);
  connect(save_, &QPushButton::clicked, this, &CommentWindow::save);
  connect(batch_, &QPushButton::clicked, this, &CommentWindow::saveForClass);
  connect(toEvaluation_, &QPushButton::clicked, this, &CommentWindow::addToEvaluation);
  connect(random_, &QPushButton::clicked, this, &CommentWindow::randomComment);
  connect(clear_, &QPushButton::clicked, comment_, &QTextEdit::clear);
  connect(quit_, &QPushButton::clicked, this, &CommentWindow::reject);
  connect(pageSwitch_, &QPushButton::clicked, this, &CommentWindow::togglePages);
  connect(scheme_, &QComboBox::currentIndexChanged, this, &CommentWindow::applyScheme);
  connect(fontSize_, &QComboBox::currentIndexChanged, this, &CommentWindow::applyFontSize);
}

QWidget* CommentWindow::buildPhrasePage() {
  auto* page = new QWidget(this);
  phraseLibrary_ = named(new QComboBox(page), "选择词条库组合框");
  phraseLibrary_->addItems(phraseLibraries());
  categoryMode_ = button("分类操作转换钮", QStringLiteral("自动转分类"), page);
  auto* grid = new QGridLayout;
  // Buttons are laid out four to a row: k = 5 goes to row 1, column 0, and k = 8 goes to row 1,
  // column 3.
  for (int k = 1; k <= kPhraseCategories; ++k) {
    auto* b = new QPushButton(categoryCaption(k), page);
    b->setObjectName(QStringLiteral("标题%1").arg(k));
    b->setAutoDefault(false);
    categoryButtons_.push_back(b);
    grid->addWidget(b, (k - 1) / 4, (k - 1) % 4);
    // k is captured by value, so each button shows its own category.
    connect(b, &QPushButton::clicked, this, [this, k] { showCategory(k); });
  }
  phraseList_ = named(new QTreeWidget(page), "评语词条列表框");
  phraseList_->setHeaderLabels({QStringLiteral("评语词条"), QStringLiteral("ID")});
  phraseList_->setRootIsDecorated(false);
  phraseList_->setWordWrap(true);
  phraseList_->header()->setStretchLastSection(false);
  phraseList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  phraseList_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // Editing never starts from a click; it starts only through the editItem calls in changePhrase,
  // addPhrase and phraseEdited, because a double-click inserts the phrase instead.
  phraseList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  phraseList_->setContextMenuPolicy(Qt::CustomContextMenu);
  phraseMenu_ = named(new QMenu(this), "评语菜单");
  connect(action(phraseMenu_, "修改评语词条"), &QAction::triggered, this, &CommentWindow::changePhrase);
  connect(action(phraseMenu_, "添加评语词条"), &QAction::triggered, this, &CommentWindow::addPhrase);
  connect(action(phraseMenu_, "删除评语词条"), &QAction::triggered, this, &CommentWindow::deletePhrase);
  // The request position is in viewport coordinates, so it is mapped to global coordinates to
  // place the menu at the cursor.
  connect(phraseList_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { phraseMenu_->popup(phraseList_->viewport()->mapToGlobal(at)); });
  connect(phraseList_, &QTreeWidget::itemDoubleClicked, this, &CommentWindow::phraseDoubleClicked);
  connect(phraseList_, &QTreeWidget::itemChanged, this, &CommentWindow::phraseEdited);
  // The delegate reports why each editor closed; phraseEditClosed uses this to put back the stored
  // text when editing is given up.
  connect(phraseList_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { phraseEditClosed(hint); });
  connect(phraseLibrary_, &QComboBox::currentIndexChanged, this, &CommentWindow::libraryChosen);
  connect(categoryMode_, &QPushButton::clicked, this, &CommentWindow::toggleCategoryMode);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("词条库："), page));
  top->addWidget(phraseLibrary_, 1);
  top->addWidget(categoryMode_);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addLayout(grid);
  layout->addWidget(phraseList_, 1);
  return page;
}

QWidget* CommentWindow::buildSamplePage() {
  auto* page = new QWidget(this);
  sampleLibrary_ = named(new QComboBox(page), "选择范例库组合框");
  sampleLibrary_->addItems(phraseLibraries());
  auto* kinds = new QHBoxLayout;
  // The object names are indexed in the same order as sampleKinds(), one per kind button.
  const char* names[] = {"优等生评语范例钮", "中等生评语范例钮", "后进生评语范例钮"};
  for (int i = 0; i < sampleKinds().size(); ++i) {
    const QString kind = sampleKinds()[i];
    auto* b = button(names[i], kind.left(3) + QStringLiteral("范例"), page);
    kindButtons_.push_back(b);
    kinds->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, kind] { showKind(kind); });
  }
  sampleList_ = named(new QTreeWidget(page), "范例评语列表框");
  sampleList_->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("范例评语")});
  sampleList_->setRootIsDecorated(false);
  sampleList_->setColumnWidth(0, 50);
  sampleList_->setContextMenuPolicy(Qt::CustomContextMenu);
  sampleDetail_ = textBox("详细评语编辑框", page);
  // The detail box is filled only by sampleClicked, and a double-click copies its text, so it is
  // not typed into.
  sampleDetail_->setReadOnly(true);
  sampleMenu_ = named(new QMenu(this), "范例菜单");
  connect(action(sampleMenu_, "修改范例评语"), &QAction::triggered, this, [this] { editSample(false); });
  connect(action(sampleMenu_, "添加范例评语"), &QAction::triggered, this, [this] { editSample(true); });
  connect(action(sampleMenu_, "删除范例评语"), &QAction::triggered, this, &CommentWindow::deleteSample);
  connect(sampleList_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { sampleMenu_->popup(sampleList_->viewport()->mapToGlobal(at)); });
  connect(sampleList_, &QTreeWidget::itemSelectionChanged, this, &CommentWindow::sampleClicked);
  connect(sampleList_, &QTreeWidget::itemDoubleClicked, this, &CommentWindow::sampleDoubleClicked);
  connect(sampleLibrary_, &QComboBox::currentIndexChanged, this, &CommentWindow::sampleLibraryChosen);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("范例库："), page));
  top->addWidget(sampleLibrary_, 1);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addLayout(kinds);
  layout->addWidget(sampleList_, 3);
  layout->addWidget(new QLabel(QStringLiteral("详细评语："), page));
  layout->addWidget(sampleDetail_, 2);
  return page;
}

void CommentWindow::start() {
  const CommentAccess access = service_.open();
  opened_ = access.open;
  if (!opened_) return;
  // Without the right to write, the four writing buttons are disabled and the method returns
  // before loading anything, so every list stays empty; clear and quit still work.
  for (QPushButton* b : {save_, batch_, toEvaluation_, random_}) b->setEnabled(!access.refused);
  if (access.refused) return;
  {
    // Blocked so that setting the start library does not run libraryChosen; the showCategory(1)
    // below then loads the phrases once.
    const QSignalBlocker block(phraseLibrary_);
    phraseLibrary_->setCurrentText(access.startLibrary);
  }
  showCategory(1);
  {
    const QSignalBlocker block(sampleLibrary_);
    sampleLibrary_->setCurrentIndex(0);
  }
  showKind(sampleKinds().first());
  {
    // Filled under a blocker, with classChosen(0) called by hand afterwards, so the pupils load
    // exactly once. A fixed class disables the box so the tutor stays on their own class.
    const QSignalBlocker block(classes_);
    classes_->addItems(access.classes);
    classes_->setEnabled(!access.fixedClass);
    classes_->setCurrentIndex(0);
  }
  classChosen(0);
}

// ---- Pupils ----------------------------------------------------------------

void CommentWindow::classChosen(int index) {
  // itemText(-1) gives an empty name. The index is checked only after the clearing below, so a
  // combo that has emptied still clears the boxes.
  const QString cls = classes_->itemText(index);
  {
    // Blocked so that clearing the list does not run pupilChosen for a pupil that is gone.
    const QSignalBlocker block(pupilList_);
    pupilList_->clear();
  }
  pupils_.clear();
  // loading_ keeps commentChanged from applying the line limit to a box that is only being
  // emptied.
  loading_ = true;
  comment_->clear();
  evaluation_->clear();
  loading_ = false;
  who_->clear();
  if (index < 0) return;
  const auto list = service_.pupils(cls);
  if (!list) return;
  pupils_ = *list;
  if (pupils_.isEmpty()) {
    who_->setText(CommentService::emptyClassText(cls));
    return;
  }
  for (const CommentPupil& p : pupils_) {
    auto* item = new QTreeWidgetItem(pupilList_, {p.number, p.name});
    item->setData(0, kIdRole, p.id);
  }
  // Making the first row current fires itemSelectionChanged, so pupilChosen loads the first
  // pupil's comments.
  pupilList_->setCurrentItem(pupilList_->topLevelItem(0));
}

// pupils_ is filled in the same order as the tree rows, so a tree row is also an index into
// pupils_. Out-of-range rows give nullopt, which save treats as "no next pupil".
std::optional<CommentPupil> CommentWindow::pupilAt(int row) const {
  if (row < 0 || row >= pupils_.size()) return std::nullopt;
  return pupils_[row];
}

// The current item can stay set after its selection is cleared, so selection is checked as well.
std::optional<CommentPupil> CommentWindow::currentPupil() const {
  QTreeWidgetItem* item = pupilList_->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return pupilAt(pupilList_->indexOfTopLevelItem(item));
}

void CommentWindow::pupilChosen() {
  const auto pupil = currentPupil();
  if (!pupil) return;
  // When loading fails, both boxes are emptied rather than keeping the previous pupil's text.
  const auto comments = service_.load(pupil->id);
  loading_ = true;
  comment_->setPlainText(comments ? comments->comment : QString());
  evaluation_->setPlainText(comments ? comments->evaluation : QString());
  loading_ = false;
  who_->setText(QStringLiteral("您正在录入%1%2同学的评语").arg(classes_->currentText(), pupil->name));
  // The cursor is moved to the end so that typing and inserted phrases continue the comment.
  comment_->moveCursor(QTextCursor::End);
}

void CommentWindow::commentChanged() {
  // A stored comment is shown as it is; only what the user adds is limited.
  // The rule needs the box's real width, which it has only once shown.
  if (loading_ || limiting_ || !comment_->isVisible()) return;
  // limitDisplayLines edits the box, which fires textChanged again; limiting_ makes that nested
  // call return at once.
  limiting_ = true;
  const bool cut = limitDisplayLines(comment_, kCommentDisplayLines);
  limiting_ = false;
  if (!cut) return;
  prompt_.message(QStringLiteral("本学期评语最多输入14行内容！"));
  comment_->moveCursor(QTextCursor::End);
}

// With 30 pupils and row 3 chosen, next is row 4; on the last row pupilAt gives nullopt and the
// selection stays. With no pupil chosen, row is -1 and next is the first pupil, and the service
// receives an empty pupil.
void CommentWindow::save() {
  const auto pupil = currentPupil();
  const int row = pupil ? pupilList_->indexOfTopLevelItem(pupilList_->currentItem()) : -1;
  const auto next = pupilAt(row + 1);
  if (!service_.save(pupil, classes_->currentText(), next, comment_->toPlainText(), evaluation_->toPlainText())) return;
  // Moving the current item fires pupilChosen, which loads the next pupil's stored comments into
  // the boxes.
  if (next) pupilList_->setCurrentItem(pupilList_->topLevelItem(row + 1));
}

// The result is not used: the window's boxes and selection stay as they are either way.
void CommentWindow::saveForClass() { service_.saveForClass(classes_->currentText(), comment_->toPlainText()); }

void CommentWindow::addToEvaluation() {
  // The boxes hold line breaks as "\n", as the pupil entry window stores them.
  const QString text = exams::addToEvaluation(evaluation_->toPlainText(), comment_->toPlainText(), QDate::currentDate());
  // Any CRLF in the combined text becomes a single LF before it is shown.
  evaluation_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  evaluation_->moveCursor(QTextCursor::End);
}

// Works only on the phrase page. The callback gives the library a random index in [0, n) for each
// draw.
void CommentWindow::randomComment() {
  if (pages_->currentIndex() != 0) return;
  const auto text = library_.randomComment(phraseLibrary_->currentText(),
                                           [](int n) { return int(QRandomGenerator::global()->bounded(n)); });
  if (!text) return;
  comment_->setPlainText(*text);
  comment_->moveCursor(QTextCursor::End);
}

void CommentWindow::togglePages() {
  const bool toSamples = pages_->currentIndex() == 0;
  pages_->setCurrentIndex(toSamples ? 1 : 0);
  pageSwitch_->setText(toSamples ? QStringLiteral("到单句评语录入") : QStringLiteral("到范例评语录入"));
  // Random entry is offered only on the phrase page, and only when saving is allowed, which is
  // false after a refused open.
  random_->setEnabled(!toSamples && save_->isEnabled());
}

// The button caption is the mode itself; phraseDoubleClicked reads it to decide whether to move on
// to the next category.
void CommentWindow::toggleCategoryMode() {
  const bool automatic = categoryMode_->text() == QStringLiteral("自动转分类");
  categoryMode_->setText(automatic ? QStringLiteral("手动选分类") : QStringLiteral("自动转分类"));
}

// ---- Phrases ---------------------------------------------------------------

void CommentWindow::libraryChosen(int) { showCategory(1); }

// The buttons are restyled even when loading fails, which leaves the list empty. The blocker keeps
// itemChanged from reaching phraseEdited while items are filled and made editable.
void CommentWindow::showCategory(int category) {
  category_ = category;
  for (int k = 1; k <= categoryButtons_.size(); ++k)
    categoryButtons_[k - 1]->setStyleSheet(k == category ? kChosenStyle : kOtherStyle);
  const QSignalBlocker block(phraseList_);
  phraseList_->clear();
  const auto rows = library_.phrases(phraseLibrary_->currentText(), category);
  if (!rows) return;
  for (const LibraryRow& r : *rows) {
    auto* item = new QTreeWidgetItem(phraseList_, {r.text, QString::number(r.id)});
    item->setData(0, kIdRole, r.id);
    item->setData(0, kStoredRole, r.text);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  // The first phrase is made current, so changePhrase has an item to edit right away.
  if (phraseList_->topLevelItemCount() > 0) phraseList_->setCurrentItem(phraseList_->topLevelItem(0));
}

void CommentWindow::phraseDoubleClicked(QTreeWidgetItem* item) {
  if (!item) return;
  if (!currentPupil()) {
    prompt_.message(QStringLiteral("请选择要录入评语的学生姓名！"), QStringLiteral("提示"));
    return;
  }
  comment_->setPlainText(appendPhrase(comment_->toPlainText(), item->data(0, kStoredRole).toString()));
  comment_->moveCursor(QTextCursor::End);
  // In automatic mode the category moves up by one after each insert and wraps: with
  // kPhraseCategories of 7, category 3 becomes 4 and 7 becomes 1.
  if (categoryMode_->text() == QStringLiteral("自动转分类")) showCategory(category_ % kPhraseCategories + 1);
}

// Setting data on column 0 also raises itemChanged. The text comparison below skips any change
// that leaves the text equal to the stored one, so nothing is written for it.
void CommentWindow::phraseEdited(QTreeWidgetItem* item, int column) {
  if (column != 0 || !item) return;
  const QString typed = item->text(0);
  const QString stored = item->data(0, kStoredRole).toString();
  if (typed == stored) return;
  const QSignalBlocker block(phraseList_);
  // Only after a successful write does the stored text follow what was typed, so a later Escape
  // reverts to the new text.
  if (library_.changePhrase(item->data(0, kIdRole).toInt(), typed)) {
    item->setData(0, kStoredRole, typed);
    return;
  }
  // Editing reopens on what was typed, cut to the phrase limit at whole
  // characters; giving up (Escape) shows the stored text again.
  item->setText(0, typed.trimmed().isEmpty() ? stored : cutToBytes(typed, kPhraseBytes));
  // Deferred to the event loop, so the editor reopens after the one now closing has finished.
  QTimer::singleShot(0, this, [this, item] {
    phraseList_->setCurrentItem(item);
    phraseList_->editItem(item, 0);
  });
}

// RevertModelCache is the hint given when editing is cancelled. The blocker keeps the restore from
// reaching phraseEdited as a new edit.
void CommentWindow::phraseEditClosed(QAbstractItemDelegate::EndEditHint hint) {
  QTreeWidgetItem* item = phraseList_->currentItem();
  if (hint != QAbstractItemDelegate::RevertModelCache || !item) return;
  const QSignalBlocker block(phraseList_);
  item->setText(0, item->data(0, kStoredRole).toString());
}

// The service creates the row. The item is inserted under a blocker so it is not saved again, then
// opened for editing, and the typed text is stored through phraseEdited.
void CommentWindow::addPhrase() {
  const auto row = library_.addPhrase(phraseLibrary_->currentText(), category_);
  if (!row) return;
  QTreeWidgetItem* item;
  {
    const QSignalBlocker block(phraseList_);
    item = new QTreeWidgetItem(phraseList_, {row->text, QString::number(row->id)});
    item->setData(0, kIdRole, row->id);
    item->setData(0, kStoredRole, row->text);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  phraseList_->setCurrentItem(item);
  phraseList_->editItem(item, 0);
}

void CommentWindow::changePhrase() {
  QTreeWidgetItem* item = phraseList_->currentItem();
  if (!item) {
    prompt_.message(QStringLiteral("    请选择要修改的评语词条！    "), QStringLiteral("提示"));
    return;
  }
  phraseList_->editItem(item, 0);
}

// The id may be nullopt; the service decides what to do. On success the current item, which
// selectedId found selected, is removed without firing itemChanged.
void CommentWindow::deletePhrase() {
  const auto id = selectedId(phraseList_);
  if (!library_.deletePhrase(id)) return;
  const QSignalBlocker block(phraseList_);
  delete phraseList_->currentItem();
}

// ---- Samples ---------------------------------------------------------------

void CommentWindow::sampleLibraryChosen(int) { showKind(sampleKinds().first()); }

// selectRow picks the row to make current after reloading: with 5 samples, 0 picks row 0, -1 picks
// row 4, and 9 is clamped to row 4. Making a row current fires sampleClicked, which fills the
// detail box.
void CommentWindow::showKind(const QString& kind, int selectRow) {
  kind_ = kind;
  for (int i = 0; i < kindButtons_.size(); ++i)
    kindButtons_[i]->setStyleSheet(sampleKinds()[i] == kind ? kChosenStyle : kOtherStyle);
  {
    const QSignalBlocker block(sampleList_);
    sampleList_->clear();
    sampleDetail_->clear();
    const auto rows = library_.samples(sampleLibrary_->currentText(), kind);
    if (!rows) return;
    for (const LibraryRow& r : *rows) {
      // The list shows a preview cut to kSamplePreviewBytes at whole characters; the full text is
      // in the tooltip.
      auto* item = new QTreeWidgetItem(sampleList_, {QString::number(r.id), cutToBytes(r.text, kSamplePreviewBytes)});
      item->setData(0, kIdRole, r.id);
      item->setToolTip(1, r.text);
    }
  }
  const int count = sampleList_->topLevelItemCount();
  if (count == 0) return;
  sampleList_->setCurrentItem(sampleList_->topLevelItem(selectRow < 0 ? count - 1 : std::min(selectRow, count - 1)));
}

void CommentWindow::sampleClicked() {
  const auto id = selectedId(sampleList_);
  if (!id) return;
  const auto text = library_.sampleText(*id);
  // The text is shown indented by four spaces. A failed read leaves the box empty, so a
  // double-click then does nothing.
  sampleDetail_->setPlainText(text ? QStringLiteral("    ") + *text : QString());
}

void CommentWindow::sampleDoubleClicked() {
  // The copied comment keeps the four-space indent added by sampleClicked.
  if (sampleDetail_->toPlainText().isEmpty()) return;
  comment_->setPlainText(sampleDetail_->toPlainText());
  comment_->moveCursor(QTextCursor::End);
}

void CommentWindow::editSample(bool adding) {
  const auto id = selectedId(sampleList_);
  if (!adding && !id) {
    prompt_.message(QStringLiteral("    请选择要修改的评语范例！    "), QStringLiteral("提示"));
    return;
  }
  const QString library = sampleLibrary_->currentText();
  // Library and kind are taken before the dialog opens, so the list reloads to the kind that was
  // edited.
  const QString kind = kind_;
  const QString text = adding ? QString() : library_.sampleText(*id).value_or(QString());
  int row = 0;
  // The dialog calls this to store the text. It sets row so that the reload opens on the changed
  // row, or on the last row after an add. The references it captures stay valid until exec()
  // returns.
  const auto store = [&](const QString& typed) {
    if (adding) {
      row = -1;  // the new sample is the last of its list
      return library_.addSample(library, kind, typed).has_value();
    }
    row = sampleList_->indexOfTopLevelItem(sampleList_->currentItem());
    return library_.changeSample(*id, typed);
  };
  CommentSampleDialog dialog(prompt_, adding ? CommentSampleDialog::Purpose::Add : CommentSampleDialog::Purpose::Change,
                             text, store, this);
  if (dialog.exec() == QDialog::Accepted) showKind(kind, row);
}

void CommentWindow::deleteSample() {
  // After a deletion the same kind is reloaded with row 0 current.
  if (library_.deleteSample(selectedId(sampleList_), sampleLibrary_->currentText())) showKind(kind_);
}

// ---- Display ---------------------------------------------------------------

void CommentWindow::applyScheme(int index) {
  // The index is checked against kSchemes, which holds the same entries as scheme_. A scheme with
  // an empty base gives an empty stylesheet, which brings back the platform colours.
  if (index < 0 || index >= int(std::size(kSchemes))) return;
  const Scheme& s = kSchemes[index];
  const QString style = *s.base ? QStringLiteral("QTextEdit, QTreeWidget { background-color: %1; color: %2; }")
                                      .arg(QString::fromUtf8(s.base), QString::fromUtf8(s.text))
                                : QString();
  for (QWidget* w : std::initializer_list<QWidget*>{comment_, evaluation_, pupilList_, phraseList_, sampleList_,
                                                    sampleDetail_})
    w->setStyleSheet(style);
}

void CommentWindow::applyFontSize(int index) {
  if (index < 0) return;
  // The items are the numbers 9 to 16, so toInt always yields the point size.
  const int size = fontSize_->itemText(index).toInt();
  for (QWidget* w : std::initializer_list<QWidget*>{comment_, evaluation_, pupilList_, phraseList_, sampleList_,
                                                    sampleDetail_}) {
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
  }
}

}  // namespace sa::exams
