#pragma once

#include "base/atomic_file_seam.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace th {

// While it lives, every write fails between writing its temporary file and moving it onto the
// target with the error given, as a full disk (ENOSPC), a read-only folder (EROFS) or a yanked
// stick (EIO) would make it fail.
class FailingMoveIntoPlace {
public:
    explicit FailingMoveIntoPlace(int error = EIO)
    {
        error_ = error;
        SetMoveIntoPlaceStep(&Fail);
    }
    ~FailingMoveIntoPlace() { SetMoveIntoPlaceStep(nullptr); }
    FailingMoveIntoPlace(const FailingMoveIntoPlace&) = delete;
    FailingMoveIntoPlace& operator=(const FailingMoveIntoPlace&) = delete;

private:
    static int Fail(int, const char*, const char*, WriteMode) { return error_; }
    static inline int error_ = EIO;
};

// While it lives, the next write finds its target's name taken just before it moves its file
// into place, as when another program creates that file meanwhile. The file that appears
// holds "theirs".
class TargetAppearsOnce {
public:
    TargetAppearsOnce()
    {
        pending_ = true;
        SetMoveIntoPlaceStep(&Appear);
    }
    ~TargetAppearsOnce() { SetMoveIntoPlaceStep(nullptr); }
    TargetAppearsOnce(const TargetAppearsOnce&) = delete;
    TargetAppearsOnce& operator=(const TargetAppearsOnce&) = delete;

private:
    static int Appear(int folder, const char* temp, const char* name, WriteMode mode)
    {
        if (pending_) {
            pending_ = false;
            const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                (void)!::write(fd, "theirs", 6);
                ::close(fd);
            }
        }
        return SystemMoveIntoPlace(folder, temp, name, mode);
    }
    static inline bool pending_ = false;
};

} // namespace th
