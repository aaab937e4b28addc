/*
 * Two Qt pages built on AccountAdminService. AccountAdminPage stacks a list page at index 0 and an
 * add/modify form at index 1. reload has the service load the accounts, fills the list and returns
 * to the list page. The form's buttons pass the typed data to the service, which decides whether
 * to save and which fields to reset after a refusal. editing_ tells saveForm whether the form was
 * opened for adding (empty) or for modifying a named account. AccountOwnPage fills a combo box
 * from the same kind of service, preselects the logged-in name and closes the window once a
 * password change succeeds.
 */
#include "app/core/account_admin_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/account_rules.h"
#include "app/ui/named.h"

namespace sa::core {

namespace {
// Captions and object names of the four permission boxes, in the same index order as LevelBoxes in
// boxClicked, startModify and saveForm.
const char* const kBoxCaptions[4] = {"允许查询学生、班级的基本信息、成绩登分", "允许查询、录入、修改学生相关的资料",
                                     "在上面项目的基础上可以修改本系统的一些设置",
                                     "超级管理员，进行数据维护和管理,有最高权限"};
const char* const kBoxNames[4] = {"权限选择框1", "权限选择框2", "权限选择框3", "权限选择框4"};

// An entry at accounts::kSuperLevel gets the style's yes-button icon, and every other level gets
// the info-view icon.
QIcon levelIcon(const QWidget* w, const QString& level) {
  return w->style()->standardIcon(level == accounts::kSuperLevel ? QStyle::SP_DialogYesButton
                                                                 : QStyle::SP_FileDialogInfoView);
}

// With autoDefault off, the button does not become a dialog's default button when it takes focus,
// so Enter does not press it.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
  auto* b = ui::named(new QPushButton(text, parent), name);
  b->setAutoDefault(false);
  return b;
}
}  // namespace

AccountAdminPage::AccountAdminPage(AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), prompt_(prompt), service_(state, prompt) {
  setObjectName(QStringLiteral("管理员页"));
  stack_ = new QStackedWidget(this);
  // The order of these two calls fixes the indexes used elsewhere: 0 is the list and 1 is the
  // form.
  stack_->addWidget(buildList());
  stack_->addWidget(buildForm());
  auto* v = new QVBoxLayout(this);
  v->addWidget(stack_);
}

QWidget* AccountAdminPage::buildList() {
  auto* page = new QWidget(this);
  list_ = ui::named(new QListWidget(page), "管理员列表框");
  list_->setMinimumSize(300, 240);
  hidden_ = ui::named(new QListWidget(page), "隐藏列表");
  hidden_->hide();
  auto* add = button(QStringLiteral("添 加"), "添加钮", page);
  auto* modify = button(QStringLiteral("修 改"), "修改钮", page);
  auto* remove = button(QStringLiteral("删 除"), "删除钮", page);
  auto* leave = button(QStringLiteral("退 出"), "退出钮", page);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {add, modify, remove}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(leave);
  auto* h = new QHBoxLayout(page);
  h->addWidget(list_, 1);
  h->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, [this] { startAdd(); });
  connect(modify, &QPushButton::clicked, this, [this] { startModify(); });
  connect(remove, &QPushButton::clicked, this, [this] { removeSelected(); });
  connect(leave, &QPushButton::clicked, this, [this] { window()->close(); });
  return page;
}

QWidget* AccountAdminPage::buildForm() {
  form_ = ui::named(new QGroupBox(this), "分组框1");
  hint_ = new QLabel(form_);
  hint_->setWordWrap(true);
  name_ = ui::named(new QLineEdit(form_), "添加修改用户名");
  password_ = ui::named(new QLineEdit(form_), "添加修改密码框1");
  confirmation_ = ui::named(new QLineEdit(form_), "添加修改密码框2");
  password_->setEchoMode(QLineEdit::Password);
  confirmation_->setEchoMode(QLineEdit::Password);
  passwordLabel_ = new QLabel(QStringLiteral("密    码："), form_);
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("用 户 名："), name_);
  fields->addRow(passwordLabel_, password_);
  fields->addRow(QStringLiteral("确认密码："), confirmation_);
  auto* v = new QVBoxLayout(form_);
  v->addWidget(hint_);
  v->addLayout(fields);
  // Every click runs boxClicked, so the boxes are cascaded right after each change.
  for (int i = 0; i < 4; ++i) {
    boxes_[i] = ui::named(new QCheckBox(QString::fromUtf8(kBoxCaptions[i]), form_), kBoxNames[i]);
    connect(boxes_[i], &QCheckBox::clicked, this, [this] { boxClicked(); });
    v->addWidget(boxes_[i]);
  }
  auto* ok = button(QStringLiteral("确 定"), "添加修改确定钮", form_);
  auto* cancel = button(QStringLiteral("取 消"), "添加修改取消钮", form_);
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(ok);
  h->addWidget(cancel);
  v->addLayout(h);
  connect(ok, &QPushButton::clicked, this, [this] { saveForm(); });
  // Cancel only switches back to the list; the form keeps its content until startAdd or
  // startModify resets it.
  connect(cancel, &QPushButton::clicked, this, [this] { stack_->setCurrentIndex(0); });
  return form_;
}

// load clears the cached entries before it queries, so after a failed read the list page is shown
// empty.
void AccountAdminPage::reload() {
  service_.load();
  fillList();
  stack_->setCurrentIndex(0);
}

// Rebuilds both lists from the service's cache without querying the database, so callers run it
// after a service call has updated that cache.
void AccountAdminPage::fillList() {
  list_->clear();
  hidden_->clear();
  for (const AdminEntry& e : service_.admins()) {
    list_->addItem(new QListWidgetItem(levelIcon(this, e.level), e.name));
    // The companion list keeps name and level; the digest stays on the server.
    hidden_->addItem(e.name + QLatin1Char('|') + accounts::kPasswordMask + QLatin1Char('|') + e.level);
  }
}

// Returns "" when no item is current and also when the current item was deselected, so a leftover
// current row does not count as a selection.
QString AccountAdminPage::selectedName() const {
  const QListWidgetItem* item = list_->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// An empty editing_ marks add mode for saveForm; the fields are editable and all four boxes start
// checked.
void AccountAdminPage::startAdd() {
  editing_.clear();
  form_->setTitle(QStringLiteral("添加系统管理员"));
  hint_->setText(QStringLiteral("添加管理员后，只有凭管理员账号和密码才能通过认证进入本系统！"));
  passwordLabel_->setText(QStringLiteral("密    码："));
  for (QLineEdit* e : {name_, password_, confirmation_}) {
    e->clear();
    e->setEnabled(true);
  }
  for (QCheckBox* b : boxes_) b->setChecked(true);
  stack_->setCurrentIndex(1);
  name_->setFocus();
}

void AccountAdminPage::startModify() {
  const QString name = selectedName();
  // The lookup in the service cache is case-insensitive. A missing selection, or a name no longer
  // cached, shows the prompt instead of opening the form.
  const AdminEntry* e = name.isEmpty() ? nullptr : service_.find(name);
  if (!e) {
    prompt_.message(QStringLiteral("请选择要修改的管理员用户名！"));
    return;
  }
  editing_ = e->name;
  form_->setTitle(QStringLiteral("修改系统管理员"));
  passwordLabel_->setText(QStringLiteral("原密码"));
  name_->setText(e->name);
  // A mask, never the stored digest: the password is not changed here.
  password_->setText(accounts::kPasswordMask);
  confirmation_->setText(accounts::kPasswordMask);
  // In modify mode only the permission boxes can be changed.
  for (QLineEdit* f : {name_, password_, confirmation_}) f->setEnabled(false);
  const LevelBoxes boxes = levelBoxesOf(e->level);
  for (int i = 0; i < 4; ++i) boxes_[i]->setChecked(boxes[i]);
  hint_->setText(QStringLiteral("按下确定按钮后，被修改的管理员用户名、密码及权限会立即生效！"));
  stack_->setCurrentIndex(1);
}

void AccountAdminPage::removeSelected() {
  if (service_.remove(selectedName())) fillList();
}

// setChecked does not emit clicked, so writing the cascaded states back does not run this method
// again.
void AccountAdminPage::boxClicked() {
  LevelBoxes b;
  for (int i = 0; i < 4; ++i) b[i] = boxes_[i]->isChecked();
  b = cascadeLevelBoxes(b);
  for (int i = 0; i < 4; ++i) boxes_[i]->setChecked(b[i]);
}

void AccountAdminPage::saveForm() {
  LevelBoxes b;
  for (int i = 0; i < 4; ++i) b[i] = boxes_[i]->isChecked();
  // Add mode passes the list's current selection as selectedName. Modify mode passes editing_, the
  // name captured when the form opened, so a change of selection in the meantime does not change
  // the target.
  const bool adding = editing_.isEmpty();
  const bool saved = service_.save(adding ? AccountAdminService::FormMode::Add : AccountAdminService::FormMode::Modify,
                                   adding ? selectedName() : editing_, name_->text(), password_->text(),
                                   confirmation_->text(), b);
  // After a refusal, formFocus tells which fields to reset: SelectName selects the name for
  // retyping, and ClearPasswords empties both password fields. Any other refusal leaves the form
  // as it was typed.
  if (!saved) {
    if (service_.formFocus() == AdminFormFocus::SelectName) {
      name_->setFocus();
      name_->selectAll();
    } else if (service_.formFocus() == AdminFormFocus::ClearPasswords) {
      password_->clear();
      confirmation_->clear();
    }
    return;
  }
  fillList();
  // After an add, the form stays open and is reset for the next account; after a modify, the page
  // returns to the list.
  if (adding) {
    for (QLineEdit* e : {name_, password_, confirmation_}) e->clear();
    for (QCheckBox* box : boxes_) box->setChecked(true);
  } else {
    stack_->setCurrentIndex(0);
  }
}

AccountOwnPage::AccountOwnPage(AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), service_(state, prompt) {
  setObjectName(QStringLiteral("管理员资料页"));
  name_ = ui::named(new QComboBox(this), "改管理员名组合框");
  old_ = ui::named(new QLineEdit(this), "原密码编辑框");
  new_ = ui::named(new QLineEdit(this), "新密码编辑框");
  confirmation_ = ui::named(new QLineEdit(this), "确认密码编辑框");
  for (QLineEdit* e : {old_, new_, confirmation_}) e->setEchoMode(QLineEdit::Password);
  auto* ok = button(QStringLiteral("确 定"), "修改确定钮", this);
  auto* cancel = button(QStringLiteral("取 消"), "修改取消按钮", this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("管理员名："), name_);
  form->addRow(QStringLiteral("原 密 码："), old_);
  form->addRow(QStringLiteral("新 密 码："), new_);
  form->addRow(QStringLiteral("确认密码："), confirmation_);
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(ok);
  h->addWidget(cancel);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(40, 20, 40, 16);
  v->addLayout(form);
  v->addLayout(h);
  connect(ok, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel, &QPushButton::clicked, this, [this] { window()->close(); });
}

void AccountOwnPage::reload() {
  service_.load();
  name_->clear();
  for (const AdminEntry& e : service_.admins()) name_->addItem(e.name);
  // MatchFixedString compares without regard to case. If the logged-in name is not among the
  // loaded administrators, the combo box stays on its first entry.
  const int own = name_->findText(state_.user.name, Qt::MatchFixedString);
  if (own >= 0) name_->setCurrentIndex(own);
  for (QLineEdit* e : {old_, new_, confirmation_}) e->clear();
}

// On failure, ownFocus picks the field to fix: a wrong old password is cleared and focused, and a
// mismatch selects the new password for retyping.
void AccountOwnPage::save() {
  if (service_.changeOwnPassword(name_->currentText(), old_->text(), new_->text(), confirmation_->text())) {
    window()->close();
    return;
  }
  if (service_.ownFocus() == OwnPasswordFocus::ClearOldPassword) {
    old_->clear();
    old_->setFocus();
  } else if (service_.ownFocus() == OwnPasswordFocus::SelectNewPassword) {
    new_->setFocus();
    new_->selectAll();
  }
}

}  // namespace sa::core
