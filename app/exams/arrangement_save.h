#pragma once
// Writing the arrangement list into a score sheet ("插入保存", "替换保存") and
// reading a sheet's rows back into the list ("读入表格").
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/exams/arrangement.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// True when any subject slot (1..20) of the sheet, or of its part sheets, is
// not 0. nullopt when it cannot be read.
std::optional<bool> sheetHoldsScores(db::Connection& db, const SheetRow& sheet);

// Checks the list as the page does (target, rows, scores, admission numbers,
// seats, rooms, codes, then the confirmation) and saves it in one
// transaction: the sheet is checked again for scores with its rows locked,
// emptied when replacing, filled with multi-row inserts (its part sheets
// too) and marked not empty. On any failure the sheet is as it was.
bool saveArrangement(db::Connection& db, ui::Prompt& prompt, const std::optional<SheetRow>& target,
                     const QVector<Candidate>& rows, bool replace);

// The sheet's rows as list rows, in ID order; nullopt after "读取登分表失败！".
std::optional<QVector<Candidate>> readSheetBack(db::Connection& db, ui::Prompt& prompt, const QString& table);

}  // namespace sa::exams
