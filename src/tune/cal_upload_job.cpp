/*
 * Drives the upload as a state machine. start sets the baud rate and sends the first block; then
 * each step call runs advance until it reports that nothing more can happen this tick. Every send
 * purges the port, resets the reply counter got_ and sets deadline_, and each phase then waits
 * until its reply is complete or the deadline passes. block_ holds the image followed by the
 * parameter block, and offset_ marks the next image block to write.
 */
#include "tune/cal_upload_job.h"

#include "link/serial_port.h"
#include "link/wire_time.h"

#include <algorithm>

namespace th {
namespace {

constexpr std::uint8_t kParamReadType = 7;
constexpr std::uint8_t kParamWriteType = 8;
constexpr std::uint8_t kBlockReadType = 9;
constexpr std::uint8_t kBlockWriteType = 10;
constexpr int kAckBytes = 1;

} // namespace

CalUploadJob::CalUploadJob(std::span<const std::uint8_t, kCalBlockSize> block)
{
    // A copy: edits made meanwhile in the tune window do not reach a half-sent image.
    std::copy(block.begin(), block.end(), block_.begin());
}

void CalUploadJob::start(SerialPort& port, std::uint32_t nowMs)
{
    offset_ = 0;
    restarts_ = 0;
    imageEndedEarly_ = false;
    paramsCame_ = false;
    verified_ = false;
    gaveUp_ = false;
    port.setBaudRate(kBaudRate);
    writeBlock(port, nowMs);
}

JobResult CalUploadJob::step(SerialPort& port, std::uint32_t nowMs)
{
    if (!port.isOpen())
        return JobResult::Failed;
    // advance returns true only after a phase change, so several phases can pass in one tick when
    // their replies are already waiting.
    while (advance(port, nowMs)) { }
    if (phase_ != Phase::Finished)
        return JobResult::Running;
    return verified_ ? JobResult::Done : JobResult::Failed;
}

bool CalUploadJob::advance(SerialPort& port, std::uint32_t nowMs)
{
    switch (phase_) {
    case Phase::BlockAck:
        if (takeReply(port, readBack_.data(), kAckBytes)) {
            phase_ = Phase::Pause;
            // The pause reuses deadline_, so timedOut measures it the same way as a reply wait.
            deadline_ = nowMs + kPauseMs;
            return true;
        }
        if (!timedOut(nowMs))
            return false;
        imageEndedEarly_ = true; // no acknowledgement: the parameters still go
        writeParams(port, nowMs);
        return true;
    case Phase::Pause:
        if (!timedOut(nowMs))
            return false;
        readBlock(port, nowMs);
        return true;
    case Phase::ReadBack:
        // A timed-out read-back still goes on to blockReadBack, where a short got_ counts as a
        // difference and restarts the image.
        if (!takeReply(port, readBack_.data(), kBlockBytes) && !timedOut(nowMs))
            return false;
        blockReadBack(port, nowMs);
        return true;
    case Phase::ParamAck:
        // The acknowledgement byte is not examined: an acknowledgement and a timeout both lead to
        // reading the parameters back.
        if (!takeReply(port, readBack_.data(), kAckBytes) && !timedOut(nowMs))
            return false;
        readParams(port, nowMs);
        return true;
    case Phase::ParamRead:
        paramsCame_ = takeReply(port, paramsReadBack_.data(), kParamBlockSize);
        if (!paramsCame_ && !timedOut(nowMs))
            return false;
        // The image only counts when it ran to the end. An unacknowledged block or exhausted
        // restarts therefore fail the job even when the parameters match.
        verified_ = paramsCame_ && !imageEndedEarly_
            && std::equal(
                paramsReadBack_.begin(), paramsReadBack_.end(), block_.begin() + kCalImageSize);
        phase_ = Phase::Finished;
        port.purgeBoth();
        return false;
    case Phase::Finished:
        return false;
    }
    return false;
}

void CalUploadJob::writeBlock(SerialPort& port, std::uint32_t nowMs)
{
    const int n = BuildWritePacket(packet_.bytes, kBlockWriteType,
        static_cast<std::uint16_t>(offset_), block_.data() + offset_, kBlockBytes);
    send(port, n, kAckBytes, nowMs);
    phase_ = Phase::BlockAck;
}

void CalUploadJob::readBlock(SerialPort& port, std::uint32_t nowMs)
{
    const int n
        = BuildCommand(packet_, kBlockReadType, static_cast<std::uint32_t>(offset_), kBlockBytes);
    send(port, n, kBlockBytes, nowMs);
    phase_ = Phase::ReadBack;
}

// A read-back that is short or differs restarts the image, within the bound.
void CalUploadJob::blockReadBack(SerialPort& port, std::uint32_t nowMs)
{
    const bool equal = got_ == kBlockBytes
        && std::equal(readBack_.begin(), readBack_.end(), block_.begin() + offset_);
    if (equal) {
        // After 64 equal blocks, offset_ reaches 4096 and the parameter block follows.
        offset_ += kBlockBytes;
    } else if (restarts_ == kMaxImageRestarts) {
        // A logger that never reads back what it was sent: stop rather than run for ever.
        gaveUp_ = true;
        imageEndedEarly_ = true;
        phase_ = Phase::Finished;
        port.purgeBoth();
        return;
    } else {
        // The progress reported by processed() falls back to 0 as well. With kMaxImageRestarts of
        // 5, the sixth difference ends the job instead of restarting.
        ++restarts_;
        offset_ = 0;
    }
    if (offset_ < kCalImageSize)
        writeBlock(port, nowMs);
    else
        writeParams(port, nowMs);
}

void CalUploadJob::writeParams(SerialPort& port, std::uint32_t nowMs)
{
    const int n = BuildWritePacket(
        packet_.bytes, kParamWriteType, 0, block_.data() + kCalImageSize, kParamBlockSize);
    send(port, n, kAckBytes, nowMs);
    phase_ = Phase::ParamAck;
}

void CalUploadJob::readParams(SerialPort& port, std::uint32_t nowMs)
{
    const int n = BuildCommand(packet_, kParamReadType, 0, kParamBlockSize);
    send(port, n, kParamBlockSize, nowMs);
    phase_ = Phase::ParamRead;
}

void CalUploadJob::send(SerialPort& port, int n, int replyLength, std::uint32_t nowMs)
{
    // Purging first discards any late reply to an earlier command, which would otherwise be
    // counted toward this one.
    port.purgeBoth();
    port.write(packet_.data(), n);
    got_ = 0;
    // The deadline allows the fixed wait plus the wire time of both the packet and the expected
    // reply.
    deadline_ = nowMs + kReplyWaitMs
        + WireTimeMs(static_cast<std::uint32_t>(n) + static_cast<std::uint32_t>(replyLength));
}

bool CalUploadJob::takeReply(SerialPort& port, std::uint8_t* into, int length)
{
    // Only the bytes still missing are read, so anything after the reply stays in the port, and
    // got_ carries a partial reply across ticks.
    const int n = std::min(port.bytesWaiting(), length - got_);
    if (n > 0)
        got_ += port.read(into + got_, n);
    return got_ == length;
}

bool CalUploadJob::timedOut(std::uint32_t nowMs) const
{
    // The signed difference keeps working across counter wrap: with deadline_ at 10 and nowMs at
    // 0xFFFFFFFA, the difference is -16, so the deadline has not yet passed.
    return static_cast<std::int32_t>(nowMs - deadline_) >= 0;
}

} // namespace th
