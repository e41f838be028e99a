#include "link/log_directory_job.h"

#include "link/protocol.h"
#include "link/serial_port.h"
#include "link/wire_time.h"

#include <algorithm>

namespace th {

namespace {

// Sends a command packet of the type with address 0 and length 0; returns its length.
int SendBareCommand(SerialPort& port, std::uint8_t type)
{
    CommandBuffer buffer;
    const int n = BuildCommand(buffer, type, 0, 0);
    port.purgeBoth();
    port.write(buffer.data(), n);
    return n;
}

} // namespace

void LogDirectoryJob::start(SerialPort& port, std::uint32_t nowMs)
{
    reply_.fill(0);
    got_ = 0;
    port.setBaudRate(kBaudRate);
    const int n = SendBareCommand(port, kDirectoryType);
    deadline_
        = nowMs + kReplyWaitMs + WireTimeMs(static_cast<std::uint32_t>(n + kLogDirectoryReplySize));
}

JobResult LogDirectoryJob::step(SerialPort& port, std::uint32_t nowMs)
{
    if (!port.isOpen())
        return JobResult::Failed;
    // Only what is already waiting, so the read never blocks.
    const int n = std::min(port.bytesWaiting(), kLogDirectoryReplySize - got_);
    if (n > 0)
        got_ += port.read(reply_.data() + got_, n);
    if (got_ == kLogDirectoryReplySize)
        return JobResult::Done;
    return static_cast<std::int32_t>(nowMs - deadline_) > 0 ? JobResult::Failed
                                                            : JobResult::Running;
}

LogDirectory LogDirectoryJob::directory() const
{
    if (got_ < kLogDirectoryReplySize)
        return {};
    return ParseLogDirectory(reply_);
}

void LogResetJob::start(SerialPort& port, std::uint32_t nowMs)
{
    port.setBaudRate(kBaudRate);
    (void)SendBareCommand(port, kResetType);
    startMs_ = nowMs;
    shown_ = 0;
    erased_ = false;
}

JobResult LogResetJob::step(SerialPort& port, std::uint32_t nowMs)
{
    if (!port.isOpen())
        return JobResult::Failed;
    if (!erased_) {
        shown_ = std::min<int>(static_cast<int>((nowMs - startMs_) / kStepMs), kEraseSteps);
        if (shown_ < kEraseSteps)
            return JobResult::Running;
        erased_ = true;
        directory_.start(port, nowMs);
        return JobResult::Running;
    }
    // The erase is done; a directory that does not come afterwards fails the job, so the
    // memory is never shown as empty on a dead line.
    return directory_.step(port, nowMs);
}

} // namespace th
