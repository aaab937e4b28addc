#pragma once
// History mode: the connection's default database is a past year's copy,
// shown read-only. The commands that write data are hidden from the menus
// and refused if reached another way (tool bar, floating window, pop-ups).
#include <QString>
#include <QStringList>

namespace sa::core {

// The operations (menu captions) a history year must not run.
const QStringList& historyHiddenOperations();

// Shown when such an operation is reached anyway.
inline QString historyRefusalText() { return QStringLiteral("  正在查看历史资料，不能修改数据！  "); }

}  // namespace sa::core
