/*
 * Builds and fills the two staff pages. Each page shows one of the three staff tables, chosen by
 * its view. The detail page lists names, storing each member's staff number and sex on the item,
 * and shows the chosen member's fields, photo and resume. For left staff it also shows a link to
 * the leaving date and reason, and it keeps its men and women counts in step as members are
 * removed. The list page reads a fixed set of columns into a table, using the leaving time in
 * place of the joining time for left staff, and can narrow the table with a like-search on one
 * chosen column. Both pages report status and heading through signals and ask for the operations
 * menu by emitting the right-click position in global coordinates.
 */
#include "app/staff/staff_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/named.h"
#include "app/ui/search_keyword.h"
#include "common/spaces.h"

namespace sa::staff {

namespace {

// The detail list stores the staff number on each name item under this role and the member's sex
// under the next role. removeMember reads the sex to correct the counts.
constexpr int kIdRole = Qt::UserRole;
// Fixed size of the photo label. The picture is scaled into a box 4 pixels smaller in each
// direction, so it fits inside the label's border.
const QSize kPhotoSize(132, 170);

// One labelled value on the detail page: the record column it shows, its caption, and the object
// name of its value label.
struct ShownField {
  const char* column;
  const char* caption;
  const char* objectName;
};

// The record's labels on the detail page, in the order they are laid out.
const ShownField kFields[] = {
    {"Name", "姓    名：", "教员姓名标签"},
    {"Sex", "性    别：", "教员性别标签"},
    {"Nationality", "民    族：", "教员民族标签"},
    {"Birthday", "出生日期：", "教员出生日期标签"},
    {"HighestDegree", "学    历：", "教员学历标签"},
    {"PoliticalSituation", "政治面貌：", "教员政治标签"},
    {"WorkingTime", "参加工作：", "教员参加工作标签"},
    {"JoiningTime", "调入本校：", "教员调入标签"},
    {"JobTitle", "职    称：", "教员职称标签"},
    {"Office", "职务岗位：", "教员职务标签"},
    {"IDNumber", "身份证号：", "教员身份证标签"},
    {"MobilePhoneNumber", "手    机：", "教员手机标签"},
    {"HomeTelephone", "住宅电话：", "教员住宅电话标签"},
    {"NativePlace", "籍    贯：", "教员籍贯标签"},
    {"Residence", "户    籍：", "教员户籍标签"},
    {"HomeAddress", "家庭住址：", "教员家庭住址标签"},
};

// Maps a column name from kFields to the matching StaffRecord member. An unknown name yields an
// empty string, so a new kFields entry also needs a branch here, or its label stays blank.
QString fieldOf(const StaffRow& row, const QString& column) {
  const StaffRecord& r = row.record;
  if (column == QLatin1String("Name")) return r.name;
  if (column == QLatin1String("Sex")) return r.sex;
  if (column == QLatin1String("Nationality")) return r.nationality;
  if (column == QLatin1String("Birthday")) return r.birthday;
  if (column == QLatin1String("HighestDegree")) return r.highestDegree;
  if (column == QLatin1String("PoliticalSituation")) return r.politicalSituation;
  if (column == QLatin1String("WorkingTime")) return r.workingTime;
  if (column == QLatin1String("JoiningTime")) return r.joiningTime;
  if (column == QLatin1String("JobTitle")) return r.jobTitle;
  if (column == QLatin1String("Office")) return r.office;
  if (column == QLatin1String("IDNumber")) return r.idNumber;
  if (column == QLatin1String("MobilePhoneNumber")) return r.mobilePhoneNumber;
  if (column == QLatin1String("HomeTelephone")) return r.homeTelephone;
  if (column == QLatin1String("NativePlace")) return r.nativePlace;
  if (column == QLatin1String("Residence")) return r.residence;
  if (column == QLatin1String("HomeAddress")) return r.homeAddress;
  return {};
}

// Text placed before the total on the detail page's count line. For example, 3 men and 2 women in
// service give 目前本校在职教员有5人，其中男3人，女2人。
QString countPrefixDetail(StaffTable t) {
  switch (t) {
    case StaffTable::InService: return QStringLiteral("目前本校在职教员有");
    case StaffTable::Retired: return QStringLiteral("目前自本校退休的教员有");
    case StaffTable::Transferred: return QStringLiteral("目前调离本校的教员有");
  }
  return {};
}

// Appended to the school name to form the heading when the view's list is empty.
QString emptyHeadingTail(StaffTable t) {
  switch (t) {
    case StaffTable::InService: return QStringLiteral("目前没有在职教员的资料");
    case StaffTable::Retired: return QStringLiteral("目前没有退休教员的资料");
    case StaffTable::Transferred: return QStringLiteral("目前没有调离本校的教员资料");
  }
  return {};
}

// Appended after the school name and the member's name to form the heading of a shown record.
QString headingTail(StaffTable t) {
  switch (t) {
    case StaffTable::InService: return QStringLiteral("同志的资料");
    case StaffTable::Retired: return QStringLiteral("同志的资料(已退休)");
    case StaffTable::Transferred: return QStringLiteral("同志的资料(已调离)");
  }
  return {};
}

}  // namespace

// ===========================================================================
// Detail page

StaffDetailPage::StaffDetailPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("教员资料页"));
  build();
}

// The left side is a 220-pixel-wide box holding the name list, the progress bar and the count
// line. The right side holds the field grid with the photo beside it, then the leaving link, then
// the read-only resume, which takes the spare height.
void StaffDetailPage::build() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);

  auto* left = new QVBoxLayout;
  auto* listCaption = new QLabel(QStringLiteral("教员姓名列表"), this);
  names_ = ui::named(new QListWidget(this), "查看教员列表框");
  names_->setContextMenuPolicy(Qt::CustomContextMenu);
  progress_ = ui::named(new QProgressBar(this), "查看教员进度条");
  progress_->setMaximumHeight(12);
  progress_->setTextVisible(false);
  countLine_ = ui::named(new QLabel(this), "查看教员统计标签");
  countLine_->setWordWrap(true);
  left->addWidget(listCaption);
  left->addWidget(names_, 1);
  left->addWidget(progress_);
  left->addWidget(countLine_);
  auto* leftBox = new QWidget(this);
  leftBox->setLayout(left);
  leftBox->setFixedWidth(220);
  outer->addWidget(leftBox);

  auto* detail = new QWidget(this);
  auto* right = new QVBoxLayout(detail);
  right->setContentsMargins(6, 0, 6, 0);

  auto* fieldsRow = new QHBoxLayout;
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(7);
  // Fields are placed three to a row, each taking a caption column and a value column (grid
  // columns 0 to 5). Residence and HomeAddress are wide: each starts a fresh row if the current
  // one is partly filled, spans five columns and ends its row. Traced through kFields: the first
  // twelve fields fill rows 0 to 3, HomeTelephone and NativePlace share row 4 with its third slot
  // left empty, Residence takes row 5, and HomeAddress takes row 6.
  int row = 0, col = 0;
  for (const ShownField& f : kFields) {
    const bool wide = QLatin1String(f.column) == QLatin1String("HomeAddress") ||
                      QLatin1String(f.column) == QLatin1String("Residence");
    if (wide && col != 0) {
      ++row;
      col = 0;
    }
    auto* caption = new QLabel(QString::fromUtf8(f.caption), detail);
    caption->setStyleSheet(QStringLiteral("color: #4a5a6a;"));
    auto* value = new QLabel(detail);
    value->setObjectName(QString::fromUtf8(f.objectName));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setMinimumWidth(90);
    // values_ is keyed by column name, and showMember looks each label up with the same key.
    values_.insert(QString::fromUtf8(f.column), value);
    grid->addWidget(caption, row, col * 2);
    grid->addWidget(value, row, col * 2 + 1, 1, wide ? 5 : 1);
    if (wide || ++col == 3) {
      ++row;
      col = 0;
    }
  }
  // Only the value columns stretch. The captions keep their natural width.
  for (int c : {1, 3, 5}) grid->setColumnStretch(c, 1);
  fieldsRow->addLayout(grid, 1);

  photo_ = ui::named(new QLabel(detail), "查看教员照片");
  photo_->setFixedSize(kPhotoSize);
  photo_->setAlignment(Qt::AlignCenter);
  photo_->setStyleSheet(QStringLiteral("QLabel#查看教员照片 { background: #f4f6f8; color: #999; border: 1px solid #9aa; }"));
  // Both event filters go to this page's eventFilter: a double-click on the photo, and a mouse
  // release on the leaving link.
  photo_->installEventFilter(this);
  auto* photoColumn = new QVBoxLayout;
  photoColumn->addWidget(photo_);
  photoColumn->addStretch(1);
  fieldsRow->addLayout(photoColumn);
  right->addLayout(fieldsRow);

  leftLink_ = ui::named(new QLabel(detail), "教员离校链接标签");
  leftLink_->setStyleSheet(QStringLiteral("color: #1a4fa0; text-decoration: underline;"));
  leftLink_->setCursor(Qt::PointingHandCursor);
  leftLink_->installEventFilter(this);
  leftLink_->hide();
  right->addWidget(leftLink_);

  resume_ = ui::named(new QPlainTextEdit(detail), "教员简历显示框");
  resume_->setReadOnly(true);
  resume_->setMinimumHeight(160);
  right->addWidget(resume_, 1);

  outer->addWidget(detail, 1);

  // currentRowChanged drives the record display. memberChosen ignores it while filling_ is set
  // during a refill or a removal.
  connect(names_, &QListWidget::currentRowChanged, this, [this] { memberChosen(); });
  // A right-click first makes the item under the cursor current, which loads that member, and then
  // asks for the menu at the global position. A click on empty space keeps the current member.
  connect(names_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (QListWidgetItem* item = names_->itemAt(at)) names_->setCurrentItem(item);
    emit menuRequested(names_->viewport()->mapToGlobal(at));
  });
}

// Consumes double-clicks on the photo and mouse-button releases on the leaving link. The link
// reacts to the release of any button.
bool StaffDetailPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == photo_ && event->type() == QEvent::MouseButtonDblClick) {
    showEnlargedPhoto();
    return true;
  }
  if (watched == leftLink_ && event->type() == QEvent::MouseButtonRelease) {
    showLeavingDetails();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The names are read before anything on the page changes. On a failed read the previous view and
// list stay and false is returned. Otherwise the view switches and the list refills with filling_
// set, so no record is loaded per item. Then the status texts are set, followed by either the
// empty state or the member with `id`, falling back to the first row when `id` is empty or absent.
bool StaffDetailPage::open(StaffTable table, const QString& id) {
  const StaffNameList list = readStaffNames(state_.db, table);
  if (!list.ok) {
    prompt_.message(QStringLiteral("载入教员姓名数据失败！"));
    return false;
  }
  view_ = table;
  filling_ = true;
  names_->clear();
  // The range is at least 1, so an empty list still gets a valid range.
  progress_->setRange(0, std::max<int>(1, int(list.entries.size())));
  int i = 0;
  for (const StaffNameEntry& e : list.entries) {
    auto* item = new QListWidgetItem(e.name, names_);
    item->setData(kIdRole, e.id);
    item->setData(Qt::UserRole + 1, e.sex);
    progress_->setValue(++i);
  }
  filling_ = false;
  // The counts come from the read, not from the items. removeMember adjusts them afterwards.
  men_ = list.men;
  women_ = list.women;
  showCounts(men_, women_);

  switch (table) {
    case StaffTable::InService:
      emit statusChanged(2, QStringLiteral("    当前状态：查看在职教员资料"));
      emit statusChanged(3, QStringLiteral("    提示： 右击姓名列表可弹出操作菜单，双击照片查看可放大的照片。"));
      break;
    case StaffTable::Retired:
      emit statusChanged(2, QStringLiteral("    当前状态：查看退休教员资料"));
      emit statusChanged(3, QStringLiteral("    提示： 双击照片查看可放大的照片。退休教员的资料不能被修改。"));
      break;
    case StaffTable::Transferred:
      emit statusChanged(2, QStringLiteral("当前状态：查看调离本校的教员资料"));
      emit statusChanged(3, QStringLiteral("    提示： 双击照片查看可放大的照片。调离教员的资料不能被修改。"));
      break;
  }
  if (names_->count() == 0) {
    showEmpty();
    return true;
  }
  // Resetting to -1 first makes currentRowChanged fire even when row 0 was already current, so the
  // record is loaded again.
  if (id.isEmpty() || !selectMember(id)) {
    names_->setCurrentRow(-1);
    names_->setCurrentRow(0);
  }
  return true;
}

// Reopens in the same view and keeps the selected member while it still exists. Otherwise the
// first member is shown.
void StaffDetailPage::reload() {
  const std::optional<SelectedStaff> keep = selected();
  open(view_, keep ? keep->id : QString());
}

int StaffDetailPage::count() const { return names_->count(); }

void StaffDetailPage::showCounts(int men, int women) {
  countLine_->setText(countPrefixDetail(view_) + QString::number(men + women) + QStringLiteral("人，其中男") +
                      QString::number(men) + QStringLiteral("人，女") + QString::number(women) +
                      QStringLiteral("人。"));
}

// A current item that is not selected counts as no selection. memberChosen selects the current
// item explicitly so that a shown member is also selected.
std::optional<SelectedStaff> StaffDetailPage::selected() const {
  QListWidgetItem* item = names_->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return SelectedStaff{item->data(kIdRole).toString(), item->text()};
}

// Linear search on the stored staff number. The reset to -1 makes the record load even when the
// match is already the current row.
bool StaffDetailPage::selectMember(const QString& id) {
  for (int i = 0; i < names_->count(); ++i)
    if (names_->item(i)->data(kIdRole).toString() == id) {
      names_->setCurrentRow(-1);
      names_->setCurrentRow(i);
      names_->scrollToItem(names_->item(i));
      return true;
    }
  return false;
}

// The item is taken with filling_ set, so the row change caused by the removal does not load a
// record. An item whose stored sex is not 男 is subtracted from the women. Afterwards the first
// member is shown (the -1 reset forces the signal) or, if the list is now empty, the empty state.
// An unknown id changes nothing.
void StaffDetailPage::removeMember(const QString& id) {
  for (int i = 0; i < names_->count(); ++i) {
    if (names_->item(i)->data(kIdRole).toString() != id) continue;
    filling_ = true;
    QListWidgetItem* item = names_->takeItem(i);
    if (item->data(Qt::UserRole + 1).toString() == QStringLiteral("男")) --men_;
    else --women_;
    delete item;
    filling_ = false;
    showCounts(men_, women_);
    if (names_->count() == 0) {
      showEmpty();
    } else {
      names_->setCurrentRow(-1);
      names_->setCurrentRow(0);
    }
    return;
  }
}

// Loads the current item's record unless a refill is under way. Selecting the item keeps
// selected() in agreement with what is shown.
void StaffDetailPage::memberChosen() {
  if (filling_) return;
  QListWidgetItem* item = names_->currentItem();
  if (!item) return;
  item->setSelected(true);
  showMember(item->data(kIdRole).toString());
}

// Clears every shown value, including the count line and the photo bytes, so showEnlargedPhoto and
// showLeavingDetails do nothing afterwards. It then emits the empty-view heading.
void StaffDetailPage::showEmpty() {
  for (QLabel* v : values_) v->clear();
  photo_->setPixmap(QPixmap());
  photo_->setText(QStringLiteral("照  片"));
  photoBytes_.clear();
  resume_->clear();
  countLine_->clear();
  leftLink_->clear();
  leftLink_->hide();
  shownName_.clear();
  shownLeavingTime_.clear();
  shownLeavingCause_.clear();
  emit headingChanged(state_.schoolName + emptyHeadingTail(view_));
}

// Reads the member from the current view's table. When the row is not found, the fields, photo and
// resume are cleared and shownName_ is emptied, which makes showLeavingDetails return early. The
// heading and the stored leaving time and cause are left as they were.
void StaffDetailPage::showMember(const QString& id) {
  const StaffRow row = readStaff(state_.db, view_, id);
  if (!row.found) {
    for (QLabel* v : values_) v->clear();
    resume_->clear();
    photo_->setPixmap(QPixmap());
    photo_->setText(QStringLiteral("照  片"));
    photoBytes_.clear();
    shownName_.clear();
    leftLink_->hide();
    return;
  }
  for (const ShownField& f : kFields)
    values_.value(QString::fromUtf8(f.column))->setText(fieldOf(row, QString::fromUtf8(f.column)));
  // The raw bytes are kept for the enlarged view. An empty photo, or one that fails to decode,
  // shows the placeholder text instead.
  photoBytes_ = row.photo;
  QPixmap pm;
  if (!photoBytes_.isEmpty() && pm.loadFromData(photoBytes_)) {
    photo_->setText(QString());
    photo_->setPixmap(pm.scaled(kPhotoSize - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } else {
    photo_->setPixmap(QPixmap());
    photo_->setText(QStringLiteral("照  片"));
  }
  // The resume box shows two headed sections, the personal resume and the other material,
  // separated by CRLF blank lines.
  resume_->setPlainText(QStringLiteral("个人简历\r\n\r\n") + row.record.personalResume +
                        QStringLiteral("\r\n\r\n其它资料\r\n\r\n") + row.record.otherMaterial);
  shownName_ = row.record.name;
  shownLeavingTime_ = row.leavingTime;
  shownLeavingCause_ = row.leavingCause;
  emit headingChanged(state_.schoolName + shownName_ + headingTail(view_));
  switch (view_) {
    case StaffTable::InService:
      leftLink_->clear();
      leftLink_->hide();
      break;
    case StaffTable::Retired:
      leftLink_->setText(shownName_ + QStringLiteral("同志已经自本校退休(点击查看详细)"));
      leftLink_->show();
      break;
    case StaffTable::Transferred:
      leftLink_->setText(shownName_ + QStringLiteral("同志已经调离本校(点击查看详细)"));
      leftLink_->show();
      break;
  }
}

// Does nothing for the in-service view or when no member is shown. The stored leaving time and
// cause are joined into the text as they are. The dialog is opened with open() and deletes itself
// on close.
void StaffDetailPage::showLeavingDetails() {
  if (view_ == StaffTable::InService || shownName_.isEmpty()) return;
  const QString text =
      view_ == StaffTable::Retired
          ? QStringLiteral("\r\n    ") + shownName_ + QStringLiteral("同志已于") + shownLeavingTime_ +
                QStringLiteral("自本校退休\r\n\r\n    有关本次退休的说明：") + shownLeavingCause_
          : QStringLiteral("\r\n    ") + shownName_ + QStringLiteral("同志已于") + shownLeavingTime_ +
                QStringLiteral("调离本校\r\n\r\n    调离本校的原因是：") + shownLeavingCause_;
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("教员离校说明窗口"));
  dialog->setWindowTitle(shownName_);
  auto* layout = new QVBoxLayout(dialog);
  auto* box = ui::named(new QPlainTextEdit(dialog), "离校说明文本框");
  box->setReadOnly(true);
  box->setPlainText(text);
  layout->addWidget(box);
  dialog->resize(360, 200);
  dialog->open();
}

// Does nothing when no decodable photo is stored. The original is shown only when it fits within
// 80% of the screen's available size and is at least 300 pixels wide. Otherwise it is scaled,
// keeping its aspect ratio, into the smaller of that room and 600×800. Example: with 1920×1080
// available, the room is 1536×864; a 200×260 photo is under 300 wide, so it is scaled into
// 600×800, giving 600×780.
void StaffDetailPage::showEnlargedPhoto() {
  QPixmap pm;
  if (photoBytes_.isEmpty() || !pm.loadFromData(photoBytes_)) return;
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("放大照片窗口"));
  dialog->setWindowTitle(shownName_ + QStringLiteral("同志的照片"));
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(dialog);
  // Without a screen, an 800×800 room is assumed.
  const QSize room = screen() ? screen()->availableSize() * 0.8 : QSize(800, 800);
  label->setPixmap(pm.size().boundedTo(room) == pm.size() && pm.width() >= 300
                       ? pm
                       : pm.scaled(room.boundedTo(QSize(600, 800)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  layout->addWidget(label);
  dialog->open();
}

// ===========================================================================
// List page

QStringList searchFieldEntries(StaffTable view) {
  return {QStringLiteral("姓名"),
          QStringLiteral("学历"),
          QStringLiteral("职称"),
          QStringLiteral("职务或岗位"),
          QStringLiteral("政治面貌"),
          QStringLiteral("出生日期"),
          QStringLiteral("参加工作时间"),
          view == StaffTable::InService ? QStringLiteral("调入本校时间") : QStringLiteral("离校时间"),
          QStringLiteral("联系电话")};
}

// Any text not in the table, such as a changed combo entry, falls back to searching Name.
QString searchColumn(const QString& entry) {
  static const QHash<QString, QString> columns = {
      {QStringLiteral("姓名"), QStringLiteral("Name")},
      {QStringLiteral("学历"), QStringLiteral("HighestDegree")},
      {QStringLiteral("职称"), QStringLiteral("JobTitle")},
      {QStringLiteral("职务或岗位"), QStringLiteral("Office")},
      {QStringLiteral("政治面貌"), QStringLiteral("PoliticalSituation")},
      {QStringLiteral("出生日期"), QStringLiteral("Birthday")},
      {QStringLiteral("参加工作时间"), QStringLiteral("WorkingTime")},
      {QStringLiteral("调入本校时间"), QStringLiteral("JoiningTime")},
      {QStringLiteral("离校时间"), QStringLiteral("LeavingTime")},
      {QStringLiteral("联系电话"), QStringLiteral("MobilePhoneNumber")},
  };
  return columns.value(entry, QStringLiteral("Name"));
}

namespace {

// Text before the total on the list page's count line, which separates its parts with spaces
// instead of commas.
QString listCountPrefix(StaffTable t) {
  switch (t) {
    case StaffTable::InService: return QStringLiteral("本校在职教员有");
    case StaffTable::Retired: return QStringLiteral("自本校退休的教员有");
    case StaffTable::Transferred: return QStringLiteral("已调离本校的教员有");
  }
  return {};
}

QString rosterTitle(StaffTable t) {
  switch (t) {
    case StaffTable::InService: return QStringLiteral("在职教员花名册");
    case StaffTable::Retired: return QStringLiteral("退休教员花名册");
    case StaffTable::Transferred: return QStringLiteral("调离教员花名册");
  }
  return {};
}

// Used as the whole title when the table is empty, without the school name in front.
QString emptyRosterTitle(StaffTable t) {
  switch (t) {
    case StaffTable::InService: return QStringLiteral("目前本校没有在职教员数据");
    case StaffTable::Retired: return QStringLiteral("目前本校没有退休教员数据");
    case StaffTable::Transferred: return QStringLiteral("目前本校没有调离教员数据");
  }
  return {};
}

// Heading for table column 8, which fill fills with JoiningTime in service and with LeavingTime
// otherwise.
QString column8Heading(StaffTable t) {
  switch (t) {
    case StaffTable::InService: return QStringLiteral("调入本校时间");
    case StaffTable::Retired: return QStringLiteral("退休时间");
    case StaffTable::Transferred: return QStringLiteral("调离时间");
  }
  return {};
}

}  // namespace

StaffListPage::StaffListPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("教员列表页"));
  build();
}

void StaffListPage::build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  title_ = ui::named(new QLabel(this), "教员花名册标签");
  QFont f = title_->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  title_->setFont(f);
  title_->setAlignment(Qt::AlignCenter);

  auto* bar = new QHBoxLayout;
  searchField_ = ui::named(new QComboBox(this), "搜索教员组合框");
  searchText_ = ui::named(new QLineEdit(this), "搜索教员编辑框");
  searchButton_ = ui::named(new QPushButton(QStringLiteral("开始搜索"), this), "搜索教员钮");
  bar->addWidget(new QLabel(QStringLiteral("搜索项目："), this));
  bar->addWidget(searchField_);
  bar->addWidget(new QLabel(QStringLiteral("搜索内容："), this));
  bar->addWidget(searchText_, 1);
  bar->addWidget(searchButton_);

  // Ten columns. Column 0 holds the staff number, which selected, selectMember and removeMember
  // compare by the cell's text.
  table_ = ui::named(new QTableWidget(0, 10, this), "教员列表框");
  table_->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                     QStringLiteral("民族"), QStringLiteral("学历"), QStringLiteral("职称"),
                                     QStringLiteral("职务或岗位"), QStringLiteral("参加工作时间"),
                                     QStringLiteral("调入本校时间"), QStringLiteral("住宅电话")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);

  progress_ = ui::named(new QProgressBar(this), "教员列表进度条");
  progress_->setMaximumHeight(10);
  progress_->setTextVisible(false);
  countLine_ = ui::named(new QLabel(this), "教员列表统计标签");

  layout->addWidget(title_);
  layout->addLayout(bar);
  layout->addWidget(table_, 1);
  layout->addWidget(progress_);
  layout->addWidget(countLine_);

  connect(searchButton_, &QPushButton::clicked, this, &StaffListPage::search);
  connect(searchText_, &QLineEdit::returnPressed, this, &StaffListPage::search);
  // A double-click anywhere on a row passes that row's staff number on. StaffPages opens the
  // detail page with it.
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    if (QTableWidgetItem* item = table_->item(row, 0)) emit memberActivated(item->text());
  });
  // A right-click on a row selects that row first. On empty space the selection is kept, and the
  // menu is requested either way.
  connect(table_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = table_->indexAt(at);
    if (index.isValid()) table_->selectRow(index.row());
    emit menuRequested(table_->viewport()->mapToGlobal(at));
  });
}

QString StaffListPage::titleText() const { return title_->text(); }
QString StaffListPage::countText() const { return countLine_->text(); }

// Builds the select for the view's table. With no condition, all rows are returned ordered by
// name. Otherwise the condition follows "where" and must supply its own ordering and terminator,
// as search's condition does. A failed query returns false before the table or the counters
// change. Any sex other than 男 counts as a woman.
bool StaffListPage::fill(const QString& condition, int* men, int* women) {
  const QString table = staffTableName(view_);
  QString sql = QStringLiteral(
      "select ID,Name,Sex,Nationality,HighestDegree,JobTitle,Office,WorkingTime,JoiningTime,HomeTelephone");
  if (view_ != StaffTable::InService) sql += QStringLiteral(",LeavingTime");
  sql += QStringLiteral(" from ") + table;
  sql += condition.isEmpty() ? QStringLiteral(" order by Name;") : QStringLiteral(" where ") + condition;
  db::Result r = state_.db.query(sql);
  if (!r) return false;
  table_->clearContents();
  table_->setRowCount(0);
  *men = 0;
  *women = 0;
  const int rows = r.rowCount();
  table_->setRowCount(rows);
  progress_->setRange(0, std::max(1, rows));
  const char* const columns[] = {"ID", "Name", "Sex", "Nationality", "HighestDegree", "JobTitle", "Office",
                                 "WorkingTime", "JoiningTime", "HomeTelephone"};
  for (int i = 0; i < rows; ++i) {
    // Rows are read by position; r.value then reads the named column of the current row.
    r.seek(i);
    for (int c = 0; c < 10; ++c) {
      QString column = QString::fromUtf8(columns[c]);
      // For left staff, column 8 shows LeavingTime, which the select adds only for those views.
      if (c == 8 && view_ != StaffTable::InService) column = QStringLiteral("LeavingTime");
      auto* item = new QTableWidgetItem(r.value(column));
      if (c == 0) item->setData(kIdRole, r.value(column));
      table_->setItem(i, c, item);
    }
    if (r.value(QStringLiteral("Sex")) == QStringLiteral("男")) ++*men;
    else ++*women;
    progress_->setValue(i + 1);
    // Processing events while excluding user input keeps the progress bar painting during long
    // fills, while no click reaches the half-filled table.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  table_->resizeColumnsToContents();
  table_->setFocus();
  return true;
}

// The view is switched before fill because fill reads view_. On failure the previous view is
// restored, so view_ still matches the rows on screen.
bool StaffListPage::open(StaffTable view) {
  const StaffTable previous = view_;
  view_ = view;
  int men = 0, women = 0;
  if (!fill({}, &men, &women)) {
    view_ = previous;
    prompt_.message(QStringLiteral("读取数据库失败"), QStringLiteral("提示"), ui::Icon::Exclamation);
    return false;
  }
  table_->horizontalHeaderItem(8)->setText(column8Heading(view));
  searchField_->clear();
  searchField_->addItems(searchFieldEntries(view));
  countLine_->setText(listCountPrefix(view) + QString::number(men + women) + QStringLiteral("人 其中男") +
                      QString::number(men) + QStringLiteral("人 女") + QString::number(women) + QStringLiteral("人"));
  // The school name prefixes the title only when the table has rows.
  title_->setText(men + women == 0 ? emptyRosterTitle(view) : state_.schoolName + rosterTitle(view));
  emit statusChanged(2, QStringLiteral("    当前状态：") + staffViewText(view) + QStringLiteral("列表"));
  emit statusChanged(3, QStringLiteral("    提示： 双击选择项可查看详细资料，右击选择项可弹出操作菜单！"));
  // Selects the first row so that selected() has a member right after opening.
  if (table_->rowCount() > 0) table_->selectRow(0);
  return true;
}

// Reopens the current view and selects the previously selected member again if that member is
// still in the table. A search in effect is dropped, because open reads the whole table.
void StaffListPage::reload() {
  const std::optional<SelectedStaff> keep = selected();
  if (open(view_) && keep) selectMember(keep->id);
}

// Spaces are removed from the text, which must then be non-empty and pass checkSearchKeyword. It
// goes through likeLiteral and esc before being placed between the % signs, and the chosen column
// is matched with like. The search covers the whole table of the current view. The title gains 部分,
// while the count line keeps the totals from open.
void StaffListPage::search() {
  const QString text = removeSpaces(searchText_->text());
  if (text.isEmpty()) {
    prompt_.message(QStringLiteral("请输入搜索条件！"));
    searchText_->setFocus();
    return;
  }
  if (!ui::checkSearchKeyword(prompt_, text)) {
    searchText_->setFocus();
    return;
  }
  const QString column = searchColumn(searchField_->currentText());
  const QString condition = column + QStringLiteral(" like '%") + state_.db.esc(db::likeLiteral(text)) +
                            QStringLiteral("%' order by Name;");
  int men = 0, women = 0;
  if (!fill(condition, &men, &women)) {
    prompt_.message(QStringLiteral("读取数据库失败"), QStringLiteral("提示"), ui::Icon::Exclamation);
    return;
  }
  title_->setText(state_.schoolName + QStringLiteral("部分") + rosterTitle(view_));
  if (men + women == 0) {
    prompt_.message(QStringLiteral("未找到符合条件的资料！"));
  } else {
    table_->selectRow(0);
    prompt_.message(QStringLiteral("\r\n\r\n  搜索结果：在全校搜索到") + QString::number(men + women) +
                    QStringLiteral("个符合条件的教员资料 其中男") + QString::number(men) + QStringLiteral("人 女") +
                    QString::number(women) + QStringLiteral("人  "));
  }
  searchText_->setFocus();
  // Moves the cursor to the end of the text without selecting it, ready for the next edit.
  searchText_->end(false);
}

// Uses the row of the first selected item; with single row selection, that is the selected row.
// Cells missing from that row give no selection.
std::optional<SelectedStaff> StaffListPage::selected() const {
  const QList<QTableWidgetItem*> items = table_->selectedItems();
  if (items.isEmpty()) return std::nullopt;
  const int row = items.first()->row();
  QTableWidgetItem* id = table_->item(row, 0);
  QTableWidgetItem* name = table_->item(row, 1);
  if (!id || !name) return std::nullopt;
  return SelectedStaff{id->text(), name->text()};
}

// Selects and scrolls to the first row whose staff number matches, and returns false when there is
// none.
bool StaffListPage::selectMember(const QString& id) {
  for (int i = 0; i < table_->rowCount(); ++i)
    if (table_->item(i, 0) && table_->item(i, 0)->text() == id) {
      table_->selectRow(i);
      table_->scrollToItem(table_->item(i, 0));
      return true;
    }
  return false;
}

// Removes the first row whose staff number matches and then selects row 0, so a member stays
// selected while rows remain.
void StaffListPage::removeMember(const QString& id) {
  for (int i = 0; i < table_->rowCount(); ++i)
    if (table_->item(i, 0) && table_->item(i, 0)->text() == id) {
      table_->removeRow(i);
      if (table_->rowCount() > 0) table_->selectRow(0);
      return;
    }
}

}  // namespace sa::staff
