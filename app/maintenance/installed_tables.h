#pragma once
// The tables the installer's schema creates in `didododederaz`. Whatever
// the registers name, these are never dropped: initialisation only empties
// them.
#include <QStringList>

namespace sa::maintenance {

const QStringList& installedTables();

}  // namespace sa::maintenance
