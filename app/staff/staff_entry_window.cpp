#include "app/staff/staff_entry_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/db/column_lengths.h"
#include "app/ui/named.h"
#include "app/ui/storable_text.h"
#include "common/date_text.h"

namespace sa::staff {

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kSexRole = Qt::UserRole + 1;
const QSize kPhotoSize(132, 170);

const QString kPhotoFilter = QStringLiteral(
    "图象文件(*.jpg;*.bmp;*.gif)|*.jpg;*.bmp;*.gif|JPG文件(*.jpg)|*.jpg|BMP文件(*.bmp)|*.bmp|GIF文件(*.gif)|*.gif");

QComboBox* chooser(QWidget* parent, const char* name, const QStringList& items, bool editable) {
  auto* c = ui::named(new QComboBox(parent), name);
  c->addItems(items);
  c->setEditable(editable);
  c->setMaxVisibleItems(16);
  return c;
}

QDateEdit* datePicker(QWidget* parent, const char* name) {
  auto* d = ui::named(new QDateEdit(parent), name);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
  d->setDate(QDate::currentDate());
  return d;
}

QLabel* caption(QWidget* parent, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
  auto* b = ui::named(new QPushButton(QString::fromUtf8(text), parent), name);
  b->setAutoDefault(false);
  return b;
}

// Shows a text in a combo box: its item when there is one, else as edit text.
void setComboText(QComboBox* combo, const QString& text) {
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

QString comboText(const QComboBox* combo) { return combo->currentText(); }

}  // namespace

StaffEntryWindow::StaffEntryWindow(core::AppState& state, ui::Prompt& prompt, Mode mode, QWidget* parent,
                                   const QString& statusPart1)
    : QDialog(parent), state_(state), prompt_(prompt), mode_(mode) {
  setObjectName(QStringLiteral("教员资料录入窗口"));
  setAcceptDrops(true);
  build();
  status_[0]->setText(statusPart1);
  // The window takes the main window's place and size.
  if (parent) setGeometry(parent->window()->geometry());
}

void StaffEntryWindow::build() {
  auto* outer = new QVBoxLayout(this);
  heading_ = ui::named(new QLabel(this), "教员标题标签");
  QFont hf = heading_->font();
  hf.setBold(true);
  hf.setPointSizeF(hf.pointSizeF() * 1.4);
  heading_->setFont(hf);
  heading_->setAlignment(Qt::AlignCenter);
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
  auto* leftBox = new QWidget(this);
  leftBox->setLayout(left);
  leftBox->setFixedWidth(200);
  body->addWidget(leftBox);

  auto* right = new QVBoxLayout;
  auto* fieldsRow = new QHBoxLayout;
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  name_ = ui::named(new QLineEdit(this), "教员姓名编辑框");
  sex_ = chooser(this, "教员性别组合框", staffSexChoices(), false);
  nationality_ = chooser(this, "教员民族组合框", staffNationalityChoices(), false);
  birthday_ = datePicker(this, "教员出生日期框");
  degree_ = chooser(this, "教员学历组合框", degreeChoices(), true);
  political_ = chooser(this, "教员政治组合框", politicalChoices(), true);
  working_ = datePicker(this, "教员参加工作日期框");
  joining_ = datePicker(this, "教员调入日期框");
  jobTitle_ = chooser(this, "教员职称组合框", jobTitleChoices(), true);
  office_ = chooser(this, "教员职务组合框", {}, true);
  idNumber_ = ui::named(new QLineEdit(this), "教员身份证编辑框");
  mobile_ = ui::named(new QLineEdit(this), "教员手机编辑框");
  address_ = ui::named(new QLineEdit(this), "教员家庭住址编辑框");
  telephone_ = ui::named(new QLineEdit(this), "教员住宅电话编辑框");
  nativePlace_ = ui::named(new QLineEdit(this), "教员籍贯编辑框");
  residence_ = ui::named(new QLineEdit(this), "教员户籍编辑框");
  sex_->setCurrentIndex(0);
  nationality_->setCurrentIndex(0);
  degree_->setCurrentIndex(degree_->findText(QStringLiteral("大学")));

  const struct {
    const char* text;
    QWidget* box;
  } cells[] = {{"姓    名：", name_},          {"性    别：", sex_},          {"民    族：", nationality_},
               {"出生日期：", birthday_},     {"学    历：", degree_},       {"政治面貌：", political_},
               {"参加工作：", working_},      {"调入本校：", joining_},      {"职    称：", jobTitle_},
               {"职务岗位：", office_},       {"身份证号：", idNumber_},     {"手    机：", mobile_},
               {"住宅电话：", telephone_},    {"籍    贯：", nativePlace_},  {"户    籍：", residence_},
               {"家庭住址：", address_}};
  int i = 0;
  for (const auto& c : cells) {
    const bool wide = c.box == address_;
    const int row = i / 3, col = (i % 3) * 2;
    grid->addWidget(caption(this, c.text), row, col);
    grid->addWidget(c.box, row, col + 1, 1, wide ? 5 : 1);
    ++i;
  }
  for (int c : {1, 3, 5}) grid->setColumnStretch(c, 1);
  fieldsRow->addLayout(grid, 1);

  auto* photoColumn = new QVBoxLayout;
  photoBox_ = ui::named(new QLabel(this), "教员照片");
  photoBox_->setFixedSize(kPhotoSize);
  photoBox_->setAlignment(Qt::AlignCenter);
  photoBox_->setStyleSheet(QStringLiteral("QLabel#教员照片 { background: #f4f6f8; color: #999; border: 1px solid #9aa; }"));
  auto* choose = button(this, "选择照片钮", "选择照片");
  auto* remove = button(this, "删除照片钮", "删除照片");
  photoColumn->addWidget(photoBox_);
  photoColumn->addWidget(choose);
  photoColumn->addWidget(remove);
  photoColumn->addStretch(1);
  fieldsRow->addLayout(photoColumn);
  right->addLayout(fieldsRow);

  auto* textBar = new QHBoxLayout;
  textTitle_ = ui::named(new QLabel(this), "简历标题标签");
  textHint_ = ui::named(new QLabel(QStringLiteral("(最多录入19行内容)"), this), "简历提示标签");
  textHint_->setStyleSheet(QStringLiteral("color: #8a5a00;"));
  resumeButton_ = button(this, "个人简历钮", "● 个人简历");
  otherButton_ = button(this, "其它资料钮", "其他资料");
  auto* clear = button(this, "清除内容钮", "清除内容");
  textBar->addWidget(textTitle_);
  textBar->addWidget(textHint_);
  textBar->addStretch(1);
  textBar->addWidget(resumeButton_);
  textBar->addWidget(otherButton_);
  textBar->addWidget(clear);
  right->addLayout(textBar);
  textPanes_ = new QStackedWidget(this);
  resume_ = ui::named(new QPlainTextEdit(textPanes_), "简历编辑框");
  other_ = ui::named(new QPlainTextEdit(textPanes_), "其它资料编辑框");
  textPanes_->addWidget(resume_);
  textPanes_->addWidget(other_);
  right->addWidget(textPanes_, 1);

  auto* buttons = new QHBoxLayout;
  saveButton_ = button(this, "保存数据钮", "保存数据");
  auto* close = button(this, "关闭窗口钮", "关闭窗口");
  buttons->addStretch(1);
  buttons->addWidget(saveButton_);
  buttons->addWidget(close);
  right->addLayout(buttons);
  body->addLayout(right, 1);
  outer->addLayout(body, 1);

  auto* statusRow = new QHBoxLayout;
  for (int p = 0; p < 3; ++p) {
    status_[p] = new QLabel(this);
    status_[p]->setObjectName(QStringLiteral("状态栏%1").arg(p + 1));
    status_[p]->setFrameShape(QFrame::Panel);
    status_[p]->setFrameShadow(QFrame::Sunken);
    statusRow->addWidget(status_[p], p == 2 ? 2 : 1);
  }
  outer->addLayout(statusRow);

  // Boxes take no more characters than their columns hold.
  const QHash<QString, int> lengths = db::textColumnLengths(state_.db, QStringLiteral("教员表"));
  const struct {
    QWidget* box;
    const char* column;
  } limits[] = {{name_, "name"},           {degree_, "highestdegree"},      {political_, "politicalsituation"},
                {jobTitle_, "jobtitle"},   {office_, "office"},             {idNumber_, "idnumber"},
                {mobile_, "mobilephonenumber"}, {address_, "homeaddress"},  {telephone_, "hometelephone"},
                {nativePlace_, "nativeplace"},  {residence_, "residence"}};
  for (const auto& l : limits) ui::setMaxLength(l.box, lengths.value(QString::fromUtf8(l.column), 0));

  for (QDateEdit* d : {birthday_, working_, joining_})
    connect(d, &QDateEdit::dateChanged, this, [this, d] {
      // A stored text that was no date stays until the picker is changed.
      auto it = keptDates_.find(d);
      if (it != keptDates_.end() && d->date() != it->second) keptDates_.erase(it);
    });
  connect(names_, &QListWidget::currentRowChanged, this, [this] { loadSelected(); });
  connect(choose, &QPushButton::clicked, this, &StaffEntryWindow::choosePhoto);
  connect(remove, &QPushButton::clicked, this, &StaffEntryWindow::deletePhoto);
  connect(resumeButton_, &QPushButton::clicked, this, [this] { showResume(true); });
  connect(otherButton_, &QPushButton::clicked, this, [this] { showResume(false); });
  connect(clear, &QPushButton::clicked, this, &StaffEntryWindow::clearShownText);
  connect(resume_, &QPlainTextEdit::textChanged, this, &StaffEntryWindow::resumeChanged);
  connect(saveButton_, &QPushButton::clicked, this, &StaffEntryWindow::save);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  showResume(true);
  showPhoto();
}

QString StaffEntryWindow::statusText(int part) const {
  return part >= 1 && part <= 3 ? status_[part - 1]->text() : QString();
}

void StaffEntryWindow::setStatus(int part, const QString& text) {
  if (part >= 1 && part <= 3) status_[part - 1]->setText(text);
}

void StaffEntryWindow::fillOffices() {
  office_->clear();
  const std::optional<QStringList> offices = readOfficeNames(state_.db);
  if (!offices) {
    prompt_.message(QStringLiteral("读取") + QStringLiteral("offices") + QStringLiteral("数据失败！"),
                    QStringLiteral("错误"), ui::Icon::Error);
    return;
  }
  office_->addItems(*offices);
  office_->setCurrentIndex(-1);
}

bool StaffEntryWindow::fillNames() {
  const StaffNameList list = readStaffNames(state_.db, StaffTable::InService);
  if (!list.ok) {
    prompt_.message(QStringLiteral("读取") + QStringLiteral("教员表") + QStringLiteral("数据失败！"),
                    QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  const QSignalBlocker block(names_);
  names_->clear();
  int n = 0;
  for (const StaffNameEntry& e : list.entries) {
    auto* item = new QListWidgetItem(e.name, names_);
    item->setData(kIdRole, e.id);
    item->setData(kSexRole, e.sex);
    setStatus(2, QStringLiteral("   数据载入中,请稍侯....  ") + QString::number(++n));
  }
  men_ = list.men;
  women_ = list.women;
  setStatus(2, QStringLiteral("    当前状态：录入修改教员资料"));
  updateCountLine(QStringLiteral("目前本校在职教员有"));
  return true;
}

void StaffEntryWindow::updateCountLine(const QString& prefix) {
  countLine_->setText(prefix + QString::number(men_ + women_) + QStringLiteral("人，其中男") + QString::number(men_) +
                      QStringLiteral("人，女") + QString::number(women_) + QStringLiteral("人。"));
}

bool StaffEntryWindow::prepare(const QString& startId) {
  fillOffices();
  if (!fillNames()) return false;
  if (mode_ == Mode::Add) {
    clearFields();
    setStatus(2, QStringLiteral("    当前状态：添加教员资料"));
    setStatus(3, QStringLiteral("  提示：请输入资料后按[保存数据]按钮。"));
    setWindowTitle(QStringLiteral("添加教员资料"));
    heading_->setText(QStringLiteral("添加") + state_.schoolName + QStringLiteral("的教员资料"));
    saveButton_->setText(QStringLiteral("保存数据"));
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
  for (int i = 0; i < names_->count(); ++i)
    if (!startId.isEmpty() && names_->item(i)->data(kIdRole).toString() == startId) row = i;
  {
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
  name_->end(false);
  return true;
}

void StaffEntryWindow::clearFields() {
  for (QLineEdit* e : {name_, idNumber_, mobile_, telephone_, address_, nativePlace_, residence_}) e->clear();
  for (QComboBox* c : {degree_, jobTitle_, office_}) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
  }
  resume_->clear();
  other_->clear();
}

void StaffEntryWindow::loadSelected() {
  if (mode_ != Mode::Edit) return;
  QListWidgetItem* item = names_->currentItem();
  if (!item) return;
  const StaffRow row = readStaff(state_.db, StaffTable::InService, item->data(kIdRole).toString());
  if (!row.found) {
    prompt_.message(QStringLiteral("载入教员数据失败！"));
    loadedId_.clear();
    return;
  }
  loadedId_ = row.id;
  loadedSex_ = row.record.sex;
  fillForm(row.record);
  photo_ = row.photo;
  showPhoto();
  heading_->setText(QStringLiteral("您现在修改的是") + state_.schoolName + row.record.name +
                    QStringLiteral("同志的资料"));
}

void StaffEntryWindow::setDate(QDateEdit* edit, const QString& text) {
  const QDate d = parseDateText(text);
  keptDates_.remove(edit);
  edit->setDate(d.isValid() ? d : QDate::currentDate());
  if (!d.isValid()) keptDates_.insert(edit, {text, edit->date()});
}

QString StaffEntryWindow::dateOf(QDateEdit* edit) const {
  const auto it = keptDates_.constFind(edit);
  if (it != keptDates_.constEnd() && edit->date() == it->second) return it->first;
  return dateText(edit->date());
}

void StaffEntryWindow::fillForm(const StaffRecord& r) {
  name_->setText(r.name);
  setComboText(sex_, r.sex);
  setComboText(nationality_, r.nationality);
  setDate(birthday_, r.birthday);
  setComboText(degree_, r.highestDegree);
  setComboText(political_, r.politicalSituation);
  setDate(working_, r.workingTime);
  setDate(joining_, r.joiningTime);
  setComboText(jobTitle_, r.jobTitle);
  setComboText(office_, r.office);
  idNumber_->setText(r.idNumber);
  mobile_->setText(r.mobilePhoneNumber);
  address_->setText(r.homeAddress);
  telephone_->setText(r.homeTelephone);
  nativePlace_->setText(r.nativePlace);
  residence_->setText(r.residence);
  resume_->setPlainText(r.personalResume);
  other_->setPlainText(r.otherMaterial);
}

StaffRecord StaffEntryWindow::formRecord() const {
  StaffRecord r;
  r.name = name_->text();
  r.sex = comboText(sex_);
  r.nationality = comboText(nationality_);
  r.birthday = dateOf(birthday_);
  r.highestDegree = comboText(degree_);
  r.politicalSituation = comboText(political_);
  r.workingTime = dateOf(working_);
  r.joiningTime = dateOf(joining_);
  r.jobTitle = comboText(jobTitle_);
  r.office = comboText(office_);
  r.idNumber = idNumber_->text();
  r.mobilePhoneNumber = mobile_->text();
  r.homeAddress = address_->text();
  r.homeTelephone = telephone_->text();
  r.nativePlace = nativePlace_->text();
  r.residence = residence_->text();
  r.personalResume = resume_->toPlainText();
  r.otherMaterial = other_->toPlainText();
  return r;
}

void StaffEntryWindow::showPhoto() {
  QPixmap pm;
  if (!photo_.isEmpty() && pm.loadFromData(photo_)) {
    photoBox_->setText(QString());
    photoBox_->setPixmap(pm.scaled(kPhotoSize - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } else {
    photoBox_->setPixmap(QPixmap());
    photoBox_->setText(QStringLiteral("照  片"));
  }
}

bool StaffEntryWindow::takePhotoFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Stored as read: the bytes of the file.
  photo_ = f.readAll();
  showPhoto();
  return true;
}

bool StaffEntryWindow::takeDroppedFile(const QString& path) {
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot >= 0 ? path.mid(dot + 1).toLower() : QString();
  if (ext != QStringLiteral("gif") && ext != QStringLiteral("jpg") && ext != QStringLiteral("jepg")) return false;
  return takePhotoFile(path);
}

void StaffEntryWindow::choosePhoto() {
  const QString path = prompt_.openFile(QStringLiteral("选择照片"), kPhotoFilter);
  if (!path.isEmpty()) takePhotoFile(path);
}

void StaffEntryWindow::deletePhoto() {
  if (photo_.isEmpty() && photoBox_->pixmap().isNull()) return;
  if (!prompt_.askOkCancel(QStringLiteral("您确定要删除") + name_->text() + QStringLiteral("的照片吗？"),
                           QStringLiteral("询问"), ui::Icon::Question))
    return;
  photo_.clear();
  showPhoto();
}

void StaffEntryWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void StaffEntryWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty()) return;
  // Only the first dropped path counts.
  const QString path = urls.first().toLocalFile();
  if (!path.isEmpty() && takeDroppedFile(path)) event->acceptProposedAction();
}

void StaffEntryWindow::showResume(bool resume) {
  if (resume) {
    textPanes_->setCurrentWidget(resume_);
    resumeButton_->setText(QStringLiteral("● 个人简历"));
    otherButton_->setText(QStringLiteral("其他资料"));
    textTitle_->setText(QStringLiteral(" 个人简历："));
    textHint_->setText(QStringLiteral("(最多录入19行内容)"));
    textHint_->show();
    resume_->setFocus();
  } else {
    textPanes_->setCurrentWidget(other_);
    resumeButton_->setText(QStringLiteral("个人简历"));
    otherButton_->setText(QStringLiteral("● 其他资料"));
    textTitle_->setText(QStringLiteral(" 其它资料："));
    textHint_->hide();
    other_->setFocus();
    other_->moveCursor(QTextCursor::End);
  }
}

void StaffEntryWindow::resumeChanged() {
  if (cutting_) return;
  bool cut = false;
  const QString limited = limitResumeLines(resume_->toPlainText(), &cut);
  if (!cut) return;
  cutting_ = true;
  resume_->setPlainText(limited);
  cutting_ = false;
  prompt_.message(resumeLimitMessage());
  resume_->moveCursor(QTextCursor::End);
}

void StaffEntryWindow::clearShownText() {
  const bool resume = textPanes_->currentWidget() == resume_;
  QPlainTextEdit* box = resume ? resume_ : other_;
  if (box->toPlainText().isEmpty()) return;
  if (!prompt_.askOkCancel(resume ? QStringLiteral("您确定要清除个人简历的内容吗？")
                                  : QStringLiteral("您确定要清除其他资料的内容吗？"),
                           QStringLiteral("询问")))
    return;
  box->clear();
}

void StaffEntryWindow::save() {
  const StaffRecord record = formRecord();
  if (mode_ == Mode::Add) {
    const StaffSaveOutcome out = addStaff(state_.db, prompt_, record);
    if (out.status == StaffSaveOutcome::Status::NameMissing) name_->setFocus();
    if (out.status != StaffSaveOutcome::Status::Saved) {
      if (out.status == StaffSaveOutcome::Status::Failed) fillForm(withDashes(record));
      return;
    }
    saved_ = true;
    fillForm(out.record);  // the dashes show in the window too
    writeStaffPhoto(state_.db, prompt_, out.id, photo_);
    auto* item = new QListWidgetItem(out.record.name, names_);
    item->setData(kIdRole, out.id);
    item->setData(kSexRole, out.record.sex);
    {
      const QSignalBlocker block(names_);
      names_->setCurrentItem(item);
    }
    names_->scrollToItem(item);
    if (out.record.sex == QStringLiteral("男")) ++men_;
    else ++women_;
    updateCountLine(QStringLiteral("目前本校共有教员"));
    clearFields();
    photo_.clear();
    showPhoto();
    name_->setFocus();
    return;
  }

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
  if (!item || loadedId_.isEmpty()) {
    prompt_.message(QStringLiteral("载入教员数据失败！"));
    return;
  }
  const StaffSaveOutcome out = updateStaff(state_.db, prompt_, loadedId_, record);
  if (out.status == StaffSaveOutcome::Status::NameMissing) {
    name_->setFocus();
    return;
  }
  if (out.status == StaffSaveOutcome::Status::Refused) return;
  if (out.status == StaffSaveOutcome::Status::Saved) {
    saved_ = true;
    fillForm(out.record);
    item->setText(out.record.name);
    item->setData(kSexRole, out.record.sex);
    name_->setFocus();
    const bool wasMan = loadedSex_ == QStringLiteral("男");
    const bool isMan = out.record.sex == QStringLiteral("男");
    if (wasMan != isMan) {
      men_ += isMan ? 1 : -1;
      women_ += isMan ? -1 : 1;
    }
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
