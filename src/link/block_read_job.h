#pragma once

#include "link/job.h"
#include "link/protocol.h"
#include "link/wire_time.h"

#include <cstdint>
#include <functional>
#include <span>

namespace th {

// Reads a long reply in chunks: for each chunk one command (built by the caller for the chunk's
// offset and length) and then the chunk's bytes as they arrive. Each chunk's wait is its own:
// the lead plus the command's and the chunk's time on the wire, not one fixed limit.
class BlockReadJob final : public Job {
public:
    using ChunkCommand
        = std::function<int(CommandBuffer& buffer, std::uint32_t offset, std::uint32_t length)>;
    static constexpr int kMaxChunk = 16384;

    BlockReadJob(ChunkCommand command, std::span<std::uint8_t> destination, int leadMs);

    // The destination's first bytes are already there: the reading starts at offset (at most
    // the destination's size; a chunk's start, so the chunks fall where they would have).
    void startAt(std::uint32_t offset);

    void start(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] JobResult step(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] int processed() const override { return static_cast<int>(got_); }
    [[nodiscard]] int total() const override { return static_cast<int>(destination_.size()); }

private:
    void requestChunk(SerialPort& port, std::uint32_t nowMs);

    ChunkCommand command_;
    std::span<std::uint8_t> destination_;
    std::uint32_t leadMs_;
    CommandBuffer buffer_;
    std::uint32_t first_ = 0;
    std::uint32_t got_ = 0;
    std::uint32_t chunkEnd_ = 0;
    std::uint32_t deadline_ = 0;
};

} // namespace th
