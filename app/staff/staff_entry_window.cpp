/*
 * Runs the staff entry dialog, which adds in-service members or edits them. build lays out the
 * controls and wires their signals, prepare then fills the office chooser and the name list and
 * sets the window up for its mode, and save sends the form to addStaff or updateStaff. The form is
 * read through formRecord and written back through fillForm, so one field mapping serves loading,
 * saving and showing what a save returned. The photo is held as raw bytes in photo_, which the
 * chooser, drops, deletion and saving share. men_ and women_ hold the counts behind the count line
 * and are adjusted here after each save, not read again.
 */
#include "app/staff/staff_entry_window.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/db/column_lengths.h"
#include "app/ui/date_box.h"
#include "app/ui/entry_form.h"
#include "app/ui/named.h"
#include "app/ui/storable_text.h"

namespace sa::staff {

namespace {

// Each name-list item carries the member's id, which loadSelected uses to read the row, and the
// member's sex, which save keeps in step; the two roles sit one apart above Qt::UserRole.
constexpr int kIdRole = Qt::UserRole;
constexpr int kSexRole = Qt::UserRole + 1;
const QSize kPhotoSize(132, 170);

// Shows a text in a combo box: its item when there is one, else as edit text.
void setComboText(QComboBox* combo, const QString& text) {
  // An existing item is selected. An editable combo shows the text as edit text with no item
  // selected. A fixed-list combo gets the text appended as a new item, so a stored value outside
  // the choices (say, a sex value not in staffSexChoices()) still shows and is read back
  // unchanged.
  const int i = combo->findText(text);
  if (i >= 0) {
    combo->setCurrentIndex(i);
  } else if (combo->isEditable()) {
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
  } else {
    combo->addItem(text);
    combo->setCurrentIndex(combo->count() - 1);
  }
}

// Serves both kinds of combo: for an editable combo, currentText is the edit text, which
// setComboText may have set with no item selected.
QString comboText(const QComboBox* combo) { return combo->currentText(); }

}  // namespace

StaffEntryWindow::StaffEntryWindow(core::AppState& state, ui::Prompt& prompt, Mode mode, QWidget* parent,
                                   const QString& statusPart1)
    : QDialog(parent), state_(state), prompt_(prompt), mode_(mode) {
  setObjectName(QStringLiteral("教员资料录入窗口"));
  // Without this, dragEnterEvent and dropEvent are never called, and a photo cannot be dropped on
  // the window.
  setAcceptDrops(true);
  build();
  // status_ exists only after build(), so build must run first.
  status_[0]->setText(statusPart1);
  // The window takes the main window's place and size.
  if (parent) setGeometry(parent->window()->geometry());
}

void StaffEntryWindow::build() {
  auto* outer = new QVBoxLayout(this);
  heading_ = ui::formHeading(this, "教员标题标签", 1.4);
  outer->addWidget(heading_);

  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  listCaption_ = ui::named(new QLabel(QStringLiteral("教员姓名列表"), this), "教员列表标签");
  names_ = ui::named(new QListWidget(this), "教员姓名列表框");
  countLine_ = ui::named(new QLabel(this), "教员统计标签");
  countLine_->setWordWrap(true);
  left->addWidget(listCaption_);
  left->addWidget(names_, 1);
  left->addWidget(countLine_);
  body->addWidget(ui::fixedColumn(this, left, 200));

  auto* right = new QVBoxLayout;
  auto* fieldsRow = new QHBoxLayout;
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  name_ = ui::lineField(this, "教员姓名编辑框");
  sex_ = ui::choiceField(this, "教员性别组合框", staffSexChoices(), false);
  nationality_ = ui::choiceField(this, "教员民族组合框", staffNationalityChoices(), false);
  birthday_ = ui::dateField(this, "教员出生日期框");
  degree_ = ui::choiceField(this, "教员学历组合框", degreeChoices(), true);
  political_ = ui::choiceField(this, "教员政治组合框", politicalChoices(), true);
  working_ = ui::dateField(this, "教员参加工作日期框");
  joining_ = ui::dateField(this, "教员调入日期框");
  jobTitle_ = ui::choiceField(this, "教员职称组合框", jobTitleChoices(), true);
  office_ = ui::choiceField(this, "教员职务组合框", {}, true);
  idNumber_ = ui::lineField(this, "教员身份证编辑框");
  mobile_ = ui::lineField(this, "教员手机编辑框");
  address_ = ui::lineField(this, "教员家庭住址编辑框");
  telephone_ = ui::lineField(this, "教员住宅电话编辑框");
  nativePlace_ = ui::lineField(this, "教员籍贯编辑框");
  residence_ = ui::lineField(this, "教员户籍编辑框");
  // The first sex and nationality choices are the defaults. If "大学" is not among degreeChoices(),
  // findText gives -1 and the degree starts blank.
  sex_->setCurrentIndex(0);
  nationality_->setCurrentIndex(0);
  degree_->setCurrentIndex(degree_->findText(QStringLiteral("大学")));

  ui::layOutFields(grid, this,
                   {{"姓    名：", name_},       {"性    别：", sex_},         {"民    族：", nationality_},
                    {"出生日期：", birthday_},  {"学    历：", degree_},      {"政治面貌：", political_},
                    {"参加工作：", working_},   {"调入本校：", joining_},     {"职    称：", jobTitle_},
                    {"职务岗位：", office_},    {"身份证号：", idNumber_},    {"手    机：", mobile_},
                    {"住宅电话：", telephone_}, {"籍    贯：", nativePlace_}, {"户    籍：", residence_},
                    {"家庭住址：", address_, true}},
                   3);
  fieldsRow->addLayout(grid, 1);

  auto* photoColumn = new QVBoxLayout;
  photoBox_ = ui::photoBox(this, "教员照片", kPhotoSize);
  auto* choose = ui::formButton(this, "选择照片钮", "选择照片");
  auto* remove = ui::formButton(this, "删除照片钮", "删除照片");
  photoColumn->addWidget(photoBox_);
  photoColumn->addWidget(choose);
  photoColumn->addWidget(remove);
  photoColumn->addStretch(1);
  fieldsRow->addLayout(photoColumn);
  right->addLayout(fieldsRow);

  auto* textBar = new QHBoxLayout;
  texts_.build(this, textBar,
               {"简历标题标签", "简历提示标签", QStringLiteral("(最多录入19行内容)"), QStringLiteral("#8a5a00"),
                "个人简历钮", "个人简历", "其它资料钮", "其他资料", "清除内容钮", "清除内容", "简历编辑框",
                "其它资料编辑框", QStringLiteral(" 个人简历："), QStringLiteral(" 其它资料：")});
  right->addLayout(textBar);
  right->addWidget(texts_.panes, 1);

  auto* buttons = new QHBoxLayout;
  saveButton_ = ui::formButton(this, "保存数据钮", "保存数据");
  auto* close = ui::formButton(this, "关闭窗口钮", "关闭窗口");
  buttons->addStretch(1);
  buttons->addWidget(saveButton_);
  buttons->addWidget(close);
  right->addLayout(buttons);
  body->addLayout(right, 1);
  outer->addLayout(body, 1);

  auto* statusRow = new QHBoxLayout;
  // Panels 0 to 2 are status parts 1 to 3 of setStatus and statusText; the third gets twice the
  // stretch of the others.
  for (int p = 0; p < 3; ++p) {
    status_[p] = ui::statusPanel(this, QStringLiteral("状态栏%1").arg(p + 1));
    statusRow->addWidget(status_[p], p == 2 ? 2 : 1);
  }
  outer->addLayout(statusRow);

  // Pairs each text control with its column of 教员表 for ui::limitToColumns. Sex, nationality and
  // the three dates are not in the list.
  ui::limitToColumns(db::textColumnLengths(state_.db, QStringLiteral("教员表")),
                     {{name_, "name"},           {degree_, "highestdegree"},      {political_, "politicalsituation"},
                      {jobTitle_, "jobtitle"},   {office_, "office"},             {idNumber_, "idnumber"},
                      {mobile_, "mobilephonenumber"}, {address_, "homeaddress"},  {telephone_, "hometelephone"},
                      {nativePlace_, "nativeplace"},  {residence_, "residence"}});

  // Rows changed from code (in fillNames, prepare and save) are wrapped in QSignalBlocker, so this
  // fires only for the user's own picks; prepare calls loadSelected itself.
  connect(names_, &QListWidget::currentRowChanged, this, [this] { loadSelected(); });
  connect(choose, &QPushButton::clicked, this, &StaffEntryWindow::choosePhoto);
  connect(remove, &QPushButton::clicked, this, &StaffEntryWindow::deletePhoto);
  connect(texts_.firstButton, &QPushButton::clicked, this, [this] { showResume(true); });
  connect(texts_.secondButton, &QPushButton::clicked, this, [this] { showResume(false); });
  connect(texts_.clearButton, &QPushButton::clicked, this, &StaffEntryWindow::clearShownText);
  // Only the resume pane is watched for the line limit; the other material is not.
  connect(texts_.first, &QPlainTextEdit::textChanged, this, &StaffEntryWindow::resumeChanged);
  connect(saveButton_, &QPushButton::clicked, this, &StaffEntryWindow::save);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  showResume(true);
  showPhoto();
}

QString StaffEntryWindow::statusText(int part) const {
  // Parts are 1-based; any other number gives an empty string, and setStatus ignores it.
  return part >= 1 && part <= 3 ? status_[part - 1]->text() : QString();
}

void StaffEntryWindow::setStatus(int part, const QString& text) {
  if (part >= 1 && part <= 3) status_[part - 1]->setText(text);
}

void StaffEntryWindow::fillOffices() {
  // Cleared first, so a failed read leaves the chooser empty. prepare still goes on after the
  // message.
  office_->clear();
  const std::optional<QStringList> offices = readOfficeNames(state_.db);
  if (!offices) {
    prompt_.message(QStringLiteral("读取") + QStringLiteral("offices") + QStringLiteral("数据失败！"),
                    QStringLiteral("错误"), ui::Icon::Error);
    return;
  }
  office_->addItems(*offices);
  // No office is preselected after filling.
  office_->setCurrentIndex(-1);
}

bool StaffEntryWindow::fillNames() {
  const StaffNameList list = readStaffNames(state_.db, StaffTable::InService);
  if (!list.ok) {
    prompt_.message(QStringLiteral("读取") + QStringLiteral("教员表") + QStringLiteral("数据失败！"),
                    QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  // Without the blocker, clearing and refilling would emit currentRowChanged and load a member for
  // each change.
  const QSignalBlocker block(names_);
  names_->clear();
  int n = 0;
  for (const StaffNameEntry& e : list.entries) {
    auto* item = new QListWidgetItem(e.name, names_);
    item->setData(kIdRole, e.id);
    item->setData(kSexRole, e.sex);
    // Shows a running count as a progress line while items are added.
    setStatus(2, QStringLiteral("   数据载入中,请稍侯....  ") + QString::number(++n));
  }
  // The counts come from the read result, not from counting items, and save adjusts them from
  // here.
  men_ = list.men;
  women_ = list.women;
  setStatus(2, QStringLiteral("    当前状态：录入修改教员资料"));
  updateCountLine(QStringLiteral("目前本校在职教员有"));
  return true;
}

void StaffEntryWindow::updateCountLine(const QString& prefix) {
  // For example, with men_ 12 and women_ 30 this gives prefix + "42人，其中男12人，女30人。".
  countLine_->setText(prefix + QString::number(men_ + women_) + QStringLiteral("人，其中男") + QString::number(men_) +
                      QStringLiteral("人，女") + QString::number(women_) + QStringLiteral("人。"));
}

bool StaffEntryWindow::prepare(const QString& startId) {
  // Offices are filled before loadSelected runs, so setComboText can find an office item instead
  // of appending one.
  fillOffices();
  if (!fillNames()) return false;
  if (mode_ == Mode::Add) {
    clearFields();
    setStatus(2, QStringLiteral("    当前状态：添加教员资料"));
    setStatus(3, QStringLiteral("  提示：请输入资料后按[保存数据]按钮。"));
    setWindowTitle(QStringLiteral("添加教员资料"));
    heading_->setText(QStringLiteral("添加") + state_.schoolName + QStringLiteral("的教员资料"));
    saveButton_->setText(QStringLiteral("保存数据"));
    // In add mode the list is only a record of what was added; loadSelected returns at once
    // outside edit mode anyway.
    names_->setEnabled(false);
    listCaption_->setText(QStringLiteral("教员姓名列表"));
    // The number itself is taken when the member is saved; the counter must
    // answer now, as the window cannot number anybody without it.
    if (!previewNextStaffNumber(state_.db)) {
      prompt_.message(QStringLiteral("  错误：找不到系统数据序列号！  "), QStringLiteral("错误"), ui::Icon::Error);
      return false;
    }
    name_->setFocus();
    return true;
  }
  names_->setEnabled(true);
  if (names_->count() == 0) {
    prompt_.message(QStringLiteral("目前本校没有在职教员数据！请先添加教员数据！"));
    return false;
  }
  int row = 0;
  // Takes the last item whose id equals startId. With no match, or an empty startId, row 0 is
  // used: startId "T007" not in the list opens the first member.
  for (int i = 0; i < names_->count(); ++i)
    if (!startId.isEmpty() && names_->item(i)->data(kIdRole).toString() == startId) row = i;
  {
    // Blocked so the row change does not load the member; loadSelected is then called once,
    // explicitly.
    const QSignalBlocker block(names_);
    names_->setCurrentRow(row);
  }
  names_->scrollToItem(names_->item(row));
  loadSelected();
  setStatus(2, QStringLiteral("    当前状态：修改教员资料"));
  setStatus(3, QStringLiteral("  提示：请先选择要修改资料的教员姓名，修改完成后按[保存修改]。"));
  setWindowTitle(QStringLiteral("修改教员资料"));
  saveButton_->setText(QStringLiteral("保存修改"));
  listCaption_->setText(QStringLiteral("请选择要修改资料的教员姓名"));
  name_->setFocus();
  // Puts the cursor at the end of the name without selecting it.
  name_->end(false);
  return true;
}

void StaffEntryWindow::clearFields() {
  // Sex, nationality, political situation and the dates are left as they were; save clears the
  // political combo itself where it needs to.
  for (QLineEdit* e : {name_, idNumber_, mobile_, telephone_, address_, nativePlace_, residence_}) e->clear();
  for (QComboBox* c : {degree_, jobTitle_, office_}) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
  }
  texts_.first->clear();
  texts_.second->clear();
}

void StaffEntryWindow::loadSelected() {
  // In add mode the list does not drive the form.
  if (mode_ != Mode::Edit) return;
  QListWidgetItem* item = names_->currentItem();
  if (!item) return;
  const StaffRow row = readStaff(state_.db, StaffTable::InService, item->data(kIdRole).toString());
  if (!row.found) {
    prompt_.message(QStringLiteral("载入教员数据失败！"));
    // An empty loadedId_ makes save refuse in edit mode, so a failed load cannot overwrite another
    // member's row.
    loadedId_.clear();
    return;
  }
  loadedId_ = row.id;
  // Kept so save can tell whether an edit changed the sex and the counts must move.
  loadedSex_ = row.record.sex;
  fillForm(row.record);
  photo_ = row.photo;
  showPhoto();
  heading_->setText(QStringLiteral("您现在修改的是") + state_.schoolName + row.record.name +
                    QStringLiteral("同志的资料"));
}

void StaffEntryWindow::fillForm(const StaffRecord& r) {
  name_->setText(r.name);
  setComboText(sex_, r.sex);
  setComboText(nationality_, r.nationality);
  birthday_->setStoredText(r.birthday);
  setComboText(degree_, r.highestDegree);
  setComboText(political_, r.politicalSituation);
  working_->setStoredText(r.workingTime);
  joining_->setStoredText(r.joiningTime);
  setComboText(jobTitle_, r.jobTitle);
  setComboText(office_, r.office);
  idNumber_->setText(r.idNumber);
  mobile_->setText(r.mobilePhoneNumber);
  address_->setText(r.homeAddress);
  telephone_->setText(r.homeTelephone);
  nativePlace_->setText(r.nativePlace);
  residence_->setText(r.residence);
  texts_.first->setPlainText(r.personalResume);
  texts_.second->setPlainText(r.otherMaterial);
}

StaffRecord StaffEntryWindow::formRecord() const {
  StaffRecord r;
  r.name = name_->text();
  r.sex = comboText(sex_);
  r.nationality = comboText(nationality_);
  r.birthday = birthday_->storedText();
  r.highestDegree = comboText(degree_);
  r.politicalSituation = comboText(political_);
  r.workingTime = working_->storedText();
  r.joiningTime = joining_->storedText();
  r.jobTitle = comboText(jobTitle_);
  r.office = comboText(office_);
  r.idNumber = idNumber_->text();
  r.mobilePhoneNumber = mobile_->text();
  r.homeAddress = address_->text();
  r.homeTelephone = telephone_->text();
  r.nativePlace = nativePlace_->text();
  r.residence = residence_->text();
  r.personalResume = texts_.first->toPlainText();
  r.otherMaterial = texts_.second->toPlainText();
  return r;
}

void StaffEntryWindow::showPhoto() { ui::showPhoto(photoBox_, photo_); }

bool StaffEntryWindow::takePhotoFile(const QString& path) {
  QFile f(path);
  // An unreadable file returns false and leaves the current photo as it is.
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Stored as read: the bytes of the file.
  photo_ = f.readAll();
  showPhoto();
  return true;
}

bool StaffEntryWindow::takeDroppedFile(const QString& path) {
  // The extension is the text after the last dot, lowercased: "Photo.JPG" gives "jpg" and is
  // taken, "a.png" is refused, and a path with no dot gives an empty extension and is refused.
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot >= 0 ? path.mid(dot + 1).toLower() : QString();
  if (ext != QStringLiteral("gif") && ext != QStringLiteral("jpg") && ext != QStringLiteral("jepg")) return false;
  return takePhotoFile(path);
}

void StaffEntryWindow::choosePhoto() {
  const QString path = prompt_.openFile(QStringLiteral("选择照片"), ui::photoFileFilter());
  if (!path.isEmpty()) takePhotoFile(path);
}

void StaffEntryWindow::deletePhoto() {
  // Nothing to delete when neither the bytes nor the shown picture exist. Otherwise the user must
  // confirm, by the name in the form.
  if (photo_.isEmpty() && photoBox_->pixmap().isNull()) return;
  if (!prompt_.askOkCancel(QStringLiteral("您确定要删除") + name_->text() + QStringLiteral("的照片吗？"),
                           QStringLiteral("询问"), ui::Icon::Question))
    return;
  photo_.clear();
  showPhoto();
}

void StaffEntryWindow::dragEnterEvent(QDragEnterEvent* event) { ui::acceptFileDrag(event); }

void StaffEntryWindow::dropEvent(QDropEvent* event) {
  const QString path = ui::firstDroppedFile(event);
  // The drop is accepted only when the file was actually taken as the photo.
  if (!path.isEmpty() && takeDroppedFile(path)) event->acceptProposedAction();
}

void StaffEntryWindow::showResume(bool resume) {
  texts_.show(resume);
  texts_.shown()->setFocus();
  // Only the other-material pane gets its cursor moved to the end when shown.
  if (!resume) texts_.second->moveCursor(QTextCursor::End);
}

void StaffEntryWindow::resumeChanged() {
  // Runs on every change to the resume pane. cutting_ is the window's own state for
  // ui::keepWithinLimit and is used nowhere else here.
  ui::keepWithinLimit(texts_.first, cutting_, limitResumeLines, prompt_, resumeLimitMessage());
}

void StaffEntryWindow::clearShownText() {
  texts_.clearShown(prompt_, QStringLiteral("您确定要清除个人简历的内容吗？"), QStringLiteral("您确定要清除其他资料的内容吗？"));
}

void StaffEntryWindow::save() {
  const StaffRecord record = formRecord();
  if (mode_ == Mode::Add) {
    const StaffSaveOutcome out = addStaff(state_.db, prompt_, record);
    // A missing name puts the focus back on the name field. Any status other than Saved stops
    // here, and only Failed refills the form.
    if (out.status == StaffSaveOutcome::Status::NameMissing) name_->setFocus();
    if (out.status != StaffSaveOutcome::Status::Saved) {
      if (out.status == StaffSaveOutcome::Status::Failed) fillForm(withDashes(record));
      return;
    }
    saved_ = true;
    fillForm(out.record);  // the dashes show in the window too
    // The photo is written under the id the save returned, so it must follow a successful
    // addStaff.
    writeStaffPhoto(state_.db, prompt_, out.id, photo_);
    // The new member is appended, then selected with signals blocked.
    auto* item = new QListWidgetItem(out.record.name, names_);
    item->setData(kIdRole, out.id);
    item->setData(kSexRole, out.record.sex);
    {
      const QSignalBlocker block(names_);
      names_->setCurrentItem(item);
    }
    names_->scrollToItem(item);
    // Any sex other than "男" counts as a woman.
    if (out.record.sex == QStringLiteral("男")) ++men_;
    else ++women_;
    updateCountLine(QStringLiteral("目前本校共有教员"));
    // After a save, the form is emptied for the next entry along with the photo.
    clearFields();
    photo_.clear();
    showPhoto();
    name_->setFocus();
    return;
  }

  // With an empty list there is nothing to update, so the form and photo are reset instead.
  if (names_->count() == 0) {
    prompt_.message(QStringLiteral("目前本校没有教员资料！"));
    clearFields();
    political_->setCurrentIndex(-1);
    political_->setEditText(QString());
    photo_.clear();
    showPhoto();
    return;
  }
  QListWidgetItem* item = names_->currentItem();
  // Both a selected item and a loaded id are needed; the id is cleared when loadSelected fails.
  if (!item || loadedId_.isEmpty()) {
    prompt_.message(QStringLiteral("载入教员数据失败！"));
    return;
  }
  // The update is keyed by loadedId_, the member whose row filled the form, not by the item as it
  // stands now.
  const StaffSaveOutcome out = updateStaff(state_.db, prompt_, loadedId_, record);
  if (out.status == StaffSaveOutcome::Status::NameMissing) {
    name_->setFocus();
    return;
  }
  // A refused update returns before the photo is written; every other outcome reaches the photo
  // write below.
  if (out.status == StaffSaveOutcome::Status::Refused) return;
  if (out.status == StaffSaveOutcome::Status::Saved) {
    saved_ = true;
    fillForm(out.record);
    item->setText(out.record.name);
    item->setData(kSexRole, out.record.sex);
    name_->setFocus();
    const bool wasMan = loadedSex_ == QStringLiteral("男");
    const bool isMan = out.record.sex == QStringLiteral("男");
    // The counts move only when the sex changed. loadedSex_ "男" saved as "女" makes men_ one less
    // and women_ one more; "男" saved as "男" changes nothing.
    if (wasMan != isMan) {
      men_ += isMan ? 1 : -1;
      women_ += isMan ? -1 : 1;
    }
    // Updated so a second save of the same member compares against the sex just stored.
    loadedSex_ = out.record.sex;
    updateCountLine(QStringLiteral("目前本校共有教员"));
    heading_->setText(QStringLiteral("您现在修改的是") + state_.schoolName + out.record.name +
                      QStringLiteral("同志的资料"));
    prompt_.message(QStringLiteral("修改数据已保存！"));
  }
  // In both cases the photo shown is stored, by the staff number.
  writeStaffPhoto(state_.db, prompt_, loadedId_, photo_);
}

}  // namespace sa::staff
