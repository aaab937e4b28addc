/*
 * Exports the first three of each class from a ranked sheet as a Word table. exportTopThree asks
 * first, then requires the sheet's Sequenced flag in 登分表记录 to be "1". It reads the candidates
 * through readTopThree, asks for a path and writes the file with docx::writeTableDocx. Each
 * refusal or failure is reported and returns an empty string; success returns the written path.
 */
#include "app/exams/top_three_export.h"

#include "common/docx_table.h"

#include <QDir>
#include <QFile>
#include <filesystem>

namespace sa::exams {

// Only class positions 1 to 3 are read, so 0 and negative positions stay out. The table name goes
// in through quoteName.
std::optional<QVector<TopCandidate>> readTopThree(db::Connection& db, const QString& sheetTable) {
  // Fully tied candidates keep their ID order, so the document is the same
  // on every run.
  db::Result r = db.query(QStringLiteral("select ClassPlace,name,class from %1 where classplace<=3 and classplace>0 "
                                         "order by classplace,GradeID,classid,ID;")
                              .arg(db::quoteName(sheetTable)));
  if (!r) return std::nullopt;
  QVector<TopCandidate> out;
  while (r.next()) out.append({r.value(0), r.value(1), r.value(2)});
  return out;
}

QString exportTopThree(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, const QString& folder) {
  if (!prompt.askYesNo(QStringLiteral("  你是否导出各班前三名到Word?"), QStringLiteral("询问："), ui::Icon::Question)) return {};
  db::Result ranked = db.query(
      QStringLiteral("select Sequenced from 登分表记录 where TableEnglishName=%1;").arg(db.quoted(sheet.table)));
  if (!ranked) {
    prompt.message(QStringLiteral("读取登分表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return {};
  }
  // A sheet with no row in 登分表记录 is treated like an unranked one.
  if (!ranked.atRow() || ranked.value(0) != QLatin1String("1")) {
    prompt.message(QStringLiteral("请先排序"), QStringLiteral("提示"), ui::Icon::Exclamation);
    return {};
  }
  const auto top = readTopThree(db, sheet.table);
  if (!top) {
    prompt.message(QStringLiteral("读取登分表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return {};
  }
  if (top->isEmpty()) {
    prompt.message(QStringLiteral("没有获取任何前三名学生数据！请再试。"), QStringLiteral("提示"), ui::Icon::Exclamation);
    return {};
  }
  const QString title = sheet.display + QStringLiteral("前三名名单");
  const QString path = prompt.saveFile(QStringLiteral("保存前三名名单"), QStringLiteral("Word文档(*.docx)|*.docx"),
                                       QStringLiteral("docx"), QDir(folder).filePath(title + QStringLiteral(".docx")));
  // An empty path means the save dialog was cancelled, which exits without a message.
  if (path.isEmpty()) return {};
  QVector<QStringList> rows;
  // Reordered to name, class and position to match the three headers.
  for (const TopCandidate& c : *top) rows.append({c.name, c.className, c.place});
  if (!docx::writeTableDocx(path, title, {QStringLiteral("学生姓名"), QStringLiteral("所在班级"), QStringLiteral("名次")}, rows)) {
    prompt.message(QStringLiteral("文件<%1>写入失败！").arg(QDir::toNativeSeparators(path)), QStringLiteral("错误"), ui::Icon::Error);
    return {};
  }
  prompt.message(QStringLiteral("前三名名单已导出到%1").arg(QDir::toNativeSeparators(path)), QStringLiteral("提示"));
  return path;
}

}  // namespace sa::exams
