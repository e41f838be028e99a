#pragma once

#include "base/atomic_file_seam.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace th {

// While it lives, every write fails between writing its temporary file and moving it onto the
// target with the error given, as a full disk (ENOSPC), a read-only folder (EROFS) or a yanked
// stick (EIO) would make it fail.
class FailingMoveIntoPlace {
public:
    explicit FailingMoveIntoPlace(int error = EIO)
    {
        error_ = error;
        SetBeforeMoveIntoPlace(&Fail);
    }
    ~FailingMoveIntoPlace() { SetBeforeMoveIntoPlace(nullptr); }
    FailingMoveIntoPlace(const FailingMoveIntoPlace&) = delete;
    FailingMoveIntoPlace& operator=(const FailingMoveIntoPlace&) = delete;

private:
    static int Fail(const std::filesystem::path&) { return error_; }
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
        SetBeforeMoveIntoPlace(&Appear);
    }
    ~TargetAppearsOnce() { SetBeforeMoveIntoPlace(nullptr); }
    TargetAppearsOnce(const TargetAppearsOnce&) = delete;
    TargetAppearsOnce& operator=(const TargetAppearsOnce&) = delete;

private:
    static int Appear(const std::filesystem::path& target)
    {
        std::error_code ec;
        if (pending_ && !std::filesystem::exists(target, ec))
            std::ofstream(target, std::ios::binary) << "theirs";
        pending_ = false;
        return 0;
    }
    static inline bool pending_ = false;
};

} // namespace th
