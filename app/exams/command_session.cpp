/*
 * Runs the command session for one score sheet: it logs in at the level of 分析报表统计, finds the sheet
 * by its display name and reports the ranking lines.
 */
#include "app/exams/command_session.h"

namespace sa::exams {

int CommandSession::begin(const QString& user, const QString& sheetDisplay) {
  if (const int status = login(user, QStringLiteral("分析报表统计"))) return status;
  db::Connection& db = state_.db;
  // Rows whose Two column is '1' are not matched.
  const auto sheets = readSheetsWhere(db, QStringLiteral(" where TableName=%1 and Two<>'1'").arg(db.quoted(sheetDisplay)));
  if (!sheets) {
    fail(QStringLiteral("读取登分表记录失败！"));
    return 3;
  }
  if (sheets->isEmpty()) {
    fail(QStringLiteral("找不到登分表《%1》。").arg(sheetDisplay));
    return 6;
  }
  // When several rows match, the first one is used.
  sheet_ = sheets->front();
  return 0;
}

bool CommandSession::report(const RankOutcome& outcome) {
  say(sheet_.display + QStringLiteral("成绩排序"));
  // Groups without an order are named only when candidates were left out.
  if (outcome.candidatesLeftOut)
    for (const QString& group : outcome.unranked) fail(QStringLiteral("%1：你没有设置排序依据").arg(group));
  for (const QString& line : outcome.lines) say(line);
  // True only when the ranking ran, every group was ranked and nobody was left out.
  return outcome.ran && outcome.allRanked && !outcome.candidatesLeftOut;
}

}  // namespace sa::exams
