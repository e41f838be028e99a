/*
 * Runs the identify exchange as a job that never waits. start sends the request and sets a
 * deadline. Each step then takes whatever part of the reply has arrived, until the reply is whole
 * or the deadline passes.
 */
#include "link/identify_job.h"

#include "link/serial_port.h"
#include "link/wire_time.h"

#include <algorithm>

namespace th {

void IdentifyJob::start(SerialPort& port, std::uint32_t nowMs)
{
    got_ = 0;
    reply_.fill(0);
    port.purgeBoth();
    port.setBaudRate(kBaudRate);
    port.write(kIdentifyRequest.data(), static_cast<int>(kIdentifyRequest.size()));
    deadline_ = nowMs + kReplyWaitMs + WireTimeMs(kIdentifyRequest.size() + kIdentifyReplySize);
}

JobResult IdentifyJob::step(SerialPort& port, std::uint32_t nowMs)
{
    if (!port.isOpen())
        return JobResult::Failed;
    const int n = std::min(port.bytesWaiting(), kIdentifyReplySize - got_);
    if (n > 0)
        got_ += port.read(reply_.data() + got_, n);
    if (got_ == kIdentifyReplySize)
        return JobResult::Done;
    // The signed difference keeps the deadline test right when the millisecond clock wraps between
    // start and step.
    return static_cast<std::int32_t>(nowMs - deadline_) >= 0 ? JobResult::Failed
                                                             : JobResult::Running;
}

} // namespace th
