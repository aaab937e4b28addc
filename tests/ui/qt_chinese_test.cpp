// Qt's own buttons and dialogs speak Chinese once the translation is loaded.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/ui/qt_chinese.h"
#include "tests/support/qt_test_app.h"

namespace sa::test {
namespace {

// The buttons are checked with contains, not equality, so a word with extra marks around it, such
// as a shortcut key, still passes.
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
  // Only Qt's own widget dialog has child widgets to find; a native dialog would have no button
  // box or label here.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
  EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("取消")));
  auto* fileNameLabel = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  ASSERT_NE(fileNameLabel, nullptr);
  // The label is only checked not to be in English, so any Chinese wording passes.
  EXPECT_FALSE(fileNameLabel->text().contains(QStringLiteral("File name"))) << fileNameLabel->text().toStdString();
}

TEST(QtChinese, FileKindsReadInChinese) {
  qtApp();
  // The kind of a directory comes from the translation context of the file icon provider, and the
  // temporary directory must read as that same word.
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("文件夹"));
  QFileIconProvider icons;
  EXPECT_EQ(icons.type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));
}

// Dates in the file dialogs follow LC_TIME, which LC_ALL would override.
TEST(QtChinese, DatesAreAskedForInChineseAndOtherCategoriesStay) {
  // The variables are saved and put back at the end, because qputenv changes them for the rest of
  // the test process.
  const QByteArray all = qgetenv("LC_ALL"), lang = qgetenv("LANG"), time = qgetenv("LC_TIME");
  const struct {
    const char* all;
    const char* time;
    const char* wantLang;  // nullptr: LANG untouched
    const char* wantTime;
  } cases[] = {
      {"C.UTF-8", "", "C.UTF-8", "zh_CN.UTF-8"},
      {"", "en_US.UTF-8", nullptr, "zh_CN.UTF-8"},
      {"", "zh_TW.UTF-8", nullptr, "zh_TW.UTF-8"},
      {"zh_CN.GBK", "", nullptr, ""},
  };
  // Traced: with LC_ALL C.UTF-8, LANG takes that value, LC_ALL is emptied and LC_TIME becomes
  // zh_CN.UTF-8; a Chinese LC_TIME or a Chinese LC_ALL is left as it is.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.all);
    qputenv("LANG", "en_GB.UTF-8");
    qputenv("LC_ALL", c.all);
    qputenv("LC_TIME", c.time);
    ui::preferChineseDates();
    EXPECT_EQ(qgetenv("LANG"), QByteArray(c.wantLang ? c.wantLang : "en_GB.UTF-8"));
    EXPECT_EQ(qgetenv("LC_TIME"), QByteArray(c.wantTime));
    if (c.wantLang) {
      EXPECT_TRUE(qgetenv("LC_ALL").isEmpty());
    }
  }
  qputenv("LC_ALL", all);
  qputenv("LANG", lang);
  qputenv("LC_TIME", time);
}

}  // namespace
}  // namespace sa::test
