#pragma once
// The record layout of a local score cache: one record per candidate of the
// scope, 31 text fields, 590 bytes.
#include "common/record_file.h"

namespace sa::exams {

const records::Layout& scoreCacheLayout();

}  // namespace sa::exams
