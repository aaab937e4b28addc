#pragma once
// Renaming several classes at once (the yearly promotion, a custom class's new
// name). Class names are unique, so one class may take its new name only
// after the class holding that name has moved on; a ring of renames (A to B,
// B to A) goes through a temporary name. The plan is made in memory before
// any statement runs, and names that would merge two classes are reported
// instead of planned.
#include <QString>
#include <QStringList>
#include <vector>

namespace sa::students {

struct ClassRename {
  QString from;
  QString to;
  bool operator==(const ClassRename& o) const { return from == o.from && to == o.to; }
};

struct RenamePlan {
  // The renames in the order they may run, temporary names included.
  std::vector<ClassRename> steps;
  // New names that would still be held afterwards by another class (one that
  // is not renamed), or that two classes would both take. Empty when the plan
  // can run.
  QStringList conflicts;
};

// `existing` are the class names present when the renames start; `wanted`
// the renames (an empty or unchanged new name is no rename).
RenamePlan planClassRenames(const QStringList& existing, const std::vector<ClassRename>& wanted);

}  // namespace sa::students
