/*
 * One page covers two modes. Mode -1 is self-registration from the login window, with a drawn
 * captcha and a switch that masks or shows the password. Mode 6 is the logged-in user's password
 * change, where the same boxes are relabelled as old, new and confirmed password. `prepare` sets
 * the mode, labels, echo modes and captcha before the page is shown. `confirm` hands the boxes to
 * AccountRegistrationService and acts on the result. `onReturn` and `onEnd`, set by the window,
 * carry the page back to the login page or end the program.
 */
#include "app/core/account_registration_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "app/ui/named.h"

namespace sa::core {

namespace {

// A label that answers a click (the captcha picture, the mask switch).
class ClickLabel : public QLabel {
 public:
  explicit ClickLabel(QWidget* parent, std::function<void()> clicked) : QLabel(parent), clicked_(std::move(clicked)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Only a left button runs the callback. The base handler still receives every press.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && clicked_) clicked_();
    QLabel::mousePressEvent(event);
  }

 private:
  std::function<void()> clicked_;
};

constexpr int kPictureWidth = 150;
constexpr int kPictureHeight = 30;

}  // namespace

AccountRegistrationPage::AccountRegistrationPage(AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QWidget(parent), state_(state), service_(state, prompt) {
  setObjectName(QStringLiteral("注册页"));
  heading_ = new QLabel(this);
  QFont headingFont = heading_->font();
  headingFont.setBold(true);
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
  heading_->setFont(headingFont);
  heading_->setAlignment(Qt::AlignCenter);
  nameLabel_ = new QLabel(QStringLiteral("用 户 名："), this);
  passwordLabel_ = new QLabel(this);
  confirmationLabel_ = new QLabel(this);
  captchaLabel_ = new QLabel(QStringLiteral("验 证 码："), this);
  name_ = ui::named(new QLineEdit(this), "编辑框_用户名");
  name_->setMaxLength(30);
  password_ = ui::named(new QLineEdit(this), "编辑框_密码");
  confirmation_ = ui::named(new QLineEdit(this), "编辑框_密码1");
  typedCaptcha_ = ui::named(new QLineEdit(this), "编辑框_验证码");
  typedCaptcha_->setMaxLength(9);
  // Clicking the picture draws a new captcha, which also replaces the text the typed captcha must
  // match.
  picture_ = ui::named(new ClickLabel(this, [this] { drawCaptcha(); }), "画板_验证码");
  picture_->setFixedSize(kPictureWidth, kPictureHeight);
  picture_->setToolTip(QStringLiteral("看不清？点击换一张"));
  mask_ = ui::named(new ClickLabel(this, [this] { toggleMask(); }), "标签_密码遮盖");
  mask_->setStyleSheet(QStringLiteral("color: #1a56c4; text-decoration: underline;"));
  confirmHint_ = ui::named(new QLabel(this), "确认提示标签");
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  note_->setStyleSheet(QStringLiteral("color: #666;"));
  auto* ok = ui::named(new QPushButton(QStringLiteral("确 定"), this), "按钮_确定");
  auto* back = ui::named(new QPushButton(QStringLiteral("返 回"), this), "按钮_返回");
  auto* quit = ui::named(new QPushButton(QStringLiteral("退 出"), this), "按钮_退出");
  for (QPushButton* b : {ok, back, quit}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(8);
  grid->addWidget(nameLabel_, 0, 0);
  grid->addWidget(name_, 0, 1);
  grid->addWidget(passwordLabel_, 1, 0);
  grid->addWidget(password_, 1, 1);
  grid->addWidget(mask_, 1, 2);
  grid->addWidget(confirmationLabel_, 2, 0);
  grid->addWidget(confirmation_, 2, 1);
  grid->addWidget(confirmHint_, 2, 2);
  grid->addWidget(captchaLabel_, 3, 0);
  grid->addWidget(typedCaptcha_, 3, 1);
  grid->addWidget(picture_, 4, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(back);
  buttons->addWidget(quit);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(30, 16, 30, 16);
  // Never narrower than its content: the mask switch and its note stay readable.
  v->setSizeConstraint(QLayout::SetMinimumSize);
  grid->setColumnMinimumWidth(2, 70);
  v->addWidget(heading_);
  v->addLayout(grid);
  v->addWidget(note_);
  v->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
  connect(back, &QPushButton::clicked, this, [this] {
    // Opened from the menu there is no login page to return to.
    if (mode_ != -1) window()->close();
    else if (onReturn) onReturn(QString());
  });
  connect(quit, &QPushButton::clicked, this, [this] { leave(); });
}

void AccountRegistrationPage::prepare(int mode) {
  // `mode_` is assigned first because `setMasked` below reads it to choose its labels.
  mode_ = mode;
  const bool registering = mode == -1;
  for (QLineEdit* e : {password_, confirmation_, typedCaptcha_}) e->clear();
  heading_->setText(registering ? QStringLiteral("用户注册（用户密码经过SHA加密）")
                                : QStringLiteral("用户密码修改（用户密码经过SHA加密）"));
  note_->setText(registering ? QStringLiteral("（您的密码将被SHA加密，任何人不能获取您的密码）") : QString());
  note_->setVisible(registering);
  if (registering) {
    nameLabel_->setText(QStringLiteral("用 户 名："));
    passwordLabel_->setText(QStringLiteral("用户密码："));
    confirmationLabel_->setText(QStringLiteral("确认密码："));
    name_->setEnabled(true);
    name_->clear();
  } else {
    // The three boxes after the name become old, new and confirmed password.
    nameLabel_->setText(QStringLiteral("用 户 名："));
    passwordLabel_->setText(QStringLiteral("原来密码："));
    confirmationLabel_->setText(QStringLiteral("新改密码："));
    name_->setText(state_.user.name);
    name_->setEnabled(false);
  }
  captchaLabel_->setText(registering ? QStringLiteral("验 证 码：") : QStringLiteral("确认新密码："));
  typedCaptcha_->setEchoMode(registering ? QLineEdit::Normal : QLineEdit::Password);
  // In mode 6 this box holds the confirmed new password, so the captcha's limit of 9 is replaced
  // by 32767.
  typedCaptcha_->setMaxLength(registering ? 9 : 32767);
  picture_->setVisible(registering);
  mask_->setVisible(registering);
  setMasked(true);
  // Only registration draws a captcha. In mode 6, `captcha_` keeps whatever value it had and is
  // not passed to the service.
  if (registering) drawCaptcha();
}

void AccountRegistrationPage::drawCaptcha() {
  captcha_ = newCaptcha();
  QPixmap pixmap(kPictureWidth, kPictureHeight);
  pixmap.fill(QColor(245, 245, 235));
  QPainter p(&pixmap);
  QRandomGenerator* random = QRandomGenerator::global();
  QFont font(QStringLiteral("Monospace"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(20);
  font.setBold(true);
  p.setFont(font);
  // Each of the nine characters is drawn 15 pixels to the right of the previous one, from x 6 to x
  // 126, which fits inside the 150-pixel width. Its baseline is 22 plus a value from -2 to 2, and
  // it gets a random hue.
  for (int i = 0; i < captcha_.size(); ++i) {
    p.setPen(QColor::fromHsv(random->bounded(360), 200, 120));
    p.drawText(QPoint(6 + i * 15, 22 + random->bounded(5) - 2), captcha_.mid(i, 1));
  }
  // Points of random colour are scattered over the whole picture after the text has been drawn.
  for (int i = 0; i < 150; ++i) {
    p.setPen(QColor(random->bounded(256), random->bounded(256), random->bounded(256)));
    p.drawPoint(random->bounded(kPictureWidth), random->bounded(kPictureHeight));
  }
  p.end();
  picture_->setPixmap(pixmap);
}

void AccountRegistrationPage::setMasked(bool masked) {
  masked_ = masked;
  const auto echo = masked ? QLineEdit::Password : QLineEdit::Normal;
  password_->setEchoMode(echo);
  confirmation_->setEchoMode(echo);
  // In registration, an unmasked password needs no confirmation, because `registerUser` compares
  // the two boxes only when `masked` is true.
  if (mode_ == -1) {
    mask_->setText(masked ? QStringLiteral("显示密码") : QStringLiteral("遮盖密码"));
    confirmHint_->setText(masked ? QStringLiteral("必须确认") : QStringLiteral("不需要确认"));
  } else {
    confirmHint_->clear();
  }
}

void AccountRegistrationPage::toggleMask() {
  // The switch is hidden in mode 6, and a call in that mode changes nothing.
  if (mode_ == -1) setMasked(!masked_);
}

void AccountRegistrationPage::confirm() {
  if (mode_ != -1) {
    // The boxes are passed in order as the old password, the new password and the confirmed new
    // password. They are cleared only after a successful change.
    if (service_.changePassword(password_->text(), confirmation_->text(), typedCaptcha_->text()))
      for (QLineEdit* e : {password_, confirmation_, typedCaptcha_}) e->clear();
    return;
  }
  using Outcome = AccountRegistrationService::Outcome;
  switch (service_.registerUser(name_->text(), password_->text(), confirmation_->text(), typedCaptcha_->text(),
                                captcha_, masked_)) {
    case Outcome::Refused: break;
    // A wrong captcha empties the captcha box and draws a new picture. The other boxes keep their
    // text.
    case Outcome::NewCaptcha:
      typedCaptcha_->clear();
      drawCaptcha();
      break;
    case Outcome::Ended:
      if (onEnd) onEnd();
      break;
    case Outcome::Registered:
      // The registered name is passed on so the login page can offer it.
      if (onReturn) onReturn(name_->text());
      break;
  }
}

void AccountRegistrationPage::leave() {
  // In registration, quitting ends the program. In mode 6 it only closes the window the page is
  // in.
  if (mode_ == -1) {
    if (onEnd) onEnd();
  } else {
    window()->close();
  }
}

}  // namespace sa::core
