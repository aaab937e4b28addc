/*
 * Reads the four texts of the [update] section of update.ini into UpdateInfo, in the order its
 * fields are declared.
 */
#include "updater/update_info.h"

#include "common/ini_file.h"

namespace sa::updater {

UpdateInfo readUpdateInfo(const QString& iniPath) {
  const IniFile ini(iniPath);
  const QString s = QStringLiteral("update");
  return {ini.read(s, QStringLiteral("Version")), ini.read(s, QStringLiteral("NewVersion")),
          ini.read(s, QStringLiteral("NumberToUpdate")), ini.read(s, QStringLiteral("Description"))};
}

}  // namespace sa::updater
