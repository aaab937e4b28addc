#pragma once
// "添加名单": the candidates of one grade and category for the arrangement
// list, from 学籍表 or from an earlier sheet of the grade, in name order or by
// a total, numbered 1, 2, 3 ... (顺序号) in that order.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/exams/arrangement.h"
#include "app/ui/prompt.h"

namespace sa::exams {

inline constexpr const char* kRollSource = "学籍表";

struct CandidateRequest {
  QString grade;     // GradeID
  QString category;  // TypeOfClass
  // kRollSource, or the table name of an earlier sheet of the grade.
  QString source;
  // "name", or the column to order by, highest first: a total of the source
  // sheet (Total1..Total10, Subject1..Subject20); with 学籍表 any total means
  // 学籍表.Total. "" when none was chosen.
  QString order;
  // The categories already in the list.
  QStringList listed;
};

// The rows to append to the list, after the page's checks and questions;
// nullopt when refused, cancelled or unreadable (the message was shown).
std::optional<QVector<Candidate>> listCandidates(db::Connection& db, ui::Prompt& prompt, const CandidateRequest& request);

}  // namespace sa::exams
