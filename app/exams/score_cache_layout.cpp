/*
 * Builds the score cache layout once, on first call, and returns that same object on every later
 * call. Its order is seven identity fields, then twenty subject slots named Subject1 to Subject20,
 * then place, class, grade and class-type fields, each with a fixed width.
 */
#include "app/exams/score_cache_layout.h"

namespace sa::exams {

const records::Layout& scoreCacheLayout() {
  static const records::Layout layout = [] {
    QVector<records::Field> fields = {{QStringLiteral("ID"), 16},      {QStringLiteral("PersonalCode"), 20},
                                      {QStringLiteral("name"), 30},    {QStringLiteral("class"), 20},
                                      {QStringLiteral("ExamCode"), 20}, {QStringLiteral("DeskNo"), 20},
                                      {QStringLiteral("ExamRoom"), 30}};
    for (int i = 1; i <= 20; ++i) fields.append({QStringLiteral("Subject%1").arg(i), 20});
    fields.append({QStringLiteral("LastPlace"), 20});
    fields.append({QStringLiteral("ClassID"), 2});
    fields.append({QStringLiteral("GradeID"), 2});
    fields.append({QStringLiteral("TypeOfClass"), 10});
    return records::Layout(fields);
  }();
  return layout;
}

}  // namespace sa::exams
