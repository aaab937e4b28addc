/*
 * Runs the dialog that adds new pupils to a class or edits the pupils already in one. The caller
 * must run prepare after construction: it fills the class chooser and calls loadClass, which fills
 * the pupil list. In modify mode, picking a pupil runs loadPupil and fillForm. save reads the form
 * through formRecord and hands it to the roster service with a callback that updates the list and
 * the boy and girl counts. The filling_ flag makes the signal handlers ignore changes the code
 * makes itself. A picked photo waits in pending_ next to storedPhoto_ until it is saved or
 * dropped.
 */
#include "app/students/student_entry_window.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/core/levels.h"
#include "app/core/operation_log.h"
#include "app/students/class_naming.h"
#include "app/students/roster_model.h"
#include "app/students/roster_service.h"
#include "app/db/column_lengths.h"
#include "app/ui/date_box.h"
#include "app/ui/entry_form.h"
#include "app/ui/storable_text.h"

namespace sa::students {

namespace {

// The hint panel shows one of these two texts, chosen by mode. The state text below is shown again
// once a class has finished loading.
const QString kAddHint = QStringLiteral("  提示：请先选择要添加学生资料的班级，输入资料后按[保存数据]。");
const QString kModifyHint = QStringLiteral("  提示：请先选择要修改资料的学生姓名，修改完成后按[保存修改]。");
const QString kWorkingState = QStringLiteral("    当前状态：录入修改学生资料");
// Each pupil list item keeps the pupil's code under this role. prepare uses it to select the
// starting pupil, and save uses it to name the record to update.
constexpr int kCodeRole = Qt::UserRole;
constexpr QSize kPhotoSize(132, 168);

// Marks an item that setComboText added to a fixed list for one pupil's stored value. Such items
// are removed on the next call, so they never pile up.
constexpr int kKeptRole = Qt::UserRole + 1;

// Shows a stored value. A fixed list that lacks it gets it as an extra entry
// for this pupil, so saving without touching the box writes back what was
// stored, not the list's current choice.
void setComboText(QComboBox* combo, const QString& text) {
  // Walks backwards so that removing an item does not shift the indices still to be visited.
  for (int i = combo->count() - 1; i >= 0; --i)
    if (combo->itemData(i, kKeptRole).toBool()) combo->removeItem(i);
  int i = combo->findText(text);
  // An editable box has no need for an extra item, because setEditText below can show any text.
  // Example: a fixed sex list that lacks a stored value gets it as a marked last item, which is
  // selected. The next pupil's call removes that item.
  if (i < 0 && !combo->isEditable()) {
    combo->addItem(text);
    i = combo->count() - 1;
    combo->setItemData(i, true, kKeptRole);
  }
  if (i >= 0)
    combo->setCurrentIndex(i);
  else
    combo->setEditText(text);
}

// Checks the suffix only, ignoring case, so "A.JPG" passes and "a.png" fails. takePhotoFile still
// checks whether the content decodes.
bool droppablePicture(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QStringLiteral("gif") || suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg");
}

}  // namespace

// The order matters: limitToColumns and buildFocusOrder need the widgets that build creates. In
// add mode the identity box starts out copying the registry number.
StudentEntryWindow::StudentEntryWindow(core::AppState& state, ui::Prompt& prompt, Mode mode, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt), mode_(mode) {
  setObjectName(QStringLiteral("学生资料录入窗口"));
  setWindowTitle(mode_ == Mode::Add ? QStringLiteral("添加学生资料") : QStringLiteral("修改学生资料"));
  setAcceptDrops(true);
  build();
  limitToColumns();
  buildFocusOrder();
  idFollowsRegistry_ = mode_ == Mode::Add;
}

// Lays out three columns (class and pupils, the pupil's data, photo and buttons) above a status
// line. The signals are connected only at the end, once every widget exists.
void StudentEntryWindow::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(6);

  titleLine_ = ui::formHeading(this, "标题行标签", 1.25);
  titleLine_->setStyleSheet(QStringLiteral("color: #1b4f8a;"));
  outer->addWidget(titleLine_);

  auto* body = new QHBoxLayout;
  outer->addLayout(body, 1);

  // Left: the class and its pupils.
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("选择班级："), this));
  // Left empty here; prepare fills it and may disable it.
  classes_ = ui::choiceField(this, "学生班级组合框", {}, false);
  left->addWidget(classes_);
  auto* shownRow = new QHBoxLayout;
  shownRow->addWidget(new QLabel(QStringLiteral("所在班级"), this));
  classShown_ = ui::lineField(this, "所在班级");
  // Shows the loaded class by name. loadClass sets it even when the name is empty.
  classShown_->setReadOnly(true);
  shownRow->addWidget(classShown_, 1);
  left->addLayout(shownRow);
  pupils_ = new QListWidget(this);
  pupils_->setObjectName(QStringLiteral("学生姓名列表框"));
  pupils_->setIconSize(QSize(16, 16));
  // The list can be clicked only in modify mode. In add mode it just shows the class and grows
  // with each saved pupil.
  pupils_->setEnabled(mode_ == Mode::Modify);
  left->addWidget(pupils_, 1);
  countLine_ = new QLabel(this);
  countLine_->setObjectName(QStringLiteral("人数标签"));
  countLine_->setWordWrap(true);
  left->addWidget(countLine_);
  body->addWidget(ui::fixedColumn(this, left, 210));

  // Middle: the pupil's own data and the guardians.
  auto* middle = new QVBoxLayout;
  auto* personal = new QGroupBox(QStringLiteral("学生基本资料"), this);
  auto* g = new QGridLayout(personal);
  studentNumber_ = ui::lineField(personal, "学生学号编辑框");
  // Accepts digits only, including the empty text.
  studentNumber_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  sn_ = ui::lineField(personal, "学籍副号编辑框");
  idCard_ = ui::lineField(personal, "身份证号码编辑框");
  name_ = ui::lineField(personal, "姓名编辑框");
  sex_ = ui::choiceField(personal, "性别组合框", sexChoices(), false);
  nationality_ = ui::choiceField(personal, "民族组合框", nationalityChoices(), true);
  birthday_ = ui::dateField(personal, "出生日期框");
  entrance_ = ui::dateField(personal, "入学日期框");
  position_ = ui::choiceField(personal, "班内职务组合框", positionChoices(), true);
  address_ = ui::lineField(personal, "住址编辑框");
  telephone_ = ui::lineField(personal, "住宅电话编辑框");
  residence_ = ui::lineField(personal, "籍贯编辑框");
  nativePlace_ = ui::lineField(personal, "户籍编辑框");
  ui::layOutFields(g, personal,
                   {{"学籍主号", studentNumber_},
                    {"学籍副号", sn_},
                    {"身份证号码", idCard_},
                    {"姓    名", name_},
                    {"性    别", sex_},
                    {"民    族", nationality_},
                    {"出生日期", birthday_},
                    {"入学日期", entrance_},
                    {"班内职务", position_},
                    {"住宅电话", telephone_},
                    {"家庭住址", address_, true},
                    {"籍    贯", residence_},
                    {"户籍所在地", nativePlace_}},
                   2);
  middle->addWidget(personal);

  auto* guardians = new QGroupBox(QStringLiteral("家长资料"), this);
  auto* gg = new QGridLayout(guardians);
  gg->addWidget(new QLabel(QStringLiteral("称呼"), guardians), 0, 0);
  gg->addWidget(new QLabel(QStringLiteral("姓名"), guardians), 0, 1);
  gg->addWidget(new QLabel(QStringLiteral("工作单位"), guardians), 0, 2);
  gg->addWidget(new QLabel(QStringLiteral("电话"), guardians), 0, 3);
  parentA_ = ui::choiceField(guardians, "家长组合框1", guardianChoices(), true);
  nameA_ = ui::lineField(guardians, "父亲编辑框");
  workA_ = ui::lineField(guardians, "父亲单位编辑框");
  phoneA_ = ui::lineField(guardians, "父电话编辑框");
  parentB_ = ui::choiceField(guardians, "家长组合框2", guardianChoices(), true);
  nameB_ = ui::lineField(guardians, "母亲编辑框");
  workB_ = ui::lineField(guardians, "母亲单位编辑框");
  phoneB_ = ui::lineField(guardians, "母电话编辑框");
  // Row 0 of the grid holds the headings, and the two guardians fill rows 1 and 2.
  QWidget* const guardianRows[2][4] = {{parentA_, nameA_, workA_, phoneA_}, {parentB_, nameB_, workB_, phoneB_}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) gg->addWidget(guardianRows[r][c], r + 1, c);
  // The workplace column gets twice the spare width of the name and phone columns.
  gg->setColumnStretch(2, 2);
  gg->setColumnStretch(1, 1);
  gg->setColumnStretch(3, 1);
  middle->addWidget(guardians);

  // The two comments share one place.
  auto* commentBox = new QGroupBox(this);
  auto* cl = new QVBoxLayout(commentBox);
  auto* switches = new QHBoxLayout;
  // The two comment editors share one stacked place, with buttons to switch between them and a
  // button to clear the one shown.
  comments_.build(commentBox, switches,
                  {"评语标题标签", "评语说明标签", QStringLiteral("(最多可输入14行内容)"), QStringLiteral("#777"),
                   "本学期评语按钮", "本学期评语", "综合评价按钮", "综合评价", "清除评语按钮", "清除评语",
                   "本学期评语编辑框", "综合评价编辑框", QStringLiteral(" 本学期评语："), QStringLiteral(" 综合评价：")});
  cl->addLayout(switches);
  // With this set, Tab never inserts a tab character. The event filter also handles Tab in both
  // editors.
  comments_.first->setTabChangesFocus(true);
  comments_.second->setTabChangesFocus(true);
  comments_.panes->setMinimumHeight(110);
  cl->addWidget(comments_.panes);
  middle->addWidget(commentBox, 1);
  body->addLayout(middle, 1);

  // Right: the photo and the buttons.
  auto* right = new QVBoxLayout;
  photo_ = ui::photoBox(this, "学生照片", kPhotoSize);
  photo_->setFrameStyle(QFrame::Box | QFrame::Plain);
  right->addWidget(photo_);
  auto* choose = ui::formButton(this, "选择照片按钮", "选择照片");
  auto* remove = ui::formButton(this, "删除照片按钮", "删除照片");
  right->addWidget(choose);
  right->addWidget(remove);
  auto* dropNote = new QLabel(QStringLiteral("可将照片文件\n拖到本窗口"), this);
  dropNote->setAlignment(Qt::AlignCenter);
  dropNote->setStyleSheet(QStringLiteral("color: #777;"));
  right->addWidget(dropNote);
  right->addStretch(1);
  // The save button's caption depends on the mode.
  saveButton_ = ui::formButton(this, "保存按钮", mode_ == Mode::Add ? "保存数据" : "保存修改");
  exitButton_ = ui::formButton(this, "退出按钮", "退    出");
  saveButton_->setMinimumHeight(34);
  exitButton_->setMinimumHeight(34);
  right->addWidget(saveButton_);
  right->addWidget(exitButton_);
  body->addLayout(right);

  // The window's own status line: the state and the hint.
  auto* status = new QHBoxLayout;
  stateLine_ = ui::statusPanel(this, QStringLiteral("状态标签"), kWorkingState);
  hintLine_ = ui::statusPanel(this, QStringLiteral("提示标签"), mode_ == Mode::Add ? kAddHint : kModifyHint);
  status->addWidget(stateLine_, 2);
  status->addWidget(hintLine_, 5);
  outer->addLayout(status);

  // Both lambdas drop the index argument. The handlers read the current item themselves and skip
  // the call while filling_ is set.
  connect(classes_, &QComboBox::currentIndexChanged, this, [this] { classChosen(); });
  connect(pupils_, &QListWidget::currentItemChanged, this, [this] { pupilChosen(); });
  // textEdited fires only on typing, not on setText, so loading a pupil neither copies the number
  // nor raises a warning.
  connect(studentNumber_, &QLineEdit::textEdited, this, &StudentEntryWindow::registryEdited);
  // Once the user types an identity number, the registry number stops overwriting it.
  connect(idCard_, &QLineEdit::textEdited, this, [this] { idFollowsRegistry_ = false; });
  // textChanged also fires on setPlainText, so the handler receives filling_ along with the text.
  connect(comments_.first, &QPlainTextEdit::textChanged, this, &StudentEntryWindow::termCommentChanged);
  connect(comments_.firstButton, &QPushButton::clicked, this, [this] { showTermComment(true); });
  connect(comments_.secondButton, &QPushButton::clicked, this, [this] { showTermComment(false); });
  connect(comments_.clearButton, &QPushButton::clicked, this, &StudentEntryWindow::clearComment);
  connect(choose, &QPushButton::clicked, this, &StudentEntryWindow::choosePhoto);
  connect(remove, &QPushButton::clicked, this, &StudentEntryWindow::deletePhoto);
  connect(saveButton_, &QPushButton::clicked, this, &StudentEntryWindow::save);
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::close);
  resize(980, 640);
}

// The first stop is the class chooser in add mode and the pupil list in modify mode. There are 23
// stops. The secondary number and identity boxes are not among them, so the filter leaves keys in
// those boxes alone.
void StudentEntryWindow::buildFocusOrder() {
  focusOrder_ = {mode_ == Mode::Add ? static_cast<QWidget*>(classes_) : static_cast<QWidget*>(pupils_),
                 studentNumber_, name_, sex_, nationality_, birthday_, entrance_, position_, address_, telephone_,
                 residence_, nativePlace_, parentA_, nameA_, workA_, phoneA_, parentB_, nameB_, workB_, phoneB_,
                 comments_.first, saveButton_, exitButton_};
  // The second comment editor gets the filter too, because the filter maps it onto the first
  // editor's stop.
  for (QWidget* w : focusOrder_) w->installEventFilter(this);
  comments_.second->installEventFilter(this);
  // Chains the same order into Qt's own tab navigation.
  for (int i = 0; i + 1 < focusOrder_.size(); ++i) setTabOrder(focusOrder_[i], focusOrder_[i + 1]);
}

// Handles key presses only. Enter and Tab move to the next enabled stop and wrap around the end.
// Keys in widgets outside the order pass through untouched.
bool StudentEntryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  QWidget* w = qobject_cast<QWidget*>(watched);
  if (w == comments_.second) w = comments_.first;  // the comment place is one stop
  const int at = int(focusOrder_.indexOf(w));
  if (at < 0) return QDialog::eventFilter(watched, event);
  // Swallows the minus key in the registry box.
  if (watched == studentNumber_ && key->key() == Qt::Key_Minus) return true;
  const bool comment = w == comments_.first;
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Enter writes new lines in the comments; everywhere else it moves on.
  if ((enter && !comment) || key->key() == Qt::Key_Tab) {
    // A disabled class chooser (a class tutor's fixed class) is skipped.
    for (int step = 1; step <= focusOrder_.size(); ++step) {
      // Example: a Tab on the exit button (index 22) wraps to index 0. If that is a disabled class
      // chooser, it goes on to the registry box.
      QWidget* next = focusOrder_[(at + step) % focusOrder_.size()];
      // The comment stop resolves to whichever pane is showing.
      if (next == comments_.first) next = comments_.panes->currentWidget();
      if (next->isEnabled()) {
        next->setFocus(Qt::TabFocusReason);
        break;
      }
    }
    // Consuming the key keeps the widget from acting on it as well.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Returns false after a message when the class table cannot be read or holds no class.
bool StudentEntryWindow::prepare(const QString& startClass, const QString& startCode) {
  const ClassList list = readClasses(state_.db);
  if (!list.ok) {
    prompt_.message(QStringLiteral("读取班级表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  if (list.classes.isEmpty()) {
    prompt_.message(QStringLiteral("目前没有班级数据！请先进行校务设置！"));
    return false;
  }
  const core::LoggedInUser& user = state_.user;
  // Only a user who passes this level check and tutors no class may pick any class. Everyone else
  // is fixed to the class they tutor.
  const bool free = core::levelAtLeast(user.levelText, 1110) && user.classTutor.trimmed().isEmpty();
  // Set while filling so classChosen does not load a class at every addItems or index change;
  // loadClass is called once below.
  filling_ = true;
  classes_->addItems(list.names());
  QString first;
  if (free) {
    // Uses the requested start class if it exists, and otherwise the first class.
    first = list.names().contains(startClass) ? startClass : list.classes.first().name;
  } else {
    // Class tutors and ordinary administrators work on the class they tutor only.
    first = user.classTutor.trimmed();
    classes_->setEnabled(false);
  }
  // A tutored class missing from the list gives index -1. currentClass is then empty, and
  // loadClass takes its empty branch.
  classes_->setCurrentIndex(classes_->findText(first));
  filling_ = false;
  // In add mode the form starts blank with the default choices.
  if (mode_ == Mode::Add) clearForm();
  loadClass(currentClass());
  if (mode_ == Mode::Modify && !startCode.isEmpty()) {
    // Setting the row fires currentItemChanged, which loads that pupil. The loop does not stop at
    // a match, so the last pupil with that code wins.
    for (int i = 0; i < pupils_->count(); ++i)
      if (pupils_->item(i)->data(kCodeRole).toString() == startCode) pupils_->setCurrentRow(i);
  }
  (mode_ == Mode::Add ? static_cast<QWidget*>(name_) : static_cast<QWidget*>(pupils_))->setFocus();
  return true;
}

// Empty when no class is selected.
QString StudentEntryWindow::currentClass() const { return classes_->currentIndex() >= 0 ? classes_->currentText() : QString(); }

void StudentEntryWindow::classChosen() {
  if (filling_) return;
  loadClass(currentClass());
}

// Refills the list and the counts for one class. In modify mode it then selects the first pupil,
// which loads that pupil, or blanks the form when the class is empty.
void StudentEntryWindow::loadClass(const QString& className) {
  classShown_->setText(className);
  // In modify mode a class change loads another pupil, who must not inherit
  // the photo; in add mode the pupil being typed stays the same.
  if (mode_ == Mode::Modify) pending_.drop();
  // The flag makes pupilChosen ignore the current-item change caused by clearing.
  filling_ = true;
  pupils_->clear();
  filling_ = false;
  boys_ = girls_ = 0;
  // A save is refused until a pupil is loaded again.
  loadedId_.clear();
  if (mode_ == Mode::Add)
    setTitleLine(QStringLiteral("您现在要添加的是%1的学生资料").arg(shortClassLabel(className)));
  // With no class selected, the count line is cleared and modify mode also blanks the form.
  if (className.isEmpty()) {
    countLine_->clear();
    if (mode_ == Mode::Modify) clearForm();
    return;
  }
  const NameList loaded = readClassPupils(state_.db, className);
  // On a read failure the list stays empty and the form keeps what it held.
  if (!loaded.ok) {
    prompt_.message(QStringLiteral("载入学生姓名数据失败！"));
    return;
  }
  stateLine_->setText(QStringLiteral("   数据载入中请稍侯....  %1").arg(loaded.pupils.size()));
  // The flag keeps these insertions from loading a pupil through pupilChosen.
  filling_ = true;
  for (const NameEntry& p : loaded.pupils) {
    auto* item = new QListWidgetItem(pupilIcon(isBoy(p.sex)), p.name, pupils_);
    item->setData(kCodeRole, p.code);
  }
  filling_ = false;
  boys_ = loaded.boys;
  girls_ = loaded.girls;
  stateLine_->setText(kWorkingState);
  updateCountLine();
  // In add mode the list only shows the class, and the form keeps what is being typed.
  if (mode_ == Mode::Add) return;
  if (pupils_->count() == 0) {
    const QString text = noPupilsToModifyText(className);
    setTitleLine(text);
    clearForm();
    prompt_.message(text);
    return;
  }
  // This selection is not made while filling, so it loads the pupil.
  pupils_->setCurrentRow(0);
}

// Maps each text box to its column in the registry table so it takes no more characters than the
// column holds. Sex, the dates and the comments are not limited here.
void StudentEntryWindow::limitToColumns() {
  ui::limitToColumns(db::textColumnLengths(state_.db, QStringLiteral("学籍表")), {
      {studentNumber_, "studentnumber"}, {sn_, "sn"},
      {idCard_, "idcardno"},             {name_, "name"},
      {nationality_, "nationality"},     {position_, "positon"},
      {address_, "homeaddress"},         {telephone_, "telephone"},
      {residence_, "residence"},         {nativePlace_, "nativeplace"},
      {parentA_, "parenta"},             {nameA_, "nameofparenta"},
      {workA_, "workplaceofparenta"},    {phoneA_, "telephoneofparenta"},
      {parentB_, "parentb"},             {nameB_, "nameofparentb"},
      {workB_, "workplaceofparentb"},    {phoneB_, "telephoneofparentb"}});
}

// Does nothing in add mode or while the list is being filled.
void StudentEntryWindow::pupilChosen() {
  if (filling_ || mode_ != Mode::Modify) return;
  loadPupil(pupils_->currentItem());
}

// Drops any unsaved photo first, so switching pupils discards it. A null item leaves the form as
// it was.
void StudentEntryWindow::loadPupil(QListWidgetItem* item) {
  pending_.drop();
  if (!item) return;
  const LoadedPupil loaded = readPupil(state_.db, currentClass(), item->text(), item->data(kCodeRole).toString());
  if (!loaded.ok) {
    // Clearing the id makes save refuse to write this failed load over another record.
    loadedId_.clear();
    prompt_.message(QStringLiteral("载入学生资料数据失败！"));
    return;
  }
  loadedId_ = loaded.id;
  // Kept so that updateSavedPupil can tell whether a saved edit moved the pupil between the boy
  // and girl counts.
  loadedSex_ = loaded.record.sex;
  // Set before fillForm, because fillForm ends by showing the photo.
  storedPhoto_ = loaded.photo;
  fillForm(loaded.record);
  setTitleLine(QStringLiteral("您现在修改的是%1%2同学的资料").arg(currentClass(), loaded.record.name));
}

// Writes a record into every box under filling_, so no edit handlers react.
void StudentEntryWindow::fillForm(const PupilRecord& r) {
  filling_ = true;
  studentNumber_->setText(r.studentNumber);
  sn_->setText(r.sn);
  idCard_->setText(r.idCardNo);
  name_->setText(r.name);
  setComboText(sex_, r.sex);
  setComboText(nationality_, r.nationality);
  birthday_->setStoredText(r.birthday);
  entrance_->setStoredText(r.entranceDate);
  setComboText(position_, r.position);
  address_->setText(r.homeAddress);
  telephone_->setText(r.telephone);
  residence_->setText(r.residence);
  nativePlace_->setText(r.nativePlace);
  setComboText(parentA_, r.parentA);
  nameA_->setText(r.nameOfParentA);
  workA_->setText(r.workPlaceOfParentA);
  phoneA_->setText(r.telephoneOfParentA);
  setComboText(parentB_, r.parentB);
  nameB_->setText(r.nameOfParentB);
  workB_->setText(r.workPlaceOfParentB);
  phoneB_->setText(r.telephoneOfParentB);
  comments_.first->setPlainText(r.comment);
  comments_.second->setPlainText(r.generalComment);
  filling_ = false;
  // A loaded pupil's identity number must not follow later registry edits. clearForm turns
  // following back on in add mode.
  idFollowsRegistry_ = false;
  showPhoto();
}

// Blanks the form with the first choice of each list and the two default guardian titles.
void StudentEntryWindow::clearForm() {
  PupilRecord blank;
  blank.sex = sexChoices().first();
  blank.nationality = nationalityChoices().first();
  blank.position = positionChoices().first();
  blank.parentA = QStringLiteral("父亲");
  blank.parentB = QStringLiteral("母亲");
  // Dates stay empty until typed: today would be stored as a birthday.
  storedPhoto_.clear();
  pending_.drop();
  fillForm(blank);
  idFollowsRegistry_ = mode_ == Mode::Add;
  loadedId_.clear();
}

// Combo boxes give their current text, so an extra item kept by setComboText, or typed text, goes
// back exactly as shown.
PupilRecord StudentEntryWindow::formRecord() const {
  PupilRecord r;
  r.studentNumber = studentNumber_->text();
  r.sn = sn_->text();
  r.idCardNo = idCard_->text();
  r.name = name_->text();
  r.sex = sex_->currentText();
  r.nationality = nationality_->currentText();
  r.birthday = birthday_->storedText();
  r.entranceDate = entrance_->storedText();
  r.position = position_->currentText();
  r.homeAddress = address_->text();
  r.telephone = telephone_->text();
  r.residence = residence_->text();
  r.nativePlace = nativePlace_->text();
  r.parentA = parentA_->currentText();
  r.nameOfParentA = nameA_->text();
  r.workPlaceOfParentA = workA_->text();
  r.telephoneOfParentA = phoneA_->text();
  r.parentB = parentB_->currentText();
  r.nameOfParentB = nameB_->text();
  r.workPlaceOfParentB = workB_->text();
  r.telephoneOfParentB = phoneB_->text();
  r.comment = comments_.first->toPlainText();
  r.generalComment = comments_.second->toPlainText();
  return r;
}

void StudentEntryWindow::setTitleLine(const QString& text) { titleLine_->setText(text); }

void StudentEntryWindow::updateCountLine() { countLine_->setText(classCountLine(currentClass(), boys_, girls_)); }

// While following is on, the whole registry text is copied into the identity box. A warning
// message appears on every edit for which registryNumberWarning returns text.
void StudentEntryWindow::registryEdited(const QString& text) {
  if (idFollowsRegistry_) idCard_->setText(text);
  const QString warning = registryNumberWarning(text);
  if (!warning.isEmpty()) prompt_.message(warning);
}

// Only the term comment is watched here. The shared helper gets the pane, filling_, the line
// limiter and the limit message.
void StudentEntryWindow::termCommentChanged() {
  ui::keepWithinLimit(comments_.first, filling_, limitCommentLines, prompt_, commentLimitMessage());
}

void StudentEntryWindow::showTermComment(bool term) { comments_.show(term); }

// Gives one confirmation text per pane to the shared clear routine.
void StudentEntryWindow::clearComment() {
  comments_.clearShown(prompt_, QStringLiteral("您确定要清除本学期评价的内容吗？"),
                       QStringLiteral("您确定要清除综合评价的内容吗？"));
}

// A pending photo wins over the stored one. A pending deletion passes empty bytes.
void StudentEntryWindow::showPhoto() { ui::showPhoto(photo_, pending_.pending ? pending_.bytes : storedPhoto_); }

// Reads the whole file. If nothing is read or QPixmap cannot decode it, a message appears and
// pending_ stays as it was. On success the bytes wait in pending_ until save.
bool StudentEntryWindow::takePhotoFile(const QString& path) {
  QFile f(path);
  QByteArray bytes;
  if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  QPixmap check;
  if (bytes.isEmpty() || !check.loadFromData(bytes)) {
    prompt_.message(QStringLiteral("无法读取照片文件") + QFileInfo(path).fileName() + QStringLiteral("！"),
                    QStringLiteral("提示"), ui::Icon::Exclamation);
    return false;
  }
  pending_.pending = true;
  pending_.bytes = bytes;
  showPhoto();
  return true;
}

// Drops the earlier pending photo first, so cancelling the file dialog or picking an unreadable
// file returns the display to the stored photo.
void StudentEntryWindow::choosePhoto() {
  pending_.drop();
  const QString path = prompt_.openFile(QStringLiteral("选择学生照片"), ui::photoFileFilter());
  if (path.isEmpty() || !takePhotoFile(path)) showPhoto();
}

void StudentEntryWindow::deletePhoto() {
  // With no photo shown there is nothing to delete.
  if (photo_->pixmap().isNull()) return;
  if (!prompt_.askOkCancel(QStringLiteral("您确定要删除%1同学的照片吗？").arg(name_->text()), QStringLiteral("询问")))
    return;
  // Pending with empty bytes means the deletion is written only by save.
  pending_.pending = true;
  pending_.bytes.clear();
  showPhoto();
}

void StudentEntryWindow::dragEnterEvent(QDragEnterEvent* event) { ui::acceptFileDrag(event); }

// Takes only the first dropped file, and only with a picture suffix. Other drops are not accepted.
// A failed read keeps any earlier pending photo.
void StudentEntryWindow::dropEvent(QDropEvent* event) {
  const QString path = ui::firstDroppedFile(event);
  if (path.isEmpty() || !droppablePicture(path)) return;
  event->acceptProposedAction();
  takePhotoFile(path);
}

// Hands the form to addPupil or updatePupil, together with a callback that brings the list up to
// date. Only a Saved outcome marks the window as having saved, remembers the class and writes the
// log.
void StudentEntryWindow::save() {
  const QString cls = currentClass();
  const PupilRecord record = formRecord();
  SaveOutcome outcome;
  if (mode_ == Mode::Add) {
    outcome = addPupil(state_.db, prompt_, cls, record, pending_,
                       [this, &record](const SaveOutcome& o) { addSavedPupil(o, record); });
  } else {
    // With no pupil selected there is nothing to update, so the form is blanked.
    if (pupils_->count() == 0 || !pupils_->currentItem()) {
      const QString text = noPupilsToModifyText(cls);
      prompt_.message(text);
      clearForm();
      return;
    }
    const QString code = pupils_->currentItem()->data(kCodeRole).toString();
    // An empty id means no pupil was loaded, or the last load failed.
    if (loadedId_.isEmpty()) {
      prompt_.message(QStringLiteral("载入学生资料数据失败！"));
      return;
    }
    outcome = updatePupil(state_.db, prompt_, cls, code, loadedId_, record, pending_,
                          [this, &record](const SaveOutcome&) { updateSavedPupil(record); });
  }
  // A missing name sends the user back to the name box.
  if (outcome.status == SaveOutcome::Status::NameMissing) name_->setFocus();
  if (outcome.status != SaveOutcome::Status::Saved) return;
  saved_ = true;
  // Each class is listed once, for the main window's reload.
  if (!savedClasses_.contains(cls)) savedClasses_ << cls;
  core::writeOperationLog(state_, record.name.trimmed() + (mode_ == Mode::Add ? QStringLiteral("的资料被添加。")
                                                                              : QStringLiteral("的资料被修改。")));
  showPhoto();
}

// Adds the new pupil under the code the service returned, counts the pupil as a boy or, for any
// other sex text, a girl, and blanks the form for the next pupil.
void StudentEntryWindow::addSavedPupil(const SaveOutcome& outcome, const PupilRecord& record) {
  auto* item = new QListWidgetItem(pupilIcon(isBoy(record.sex)), record.name.trimmed());
  item->setData(kCodeRole, outcome.code);
  filling_ = true;
  pupils_->addItem(item);
  filling_ = false;
  (isBoy(record.sex) ? boys_ : girls_) += 1;
  updateCountLine();
  // The class stays; the pending photo belongs to the pupil just saved and is
  // written by the service before the form takes the next pupil's photo.
  PendingPhoto keep = pending_;
  clearForm();
  pending_ = keep;
  name_->setFocus();
}

// Renames the selected item and moves the pupil between the counts when the sex group changed.
void StudentEntryWindow::updateSavedPupil(const PupilRecord& record) {
  QListWidgetItem* item = pupils_->currentItem();
  if (!item) return;
  item->setText(record.name.trimmed());
  // Example: loaded as a girl and saved as a boy gives boys_ + 1 and girls_ − 1.
  if (isBoy(record.sex) != isBoy(loadedSex_)) {
    item->setIcon(pupilIcon(isBoy(record.sex)));
    if (isBoy(record.sex)) {
      ++boys_;
      --girls_;
    } else {
      --boys_;
      ++girls_;
    }
    updateCountLine();
  }
  // Updated so a second save of the same pupil does not move the counts again.
  loadedSex_ = record.sex;
  // The stored photo takes the pending bytes, so a later redisplay shows what was saved.
  if (pending_.pending) storedPhoto_ = pending_.bytes;
  setTitleLine(QStringLiteral("您现在修改的是%1%2同学的资料").arg(currentClass(), record.name.trimmed()));
}

}  // namespace sa::students
