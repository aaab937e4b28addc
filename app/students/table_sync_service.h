#pragma once
// "表格同步": puts the class columns of 学籍表 back in line with 班级表, either
// from the class name (numbers and category follow the name) or from the
// grade and class numbers (name and category follow the numbers). Each is one
// statement, reported in a box titled "结果提示".
#include "app/db/connection.h"
#include "app/ui/prompt.h"

namespace sa::students {

// "根据班级名称". True when the statement ran.
bool syncClassesByName(db::Connection& db, ui::Prompt& prompt);

// "根据班级级段号". Only class rows whose grade and class numbers are unique in
// 班级表 and that are not custom classes take part: custom classes all share
// the numbers 0/0, and a junior-middle class shares its numbers with the
// primary class of the same numbers, so pairing those would give pupils the
// name of another class.
bool syncClassesByNumbers(db::Connection& db, ui::Prompt& prompt);

}  // namespace sa::students
