#pragma once

#include "link/job.h"
#include "link/log_directory.h"

#include <array>
#include <cstdint>

namespace th {

// Asks for the log directory (command type 14) and takes its 10 bytes. The wait is the
// logger's 500 ms plus the command's and the reply's time on the wire. A reply that does not
// come whole ends the job as Failed and reads as 0 logs and 0 blocks.
class LogDirectoryJob final : public Job {
public:
    static constexpr std::uint8_t kDirectoryType = 14;
    static constexpr int kReplyWaitMs = 500;

    void start(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] JobResult step(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] int processed() const override { return got_; }
    [[nodiscard]] int total() const override { return kLogDirectoryReplySize; }

    // Zeros until the whole reply has come.
    [[nodiscard]] LogDirectory directory() const;

private:
    std::array<std::uint8_t, kLogDirectoryReplySize> reply_{};
    int got_ = 0;
    std::uint32_t deadline_ = 0;
};

// Erases the logger's log memory (command type 15, no reply), gives it about 7 s shown as 700
// steps of progress, then reads the directory again: failed when that directory does not come.
class LogResetJob final : public Job {
public:
    static constexpr std::uint8_t kResetType = 15;
    static constexpr int kEraseSteps = 700;
    static constexpr int kStepMs = 10;

    void start(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] JobResult step(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] int processed() const override { return shown_; }
    [[nodiscard]] int total() const override { return kEraseSteps; }

    [[nodiscard]] LogDirectory directory() const { return directory_.directory(); }

private:
    LogDirectoryJob directory_;
    std::uint32_t startMs_ = 0;
    int shown_ = 0;
    bool erased_ = false;
};

} // namespace th
