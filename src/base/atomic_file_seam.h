#pragma once

#include "base/atomic_file.h"

namespace th {

// The writer's last step, moving the finished temporary file onto the target's name inside the
// folder open as folderFd. Returns 0 or an errno value. Kept apart so that a test can fail it or
// race it.
using MoveIntoPlaceStep = int (*)(int folderFd, const char* temp, const char* name, WriteMode mode);

// The system's step: rename; for NoReplace a rename that refuses an existing name, or where the
// file system has none, a hard link (which refuses it too) and the temporary's removal.
[[nodiscard]] int SystemMoveIntoPlace(
    int folderFd, const char* temp, const char* name, WriteMode mode);

// For tests: the step used by the writes that follow; nullptr brings the system's back.
void SetMoveIntoPlaceStep(MoveIntoPlaceStep step);

} // namespace th
