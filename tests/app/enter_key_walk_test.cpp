// Every window the main window can open, with every subsystem plugged in as
// the application does: Enter in any entry box must not start a destructive
// action (a question or message about deleting, clearing, initialising or
// restoring, or the click of a button that does it).
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/core/account_operations.h"
#include "app/core/login_window.h"
#include "app/core/menu_tree.h"
#include "app/students/change_dialog.h"
#include "app/subsystems.h"
#include "app/ui/safe_defaults.h"
#include "tests/core/main_window_fixture.h"

namespace sa::test {
namespace {

using Kind = ui::ScriptedPrompt::Kind;

// Items that leave the program, start other programs, play sounds or go to
// the network; none of them opens a window of this program.
const QSet<QString>& notWalked() {
  static const QSet<QString> items = [] {
    QSet<QString> s;
    for (const char* c : {"退出系统", "重新登录", "软件升级", "记事本", "计算器", "屏幕截图", "使用手册 ", "即时帮助",
                          "背景音乐", "背景音乐一", "背景音乐二", "其它音乐", "关闭音乐", "招生程序", "打印", "打印预览",
                          "导出到Excel"})
      s.insert(QString::fromUtf8(c));
    return s;
  }();
  return items;
}

class EnterKeyWalk : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    registerSubsystems(*window, state, prompt);
    // The account items open the login window on an account page, as the
    // program's controller does.
    login_ = new core::LoginWindow(state, prompt, window.get());
    core::registerAccountOperations(*window, state, prompt, [this](int mode) {
      state.loginMode = mode;
      login_->openPage(true);
      login_->exec();
    });
  }

  // The operations of the menu bar and the toolbar, each once, in menu order.
  static QStringList operations() {
    QSet<QString> popups;
    for (const core::MenuEntry& e : core::mainMenuTree())
      if (e.kind == core::MenuEntry::Kind::Popup) popups.insert(e.caption);
    QStringList out;
    for (const core::MenuEntry& e : core::mainMenuTree())
      if (e.kind == core::MenuEntry::Kind::Item && !popups.contains(e.parent) && !out.contains(e.caption))
        out << e.caption;
    for (const core::ToolButtonEntry& b : core::toolbarLayout())
      if (!b.operation.isEmpty() && !out.contains(b.operation)) out << b.operation;
    out.removeIf([](const QString& op) { return notWalked().contains(op); });
    return out;
  }

  // Presses Enter in every entry box of `root`, with a choice made first in
  // every list that has none (a saved division, a class), and notes whatever
  // destructive followed.
  void walk(QWidget* root, const QString& where) {
    // Enter may close the window, and one that deletes itself on closing is
    // gone after the next events.
    const QPointer<QWidget> alive(root);
    for (QComboBox* combo : root->findChildren<QComboBox*>())
      if (!combo->isEditable() && combo->count() > 0 && combo->currentIndex() < 0) combo->setCurrentIndex(0);
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
      if (b->property("walkWatched").toBool() || !ui::isDestructiveCaption(b->text())) continue;
      b->setProperty("walkWatched", true);
      QObject::connect(b, &QAbstractButton::clicked, b, [this, b] {
        faults_ << current_ + QStringLiteral(": 按钮“") + b->text() + QStringLiteral("”被按下");
      });
    }
    // Boxes on every page of the window's tab controls, one page at a time.
    QSet<QWidget*> done;
    pressEnterInVisibleBoxes(alive, where, done);
    if (!alive) return;
    QList<QPointer<QTabWidget>> tabControls;
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) tabControls << tabs;
    for (const QPointer<QTabWidget>& tabs : tabControls) {
      for (int i = 0; alive && tabs && i < tabs->count() && alive->isVisible(); ++i) {
        if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
        tabs->setCurrentIndex(i);
        pressEnterInVisibleBoxes(alive, where, done);
      }
    }
  }

  void pressEnterInVisibleBoxes(const QPointer<QWidget>& root, const QString& where, QSet<QWidget*>& done) {
    if (!root || !root->isVisible()) return;
    const QList<QPointer<QWidget>> targets = entryBoxes(root);
    for (const QPointer<QWidget>& target : targets) {
      if (!target || done.contains(target) || !target->isVisible() || !target->isEnabled()) continue;
      done.insert(target);
      current_ = where + QLatin1Char('/') + target->objectName();
      walkedNames_.insert(target->objectName());
      const size_t before = prompt.shown().size();
      closeNestedWindowsSoon(root);
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Return);
      QCoreApplication::processEvents();
      for (size_t i = before; i < prompt.shown().size(); ++i) {
        const ui::ScriptedPrompt::Shown& s = prompt.shown()[i];
        if (mentionsDestruction(s.text))
          faults_ << current_ + (s.kind == Kind::Message ? QStringLiteral(": 提示“") : QStringLiteral(": 询问“")) +
                         s.text.trimmed() + QStringLiteral("”");
      }
      if (!root || !root->isVisible()) break;  // Enter closed the window: its safe default
    }
  }

  // The line edits, combo boxes and spin boxes of `root` that take typing,
  // each once: keys reach an editable combo box or a spin box, which pass
  // them on to its line edit.
  static QList<QPointer<QWidget>> entryBoxes(QWidget* root) {
    QList<QPointer<QWidget>> out;
    auto add = [&out](QWidget* w) {
      if (w->isVisible() && w->isEnabled() && !out.contains(w)) out << w;
    };
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
      if (edit->isReadOnly()) continue;
      QWidget* owner = edit->parentWidget();
      add(qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner) ? owner : edit);
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>()) add(combo);
    return out;
  }

  static bool mentionsDestruction(const QString& text) {
    for (const char* word : {"删除", "清空", "清除", "初始化", "恢复", "还原", "覆盖"})
      if (text.contains(QString::fromUtf8(word))) return true;
    return false;
  }

  // A window that Enter opened over `owner` is closed, so the walk goes on;
  // what it asked is in the prompt's record.
  void closeNestedWindowsSoon(QWidget* owner) {
    QPointer<QWidget> guard(owner);
    const int generation = generation_;
    QTimer::singleShot(100, window.get(), [this, guard, generation] {
      if (generation != generation_ || !guard) return;
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal != guard) closeWindow(modal);
    });
  }

  static void closeWindow(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  }

  // Runs one operation; the modal windows it opens are walked and closed as
  // they appear, the page or window it shows afterwards.
  void walkOperation(const QString& op) {
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    ++generation_;
    walkedThisRun_.clear();
    current_ = op;
    walkModalSoon(op, generation_, 0);
    window->runOperation(op);
    ++generation_;
    QCoreApplication::processEvents();
    if (window->currentPage() != 0) walk(window->page(window->currentPage()), op + QStringLiteral("/页面"));
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!before.contains(w) && w != window.get() && w->isVisible()) shown << w;
    for (const QPointer<QWidget>& w : shown) {
      if (w) walk(w, op + QLatin1Char('/') + w->windowTitle());
      if (w) closeWindow(w);
      if (w) w->hide();
    }
    ++generation_;
    // A window that replaced the main window and refused to close (it asks
    // first) leaves it hidden.
    window->show();
    window->returnToMainScreen();
    QCoreApplication::processEvents();
  }

  void walkModalSoon(const QString& op, int generation, int walked) {
    QTimer::singleShot(20, window.get(), [this, op, generation, walked] {
      if (generation != generation_) return;
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || walking_.contains(modal)) {
        walkModalSoon(op, generation, walked);
        return;
      }
      // Another window after this one (an operation that asks in steps) is
      // walked too; a chain without end, or a window shown again, is only
      // closed.
      walkModalSoon(op, generation, walked + 1);
      QPointer<QWidget> guard(modal);
      if (walked < 4 && !walkedThisRun_.contains(modal)) {
        walkedThisRun_ << modal;
        walking_ << guard;
        walk(modal, op + QLatin1Char('/') + modal->windowTitle());
        walking_.removeAll(guard);
      }
      if (guard && guard->isVisible()) closeWindow(guard);
    });
  }

  core::LoginWindow* login_ = nullptr;
  QString current_;
  QStringList faults_;
  QSet<QString> walkedNames_;
  QList<QPointer<QWidget>> walking_;        // modal windows being walked now
  QList<QPointer<QWidget>> walkedThisRun_;  // by the operation running now
  int generation_ = 0;
};

TEST_F(EnterKeyWalk, EnterInAnEntryBoxStartsNothingDestructiveInAnyWindow) {
  // The demo school, so that the windows have classes, pupils, staff and
  // sheets to show, and a saved division for the division window to choose.
  QFile demo(QStringLiteral(SA_SQL_DIR "/demo.sql"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  ASSERT_TRUE(state.db.executeScript(QString::fromUtf8(demo.readAll()))) << state.db.lastError().toStdString();
  const QString saved = QStringLiteral("a20260901分班表");
  exec(QStringLiteral("CREATE TABLE `%1` (`ID` INT PRIMARY KEY, `name` VARCHAR(20)) DEFAULT CHARSET=gbk;").arg(saved));
  exec(QStringLiteral("INSERT INTO `%1` VALUES (1,'王小明');").arg(saved));
  exec(QStringLiteral("INSERT INTO `分班表记录` (`name`,`time`) VALUES ('%1','2026-09-01');").arg(saved));
  login(QStringLiteral("1111"), QStringLiteral("教务处"), {}, QStringLiteral("周志强"));
  window->show();

  for (const QString& op : operations()) walkOperation(op);

  EXPECT_TRUE(faults_.isEmpty()) << faults_.join(QLatin1Char('\n')).toStdString();
  // The walk reached the boxes of the windows it is meant to guard.
  for (const char* name : {"文件名组合框", "快班数目编辑框", "科目数编辑框", "通讯录搜寻关键词编辑框"})
    EXPECT_TRUE(walkedNames_.contains(QString::fromUtf8(name))) << name;
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM `分班表记录` WHERE name='%1'").arg(saved)), QStringLiteral("1"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM `%1`").arg(saved)), QStringLiteral("王小明"));
}

// The change dialog moves pupils out of the roll, graduates classes and
// retires staff: its 确 定 is pressed, never reached by Enter in a box.
TEST_F(EnterKeyWalk, MovesOfPeopleTakeNoEnter) {
  using Page = students::ChangeDialog::Page;
  for (const Page page : {Page::Leaving, Page::ClassChange, Page::Graduation, Page::Resuming}) {
    students::ChangeDialog dialog(state, prompt, page, window.get());
    SCOPED_TRACE(dialog.windowTitle().toStdString());
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("确定按钮"));
    ASSERT_NE(ok, nullptr);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, ok, [&pressed] { ++pressed; });
    dialog.show();
    const QList<QPointer<QWidget>> boxes = entryBoxes(&dialog);
    EXPECT_FALSE(boxes.isEmpty());
    for (const QPointer<QWidget>& box : boxes) {
      if (!box || !dialog.isVisible()) break;
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Return);
    }
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(prompt.shown().empty()) << prompt.last().text.toStdString();
  }
}

}  // namespace
}  // namespace sa::test
