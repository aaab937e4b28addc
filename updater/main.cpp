// "软件升级": written out and started by the application when the school has
// published a newer version. The first argument selects the role: none (the
// starter), "-g" (the downloader), "-d" (the finisher); any other leaves the
// window open with the update's information and does nothing else.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "app/ui/qt_chinese.h"
#include "app/ui/qt_prompt.h"
#include "updater/update_info.h"
#include "updater/updater_flow.h"
#include "updater/updater_window.h"
#include "updater/zip_address_area.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  sa::ui::installQtChinese(app);

  sa::updater::UpdaterOptions options;
  options.folder = QCoreApplication::applicationDirPath();
  options.zipAddress = sa::updater::ownZipAddress();
  options.unattended = qEnvironmentVariableIntValue("SA_UPDATER_UNATTENDED") == 1;

  sa::ui::QtPrompt prompt;
  sa::updater::UpdaterWindow window(prompt);
  window.showInfo(sa::updater::readUpdateInfo(QDir(options.folder).filePath(QStringLiteral("update.ini"))));
  window.show();

  sa::updater::UpdaterFlow flow(options, window, prompt);
  QObject::connect(&flow, &sa::updater::UpdaterFlow::done, &app, &QCoreApplication::quit, Qt::QueuedConnection);

  const QStringList args = app.arguments();
  const QString role = args.value(1);
  if (args.size() < 2) {
    // Nothing waits for the starter; a failure stays on screen to be read.
    if (flow.runStarter(QCoreApplication::applicationFilePath())) return 0;
  } else if (role == QLatin1String("-g")) {
    QTimer::singleShot(0, &flow, &sa::updater::UpdaterFlow::runDownloader);
  } else if (role == QLatin1String("-d")) {
    QTimer::singleShot(0, &flow, [&flow, args] { flow.runFinisher(args.mid(2)); });
  }
  return app.exec();
}
