#pragma once
// Every class's three best candidates of a ranked sheet, written as a Word
// document "<display name>前三名名单" with the columns "学生姓名", "所在班级",
// "名次".
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

struct TopCandidate {
  QString place, name, className;
};

// The candidates with a class position 1..3, by position and then by grade
// and class number. nullopt when the sheet cannot be read.
std::optional<QVector<TopCandidate>> readTopThree(db::Connection& db, const QString& sheetTable);

// The whole export: the question "  你是否导出各班前三名到Word?", the ranked
// test ("请先排序"), the read ("读取登分表失败！", "没有获取任何前三名学生数据！请再试。"),
// the file chosen and written. The path written, or "" when nothing was.
QString exportTopThree(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, const QString& folder = {});

}  // namespace sa::exams
