/*
 * Stores and deletes ranking bases, one row per grade and category in 排序依据表, each naming the total
 * or subject column to rank by. saveBasis checks the input and asks before replacing an existing
 * basis. It then upserts the row and calls resetGradeMarks for the grade, committing only after
 * both succeed. deleteBasis asks for confirmation, deletes by id and calls resetGradeMarks in the
 * same way. readBases and basisScopeText supply the rows and texts used for listing.
 */
#include "app/exams/ranking_basis_service.h"

#include "app/exams/total_rules_service.h"
#include "app/exams/total_shapes.h"
#include "app/ui/storable_text.h"

namespace sa::exams {

namespace {

const QString kAsk = QStringLiteral("询问");
const QString kError = QStringLiteral("错误");

}  // namespace

bool saveBasis(db::Connection& db, ui::Prompt& prompt, const BasisInput& input) {
  if (input.category.isEmpty()) {
    prompt.message(QStringLiteral("没有选中分类名称"));
    return false;
  }
  if (input.subjectColumn.isEmpty() && input.totalColumn.isEmpty()) {
    prompt.message(QStringLiteral("没有选中排序依据"));
    return false;
  }
  if (input.gradeId.isEmpty()) {
    prompt.message(QStringLiteral("没有选中排序级段"));
    return false;
  }
  // If both columns are given, the total is used: a total Total2 and a subject column both set
  // give a basis by Total2.
  const bool byTotal = !input.totalColumn.isEmpty();
  const QString name = byTotal ? input.totalName : input.subjectName;
  const QString column = byTotal ? input.totalColumn : input.subjectColumn;
  // Ranking pastes the column into its statements: only a sheet column is kept.
  if (!(byTotal ? isTotalColumn(column) : isSubjectColumn(column))) {
    prompt.message(QStringLiteral("设置排序依据失败！"), kError, ui::Icon::Error);
    return false;
  }
  if (!ui::checkStorable(prompt, {{QStringLiteral("备注"), input.remark, 255}})) return false;

  // The existing row supplies the old basis name that the confirmation shows.
  db::Result existing = db.query(QStringLiteral("select AccordingToA from 排序依据表 where GradeID=%1 and TypeOfClass=%2;")
                                     .arg(db.quoted(input.gradeId), db.quoted(input.category)));
  if (!existing) {
    prompt.message(QStringLiteral("设置排序依据失败！"), kError, ui::Icon::Error);
    return false;
  }
  // If the user declines the replacement, nothing is written and false is returned.
  if (existing.rowCount() > 0 &&
      !prompt.askYesNo(QStringLiteral("级段 %1 的%2排序依据是%3\r\n是否重新修改为%4？")
                           .arg(input.gradeId, input.category, existing.value(0), name),
                       kAsk, ui::Icon::Question))
    return false;

  // One row per grade and category. A remark left empty keeps the old one.
  db::Transaction tx(db);
  // AccordingToA holds the shown name and AccordingToB the column. Rows saved here always have
  // ClassID '0'.
  const QString upsert =
      QStringLiteral("insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo) values "
                     "(%1,%2,%3,%4,'0',%5) on duplicate key update AccordingToA=values(AccordingToA),"
                     "AccordingToB=values(AccordingToB),OtherInfo=if(values(OtherInfo)='',OtherInfo,values(OtherInfo));")
          .arg(db.quoted(input.category), db.quoted(name), db.quoted(column), db.quoted(input.gradeId),
               db.quoted(input.remark));
  if (!tx.started() || !db.execute(upsert)) {
    prompt.message(QStringLiteral("设置排序依据失败！"), kError, ui::Icon::Error);
    return false;
  }
  // The reset runs inside the same transaction as the upsert, and commit() is reached only when
  // both have succeeded.
  if (!resetGradeMarks(db, input.gradeId) || !tx.commit()) {
    prompt.message(QStringLiteral("保存失败！"));
    return false;
  }
  prompt.message(QStringLiteral("保存成功！"));
  return true;
}

std::optional<QVector<BasisRow>> readBases(db::Connection& db) {
  db::Result r = db.query(QStringLiteral("select ID,TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo "
                                         "from 排序依据表 order by GradeID+0,ClassID+0,TypeOfClass,ID;"));
  if (!r) return std::nullopt;
  QVector<BasisRow> out;
  while (r.next()) out.push_back({r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), r.value(6)});
  return out;
}

QString basisScopeText(const BasisRow& row) {
  const QString grade = row.gradeId + QStringLiteral("年级");
  // An empty class id or "0" means the whole grade: grade 7 with class 0 gives 7年级, and with class
  // 3 gives 7年级(3)班.
  if (row.classId.isEmpty() || row.classId == QLatin1String("0")) return grade;
  return grade + QStringLiteral("(%1)班").arg(row.classId);
}

bool deleteBasis(db::Connection& db, ui::Prompt& prompt, const std::optional<BasisRow>& row) {
  if (!row) {
    prompt.message(QStringLiteral("你还没有选择要删除的项目"));
    return false;
  }
  if (!prompt.askYesNo(QStringLiteral("你确定要删除<") + row->category + QLatin1Char('|') + row->name + QLatin1Char('|') +
                           basisScopeText(*row) + QStringLiteral(">吗？"),
                       kAsk, ui::Icon::Question))
    return false;
  db::Transaction tx(db);
  // commit() is reached only after both the delete and resetGradeMarks have succeeded; any failure
  // gives the same error message.
  if (!tx.started() || !db.execute(QStringLiteral("delete from 排序依据表 where ID=%1;").arg(db.quoted(row->id))) ||
      !resetGradeMarks(db, row->gradeId) || !tx.commit()) {
    prompt.message(QStringLiteral("删除排序依据失败！"), kError, ui::Icon::Error);
    return false;
  }
  // On success no message is shown, unlike saveBasis.
  return true;
}

}  // namespace sa::exams
