#pragma once
// Shapes of the column names and expressions that are kept as text in the
// rule tables (总分统计法, 排序依据表) and later pasted into statements as SQL.
// Anything read from there or chosen in a window must pass these first: a
// stored text that does not is refused, never run.
#include <QString>

namespace sa::exams {

// A total rule: "+Subject<n>" repeated, n 1..13 ("+Subject1+Subject2+Subject3").
bool isTotalMethod(const QString& text);
// A total column: "Total1".."Total10".
bool isTotalColumn(const QString& text);
// A subject column: "Subject1".."Subject20".
bool isSubjectColumn(const QString& text);
// A ranking basis: a subject column or a total column.
bool isBasisColumn(const QString& text);

}  // namespace sa::exams
