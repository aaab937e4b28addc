#pragma once
// The ranking bases (排序依据表): per grade and class category the sheet
// column a ranking group is ranked by, a subject or a total, with its display
// name. One row per grade and category; saving again overwrites it after a
// question. Every change resets the ranking and analysis marks of the
// grade's sheets.
#include <QString>
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/ui/prompt.h"

namespace sa::exams {

struct BasisInput {
  QString gradeId;
  QString category;
  QString subjectName;    // the chosen subject, "" when none
  QString subjectColumn;  // Subject1..Subject20
  QString totalName;      // the chosen total, "" when none; wins over the subject
  QString totalColumn;    // Total1..Total10
  QString remark;
};
// Checks, asks before overwriting, writes the row and resets the grade's
// marks; "保存成功！" on success. False when nothing was saved.
bool saveBasis(db::Connection& db, ui::Prompt& prompt, const BasisInput& input);

struct BasisRow {
  QString id;
  QString category;
  QString name;    // AccordingToA
  QString column;  // AccordingToB
  QString gradeId;
  QString classId;
  QString remark;
};
// Every basis by grade and category. nullopt when the read fails.
std::optional<QVector<BasisRow>> readBases(db::Connection& db);
// "<g>年级", or "<g>年级(<class id>)班" for a row of one class.
QString basisScopeText(const BasisRow& row);

// Asks, deletes the row and resets the grade's marks. False when nothing
// was deleted.
bool deleteBasis(db::Connection& db, ui::Prompt& prompt, const std::optional<BasisRow>& row);

}  // namespace sa::exams
