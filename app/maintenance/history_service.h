#pragma once
// Yearly history: every table of `didododederaz` copied into a database of
// its own, h<year>h, listed to users as "<year>学年资料"; and copying such a
// year back over the current data. A year is built under another name and
// swapped in only when every table was copied, so a failed run leaves the
// earlier copy of the year; a restore refills every table in one
// transaction.
#include <QString>
#include <QStringList>
#include <functional>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::maintenance {

// "2026学年资料" for 2026, and back (0 when the text is no such item).
QString historyItem(int year);
int historyYearOf(const QString& item);
QString historyDatabase(int year);  // "h2026h"

// The years from 2001 to next year that have a history database, newest
// first, as items; nothing when the server cannot be asked.
std::optional<QStringList> historyItems(db::Connection& db);

// Progress: tables done of all.
using HistoryProgress = std::function<void(int done, int total)>;

// "备份成历史资料" for the current year. `viewingHistory`: the window was
// opened while a history year is shown (the question of that mode is asked).
// True when the year was written.
bool backupAsHistory(core::AppState& state, ui::Prompt& prompt, bool viewingHistory,
                     const HistoryProgress& progress = {});

// "从历史资料还原" of the chosen item. True when every table came back.
bool restoreFromHistory(core::AppState& state, ui::Prompt& prompt, const QString& item, bool viewingHistory,
                        const HistoryProgress& progress = {});

}  // namespace sa::maintenance
