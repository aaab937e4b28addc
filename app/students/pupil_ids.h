#pragma once
// Pupil IDs are unique over the three pupil tables (`学籍表`, `毕业表`,
// `转退表`): rows move between them whole, ID included.
#include <optional>

#include "app/db/connection.h"

namespace sa::students {

// The highest ID of the three tables, 0 when they are empty; nullopt when the
// query fails. Inside a transaction the read locks nothing: callers that take
// IDs from it hold a named lock.
std::optional<long long> highestPupilId(db::Connection& db);

// Sets `学籍表`'s AUTO_INCREMENT above every ID of the three tables, so a new
// pupil never takes an ID that a later move would collide with. It is DDL and
// ends any open transaction: call it after the commit.
bool raisePupilIdCounter(db::Connection& db);

}  // namespace sa::students
