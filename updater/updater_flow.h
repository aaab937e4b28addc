#pragma once
// The updater's three roles. The starter hands over to a copy of itself
// ("temp.dat -g") so that the updater's own file may be replaced; the
// downloader fetches, checks and installs the archive; the finisher reports
// and starts the updated application.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "app/ui/prompt.h"
#include "updater/archive_download.h"
#include "updater/archive_install.h"

class QLockFile;

namespace sa::updater {

class UpdaterWindow;

struct UpdaterOptions {
  QString folder;        // the installation, where the updater runs
  QString zipAddress;    // from the updater's address area
  bool unattended = false;  // no box waits for a click (scheduled installs, tests)
  int lockWaitMs = 60000;   // how long the application may take to end
  int stallMs = 30000;      // a download that receives nothing for this long fails
  ArchiveLimits limits;
};

class UpdaterFlow : public QObject {
  Q_OBJECT
 public:
  UpdaterFlow(UpdaterOptions options, UpdaterWindow& window, ui::Prompt& prompt, QObject* parent = nullptr);
  ~UpdaterFlow() override;

  // Starter: copies `selfPath` to temp.dat and starts it with "-g". False when
  // that failed (the status line says why).
  bool runStarter(const QString& selfPath);
  // Downloader: runs until done() (success hands over to the finisher).
  void runDownloader();
  // Finisher: `skipped` are the entries left out to keep local data.
  void runFinisher(const QStringList& skipped);

  bool busy() const { return busy_; }
  bool failed() const { return failed_; }

  // Starts the program named by config.ini's OpenIcon/Icon, which must be a
  // plain file name of a file in the folder.
  static bool startApplication(const QString& folder);

 signals:
  // The role has finished; the program may end.
  void done();

 private:
  QString path(const QString& name) const;
  void tick();
  void downloaded(bool ok, const QString& error);
  void fail(const QString& error);

  UpdaterOptions options_;
  UpdaterWindow& window_;
  ui::Prompt& prompt_;
  ArchiveDownload download_;
  QTimer timer_;
  bool busy_ = false;
  bool failed_ = false;
};

}  // namespace sa::updater
