// The account pages driven through the real login window, offscreen: each
// mode opens its page with its title, the controls act on the database, and
// passwords never show. Screenshots of every page when SA_SCREENSHOT_DIR is set.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/core/account_operations.h"
#include "app/core/account_registration_page.h"
#include "app/core/account_user_page.h"
#include "app/core/app_controller.h"
#include "app/core/login_window.h"
#include "app/core/main_window.h"
#include "tests/core/account_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::core {
namespace {

using test::findNamed;

// Drives the real login window. Each test first logs in through the fixture, then opens a page by
// mode, and finds controls by object name.
class AccountPages : public AccountTest {
 public:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    window = std::make_unique<LoginWindow>(state, prompt);
  }
  // The mode must be set before openPage reads it. processEvents lets show() and the layout take
  // effect before anything is looked up or measured.
  void open(int mode) {
    state.loginMode = mode;
    window->openPage(true);
    window->show();
    QCoreApplication::processEvents();
  }
  void click(const char* name) {
    QPushButton* b = findNamed<QPushButton>(*window, name);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void type(const char* name, const QString& text) {
    QLineEdit* e = findNamed<QLineEdit>(*window, name);
    ASSERT_NE(e, nullptr);
    e->setText(text);
  }
  // Each mode shows its page as the current widget of this stacked widget.
  QWidget* currentPage() { return findNamed<QStackedWidget>(*window, "选择夹1")->currentWidget(); }

  std::unique_ptr<LoginWindow> window;
};

TEST_F(AccountPages, AdministratorListAddAndModifyWithoutShowingPasswords) {
  logIn(QStringLiteral("张校长"));
  // Mode 3 is the administrator page.
  open(3);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("设置高级管理员资料"));
  auto* list = findNamed<QListWidget>(*window, "管理员列表框");
  auto* hidden = findNamed<QListWidget>(*window, "隐藏列表");
  // The page lists levels above 1100: two 1111 and two 1110 accounts, which makes 4.
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->item(0)->text().isEmpty(), false);
  // The hidden list holds data for each row. Neither the plain password nor the stored value of a
  // 1110 account may appear in it.
  for (int i = 0; i < hidden->count(); ++i) EXPECT_FALSE(hidden->item(i)->text().contains(QStringLiteral("pass123")));
  const QString digest = scalar(QStringLiteral("select PassWord from users where User='李主任'"));
  for (int i = 0; i < hidden->count(); ++i) EXPECT_FALSE(hidden->item(i)->text().contains(digest));
  test::saveScreenshot(*window, QStringLiteral("account_admin_list"));

  // A staff row must exist before an account of that name can be added.
  staff(QStringLiteral("新主任"));
  click("添加钮");
  EXPECT_EQ(findNamed<QGroupBox>(*window, "分组框1")->title(), QStringLiteral("添加系统管理员"));
  type("添加修改用户名", QStringLiteral("新主任"));
  type("添加修改密码框1", QStringLiteral("abc123"));
  type("添加修改密码框2", QStringLiteral("abc123"));
  // Unticking box 3 while box 4 is ticked is undone; unticking box 4 makes a 1110.
  QTest::mouseClick(findNamed<QCheckBox>(*window, "权限选择框3"), Qt::LeftButton);
  EXPECT_TRUE(findNamed<QCheckBox>(*window, "权限选择框3")->isChecked());
  QTest::mouseClick(findNamed<QCheckBox>(*window, "权限选择框4"), Qt::LeftButton);
  EXPECT_FALSE(findNamed<QCheckBox>(*window, "权限选择框4")->isChecked());
  test::saveScreenshot(*window, QStringLiteral("account_admin_form_add"));
  click("添加修改确定钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你添加的是高级管理员")});
  // With box 4 unticked, the three remaining boxes give 1110, and the add is reported as an
  // advanced administrator.
  EXPECT_EQ(level(QStringLiteral("新主任")), QStringLiteral("1110"));
  EXPECT_TRUE(passwordIs(QStringLiteral("新主任"), QStringLiteral("abc123")));
  // The new 1110 account joins the list: 4 + 1 = 5.
  EXPECT_EQ(list->count(), 5);

  click("添加修改取消钮");
  const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("李主任"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  list->setCurrentItem(found.first());
  click("修改钮");
  // In modify mode the password boxes show a placeholder instead of the password. The name cannot
  // be edited.
  EXPECT_EQ(findNamed<QLineEdit>(*window, "添加修改密码框1")->text(), QStringLiteral("******"));
  EXPECT_FALSE(findNamed<QLineEdit>(*window, "添加修改用户名")->isEnabled());
  EXPECT_TRUE(findNamed<QCheckBox>(*window, "权限选择框3")->isChecked());
  EXPECT_FALSE(findNamed<QCheckBox>(*window, "权限选择框4")->isChecked());
  test::saveScreenshot(*window, QStringLiteral("account_admin_form_modify"));
  QTest::mouseClick(findNamed<QCheckBox>(*window, "权限选择框3"), Qt::LeftButton);
  prompt.clear();
  // Queues a yes for the confirmation that saving the change asks.
  prompt.answer(true);
  click("添加修改确定钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("   当前管理员数据已成功修改！  ")});
  EXPECT_EQ(level(QStringLiteral("李主任")), QStringLiteral("1100"));
  EXPECT_EQ(staffLevel(QStringLiteral("李主任")), QStringLiteral("1100"));
  // Saving with the placeholder left in place keeps the old password.
  EXPECT_TRUE(passwordIs(QStringLiteral("李主任"), QStringLiteral("pass123")));
  // At 1100 the account drops off the list: 5 - 1 = 4.
  EXPECT_EQ(list->count(), 4);
}

TEST_F(AccountPages, AccountListEditsInPlaceAndMasksPasswords) {
  logIn(QStringLiteral("李主任"));
  // Mode 4 is the account list, which a 1110 account sees limited to 1100 and below.
  open(4);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("普通管理员修改"));
  auto* table = findNamed<QTableWidget>(*window, "普通用户管理超级列表框");
  ASSERT_EQ(table->rowCount(), 3);  // 1100 and below: 王老师, 周老师, 赵干事 in GBK order
  EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("王老师"));
  // Column 3 shows a level code, the count of 1s in the level: 1100 is 2, 1110 is 3 and 1111 is 4.
  EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("2"));
  auto* page = static_cast<AccountUserPage*>(currentPage());
  // editCell opens the floating editor over the cell. Return commits the text and hides the editor
  // again.
  page->editCell(0, AccountUserPage::PasswordColumn);
  auto* editor = findNamed<QLineEdit>(*window, "编辑框_修改内容");
  EXPECT_TRUE(editor->isVisible());
  editor->setText(QStringLiteral("neu'123"));
  test::saveScreenshot(*window, QStringLiteral("account_user_list_editing"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(passwordIs(QStringLiteral("王老师"), QStringLiteral("neu'123")));
  EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("******"));
  EXPECT_FALSE(editor->isVisible());

  page->editCell(0, AccountUserPage::LevelColumn);
  editor->setText(QStringLiteral("5"));
  QTest::keyClick(editor, Qt::Key_Return);
  // A code outside the accepted range is refused with this message.
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("  权限设置不符合标准"));
  editor->setText(QStringLiteral("-1"));
  QTest::keyClick(editor, Qt::Key_Return);
  // -1 is accepted and stored as level "0", while the cell keeps showing -1.
  EXPECT_EQ(level(QStringLiteral("王老师")), QStringLiteral("0"));
  EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("-1"));

  // A super administrator found by name is beyond a 1110.
  auto* search = findNamed<QComboBox>(*window, "组合框_普通管理员");
  search->setCurrentIndex(search->findText(QStringLiteral("张校长")));
  // setCurrentIndex alone does not emit activated(), which Qt sends only for user choices, so the
  // test emits it to run the search.
  emit search->activated(search->currentIndex());
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("4"));
  page->editCell(0, AccountUserPage::PasswordColumn);
  editor->setText(QStringLiteral("taken1"));
  QTest::keyClick(editor, Qt::Key_Return);
  // A 1110 account may not change a 1111 account, so the password edit is refused and the stored
  // password is unchanged.
  EXPECT_EQ(prompt.messages().last(), refusalMessage());
  EXPECT_TRUE(passwordIs(QStringLiteral("张校长"), QStringLiteral("pass123")));
  // Showing all rows again returns the three rows of the first listing.
  click("按钮_全部显示");
  EXPECT_EQ(table->rowCount(), 3);
  test::saveScreenshot(*window, QStringLiteral("account_user_list"));
}

TEST_F(AccountPages, OfficesPage) {
  exec(QStringLiteral("insert into offices (name,hiddenmenu) values ('教研组长',''),('教务处','工资管理')"));
  logIn(QStringLiteral("李主任"));
  open(5);
  // The title is built from the school name set in the fixture.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("示范学校处室设置"));
  auto* table = findNamed<QTableWidget>(*window, "处室浏览超级列表框");
  ASSERT_EQ(table->rowCount(), 2);
  auto* help = findNamed<QLabel>(*window, "帮助标签");
  EXPECT_EQ(help->text(), QStringLiteral("操作说明：\r\n\r\n你可以选中处室,然后进行相应的操作。"));
  type("编辑框_处室名称", QStringLiteral("总务处"));
  click("按钮_添加处室");
  ASSERT_EQ(table->rowCount(), 3);
  // Column 1 holds the office name and column 2 its hidden menus.
  EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("总务处"));
  table->selectRow(1);
  auto* menus = findNamed<QComboBox>(*window, "组合框_默认菜单");
  menus->setCurrentIndex(menus->findText(QStringLiteral("办公管理")));
  click("按钮_默认菜单");
  // The menu is appended to the one the second office already hid, joined by '|'.
  EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("工资管理|办公管理"));
  table->selectRow(0);
  // Row 0 is one of the protected office names, so deletion is refused and the refusal shows in
  // the help label.
  click("按钮_删除处室");
  EXPECT_EQ(help->text(), QStringLiteral("操作说明：\r\n\r\n教研组长或备课组长不能删除。"));
  QCoreApplication::processEvents();
  test::saveScreenshot(*window, QStringLiteral("account_offices"));
}

TEST_F(AccountPages, RegistrationFromTheLoginPageAndBack) {
  // Registration needs an existing staff row, and the test expects the new account to take that
  // row's level 1100.
  staff(QStringLiteral("钱老师"), QStringLiteral("1100"));
  open(0);
  click("按钮_注册");
  EXPECT_EQ(window->windowTitle(), QStringLiteral("用户注册"));
  auto* page = static_cast<AccountRegistrationPage*>(currentPage());
  ASSERT_EQ(page->objectName(), QStringLiteral("注册页"));
  // The captcha is typed back in lower case, so the comparison is expected to ignore case.
  EXPECT_EQ(page->captcha().size(), 9);
  EXPECT_EQ(findNamed<QLabel>(*window, "确认提示标签")->text(), QStringLiteral("必须确认"));
  type("编辑框_用户名", QStringLiteral("钱老师"));
  type("编辑框_密码", QStringLiteral("abc123"));
  type("编辑框_密码1", QStringLiteral("abc123"));
  type("编辑框_验证码", page->captcha().toLower());
  test::saveScreenshot(*window, QStringLiteral("account_registration"));
  click("按钮_确定");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("注册成功，系统可能已分配给您一定的权限。")});
  EXPECT_EQ(level(QStringLiteral("钱老师")), QStringLiteral("1100"));
  // After success the window returns to the login page with the new name chosen.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("用户登录"));
  EXPECT_EQ(findNamed<QComboBox>(*window, "登录名组合框")->currentText(), QStringLiteral("钱老师"));
}

TEST_F(AccountPages, RegistrationAtStartUpEndsTheProgramOnExitOrClose) {
  // Once through the exit button and once by closing the window. Both must end the program at
  // start-up, and neither may show a prompt.
  for (const bool byButton : {true, false}) {
    LoginWindow w(state, prompt);
    bool ended = false;
    QObject::connect(&w, &LoginWindow::endProgram, [&ended] { ended = true; });
    state.loginMode = 0;
    // false opens the window as the start-up login rather than from the main window.
    w.openPage(false);
    w.show();
    QTest::mouseClick(findNamed<QPushButton>(w, "按钮_注册"), Qt::LeftButton);
    if (byButton)
      QTest::mouseClick(findNamed<QPushButton>(w, "按钮_退出"), Qt::LeftButton);
    else
      w.close();
    EXPECT_TRUE(ended) << byButton;
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompt.shown().empty());
    // Reopens the connection so the next pass and the fixture teardown start with an open
    // database, whatever ending the program did to it.
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
  }
}

TEST_F(AccountPages, OwnAdministratorPasswordKeepsLogoutWorking) {
  logIn(QStringLiteral("李主任"));
  // Mode 1 is the page where an administrator changes their own password.
  open(1);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("修改管理员资料"));
  auto* names = findNamed<QComboBox>(*window, "改管理员名组合框");
  // The combo holds the four accounts above 1100, with the logged-in one preselected.
  EXPECT_EQ(names->count(), 4);
  EXPECT_EQ(names->currentText(), QStringLiteral("李主任"));
  type("原密码编辑框", QStringLiteral("wrong"));
  type("新密码编辑框", QStringLiteral("neu123"));
  type("确认密码编辑框", QStringLiteral("neu123"));
  click("修改确定钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("您输入的管理员原密码有错误！"));
  // A wrong old password clears its box, so the correct one must be typed again.
  EXPECT_TRUE(findNamed<QLineEdit>(*window, "原密码编辑框")->text().isEmpty());
  type("原密码编辑框", QStringLiteral("pass123"));
  test::saveScreenshot(*window, QStringLiteral("account_own_password"));
  click("修改确定钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("   当前管理员信息修改成功！  "));
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(passwordIs(QStringLiteral("李主任"), QStringLiteral("neu123")));
  // After the password change logout must still succeed and mark the account offline.
  EXPECT_TRUE(logout(state));
  EXPECT_EQ(scalar(QStringLiteral("select Online from users where User='李主任'")), QStringLiteral("0"));
}

TEST_F(AccountPages, PasswordChangeAndFtpPages) {
  logIn(QStringLiteral("张校长"));
  // Mode 6 changes the logged-in user's password. The name is fixed and the captcha picture is
  // hidden.
  open(6);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("用户密码修改"));
  auto* name = findNamed<QLineEdit>(*window, "编辑框_用户名");
  EXPECT_EQ(name->text(), QStringLiteral("张校长"));
  EXPECT_FALSE(name->isEnabled());
  EXPECT_FALSE(findNamed<QLabel>(*window, "画板_验证码")->isVisible());
  type("编辑框_密码", QStringLiteral("pass123"));
  type("编辑框_密码1", QStringLiteral("neu123"));
  // On this page the captcha box is expected to take the repeated new password.
  type("编辑框_验证码", QStringLiteral("neu123"));
  test::saveScreenshot(*window, QStringLiteral("account_password_change"));
  click("按钮_确定");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  密码修改成功。")});
  EXPECT_TRUE(passwordIs(QStringLiteral("张校长"), QStringLiteral("neu123")));

  prompt.clear();
  open(7);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("FTP服务器设置"));
  type("FTP服务器地址", QStringLiteral("ftp.school.cn"));
  type("FTP服务器用户", QStringLiteral("upload"));
  type("FTP服务器密码", QStringLiteral("secret"));
  type("编辑框_端口", QStringLiteral("21"));
  test::saveScreenshot(*window, QStringLiteral("account_ftp"));
  click("按钮_确定ftp");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("FTP服务器设置成功。")});
  click("按钮_退出ftp");
  EXPECT_FALSE(window->isVisible());
  // The one shown prompt is the success message, so leaving the page added none.
  EXPECT_TRUE(prompt.shown().size() == 1);  // closing an account page asks nothing
}

TEST_F(AccountPages, MenuItemsTestTheirLevelsBeforeOpening) {
  MainWindow main(state, prompt);
  QList<int> opened;
  // The callback records the mode instead of opening a page, so each case only checks the level
  // test in front of it.
  registerAccountOperations(main, state, prompt, [&opened](int mode) { opened << mode; });
  struct Case {
    const char* actor;
    const char* item;
    bool opens;
    const char* message;
  };
  const Case cases[] = {
      {"李主任", "FTP服务器设置", false, "  抱歉！您没有当前的操作权限！  "},
      {"张校长", "FTP服务器设置", true, nullptr},
      {"王老师", "教员权限批量设置", false, "  抱歉！您没有当前的操作权限！  "},
      {"李主任", "教员权限批量设置", false, "本机没有安装“教员权限批量设置”功能，不能使用。"},
      {"王老师", "普通管理员资料修改", false, "  抱歉！您没有当前的操作权限！  "},
      {"李主任", "学校处室设置", true, nullptr},
      {"王老师", "修改密码", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.actor) + " " + c.item);
    // Each case logs in its own actor, replacing the previous login in the shared state.
    logIn(QString::fromUtf8(c.actor));
    opened.clear();
    main.runOperation(QString::fromUtf8(c.item));
    EXPECT_EQ(!opened.isEmpty(), c.opens);
    if (c.message) {
      ASSERT_FALSE(prompt.messages().isEmpty());
      EXPECT_EQ(prompt.messages().last(), QString::fromUtf8(c.message));
    }
    prompt.clear();
  }
}

// The whole road: start-up, login, a menu item, the page in the login window
// opened modally over the main window; a demotion of the logged-in account on
// it reaches the main window's level label.
TEST_F(AccountPages, MenuItemOpensThePageThroughTheController) {
  // Qt's test mode sends standard paths to test locations, so start-up leaves the user's real
  // files alone.
  QStandardPaths::setTestModeEnabled(true);
  state.serverPort = test::serverParams().port;
  const db::ConnectionParams p = test::serverParams();
  AppController controller(state, prompt);
  ASSERT_TRUE(controller.start({QStringLiteral("localhost"), QStringLiteral("示范学校"),
                                QStringLiteral("http://example.org/update.txt"), p.user, p.password}));
  controller.openLogin(false);
  LoginWindow* login = controller.loginWindow();
  ASSERT_TRUE(login);
  findNamed<QComboBox>(*login, "登录名组合框")->setEditText(QStringLiteral("张校长"));
  findNamed<QLineEdit>(*login, "登陆密码编辑框")->setText(QStringLiteral("pass123"));
  QTest::mouseClick(findNamed<QPushButton>(*login, "登录钮"), Qt::LeftButton);
  ASSERT_TRUE(state.user.loggedIn);
  MainWindow* main = controller.mainWindow();

  QString title;
  // The page opens modally, so runOperation below returns only once the page closes. This timer
  // fires inside that modal loop, drives the page, and closes it with the exit button.
  QTimer::singleShot(0, login, [&] {
    title = login->windowTitle();
    auto* list = findNamed<QListWidget>(*login, "管理员列表框");
    // 张校长 himself, one of two super administrators.
    list->setCurrentItem(list->findItems(QStringLiteral("张校长"), Qt::MatchExactly).value(0));
    findNamed<QPushButton>(*login, "修改钮")->click();
    // Unticking box 4 turns the logged-in 1111 into a 1110. This is allowed because a second 1111
    // account exists.
    findNamed<QCheckBox>(*login, "权限选择框4")->click();
    prompt.answer(true);
    findNamed<QPushButton>(*login, "添加修改确定钮")->click();
    findNamed<QPushButton>(*login, "退出钮")->click();
  });
  main->runOperation(QStringLiteral("高级管理员设置"));
  EXPECT_EQ(title, QStringLiteral("设置高级管理员资料"));
  EXPECT_FALSE(login->isVisible());
  EXPECT_EQ(level(QStringLiteral("张校长")), QStringLiteral("1110"));
  EXPECT_EQ(state.user.levelText, QStringLiteral("1110"));
  // The demotion must reach the stored level, the shared state and the main window's label.
  EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("权限标签"))->text(), QStringLiteral("1110"));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("   当前管理员数据已成功修改！  "));
}

// Each page sits at the top of a window sized for it, whatever page the
// window showed before (the login page is taller).
TEST_F(AccountPages, EachPageGetsAWindowOfItsOwnSize) {
  const struct {
    int mode;
    const char* field;
  } cases[] = {{6, "编辑框_用户名"}, {7, "FTP服务器地址"}, {1, "添加修改用户名"}};
  for (const int before : {0, 3, 4}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(c.mode));
      open(before);
      open(c.mode);
      QWidget* field = findNamed<QWidget>(*window, c.field);
      ASSERT_NE(field, nullptr);
      // The field must sit within 120 pixels of the window top, and the window must shrink to
      // about the page's size hint even after the taller login page.
      EXPECT_LT(field->mapTo(window.get(), QPoint(0, 0)).y(), 120);
      EXPECT_LE(window->height(), window->sizeHint().height() + 8);
      EXPECT_LT(window->height(), 340);
    }
  }
}

}  // namespace
}  // namespace sa::core
