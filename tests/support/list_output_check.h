#pragma once
// Checks of a list page's printing and export through the main window's
// items: whether they are on, a modal dialog caught while it is open, and the
// workbook an export wrote, read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <functional>

#include "app/core/main_window.h"
#include "common/spreadsheet_reader.h"

namespace sa::test {

// The print and export items that are off, by caption ("" when all are on).
inline QStringList outputItemsOff(core::MainWindow& w) {
  QStringList off;
  for (const char* c : {"打印", "打印预览"})
    if (!w.menuAction(QString::fromUtf8(c))->isEnabled()) off << QStringLiteral("菜单") + QString::fromUtf8(c);
  for (const char* c : {"打印预览", "打印当前内容", "导出到Excel"})
    if (!w.toolButton(QString::fromUtf8(c))->isEnabled()) off << QStringLiteral("按钮") + QString::fromUtf8(c);
  return off;
}
inline const QStringList& allOutputItems() {
  static const QStringList all = {QStringLiteral("菜单打印"), QStringLiteral("菜单打印预览"),
                                  QStringLiteral("按钮打印预览"), QStringLiteral("按钮打印当前内容"),
                                  QStringLiteral("按钮导出到Excel")};
  return all;
}

// Runs `trigger`; if it opens a modal dialog, `inspect` sees it while open,
// then it is closed. True when a dialog was caught.
inline bool whileModalOpen(const std::function<void()>& trigger, const std::function<void(QWidget*)>& inspect) {
  bool seen = false;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    timer.stop();
    seen = true;
    inspect(w);
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  });
  timer.start();
  trigger();
  timer.stop();
  return seen;
}

struct Preview {
  bool shown = false;
  QString title;
  int pages = 0;
};

// "打印预览" of the main window: the preview's title and page count, and a
// picture of it in SA_SCREENSHOT_DIR as <shot>.png.
inline Preview previewShown(core::MainWindow& w, const QString& shot) {
  Preview p;
  p.shown = whileModalOpen([&] { w.toolButton(QStringLiteral("打印预览"))->trigger(); }, [&](QWidget* dialog) {
    p.title = dialog->windowTitle();
    if (auto* view = dialog->findChild<QPrintPreviewWidget*>()) {
      view->updatePreview();
      p.pages = view->pageCount();
    }
    const QString dir = qEnvironmentVariable("SA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      dialog->resize(1100, 800);
      dialog->grab().save(QDir(dir).filePath(shot + QStringLiteral(".png")));
    }
  });
  return p;
}

inline sheet::Sheet readWorkbook(const QString& path) {
  sheet::Sheet out;
  QString error;
  EXPECT_TRUE(sheet::readFirstSheet(path, &out, &error)) << path.toStdString() << ": " << error.toStdString();
  return out;
}

}  // namespace sa::test
