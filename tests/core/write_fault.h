#pragma once

#include "base/atomic_file_seam.h"

#include <cerrno>

namespace th {

// While it lives, every write fails between writing its temporary file and moving it onto the
// target, as a full disk or a yanked stick would make it fail.
class FailingMoveIntoPlace {
public:
    FailingMoveIntoPlace() { SetMoveIntoPlaceStep(&Fail); }
    ~FailingMoveIntoPlace() { SetMoveIntoPlaceStep(nullptr); }
    FailingMoveIntoPlace(const FailingMoveIntoPlace&) = delete;
    FailingMoveIntoPlace& operator=(const FailingMoveIntoPlace&) = delete;

private:
    static int Fail(int, const char*, const char*, WriteMode) { return EIO; }
};

} // namespace th
