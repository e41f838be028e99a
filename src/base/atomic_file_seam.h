#pragma once

#include "base/atomic_file.h"

namespace th {

// A step the writer runs just before it moves its finished temporary file onto the target's
// name: a test fails the write there by returning an errno value (the temporary is removed), or
// races it by making the target appear and returning 0.
using BeforeMoveIntoPlace = int (*)(const std::filesystem::path& target);

// For tests: the step run by the writes that follow; nullptr removes it.
void SetBeforeMoveIntoPlace(BeforeMoveIntoPlace step);

} // namespace th
