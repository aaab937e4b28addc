#pragma once
// update.ini, written by the application's update check, read by the updater.
#include <QString>

namespace sa::updater {

struct UpdateInfo {
  QString version;
  QString newVersion;
  QString numberToUpdate;
  QString description;
};

// Missing file or keys read as empty texts.
UpdateInfo readUpdateInfo(const QString& iniPath);

}  // namespace sa::updater
