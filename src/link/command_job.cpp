/*
 * Sends one command packet and collects a reply of fixed length without blocking: start writes the
 * packet, and step first waits for it to leave the port, then for the whole reply, each stage
 * under its own time limit.
 */
#include "link/command_job.h"

#include "link/protocol.h"
#include "link/serial_port.h"
#include "link/wire_time.h"

#include <algorithm>

namespace th {

CommandJob::CommandJob(std::span<const std::uint8_t> packet, int replyLength, ReplyRoute route)
    : packet_(packet.begin(), packet.end())
    , replyLength_(std::clamp(replyLength, 0, PendingCommand::kMaxReplyLength))
    , route_(route)
{
}

void CommandJob::start(SerialPort& port, std::uint32_t nowMs)
{
    port.setBaudRate(kBaudRate);
    port.purgeBoth();
    if (!packet_.empty())
        port.write(packet_.data(), static_cast<int>(packet_.size()));
    startMs_ = nowMs;
}

JobResult CommandJob::step(SerialPort& port, std::uint32_t nowMs)
{
    if (!sent_) {
        if (port.bytesNotYetSent() > 0)
            return nowMs - startMs_ < kSendLimitMs ? JobResult::Running : JobResult::Failed;
        sent_ = true;
        sentMs_ = nowMs;
    }
    if (replyLength_ == 0) {
        ended_ = true;
        return JobResult::Done;
    }
    if (port.bytesWaiting() < replyLength_) {
        const auto limit = static_cast<std::uint32_t>(ReplyWaitMs(replyLength_));
        // The reply's limit counts from when the packet left, not from start.
        return nowMs - sentMs_ < limit ? JobResult::Running : JobResult::Failed;
    }
    ended_ = true;
    return port.read(reply_.data(), replyLength_) == replyLength_ ? JobResult::Done
                                                                  : JobResult::Failed;
}

} // namespace th
