/*
 * Shows the school's classes in a three-column list (name, tutor, category) and lets users with a
 * high enough level add, retitle, recategorise or delete them, open course and category setup, or
 * leave. Each change goes through a service function that takes the database and the prompt, and
 * the window edits its own rows only when that call succeeds, instead of rereading the table.
 * tutorBox_ holds one item per list row, in the same order, so a row's index also picks its tutor,
 * and every handler keeps the two in step. classesChanged_ tells the caller whether classes were
 * added or deleted, or course setup was opened. The edit dialogs further down close only when
 * their save callback reports success.
 */
#include "app/students/school_setup_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/core/levels.h"
#include "app/students/class_naming.h"
#include "app/students/course_subjects_window.h"
#include "app/students/school_setup_service.h"
#include "app/ui/storable_text.h"

namespace sa::students {
namespace {

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setMinimumWidth(110);
  // Enter in a chooser must not press a button by accident.
  b->setAutoDefault(false);
  return b;
}

// NoInsert keeps typed text out of the item list, so an editable box can take a new name without
// growing; currentText() still returns what was typed.
QComboBox* makeCombo(const QString& name, bool editable, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(editable);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumWidth(150);
  return c;
}

}  // namespace

SchoolSetupWindow::SchoolSetupWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("校务设置窗口"));
  setWindowTitle(state_.schoolName + QStringLiteral("校务管理系统设置"));

  // School name, shown only: it comes from the configured program.
  schoolNameBox_ = new QLineEdit(state_.schoolName, this);
  schoolNameBox_->setObjectName(QStringLiteral("学校名编辑框"));
  schoolNameBox_->setReadOnly(true);
  // The add-school button is created but hidden, and the name box is read-only, so this row can
  // only display the name.
  auto* addSchool = makeButton(QStringLiteral("添加学校按钮"), QStringLiteral("添加学校"), this);
  addSchool->hide();
  auto* schoolRow = new QHBoxLayout;
  schoolRow->addWidget(new QLabel(QStringLiteral("学校名称："), this));
  schoolRow->addWidget(schoolNameBox_, 1);
  schoolRow->addWidget(addSchool);

  // One top-level row per class. Column 0 holds the class name that selectedClass() returns and
  // the service calls are keyed on; columns 1 and 2 are rewritten by onChangeTutor and
  // onChangeCategory.
  classList_ = new QTreeWidget(this);
  classList_->setObjectName(QStringLiteral("班级名列表框"));
  classList_->setColumnCount(3);
  classList_->setHeaderLabels({QStringLiteral("班级名称"), QStringLiteral("班主任"), QStringLiteral("班级分类")});
  classList_->setRootIsDecorated(false);
  classList_->setAlternatingRowColors(true);
  classList_->setSelectionMode(QAbstractItemView::SingleSelection);
  classList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  classList_->setMinimumWidth(330);

  // The two ways to name a class.
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("选择夹1"));
  // Tab order matters: index 0 is the standard grade/class page and index 1 the custom-name page,
  // and onAddClass and onPageChanged test for these by index.
  auto* standardPage = new QWidget(pages_);
  // Both boxes are editable, so a grade or class that is not in the standard lists can be typed.
  gradeBox_ = makeCombo(QStringLiteral("选择年级组合框"), true, standardPage);
  gradeBox_->addItems(standardGradeNames());
  classBox_ = makeCombo(QStringLiteral("选择班组合框"), true, standardPage);
  classBox_->addItems(standardClassNames());
  auto* standardForm = new QFormLayout(standardPage);
  standardForm->addRow(QStringLiteral("选择年级："), gradeBox_);
  standardForm->addRow(QStringLiteral("选择班级："), classBox_);
  pages_->addTab(standardPage, QStringLiteral("通用班级名称"));
  auto* customPage = new QWidget(pages_);
  customNameBox_ = new QLineEdit(customPage);
  customNameBox_->setObjectName(QStringLiteral("自设班名编辑框"));
  customNameBox_->setMaxLength(40);
  auto* customForm = new QFormLayout(customPage);
  customForm->addRow(QStringLiteral("自设班名："), customNameBox_);
  pages_->addTab(customPage, QStringLiteral("特殊班级名称"));

  // Editable, so a new class's tutor can be picked from the existing tutors or typed.
  tutorBox_ = makeCombo(QStringLiteral("班主任组合框"), true, this);
  tutorBox_->lineEdit()->setMaxLength(30);  // 班级表.ClassTutor
  // Not editable: a category must be one of the configured choices loaded by loadCategories().
  categoryBox_ = makeCombo(QStringLiteral("班级文理分类组合框"), false, this);
  auto* choosers = new QFormLayout;
  choosers->addRow(QStringLiteral("班主任："), tutorBox_);
  choosers->addRow(QStringLiteral("班级分类："), categoryBox_);

  addButton_ = makeButton(QStringLiteral("添加班级按钮"), QStringLiteral("添加班级"), this);
  tutorButton_ = makeButton(QStringLiteral("修改班主任按钮"), QStringLiteral("修改班主任"), this);
  categoryButton_ = makeButton(QStringLiteral("修改班级分类按钮"), QStringLiteral("修改班级分类"), this);
  deleteButton_ = makeButton(QStringLiteral("删除班级按钮"), QStringLiteral("删除班级"), this);
  courseButton_ = makeButton(QStringLiteral("课程设置按钮"), QStringLiteral("课程设置"), this);
  categorySetupButton_ = makeButton(QStringLiteral("按钮1"), QStringLiteral("分类设置"), this);
  auto* quit = makeButton(QStringLiteral("退出设置按钮"), QStringLiteral("退出设置"), this);
  auto* buttons = new QGridLayout;
  buttons->addWidget(addButton_, 0, 0);
  buttons->addWidget(tutorButton_, 0, 1);
  buttons->addWidget(categoryButton_, 1, 0);
  buttons->addWidget(deleteButton_, 1, 1);
  buttons->addWidget(courseButton_, 2, 0);
  buttons->addWidget(categorySetupButton_, 2, 1);
  buttons->addWidget(quit, 3, 0, 1, 2);

  auto* right = new QVBoxLayout;
  right->addWidget(pages_);
  right->addLayout(choosers);
  right->addSpacing(8);
  right->addLayout(buttons);
  right->addStretch(1);

  auto* body = new QHBoxLayout;
  body->addWidget(classList_, 1);
  body->addLayout(right);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(schoolRow);
  layout->addLayout(body, 1);
  resize(720, 460);

  connect(classList_, &QTreeWidget::itemSelectionChanged, this, &SchoolSetupWindow::onRowSelected);
  connect(pages_, &QTabWidget::currentChanged, this, &SchoolSetupWindow::onPageChanged);
  connect(addButton_, &QPushButton::clicked, this, &SchoolSetupWindow::onAddClass);
  connect(tutorButton_, &QPushButton::clicked, this, &SchoolSetupWindow::onChangeTutor);
  connect(categoryButton_, &QPushButton::clicked, this, &SchoolSetupWindow::onChangeCategory);
  connect(deleteButton_, &QPushButton::clicked, this, &SchoolSetupWindow::onDeleteClass);
  connect(courseButton_, &QPushButton::clicked, this, &SchoolSetupWindow::onCourseSubjects);
  connect(categorySetupButton_, &QPushButton::clicked, this, &SchoolSetupWindow::onCategorySetup);
  // Quit accepts the dialog; the caller looks at classesChanged() rather than at the result.
  connect(quit, &QPushButton::clicked, this, &QDialog::accept);

  // Below 1110 the window only shows the school's classes.
  if (!core::levelAtLeast(state_.user.levelText, 1110)) {
    for (QPushButton* b : {addButton_, tutorButton_, categoryButton_, deleteButton_, courseButton_,
                           categorySetupButton_})
      b->hide();
    pages_->setCurrentIndex(0);
  }

  loadCategories();
  loadClassList();
}

// Rebuilds the list and tutorBox_ from readClassList. If the read fails, both stay empty after the
// message, so every later handler finds no selection.
void SchoolSetupWindow::loadClassList() {
  classList_->clear();
  tutorBox_->clear();
  const auto rows = readClassList(state_.db);
  if (!rows) {
    prompt_.message(QStringLiteral("读取班级表失败！"));
    return;
  }
  for (const ClassListRow& r : *rows) {
    classList_->addTopLevelItem(new QTreeWidgetItem({r.name, r.tutor, r.category}));
    // The tutor is added even when empty or repeated, because item i of tutorBox_ must stay the
    // tutor of list row i.
    tutorBox_->addItem(r.tutor);
  }
  // No current tutor and blank text, so a new class is not given the first row's tutor unless the
  // user picks it.
  tutorBox_->setCurrentIndex(-1);
  tutorBox_->setEditText(QString());
}

// Refills the category choices from the config ini and picks the first, so a new class gets a
// category even if the box is never opened. With no choices the index stays -1 and currentText()
// is empty.
void SchoolSetupWindow::loadCategories() {
  categoryBox_->clear();
  categoryBox_->addItems(categoryChoices(state_.configIniPath()));
  categoryBox_->setCurrentIndex(0);
}

// currentItem() can outlive the selection, because onDeleteClass clears only the selection, so the
// item must also be selected. An empty result is what every handler treats as "no class chosen".
QString SchoolSetupWindow::selectedClass() const {
  const QTreeWidgetItem* item = classList_->currentItem();
  return item && item->isSelected() ? item->text(0) : QString();
}

// Selecting a row makes tutorBox_ show that row's tutor through the one-item-per-row order;
// selecting row 2 picks tutor item 2.
void SchoolSetupWindow::onRowSelected() {
  QTreeWidgetItem* item = classList_->currentItem();
  if (!item) return;
  tutorBox_->setCurrentIndex(classList_->indexOfTopLevelItem(item));
}

// The warning appears each time the user switches to the custom-name page.
void SchoolSetupWindow::onPageChanged(int index) {
  if (index == 1) prompt_.message(customClassWarning(), customClassWarningTitle());
}

// Collects both pages' inputs and lets addClass choose which to use by c.custom. addClass reports
// its own errors through prompt_ and returns no row on failure, in which case nothing here
// changes.
void SchoolSetupWindow::onAddClass() {
  NewClass c;
  c.custom = pages_->currentIndex() == 1;
  c.gradeName = gradeBox_->currentText();
  c.className = classBox_->currentText();
  c.customName = customNameBox_->text();
  c.tutor = tutorBox_->currentText();
  c.categoryChoice = categoryBox_->currentText();
  const auto row = addClass(state_.db, prompt_, c);
  if (!row) return;
  classesChanged_ = true;

  // The new row is appended, so its index equals the old row count, and the tutor is inserted at
  // that same position in tutorBox_.
  auto* item = new QTreeWidgetItem({row->name, row->tutor, row->category});
  classList_->addTopLevelItem(item);
  const int index = classList_->indexOfTopLevelItem(item);
  tutorBox_->insertItem(index, row->tutor);
  // Selecting the new row also fires onRowSelected, which points tutorBox_ at the tutor just
  // inserted.
  classList_->setCurrentItem(item);
  classList_->scrollToItem(item);
  // Pressing the button again adds the grade's next class.
  if (!c.custom) {
    // The text is trimmed before lookup. If the box is at class item 3 of 10, it moves to item 4;
    // at the last item, or for a typed name not in the list, it stays where it is.
    const int at = classBox_->findText(classBox_->currentText().trimmed());
    if (at >= 0 && at + 1 < classBox_->count()) classBox_->setCurrentIndex(at + 1);
  }
}

// item is fetched before the check but used only after selectedClass() has confirmed it is
// selected. The dialog calls changeTutor itself and closes only when that returns true; cancelling
// leaves everything unchanged.
void SchoolSetupWindow::onChangeTutor() {
  QTreeWidgetItem* item = classList_->currentItem();
  const QString cls = selectedClass();
  if (cls.isEmpty()) {
    prompt_.message(noClassSelectedForTutor());
    return;
  }
  TutorDialog dialog(cls, item->text(1),
                     [&](const QString& name) { return changeTutor(state_.db, prompt_, cls, name); }, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Reads the accepted name back from the dialog's edit box by object name and trims it, so the
  // row shows the trimmed text.
  const QString tutor = dialog.findChild<QLineEdit*>(QStringLiteral("班主任姓名编辑框"))->text().trimmed();
  item->setText(1, tutor);
  // The row and its tutorBox_ item share an index, so both are updated and the combo shows the new
  // tutor.
  const int index = classList_->indexOfTopLevelItem(item);
  tutorBox_->setItemText(index, tutor);
  tutorBox_->setCurrentIndex(index);
}

void SchoolSetupWindow::onChangeCategory() {
  QTreeWidgetItem* item = classList_->currentItem();
  const QString cls = selectedClass();
  if (cls.isEmpty()) {
    prompt_.message(noClassSelectedForCategory());
    return;
  }
  QString stored;
  // The choices are reread from the config ini for the dialog rather than taken from categoryBox_.
  CategoryDialog dialog(cls, categoryChoices(state_.configIniPath()),
                        [&](const QString& choice) {
                          // stored takes the category text that changeCategory returns, and that
                          // is what the row shows. If the dialog is cancelled, the row keeps its
                          // old category.
                          const auto category = changeCategory(state_.db, prompt_, cls, choice);
                          if (category) stored = *category;
                          return category.has_value();
                        },
                        this);
  if (dialog.exec() == QDialog::Accepted) item->setText(2, stored);
}

void SchoolSetupWindow::onDeleteClass() {
  QTreeWidgetItem* item = classList_->currentItem();
  const QString cls = selectedClass();
  if (cls.isEmpty()) {
    prompt_.message(noClassSelectedForDelete());
    return;
  }
  if (!deleteClass(state_.db, prompt_, cls)) return;
  classesChanged_ = true;
  // The index is taken before the item is deleted; removing the same index from tutorBox_ keeps
  // the two lists aligned.
  const int index = classList_->indexOfTopLevelItem(item);
  delete item;
  tutorBox_->removeItem(index);
  // Clearing the selection makes selectedClass() return empty until the user picks another row,
  // even though the list may still report a current item.
  classList_->clearSelection();
  tutorBox_->setCurrentIndex(-1);
  tutorBox_->setEditText(QString());
}

void SchoolSetupWindow::onCourseSubjects() {
  // Flagged as changed before opening, whether or not the course window loads or saves anything.
  classesChanged_ = true;
  // courseOpener_, when set, replaces the built-in course window entirely.
  if (courseOpener_) {
    courseOpener_();
    return;
  }
  CourseSubjectsWindow window(state_, prompt_, this);
  // The window is shown only if its load() succeeds.
  if (window.load()) window.exec();
}

void SchoolSetupWindow::onCategorySetup() {
  CategorySetupDialog dialog(state_.configIniPath(), prompt_, this);
  // Only an accepted setup rereads the choices; existing rows keep the category text they already
  // show.
  if (dialog.exec() == QDialog::Accepted) loadCategories();
}

// ---------------------------------------------------------------------------

TutorDialog::TutorDialog(const QString& className, const QString& currentTutor,
                         std::function<bool(const QString&)> save, QWidget* parent)
    : QDialog(parent), save_(std::move(save)) {
  setObjectName(QStringLiteral("修改班主任窗口"));
  setWindowTitle(QStringLiteral("修改%1的班主任姓名").arg(className));
  // Starts with the current tutor, fully selected so that typing replaces it.
  nameBox_ = new QLineEdit(currentTutor, this);
  nameBox_->setObjectName(QStringLiteral("班主任姓名编辑框"));
  nameBox_->setMaxLength(30);
  nameBox_->selectAll();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("班主任姓名："), nameBox_);
  form->addRow(buttons);
  setMinimumWidth(320);
  // OK hands the untrimmed text to save_ and closes only if it returns true, so a rejected name
  // leaves the dialog open for correction.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (save_(nameBox_->text())) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CategoryDialog::CategoryDialog(const QString& className, const QStringList& choices,
                               std::function<bool(const QString&)> save, QWidget* parent)
    : QDialog(parent), save_(std::move(save)) {
  setObjectName(QStringLiteral("修改班级分类窗口"));
  setWindowTitle(QStringLiteral("修改%1的班级分类").arg(className));
  choiceBox_ = new QComboBox(this);
  choiceBox_->setObjectName(QStringLiteral("班级分类选择框"));
  choiceBox_->addItems(choices);
  // No initial choice: the placeholder shows until the user picks one, and OK with nothing picked
  // passes an empty string to save_, leaving that case to the callback.
  choiceBox_->setCurrentIndex(-1);
  choiceBox_->setPlaceholderText(QStringLiteral("请选择班级分类"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("班级分类："), choiceBox_);
  form->addRow(buttons);
  setMinimumWidth(320);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (save_(choiceBox_->currentIndex() < 0 ? QString() : choiceBox_->currentText())) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CategorySetupDialog::CategorySetupDialog(const QString& configIniPath, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), path_(configIniPath), prompt_(prompt) {
  setObjectName(QStringLiteral("班级分类设置窗口"));
  setWindowTitle(QStringLiteral("班级分类设置"));
  const QStringList values = readCategorySlots(path_);
  auto* grid = new QGridLayout;
  // Two slots per grid row. Slot i goes to row (i-1)/2, with its label at column ((i-1)%2)*2 and
  // its box one column to the right, so slot 3 sits at row 1, columns 0–1 and slot 4 at row 1,
  // columns 2–3.
  for (int i = 1; i <= kCategorySlots; ++i) {
    // values.value() yields an empty string for slots the file has no entry for, so every box
    // exists even when fewer are stored.
    auto* box = new QLineEdit(values.value(i - 1), this);
    box->setObjectName(QStringLiteral("分类编辑框%1").arg(i));
    box->setMaxLength(20);
    const int row = (i - 1) / 2;
    const int col = ((i - 1) % 2) * 2;
    grid->addWidget(new QLabel(QStringLiteral("分类%1：").arg(i), this), row, col, Qt::AlignRight);
    grid->addWidget(box, row, col + 1);
    boxes_ << box;
  }
  auto* note = new QLabel(categoryNote() + QStringLiteral("\r\n不要的可以留空保存"), this);
  note->setObjectName(QStringLiteral("分类说明标签"));
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("color: #b03000;"));
  auto* save = new QPushButton(QStringLiteral("保存"), this);
  save->setObjectName(QStringLiteral("保存分类按钮"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("取消分类按钮"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(note);
  layout->addLayout(buttons);
  setMinimumWidth(420);
  connect(save, &QPushButton::clicked, this, &CategorySetupDialog::onSave);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Slot values are trimmed, and each is paired with a numbered name matching its label for
// checkStorable's report.
void CategorySetupDialog::onSave() {
  QStringList values;
  QList<ui::TextField> typed;
  for (QLineEdit* box : boxes_) {
    values << box->text().trimmed();
    typed.append({QStringLiteral("分类%1").arg(typed.size() + 1), values.constLast()});
  }
  // config.ini is a GBK file: what it cannot hold would come back as "?".
  if (!ui::checkStorable(prompt_, typed)) return;
  // Either failure keeps the dialog open with the typed values; only a successful write accepts
  // it, which makes SchoolSetupWindow reload its choices.
  if (!writeCategorySlots(path_, values)) {
    prompt_.message(QStringLiteral("班级分类没有保存：配置文件config.ini不能写入！"), QStringLiteral("错误"),
                    ui::Icon::Error);
    return;
  }
  accept();
}

}  // namespace sa::students
