// The updater's download and window: only a complete 200 answer counts, a
// stalled transfer ends, texts stay plain and closing is refused while busy.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/ui/scripted_prompt.h"
#include "local_http_server.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"
#include "updater/archive_download.h"
#include "updater/updater_flow.h"
#include "updater/updater_window.h"

namespace sa::updater {
namespace {

// A local server answers each case. Only a complete 200 body may be reported as success, and every
// failure must leave no file behind.
TEST(ArchiveDownload, OnlyACompleteAnswerCounts) {
  test::qtApp();
  test::LocalHttpServer server;
  const QByteArray body(300 * 1024, 'z');
  const struct {
    const char* what;
    test::HttpAnswer answer;
    bool ok;
  } cases[] = {
      {"complete", {200, body}, true},
      {"not found", {404, "<html>404</html>"}, false},
      {"server error", {500, body}, false},
      {"cut off", {200, body, body.size() - 10}, false},
      {"stalled", {200, body, 1000, true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("temp.temp"));
    server.answer(QStringLiteral("/u.zip"), c.answer);
    ArchiveDownload download;
    // A 700 ms stall timeout lets the stalled case end long before the 10 s wait below runs out.
    download.setStallTimeout(700);
    QSignalSpy spy(&download, &ArchiveDownload::finished);
    ASSERT_TRUE(download.start(QUrl(server.url(QStringLiteral("/u.zip"))), file));
    ASSERT_TRUE(spy.wait(10000));
    // finished carries (ok, error). The error text is printed when ok is not as expected, to show
    // why.
    EXPECT_EQ(spy.at(0).at(0).toBool(), c.ok) << spy.at(0).at(1).toString().toStdString();
    // The file is created by start in every case, so its absence after a failure shows that
    // onFinished removed it.
    EXPECT_EQ(QFileInfo::exists(file), c.ok) << "a failed download leaves no file";
    if (c.ok) {
      EXPECT_EQ(QFileInfo(file).size(), body.size());
    }
  }
}

// Addresses with another scheme, no host, or an empty text make start return false with a message
// instead of beginning a transfer.
TEST(ArchiveDownload, RefusesAddressesThatAreNotHttp) {
  test::qtApp();
  QTemporaryDir dir;
  for (const char* url : {"file:///etc/passwd", "ftp://h/u.zip", "CCCCCCCC", ""}) {
    ArchiveDownload download;
    QString error;
    EXPECT_FALSE(download.start(QUrl(QString::fromLatin1(url)), dir.filePath(QStringLiteral("t")), &error)) << url;
    EXPECT_FALSE(error.isEmpty());
  }
}

// startApplication reads Icon from [OpenIcon] in config.ini and starts only a bare name of an
// existing file in the folder. The script writes started.txt beside itself when run.
TEST(StartApplication, StartsOnlyAPlainFileNameInTheFolder) {
  test::qtApp();
  QTemporaryDir dir;
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
  };
  write(QStringLiteral("app"), "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n");
  const struct {
    const char* icon;
    bool started;
  } cases[] = {
      {"app", true},         {"", false},       {"../app", false}, {"/bin/true", false},
      {"sub/app", false},    {"..", false},     {"missing", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icon);
    // config.ini is rewritten for each case, so each case sees only its own Icon value. Parent
    // paths, absolute paths, subfolders, "..", empty and missing names must all return false.
    write(QStringLiteral("config.ini"), QByteArray("[OpenIcon]\r\nIcon=") + c.icon + "\r\n");
    EXPECT_EQ(UpdaterFlow::startApplication(dir.path()), c.started);
  }
}

// The description carries HTML, and every label must show it verbatim in plain-text format, so
// markup is never rendered.
TEST(UpdaterWindow, ShowsTheUpdateAsPlainTextAndRefusesClosingWhileBusy) {
  test::qtApp();
  ui::ScriptedPrompt prompt;
  UpdaterWindow w(prompt);
  w.showInfo({QStringLiteral("0.514"), QStringLiteral("0.6"), QStringLiteral("12"),
              QStringLiteral("修正成绩排名 <b>与</b> 打印<img src=x>")});
  w.setProgress(42);
  w.setStatus(QStringLiteral("42%  正在下载更新文件(430.08KB/1024.00KB)"));
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("软件升级"));
  EXPECT_EQ(w.size(), QSize(380, 138));
  const struct {
    const char* name;
    const char* text;
  } labels[] = {
      {"透明标签1", "当前版本：V 0.514"},
      {"透明标签2", "更新版本：V 0.6"},
      {"透明标签3", "更新个数：12"},
      {"透明标签4", "更新内容：\n修正成绩排名 <b>与</b> 打印<img src=x>"},
  };
  for (const auto& l : labels) {
    auto* label = w.findChild<QLabel*>(QString::fromUtf8(l.name));
    ASSERT_TRUE(label) << l.name;
    EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
  EXPECT_EQ(w.findChild<QProgressBar*>(QStringLiteral("进度条1"))->value(), 42);
  test::saveScreenshot(w, QStringLiteral("updater_window"));

  w.setProgress(0);
  w.setStatus(QStringLiteral("升级失败：下载不完整"));
  test::saveScreenshot(w, QStringLiteral("updater_window_failed"));

  // The guard is asked on each close. While it returns true the close is refused and exactly one
  // prompt is shown; once it returns false the window closes.
  bool busy = true;
  w.setCloseGuard([&] { return busy; });
  EXPECT_FALSE(w.close());
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("正在更新，不能关闭。")});
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
  busy = false;
  EXPECT_TRUE(w.close());
}

}  // namespace
}  // namespace sa::updater
