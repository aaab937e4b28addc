/*
 * Reads and saves the subject names of a class, which sit in kSubjectSlots numbered columns of its
 * 班级表 row. readSubjects fetches them in slot order, and readSubjectSlots keeps only the filled
 * ones with their 1-based slot numbers. saveSubjects checks three things before it writes: the
 * boxes are filled from slot 1 with no gaps, each value fits its column's length, and then it
 * writes every slot to one class or to all rows. The last two functions build window titles.
 */
#include "app/students/course_subjects_service.h"

#include "app/db/column_lengths.h"
#include "app/students/class_naming.h"
#include "app/ui/storable_text.h"

namespace sa::students {

namespace {
// Joins the subjectColumn names for slots 1..kSubjectSlots with commas, in slot order, so
// readSubjects can read each column back by the same name.
QString subjectColumnList() {
  QStringList cols;
  for (int k = 1; k <= kSubjectSlots; ++k) cols << subjectColumn(k);
  return cols.join(QLatin1Char(','));
}
}  // namespace

std::optional<QStringList> readSubjects(db::Connection& db, const QString& className) {
  db::Result r = db.query(QStringLiteral("select %1 from 班级表 where Class='%2';")
                              .arg(subjectColumnList(), db.esc(className)));
  // A failed query and an unknown class both give nullopt, so callers cannot tell them apart.
  if (!r || r.rowCount() == 0) return std::nullopt;
  QStringList subjects;
  for (int k = 1; k <= kSubjectSlots; ++k) subjects << r.value(subjectColumn(k));
  return subjects;
}

std::optional<QList<SubjectSlot>> readSubjectSlots(db::Connection& db, const QString& className) {
  const auto subjects = readSubjects(db, className);
  if (!subjects) return std::nullopt;
  QList<SubjectSlot> values;
  // Slot numbers keep their gaps and stay 1-based. A name of only spaces counts as empty, but a
  // kept name is returned untrimmed.
  for (int k = 1; k <= kSubjectSlots; ++k)
    if (!subjects->at(k - 1).trimmed().isEmpty()) values.push_back({k, subjects->at(k - 1)});
  return values;
}

SubjectOrder checkSubjectOrder(const QStringList& boxes) {
  // QStringList::value gives an empty string past the end, so a short list counts its missing
  // slots as empty.
  auto filled = [&](int k) { return !boxes.value(k - 1).trimmed().isEmpty(); };
  if (!filled(1)) return SubjectOrder::FirstMissing;
  bool seenEmpty = false;
  // With boxes "A","","B", slot 2 sets seenEmpty and slot 3 returns Gap. With "A","B","" the
  // result is Ok.
  for (int k = 2; k <= kSubjectSlots; ++k) {
    if (!filled(k))
      seenEmpty = true;
    else if (seenEmpty)
      return SubjectOrder::Gap;
  }
  return SubjectOrder::Ok;
}

bool saveSubjects(db::Connection& db, ui::Prompt& prompt, const QStringList& boxes, bool allClasses,
                  const QString& className) {
  switch (checkSubjectOrder(boxes)) {
    case SubjectOrder::FirstMissing:
      prompt.message(QStringLiteral("第一科必须填写！"), {}, ui::Icon::Error);
      return false;
    case SubjectOrder::Gap:
      prompt.message(QStringLiteral("必须按顺序填写，空的留后！"), {}, ui::Icon::Error);
      return false;
    case SubjectOrder::Ok:
      break;
  }
  const QHash<QString, int> lengths = db::textColumnLengths(db, QStringLiteral("班级表"));
  QList<ui::TextField> typed;
  for (int k = 1; k <= kSubjectSlots; ++k)
    typed.append({QStringLiteral("第%1科").arg(k), boxes.value(k - 1).trimmed(), lengths.value(subjectColumn(k).toLower())});
  if (!ui::checkStorable(prompt, typed)) return false;
  QStringList sets;
  for (int k = 1; k <= kSubjectSlots; ++k)
    sets << subjectColumn(k) + QStringLiteral("='") + db.esc(boxes.value(k - 1).trimmed()) + QLatin1Char('\'');
  QString sql = QStringLiteral("update 班级表 set ") + sets.join(QLatin1Char(','));
  // Without this where clause the update rewrites every row of 班级表.
  if (!allClasses) sql += QStringLiteral(" where Class='%1';").arg(db.esc(className));
  // One class: that class must have been matched (it may be gone meanwhile).
  if (!db.execute(sql) || (!allClasses && db.affectedRows() != 1)) {
    prompt.message(QStringLiteral("设置修改科目失败！"), QStringLiteral("错误"));
    return false;
  }
  prompt.message(allClasses ? QStringLiteral("当前的课程科目已保存到本校所有班级中！")
                            : className + QStringLiteral("的课程科目数据已保存！"));
  return true;
}

QString subjectsTitleForClass(const QString& classText) {
  return QStringLiteral("设置修改") + classText + QStringLiteral("的课程科目");
}

QString subjectsTitleForAll() { return QStringLiteral("设置修改本校所有班级的课程科目"); }

}  // namespace sa::students
