/*
 * Reads a destination buffer over the serial port in chunks of at most kMaxChunk bytes, each
 * fetched by a caller-built command. start sends the first request; each step takes only the bytes
 * already waiting, asks for the next chunk as soon as one completes, and fails once a chunk's
 * deadline passes. A 40000-byte read is asked for as 16384, 16384 and 7232 bytes.
 */
#include "link/block_read_job.h"

#include "link/serial_port.h"

#include <algorithm>

namespace th {

BlockReadJob::BlockReadJob(ChunkCommand command, std::span<std::uint8_t> destination, int leadMs)
    : command_(std::move(command))
    , destination_(destination)
    , leadMs_(static_cast<std::uint32_t>(std::max(leadMs, 0)))
{
}

void BlockReadJob::startAt(std::uint32_t offset)
{
    first_ = std::min(offset, static_cast<std::uint32_t>(destination_.size()));
}

void BlockReadJob::start(SerialPort& port, std::uint32_t nowMs)
{
    got_ = first_;
    chunkEnd_ = got_;
    port.setBaudRate(kBaudRate);
    // Nothing left to ask for: the first step ends the job.
    if (got_ < destination_.size())
        requestChunk(port, nowMs);
}

void BlockReadJob::requestChunk(SerialPort& port, std::uint32_t nowMs)
{
    const auto length = std::min<std::uint32_t>(
        kMaxChunk, static_cast<std::uint32_t>(destination_.size()) - got_);
    chunkEnd_ = got_ + length;
    port.purgeBoth();
    // The command is built into buffer_ for this chunk's offset and length; its size n also counts
    // toward the deadline.
    const int n = command_(buffer_, got_, length);
    port.write(buffer_.data(), n);
    deadline_ = nowMs + leadMs_ + WireTimeMs(static_cast<std::uint32_t>(n) + length);
}

JobResult BlockReadJob::step(SerialPort& port, std::uint32_t nowMs)
{
    if (!port.isOpen())
        return JobResult::Failed;
    const int want = static_cast<int>(chunkEnd_ - got_);
    // Only what is already waiting, so the read never blocks.
    const int n = std::min(port.bytesWaiting(), want);
    if (n > 0)
        got_ += static_cast<std::uint32_t>(port.read(destination_.data() + got_, n));
    if (got_ == destination_.size())
        return JobResult::Done;
    if (got_ == chunkEnd_) {
        requestChunk(port, nowMs);
        return JobResult::Running;
    }
    // The unsigned difference read as signed keeps the deadline test right across a wrap of the
    // millisecond clock.
    return static_cast<std::int32_t>(nowMs - deadline_) > 0 ? JobResult::Failed
                                                            : JobResult::Running;
}

} // namespace th
