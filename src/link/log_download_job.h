#pragma once

#include "link/block_read_job.h"
#include "link/log_directory.h"

#include <cstdint>
#include <span>
#include <vector>

namespace th {

// Reads the logger's log memory, block count × 256 bytes, in chunks of at most 16384 bytes
// (command type 16 with the chunk's offset and length). Each chunk may take the logger's
// 500 ms plus its time on the wire: a full chunk needs about 1.42 s at 115200 baud.
class LogDownloadJob final : public Job {
public:
    static constexpr std::uint8_t kLogReadType = 16;
    static constexpr int kLeadMs = 500;

    // kept: the memory's first bytes from an earlier download (whole chunks, fewer than the
    // memory's); the reading goes on after them.
    explicit LogDownloadJob(int blocks, std::span<const std::uint8_t> kept = {});

    void start(SerialPort& port, std::uint32_t nowMs) override { reader_.start(port, nowMs); }
    [[nodiscard]] JobResult step(SerialPort& port, std::uint32_t nowMs) override
    {
        return reader_.step(port, nowMs);
    }
    [[nodiscard]] int processed() const override { return reader_.processed(); }
    [[nodiscard]] int total() const override { return reader_.total(); }

    // The bytes that have come so far, from the start of the memory.
    [[nodiscard]] std::span<const std::uint8_t> received() const
    {
        return std::span(memory_).first(static_cast<std::size_t>(processed()));
    }

private:
    std::vector<std::uint8_t> memory_;
    BlockReadJob reader_;
};

} // namespace th
