// Qt's own buttons and dialogs speak Chinese once the translation is loaded.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/support/qt_test_app.h"

namespace sa::test {
namespace {

TEST(QtChinese, StandardButtonsAndFileDialogsReadInChinese) {
  qtApp();  // loads the translation as the programs do
  QMessageBox box(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("确定要退出校务管理系统吗？"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
  const struct {
    QMessageBox::StandardButton button;
    const char* word;
  } cases[] = {{QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}, {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ASSERT_NE(box.button(c.button), nullptr);
    EXPECT_TRUE(box.button(c.button)->text().contains(QString::fromUtf8(c.word))) << box.button(c.button)->text().toStdString();
  }

  QFileDialog dialog(nullptr, QStringLiteral("选择学生照片"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
  EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("取消")));
  auto* fileNameLabel = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  ASSERT_NE(fileNameLabel, nullptr);
  EXPECT_FALSE(fileNameLabel->text().contains(QStringLiteral("File name"))) << fileNameLabel->text().toStdString();
}

}  // namespace
}  // namespace sa::test
