/*
 * Page for editing the FTP settings held by its AccountFtpService. reload fills the fields from
 * load. typed gathers the fields back into an FtpSettings each time save or testConnection is
 * clicked, so the page keeps no copy of the settings between clicks.
 */
#include "app/core/account_ftp_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/named.h"

namespace sa::core {

AccountFtpPage::AccountFtpPage(AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), service_(state, prompt) {
  setObjectName(QStringLiteral("FTP页"));
  auto* heading = new QLabel(QStringLiteral("出于安全考虑，FTP服务器关键信息在数据库里被加密"), this);
  // One line: a wrapping label asks for the height of many short lines.
  server_ = ui::named(new QLineEdit(this), "FTP服务器地址");
  user_ = ui::named(new QLineEdit(this), "FTP服务器用户");
  password_ = ui::named(new QLineEdit(this), "FTP服务器密码");
  password_->setEchoMode(QLineEdit::Password);
  port_ = ui::named(new QLineEdit(this), "编辑框_端口");
  // The validator only limits typing; save checks the 1..65535 range again itself.
  port_->setValidator(new QIntValidator(1, 65535, port_));
  passive_ = ui::named(new QComboBox(this), "组合框_是否被动");
  // Index 0 is active mode and index 1 is passive mode; reload and typed both depend on this
  // order.
  passive_->addItems({QStringLiteral("主动模式"), QStringLiteral("被动模式")});
  auto* ok = ui::named(new QPushButton(QStringLiteral("确 定"), this), "按钮_确定ftp");
  auto* test = ui::named(new QPushButton(QStringLiteral("连接测试"), this), "按钮_连接测试");
  auto* quit = ui::named(new QPushButton(QStringLiteral("退 出"), this), "按钮_退出ftp");
  for (QPushButton* b : {ok, test, quit}) b->setAutoDefault(false);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("服务器地址："), server_);
  form->addRow(QStringLiteral("用 户 名："), user_);
  form->addRow(QStringLiteral("密    码："), password_);
  form->addRow(QStringLiteral("端    口："), port_);
  form->addRow(QStringLiteral("传输模式："), passive_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(test);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(quit);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(30, 16, 30, 16);
  v->addWidget(heading);
  v->addSpacing(10);
  v->addLayout(form);
  v->addSpacing(10);
  v->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { service_.save(typed()); });
  connect(test, &QPushButton::clicked, this, [this, test] {
    // The test waits for the server with events running: no second click meanwhile.
    test->setEnabled(false);
    service_.testConnection(typed());
    test->setEnabled(true);
  });
  connect(quit, &QPushButton::clicked, this, [this] { window()->close(); });
}

void AccountFtpPage::reload() {
  // s starts default-constructed, so a refused or failed load leaves the fields at the FtpSettings
  // defaults.
  FtpSettings s;
  service_.load(&s);
  server_->setText(s.server);
  user_->setText(s.user);
  password_->setText(s.password);
  port_->setText(s.port);
  passive_->setCurrentIndex(s.passive ? 1 : 0);
}

FtpSettings AccountFtpPage::typed() const {
  FtpSettings s;
  s.server = server_->text();
  s.user = user_->text();
  s.password = password_->text();
  s.port = port_->text();
  s.passive = passive_->currentIndex() == 1;
  return s;
}

}  // namespace sa::core
