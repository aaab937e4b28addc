#pragma once
// Correcting one candidate, as the dialog "修改登分表考生信息" does: in the
// arrangement list before it is saved (mode "试场安排"), or in a sheet that
// already holds rows (mode "考试登分"), where deleting a candidate is also
// possible.
#include <QString>
#include <QVector>

#include "app/db/connection.h"
#include "app/exams/arrangement.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// What the dialog's boxes hold; empty means "leave as it is".
struct CandidateEdit {
  QString className;  // 组合框_班级
  QString category;   // 组合框_分类
  QString position;   // 编辑框_顺序号 (mode 试场安排); the new name in mode 考试登分
  QString room;       // 组合框_试场
  QString examCode;   // 编辑框_准考证
  QString desk;       // 编辑框_座位
  QString afterId;    // 编辑框_寻找ID: move the row to just after the row with this ID
  bool empty() const;
};

// Mode "试场安排": changes row `index` of the list; the class brings its
// numbers from 班级表, and a row without a code gets the pupil's code from
// 学籍表 (or 999999). False, after the Part's message, when nothing changed.
bool editListCandidate(db::Connection& db, ui::Prompt& prompt, QVector<Candidate>& rows, int index, const CandidateEdit& edit);

// Mode "考试登分": writes class (with its numbers), name and category of the
// sheet row `id` at once, in one transaction.
bool editSheetCandidate(db::Connection& db, ui::Prompt& prompt, const QString& table, const QString& id,
                        const CandidateEdit& edit);

// Mode "考试登分": deletes the candidate from the sheet after the question.
bool deleteSheetCandidate(db::Connection& db, ui::Prompt& prompt, const QString& table, const QString& id,
                          const QString& name);

}  // namespace sa::exams
