/*
 * Orders a batch of class renames so no name is ever held by two classes at once. It drops no-op
 * renames, then checks the whole batch for targets held by classes that stay or claimed twice, and
 * returns those conflicts with no steps. Otherwise it repeatedly runs every pending rename whose
 * target is free, updating the set of held names as it goes. When no rename can run, the remaining
 * ones form rings, and one class is parked under a temporary name.
 */
#include "app/students/class_rename_plan.h"

#include <QHash>
#include <QSet>

namespace sa::students {

RenamePlan planClassRenames(const QStringList& existing, const std::vector<ClassRename>& wanted) {
  RenamePlan plan;
  std::vector<ClassRename> pending;
  QSet<QString> movingAway;
  QHash<QString, int> takers;
  for (const ClassRename& r : wanted) {
    // An empty or unchanged target is no rename and is not counted below.
    if (r.to.isEmpty() || r.to == r.from) continue;
    pending.push_back(r);
    movingAway.insert(r.from);
    // Counts how many renames aim at each name, so two classes taking one name are caught.
    ++takers[r.to];
  }
  QSet<QString> held(existing.cbegin(), existing.cend());
  for (const ClassRename& r : pending) {
    // A target held by a class that is itself moving away is not a conflict, since it will be free
    // by the time it is needed.
    const bool keptByAnother = held.contains(r.to) && !movingAway.contains(r.to);
    // Each conflicting name is listed once, however many renames hit it.
    if ((keptByAnother || takers.value(r.to) > 1) && !plan.conflicts.contains(r.to)) plan.conflicts << r.to;
  }
  // No steps are returned when any conflict is found, so nothing partial runs.
  if (!plan.conflicts.isEmpty()) return plan;

  int temporaries = 0;
  auto temporaryName = [&] {
    QString name;
    // The first call gives 升级暂用名1, skipping any name already held; the counter carries across
    // calls, so two parkings get different names.
    do name = QStringLiteral("升级暂用名%1").arg(++temporaries);
    while (held.contains(name));
    return name;
  };
  while (!pending.empty()) {
    bool progressed = false;
    for (auto it = pending.begin(); it != pending.end();) {
      // The target is still held, so this rename waits for a later pass.
      if (held.contains(it->to)) {
        ++it;
        continue;
      }
      plan.steps.push_back(*it);
      // Freed at once, so a rename later in the same pass may take this name.
      held.remove(it->from);
      held.insert(it->to);
      it = pending.erase(it);
      progressed = true;
    }
    if (progressed) continue;
    // Every remaining new name is held by a class still waiting: a ring.
    // Park one class under a temporary name to break it.
    ClassRename& first = pending.front();
    const QString parked = temporaryName();
    plan.steps.push_back({first.from, parked});
    held.remove(first.from);
    held.insert(parked);
    // The parked class now renames from the temporary name. For A→B and B→A, the steps are A→T,
    // then B→A, then T→B.
    first.from = parked;
  }
  return plan;
}

}  // namespace sa::students
