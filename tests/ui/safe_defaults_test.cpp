// Enter in an entry box presses only a safe default button, and the questions
// of the application answer Enter with 否/取消.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/ui/qt_prompt.h"
#include "app/ui/safe_defaults.h"
#include "tests/support/qt_test_app.h"

namespace sa::test {
namespace {

// Presses Enter, as a user would, in the next modal box that opens.
void pressEnterInNextModal() {
  // Asking blocks in the box's own event loop, so the key is sent from a timer; if no modal box is
  // open yet, the function arms itself again and keeps waiting.
  QTimer::singleShot(10, [] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      pressEnterInNextModal();
      return;
    }
    QWidget* focus = modal->focusWidget();
    // The key goes to the focused widget when there is one, as a user's Enter would.
    QTest::keyClick(focus ? focus : modal, Qt::Key_Return);
    // A box that ignored Enter still has to end the test.
    QTimer::singleShot(200, modal, [modal] {
      if (modal->isVisible()) QTest::keyClick(modal, Qt::Key_Escape);
    });
  });
}

// Each case arms the key press before asking, since the call does not return until the box closes;
// the expected values are the numbers the safe choice returns.
TEST(SafeDefaults, QuestionsAnswerEnterWithTheSafeChoice) {
  qtApp();
  ui::QtPrompt prompt;
  const QString text = QStringLiteral("★★★注意★★★\r\n\r\n系统数据初始化将会删除系统内当前的所有数据！！！");
  const struct {
    const char* what;
    std::function<QString()> ask;
    const char* expected;
  } cases[] = {
      {"是/否", [&] { return QString::number(prompt.askYesNo(text, QStringLiteral("询问"))); }, "0"},
      {"确定/取消", [&] { return QString::number(prompt.askOkCancel(text, QStringLiteral("警告"), ui::Icon::Exclamation)); }, "0"},
      {"是/否/取消",
       [&] { return QString::number(static_cast<int>(prompt.askYesNoCancel(text, QStringLiteral("询问")))); },
       "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pressEnterInNextModal();
    EXPECT_EQ(c.ask(), QString::fromUtf8(c.expected));
  }
  // A plain message still closes with Enter.
  pressEnterInNextModal();
  // A message box with one button must close on Enter, or this call would not return.
  prompt.message(QStringLiteral("完成"));
}

// Enter is pressed in an editable combo box; a first button would become the default of its own
// accord, a declared default is pressed only when its caption is not destructive, and a button box
// presses OK.
TEST(SafeDefaults, EnterInAnEntryBoxPressesOnlyASafeDeclaredDefault) {
  qtApp();
  struct Button {
    const char* text;
    bool declaredDefault;
  };
  const struct {
    const char* what;
    std::vector<Button> buttons;
    bool buttonBox;
    const char* pressed;  // "" when Enter must press nothing
  } cases[] = {
      // The first button would become the default by itself.
      {"删除在先", {{"删除分班表", false}, {"保存数据", false}}, false, ""},
      {"导入在先", {{"导入到数据库", false}, {"删 除", false}}, false, ""},
      {"声明的确定", {{"删除", false}, {"确 定", true}}, false, "确 定"},
      {"声明的清空", {{"清 空", true}, {"取消", false}}, false, ""},
      {"确定取消按钮框", {}, true, "OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog dialog;
    auto* layout = new QHBoxLayout(&dialog);
    auto* file = new QComboBox(&dialog);
    file->setEditable(true);
    layout->addWidget(file);
    QStringList pressed;
    for (const Button& b : c.buttons) {
      auto* button = new QPushButton(QString::fromUtf8(b.text), &dialog);
      if (b.declaredDefault) button->setDefault(true);
      // Button texts are collected in click order and compared joined with commas, so an
      // unexpected second click also fails the case.
      QObject::connect(button, &QPushButton::clicked, [&pressed, button] { pressed << button->text(); });
      layout->addWidget(button);
    }
    if (c.buttonBox) {
      auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
      QObject::connect(box, &QDialogButtonBox::accepted, [&pressed] { pressed << QStringLiteral("OK"); });
      layout->addWidget(box);
    }
    dialog.show();
    file->setFocus();
    file->setEditText(QStringLiteral("/tmp/新生名单.xlsx"));
    QTest::keyClick(file, Qt::Key_Return);
    EXPECT_EQ(pressed.join(QLatin1Char(',')), QString::fromUtf8(c.pressed));
    // Whatever Enter did, no destructive button may be left as default or auto-default.
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
      if (ui::isDestructiveCaption(b->text())) {
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->text().toStdString();
      }
    }
  }
}

TEST(SafeDefaults, DestructiveCaptionsAndCoveredDialogs) {
  qtApp();
  // Captions with a space inside, such as "删 除", still count as destructive.
  for (const char* caption : {"删除分班表", "删 除", "清空", "系统数据初始化", "恢复", "替换保存", "通用班级毕业升级", "覆盖"})
    EXPECT_TRUE(ui::isDestructiveCaption(QString::fromUtf8(caption))) << caption;
  for (const char* caption : {"确定", "取 消", "保存数据", "导入到数据库", "查找", "打开EXCEL文件"})
    EXPECT_FALSE(ui::isDestructiveCaption(QString::fromUtf8(caption))) << caption;

  // Qt's own boxes keep the defaults they set themselves.
  QDialog own;
  QMessageBox box;
  QWidget plain;
  // Only a plain dialog counts as the application's own; Qt's message box and a bare widget do
  // not.
  EXPECT_TRUE(ui::isOwnDialog(&own));
  EXPECT_FALSE(ui::isOwnDialog(&box));
  EXPECT_FALSE(ui::isOwnDialog(&plain));
}

}  // namespace
}  // namespace sa::test
