/*
 * Builds and runs the report-card settings dialog. The constructor builds every widget once, fills
 * the class list, the names and the school text that both modes share, then either shows the audit
 * controls or hides them for a class tutor. Each button passes the widgets' values to
 * ReportCardService and puts the hint it returns in the hint label. Several visible combo boxes
 * have a hidden twin that holds a table or slot name at the same index, and signal blockers stop
 * fills from running the change handlers early.
 */
#include "app/exams/report_card_window.h"

#include "app/ui/named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/students/class_naming.h"
#include "app/ui/storable_text.h"

namespace sa::exams {

namespace {

using ui::named;

// Auto-default is turned off so that pressing Enter in a name field or text box does not click
// whichever button the dialog would otherwise treat as its default.
QPushButton* button(const char* name, const QString& text, QWidget* parent) {
  auto* b = named(new QPushButton(text, parent), name);
  b->setAutoDefault(false);
  return b;
}

// The width is a count of characters: the box is sized for that many characters plus an icon, 10
// unless given, rather than for its longest item.
QComboBox* combo(const char* name, QWidget* parent, int width = 10) {
  auto* c = named(new QComboBox(parent), name);
  c->setMinimumContentsLength(width);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return c;
}

// The names are printed on one line of a card.
constexpr int kNameLength = 20;

}  // namespace

// build must run first, since loadCommon and both mode setups write into its widgets. loadCommon
// then fills the class list that enterAuditMode reads, and the user's level alone picks the mode.
ReportCardWindow::ReportCardWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt), service_(state, prompt) {
  setObjectName(QStringLiteral("成绩单公共内容设置"));
  build();
  loadCommon();
  if (isAuditLevel(state_.user))
    enterAuditMode();
  else
    enterTutorMode();
}

void ReportCardWindow::build() {
  firstCaption_ = new QLabel(QStringLiteral("请选择班级查看"), this);
  classes_ = combo("组合框_班级", this, 14);
  passed_ = named(new QCheckBox(QStringLiteral("通过审核"), this), "选择框1");
  layout_ = combo("组合框_成绩单类型", this, 4);
  layout_->addItems(cardLayouts());
  // Index -1 leaves no layout chosen, so the placeholder shows until a class row supplies one.
  layout_->setCurrentIndex(-1);
  layout_->setPlaceholderText(QStringLiteral("成绩单类型"));

  principalCaption_ = new QLabel(QStringLiteral("校 长  名 字："), this);
  studiesCaption_ = new QLabel(QStringLiteral("教务主任名字："), this);
  moralCaption_ = new QLabel(QStringLiteral("政教主任名字："), this);
  principal_ = named(new QLineEdit(this), "校长编辑框");
  studies_ = named(new QLineEdit(this), "教务主任编辑框");
  moral_ = named(new QLineEdit(this), "政教主任编辑框");
  for (QLineEdit* e : {principal_, studies_, moral_}) ui::setMaxLength(e, kNameLength);
  schoolText_ = named(new QPlainTextEdit(this), "附加信息编辑框");
  classText_ = named(new QPlainTextEdit(this), "其他附加编辑框");
  for (QPlainTextEdit* e : {schoolText_, classText_}) e->setMinimumHeight(70);

  auto* left = new QGridLayout;
  auto* classRow = new QHBoxLayout;
  classRow->addWidget(classes_, 1);
  classRow->addWidget(passed_);
  classRow->addWidget(layout_);
  left->addWidget(firstCaption_, 0, 0);
  left->addLayout(classRow, 0, 1);
  left->addWidget(principalCaption_, 1, 0);
  left->addWidget(principal_, 1, 1);
  left->addWidget(studiesCaption_, 2, 0);
  left->addWidget(studies_, 2, 1);
  left->addWidget(moralCaption_, 3, 0);
  left->addWidget(moral_, 3, 1);
  left->addWidget(new QLabel(QStringLiteral("附 加 信 息："), this), 4, 0, Qt::AlignTop);
  left->addWidget(schoolText_, 4, 1);
  left->addWidget(new QLabel(QStringLiteral("其他附加信息："), this), 5, 0, Qt::AlignTop);
  left->addWidget(classText_, 5, 1);

  subjectGroup_ = new QGroupBox(QStringLiteral("打印设置"), this);
  // subjectSlots_ stays hidden and holds, at each index, the slot name of the caption at the same
  // index of subjects_. The connection below keeps its current index in step.
  subjects_ = combo("学科组合框", subjectGroup_, 8);
  subjectSlots_ = combo("学科组合框1", subjectGroup_);
  subjectSlots_->hide();
  addSubject_ = button("添加学科按钮", QStringLiteral("添加打印学科"), subjectGroup_);
  saveSubjects_ = button("保存学科按钮", QStringLiteral("保存"), subjectGroup_);
  // Saving stays off until more than two subjects have been added.
  saveSubjects_->setEnabled(false);
  gradePlace_ = combo("段序选择组合框", subjectGroup_, 4);
  gradePlace_->addItems({QStringLiteral("否"), QStringLiteral("是")});
  gradePlaceButton_ = button("段序按钮", QStringLiteral("是否打印段序"), subjectGroup_);
  auto* sg = new QGridLayout(subjectGroup_);
  sg->addWidget(subjects_, 0, 0);
  sg->addWidget(addSubject_, 0, 1);
  sg->addWidget(saveSubjects_, 0, 2);
  sg->addWidget(gradePlace_, 1, 0);
  sg->addWidget(gradePlaceButton_, 1, 1, 1, 2);

  importGroup_ = new QGroupBox(QStringLiteral("导入成绩到成绩单"), this);
  grades_ = combo("年级组合框", importGroup_, 8);
  sheets_ = combo("登分表名组合框", importGroup_, 16);
  sheetTables_ = combo("登分表名组合框1", importGroup_);
  courses_ = combo("课程组合框", importGroup_, 8);
  courseSlots_ = combo("课程组合框1", importGroup_);
  classNumbers_ = combo("班号组合框", importGroup_, 4);
  // These twins stay hidden and hold the table name and course slot behind the shown item at the
  // same index.
  for (QComboBox* hidden : {sheetTables_, courseSlots_}) hidden->hide();
  addOne_ = button("按钮_个别", QStringLiteral("添加需要导入成绩的部分班级"), importGroup_);
  addAll_ = button("按钮_添加全部", QStringLiteral("添加全部班级"), importGroup_);
  clear_ = button("按钮_清除", QStringLiteral("清除选择"), importGroup_);
  import_ = button("按钮_导入", QStringLiteral("把成绩导入到被选中的班级"), importGroup_);
  importLabel_ = named(new QLabel(importGroup_), "导入班级监视标签");
  importLabel_->setWordWrap(true);
  importLabel_->setMinimumHeight(48);
  auto* ig = new QGridLayout(importGroup_);
  ig->addWidget(new QLabel(QStringLiteral("年级："), importGroup_), 0, 0);
  ig->addWidget(grades_, 0, 1);
  ig->addWidget(new QLabel(QStringLiteral("课程："), importGroup_), 0, 2);
  ig->addWidget(courses_, 0, 3);
  ig->addWidget(new QLabel(QStringLiteral("登分表："), importGroup_), 1, 0);
  ig->addWidget(sheets_, 1, 1, 1, 3);
  ig->addWidget(new QLabel(QStringLiteral("班号："), importGroup_), 2, 0);
  ig->addWidget(classNumbers_, 2, 1);
  ig->addWidget(addOne_, 3, 0, 1, 4);
  auto* importButtons = new QHBoxLayout;
  importButtons->addWidget(addAll_);
  importButtons->addWidget(clear_);
  ig->addLayout(importButtons, 4, 0, 1, 4);
  ig->addWidget(import_, 5, 0, 1, 4);
  ig->addWidget(importLabel_, 6, 0, 1, 4);
  // Clearing and importing need a chosen class first; showChosenClasses enables both.
  clear_->setEnabled(false);
  import_->setEnabled(false);

  rightPanel_ = new QWidget(this);
  auto* right = new QVBoxLayout(rightPanel_);
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(subjectGroup_);
  right->addWidget(importGroup_);
  right->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addWidget(rightPanel_, 2);

  help_ = new QLabel(this);
  help_->setObjectName(QStringLiteral("帮助标签"));
  help_->setWordWrap(true);
  help_->setStyleSheet(QStringLiteral("color: #555555;"));
  hint_ = named(new QLabel(this), "透明标签2");
  hint_->setWordWrap(true);
  hint_->setAttribute(Qt::WA_TranslucentBackground);
  hint_->setStyleSheet(QStringLiteral("color: #1f4e9a; font-weight: bold;"));
  hint_->setMinimumHeight(36);

  save_ = button("按钮1", QStringLiteral("保存修改"), this);
  cancelAudit_ = button("按钮3", QStringLiteral("取消审核"), this);
  initialise_ = button("初始化按钮", QStringLiteral("初 始 化"), this);
  close_ = button("按钮2", QStringLiteral("关闭"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {save_, cancelAudit_, initialise_, close_}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(help_);
  layout->addWidget(hint_);
  layout->addLayout(buttons);
  resize(900, 560);

  // This is connected before loadCommon fills the list. The blocker there keeps classChosen from
  // running for each added item, and enterAuditMode calls it once itself.
  connect(classes_, &QComboBox::currentIndexChanged, this, &ReportCardWindow::classChosen);
  connect(save_, &QPushButton::clicked, this, &ReportCardWindow::saveOrAudit);
  connect(cancelAudit_, &QPushButton::clicked, this, &ReportCardWindow::cancelAudits);
  connect(initialise_, &QPushButton::clicked, this, &ReportCardWindow::initialise);
  connect(close_, &QPushButton::clicked, this, &ReportCardWindow::reject);
  // The length check runs on every edit of the class text, not only when saving.
  connect(classText_, &QPlainTextEdit::textChanged, this, &ReportCardWindow::classTextChanged);
  connect(subjects_, &QComboBox::currentIndexChanged, subjectSlots_, &QComboBox::setCurrentIndex);
  connect(addSubject_, &QPushButton::clicked, this, &ReportCardWindow::addSubject);
  connect(saveSubjects_, &QPushButton::clicked, this, &ReportCardWindow::saveSubjects);
  connect(gradePlaceButton_, &QPushButton::clicked, this, &ReportCardWindow::setGradePlace);
  connect(grades_, &QComboBox::currentIndexChanged, this, &ReportCardWindow::gradeChosen);
  connect(sheets_, &QComboBox::currentIndexChanged, this, &ReportCardWindow::sheetChosen);
  connect(courses_, &QComboBox::currentIndexChanged, this, &ReportCardWindow::courseChosen);
  connect(addOne_, &QPushButton::clicked, this, &ReportCardWindow::addOneClass);
  connect(addAll_, &QPushButton::clicked, this, &ReportCardWindow::addAllClasses);
  connect(clear_, &QPushButton::clicked, this, &ReportCardWindow::clearClasses);
  connect(import_, &QPushButton::clicked, this, &ReportCardWindow::importScores);
}

QString ReportCardWindow::hint() const { return hint_->text(); }

// An empty text is what the service returns when a message box already stopped the action or the
// user cancelled. In that case the previous hint stays showing.
void ReportCardWindow::setHint(const QString& text) {
  if (!text.isEmpty()) hint_->setText(text);
}

// If 班级表 does not list the tutor's class, it is appended, so findText then finds it and the hidden
// class box names that class. Without a tutor, nothing is chosen.
void ReportCardWindow::loadCommon() {
  const QSignalBlocker block(classes_);
  if (const auto names = service_.classNames()) classes_->addItems(*names);
  const QString tutor = state_.user.classTutor;
  if (!tutor.isEmpty()) {
    if (classes_->findText(tutor) < 0) classes_->addItem(tutor);
    classes_->setCurrentIndex(classes_->findText(tutor));
    setWindowTitle(students::shortClassLabel(tutor) + QStringLiteral("成绩单信息设置"));
  } else {
    classes_->setCurrentIndex(-1);
    setWindowTitle(state_.schoolName + QStringLiteral("成绩单信息设置"));
  }
  // Only the principal and moral names are filled here. The studies field means something
  // different in each mode and is set there.
  const ReportNames names = readReportNames(state_.configIniPath());
  principal_->setText(names.principal);
  moral_->setText(names.moral);
  const QSignalBlocker quiet(classText_);
  // On a failed read the service shows its message and the school text stays empty.
  if (const auto info = service_.schoolText()) schoolText_->setPlainText(*info);
}

// Audit mode reuses the studies field as a read-only display of the chosen class's edit time,
// which classChosen fills.
void ReportCardWindow::enterAuditMode() {
  audit_ = true;
  schoolText_->setReadOnly(false);
  for (QWidget* w : std::initializer_list<QWidget*>{principal_, principalCaption_, moral_, moralCaption_}) w->hide();
  firstCaption_->setText(QStringLiteral("请选择班级查看"));
  studiesCaption_->setText(QStringLiteral("修 改 时 间："));
  studies_->clear();
  studies_->setReadOnly(true);
  save_->setText(QStringLiteral("审   核"));
  help_->setText(QStringLiteral("选择左边的班级，查看各班级的其他附加信息内容和编辑时间\r\n\r\n点击审核按钮保存审核信息"));
  hint_->setText(QStringLiteral("请按取消审核按钮批量设置各班信息为未审核状态。"));
  if (classes_->count() > 0) {
    // The print-subject list comes only from the first class in the list, and each slot goes into
    // the hidden twin at the same index. With no classes the list stays empty.
    for (const PrintSubject& s : service_.classSubjects(classes_->itemText(0))) {
      subjects_->addItem(s.caption);
      subjectSlots_->addItem(s.slot);
    }
  }
  subjects_->setCurrentIndex(-1);
  {
    // Signals are blocked so that choosing no grade does not run gradeChosen, and grade_ stays
    // empty until the user picks one. Each item shows the grade in words and keeps its id as item
    // data.
    const QSignalBlocker block(grades_);
    for (const QString& g : service_.gradeIds()) grades_->addItem(students::gradeWords(g), g);
    grades_->setCurrentIndex(-1);
  }
  // Index 1 is 是 and 0 is 否, following the order the items were added in build. A failed read
  // leaves 否.
  if (const auto settings = service_.printSettings()) gradePlace_->setCurrentIndex(settings->gradePlace ? 1 : 0);
  // loadCommon chose the tutor's class with signals blocked, so that class's row is loaded here
  // explicitly.
  if (classes_->currentIndex() >= 0) classChosen(classes_->currentIndex());
}

// Tutor mode hides the class chooser and the whole right panel. The class stays the one loadCommon
// picked in the hidden box, which saveOrAudit still reads.
void ReportCardWindow::enterTutorMode() {
  audit_ = false;
  schoolText_->setReadOnly(true);
  for (QWidget* w : std::initializer_list<QWidget*>{firstCaption_, classes_, passed_, layout_, cancelAudit_,
                                                    initialise_, rightPanel_})
    w->hide();
  resize(620, 500);
  studies_->setText(readReportNames(state_.configIniPath()).studies);
  save_->setText(QStringLiteral("保存修改"));
  help_->setText(QStringLiteral("名字被保存在本地，由班主任填写\r\n\r\n附加信息由学校填写。其他附加信息由班主任填写，学校审核"));
  hint_->setText(QStringLiteral("如果本窗口标题显示的不是你的班级，请联系管理员。"));
  // Without a tutor class there is no row to load, and the class text stays empty.
  if (state_.user.classTutor.isEmpty()) return;
  if (const auto row = service_.classReport(state_.user.classTutor)) {
    const QSignalBlocker block(classText_);
    classText_->setPlainText(row->otherInfo);
  }
}

// A failed read (nullopt) and a class without a row both end with empty fields and an unchecked
// box. An empty or unknown layout gives -1, so the placeholder shows. Saving is enabled again here
// after a stored audit disabled it.
void ReportCardWindow::classChosen(int index) {
  if (!audit_ || index < 0) return;
  const QString cls = classes_->itemText(index);
  const auto row = service_.classReport(cls);
  const QSignalBlocker block(classText_);
  classText_->setPlainText(row ? row->otherInfo : QString());
  studies_->setText(row ? row->time : QString());
  passed_->setChecked(row && row->audited());
  layout_->setCurrentIndex(row ? layout_->findText(row->type) : -1);
  save_->setEnabled(true);
  setWindowTitle(students::shortClassLabel(cls) + QStringLiteral("信息审核"));
  hint_->setText(QStringLiteral("如果通过审核打勾，表示该班级已经通过审核。"));
}

// In tutor mode the class name comes from the hidden box, so it is the tutor's class or empty.
void ReportCardWindow::saveOrAudit() {
  if (!audit_) {
    bool closeWindow = false;
    const ReportNames names{principal_->text(), studies_->text(), moral_->text()};
    setHint(service_.saveAsTutor(names, classes_->currentText(), classText_->toPlainText(), &closeWindow));
    if (closeWindow) accept();
    return;
  }
  bool done = false;
  // schoolEditable is true here because audit mode made the school text writable.
  setHint(service_.audit(!schoolText_->isReadOnly(), schoolText_->toPlainText(), classes_->currentText(),
                         layout_->currentText(), passed_->isChecked(), classText_->toPlainText(), &done));
  // After a stored audit the button stays off until classChosen runs for a class again.
  save_->setEnabled(!done);
  if (done) {
    // The stored text is the one without spaces.
    if (const auto info = service_.schoolText()) schoolText_->setPlainText(*info);
  }
}

// The shown class's box is cleared in the window rather than re-read from the table.
void ReportCardWindow::cancelAudits() {
  setHint(service_.cancelAllAudits());
  if (classes_->currentIndex() >= 0) passed_->setChecked(false);
}

// The result is not used; the service has already shown its message when the texts are too long.
void ReportCardWindow::classTextChanged() {
  service_.warnIfTooLong(schoolText_->toPlainText(), classText_->toPlainText());
}

// With no subject chosen, the service gets nullopt and decides the refusal itself. Saving becomes
// possible from the third subject added, since maySavePrintSubjects needs more than two.
void ReportCardWindow::addSubject() {
  std::optional<PrintSubject> chosen;
  const int i = subjects_->currentIndex();
  if (i >= 0) chosen = PrintSubject{subjects_->itemText(i), subjectSlots_->itemText(i)};
  setHint(service_.addPrintSubject(printSubjects_, chosen));
  saveSubjects_->setEnabled(ReportCardService::maySavePrintSubjects(printSubjects_));
}

void ReportCardWindow::saveSubjects() { setHint(service_.savePrintSubjects(printSubjects_)); }

void ReportCardWindow::setGradePlace() { setHint(service_.setGradePlace(gradePlace_->currentText())); }

void ReportCardWindow::initialise() { setHint(service_.initialiseMoralData()); }

// grade_ holds the last grade handled, so picking the same grade again keeps the sheet, course and
// class choices. No selection gives an empty grade, which clears everything.
void ReportCardWindow::gradeChosen(int index) {
  const QString grade = index >= 0 ? grades_->itemData(index).toString() : QString();
  if (grade == grade_) return;
  grade_ = grade;
  {
    // Signals are blocked so that clearing and refilling run neither sheetChosen nor courseChosen.
    // Their hidden twins are therefore cleared and filled here by hand, in the same order as the
    // shown boxes.
    const QSignalBlocker a(sheets_), b(courses_);
    sheets_->clear();
    sheetTables_->clear();
    courses_->clear();
    courseSlots_->clear();
    classNumbers_->clear();
    if (!grade.isEmpty()) {
      const NamePairs sheets = service_.sheetsOfGrade(grade);
      sheets_->addItems(sheets.shown);
      sheetTables_->addItems(sheets.hidden);
      if (const auto courses = service_.coursesOfGrade(grade)) {
        for (const PrintSubject& c : *courses) {
          courses_->addItem(c.caption);
          courseSlots_->addItem(c.slot);
        }
      }
    }
    sheets_->setCurrentIndex(-1);
    courses_->setCurrentIndex(-1);
  }
  // Classes chosen for the previous grade no longer apply.
  clearClasses();
}

// The class numbers are read using the table name from the hidden twin, not the shown sheet name.
// Any classes already chosen are dropped.
void ReportCardWindow::sheetChosen(int index) {
  sheetTables_->setCurrentIndex(index);
  classNumbers_->clear();
  if (index >= 0) classNumbers_->addItems(service_.classNumbersOfSheet(sheetTables_->itemText(index)));
  classNumbers_->setCurrentIndex(-1);
  clearClasses();
}

void ReportCardWindow::courseChosen(int index) { courseSlots_->setCurrentIndex(index); }

// Each class number is added once; adding it again only redraws the label.
void ReportCardWindow::addOneClass() {
  const QString number = classNumbers_->currentIndex() >= 0 ? classNumbers_->currentText() : QString();
  if (number.isEmpty()) {
    prompt_.message(QStringLiteral(" 请选择一个需要导入成绩的班级。"));
    return;
  }
  if (!importClasses_.contains(number)) importClasses_ << number;
  showChosenClasses();
}

// Every class number of the chosen sheet is added in list order, skipping those already chosen.
// For example, with 1 chosen and numbers 1, 2, 3 listed, the list becomes 1, 2, 3.
void ReportCardWindow::addAllClasses() {
  if (grades_->currentIndex() < 0 || sheets_->currentIndex() < 0) {
    prompt_.message(QStringLiteral("  请先选择年级，然后选择登分表再按此按钮。"));
    return;
  }
  for (int i = 0; i < classNumbers_->count(); ++i)
    if (!importClasses_.contains(classNumbers_->itemText(i))) importClasses_ << classNumbers_->itemText(i);
  showChosenClasses();
}

void ReportCardWindow::showChosenClasses() {
  QString text = QStringLiteral("您选择了导入如下班级：\r\n\r\n");
  for (const QString& c : importClasses_) text += c + QStringLiteral("  ");
  importLabel_->setText(text);
  clear_->setEnabled(true);
  import_->setEnabled(true);
}

// The cleared message appears only when there was something to clear. A grade or sheet change on a
// fresh window, with nothing chosen and clear disabled, leaves the label untouched.
void ReportCardWindow::clearClasses() {
  const bool hadChoice = !importClasses_.isEmpty() || clear_->isEnabled();
  importClasses_.clear();
  if (hadChoice) importLabel_->setText(QStringLiteral("您清空了需要导入成绩的班级。"));
  clear_->setEnabled(false);
  import_->setEnabled(false);
}

void ReportCardWindow::importScores() {
  // Cards print the term scores of 学籍表, which the score sheet's own import
  // fills; copying single courses here would bypass its checks.
  setHint(QStringLiteral("成绩单打印学籍表中的学期成绩：请在登分表管理中把该登分表导入学籍表。"));
}

}  // namespace sa::exams
