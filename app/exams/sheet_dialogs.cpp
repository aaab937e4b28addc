/*
 * Three small dialogs opened from the sheet window, each working on its own copy of a SheetRow:
 * one writes the entry permission as "<office>|<level>", one the remark, and one picks a check key
 * and runs checkSheet(). Each deletes itself when closed. The permission and remark dialogs call
 * `done` and accept only after their write succeeded and stay open otherwise, while the check
 * dialog does so after any run with a key chosen.
 */
#include "app/exams/sheet_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sa::exams {

namespace {

QDialogButtonBox* okCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("确定按钮"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  // Only Cancel is wired here; each dialog connects accepted to its own save, which decides
  // whether to close.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

PermissionDialog::PermissionDialog(db::Connection& db, ui::Prompt& prompt, SheetRow sheet,
                                   std::function<void(const QString&)> done, QWidget* parent)
    : QDialog(parent), db_(db), prompt_(prompt), sheet_(std::move(sheet)), done_(std::move(done)) {
  setObjectName(QStringLiteral("登分权限设置窗口"));
  setWindowTitle(QStringLiteral("登分表登分权限设置"));
  setAttribute(Qt::WA_DeleteOnClose);
  office_ = new QComboBox(this);
  office_->setObjectName(QStringLiteral("处室选择"));
  // The empty first entry stands for no office; offices with an empty name are skipped, so it
  // stays the only empty one.
  office_->addItem(QString());
  db::Result offices = db_.query(QStringLiteral("select name from offices order by id;"));
  while (offices.next())
    if (!offices.value(0).isEmpty()) office_->addItem(offices.value(0));
  level_ = new QComboBox(this);
  level_->setObjectName(QStringLiteral("权限选择"));
  for (int i = 0; i <= 4; ++i) level_->addItem(QString::number(i));
  // Show what the sheet has now.
  const QStringList now = sheet_.writingLevel.split(QLatin1Char('|'));
  office_->setCurrentText(now.value(0));
  level_->setCurrentText(now.size() > 1 ? now.value(1) : QStringLiteral("0"));
  auto* note = new QLabel(QStringLiteral(
      "登分权限说明：\r\n权限选中4级表示超级管理员，3表示高级管理员，2表示班主任级，1表示低级管理员，0表示无等级。"
      "只有该等级以上的才可以登分。\r\n如果处室被选择了，表示无论等级多高，除此之外的其他处室无权登分。"), this);
  note->setWordWrap(true);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("处室选择："), office_);
  form->addRow(QStringLiteral("权限选择："), level_);
  auto* buttons = okCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &PermissionDialog::save);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addWidget(buttons);
  setMinimumWidth(380);
}

void PermissionDialog::save() {
  const int level = level_->currentText().toInt();
  if (!setWritingLevel(db_, prompt_, sheet_, office_->currentText(), level)) return;
  // Passes the saved value in the same "<office>|<level>" form.
  if (done_) done_(office_->currentText() + QLatin1Char('|') + QString::number(level));
  accept();
}

RemarkDialog::RemarkDialog(db::Connection& db, ui::Prompt& prompt, SheetRow sheet,
                           std::function<void(const QString&)> done, QWidget* parent)
    : QDialog(parent), db_(db), prompt_(prompt), sheet_(std::move(sheet)), done_(std::move(done)) {
  setObjectName(QStringLiteral("编辑备注窗口"));
  setWindowTitle(QStringLiteral("编辑备注信息(登分表)"));
  setAttribute(Qt::WA_DeleteOnClose);
  text_ = new QPlainTextEdit(sheet_.remark, this);
  text_->setObjectName(QStringLiteral("备注编辑框"));
  auto* buttons = okCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &RemarkDialog::save);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  resize(360, 200);
}

void RemarkDialog::save() {
  // setRemark() returns the trimmed text, or nullopt on failure, in which case the dialog stays
  // open.
  const std::optional<QString> shown = setRemark(db_, prompt_, sheet_, text_->toPlainText());
  if (!shown) return;
  if (done_) done_(*shown);
  accept();
}

CheckDialog::CheckDialog(db::Connection& db, ui::Prompt& prompt, SheetRow sheet, const CheckCaptions& captions,
                         std::function<void()> done, QWidget* parent)
    : QDialog(parent), db_(db), prompt_(prompt), sheet_(std::move(sheet)), done_(std::move(done)) {
  setObjectName(QStringLiteral("校对登分表窗口"));
  setWindowTitle(QStringLiteral("校对登分表《%1》").arg(sheet_.display));
  setAttribute(Qt::WA_DeleteOnClose);
  keys_ = new QButtonGroup(this);
  auto* layout = new QVBoxLayout(this);
  // Button ids 1 to 4 follow this order and index keys[] in start(): id 3, for example, is Name.
  const QString texts[] = {captions.byIdCard, captions.byCode, captions.byName, captions.combined};
  for (int i = 0; i < 4; ++i) {
    auto* key = new QRadioButton(texts[i], this);
    key->setObjectName(QStringLiteral("校对依据单选框%1").arg(i + 1));
    keys_->addButton(key, i + 1);
    layout->addWidget(key);
  }
  auto* start = new QPushButton(QStringLiteral("开始校对"), this);
  start->setObjectName(QStringLiteral("开始校对按钮"));
  start->setAutoDefault(false);
  connect(start, &QPushButton::clicked, this, &CheckDialog::start);
  layout->addWidget(start, 0, Qt::AlignRight);
}

void CheckDialog::start() {
  const CheckKey keys[] = {CheckKey::None, CheckKey::IdCard, CheckKey::Code, CheckKey::Name, CheckKey::Combined};
  const int chosen = keys_->checkedId();
  const CheckKey key = chosen >= 1 && chosen <= 4 ? keys[chosen] : CheckKey::None;
  if (key == CheckKey::None) {
    // With no key chosen, the dialog stays open and done is not called.
    checkSheet(db_, prompt_, sheet_, key);  // tells "   请选择一个选项"
    return;
  }
  checkSheet(db_, prompt_, sheet_, key);
  // Called whatever checkSheet() returned.
  if (done_) done_();
  accept();
}

}  // namespace sa::exams
