/*
 * Stores frame records as 256-byte blocks in one growing byte vector. append stamps each block
 * with the next sequence number and jumps the sequence ahead at the start of a new log. logCount
 * can therefore find log boundaries only from breaks in that count. directory and read serve the
 * data back, and anything past the stored blocks reads as erased.
 */
#include "sim/log_memory.h"

#include <algorithm>

namespace th {

namespace {
constexpr std::size_t kSequenceByte = 4;
// A new log starts well away from where the last one stopped, so the two never join.
constexpr std::uint8_t kNewLogJump = 83;
} // namespace

bool LogMemory::append(const std::vector<std::uint8_t>& frame, bool startsLog)
{
    // The memory is full at 8192 blocks (2 MiB).
    if (blockCount() >= kCapacityBlocks)
        return false;
    // The very first log gets no jump. Any later one lands 84 past the previous block, never the
    // +1 that would continue the last log.
    if (startsLog && !bytes_.empty())
        nextSequence_ = static_cast<std::uint8_t>(nextSequence_ + kNewLogJump);
    std::array<std::uint8_t, kBlockSize> block;
    block.fill(kErased);
    // The first 128 bytes are zeroed and then overlaid with the frame, so a short frame leaves
    // zeros. The second half stays 0xFF.
    std::fill_n(block.begin(), kRecordSize, std::uint8_t{0});
    std::copy_n(frame.begin(), std::min(frame.size(), kRecordSize), block.begin());
    block[0] = 'K';
    // Bytes 0 and 4 are overwritten whatever the frame carried.
    block[kSequenceByte] = nextSequence_++;
    bytes_.insert(bytes_.end(), block.begin(), block.end());
    return true;
}

void LogMemory::erase()
{
    bytes_.clear();
}

int LogMemory::logCount() const
{
    if (bytes_.empty())
        return 0;
    int logs = 1;
    for (std::size_t b = 1; b < blockCount(); ++b) {
        const auto previous = bytes_[(b - 1) * kBlockSize + kSequenceByte];
        const auto current = bytes_[b * kBlockSize + kSequenceByte];
        // The comparison is in 8 bits, so 255 followed by 0 still continues a log.
        if (current != static_cast<std::uint8_t>(previous + 1))
            ++logs;
    }
    return logs;
}

std::array<std::uint8_t, 10> LogMemory::directory() const
{
    const std::size_t blocks = blockCount();
    return {static_cast<std::uint8_t>(std::min(logCount(), 255)), 0,
        static_cast<std::uint8_t>(blocks >> 8), static_cast<std::uint8_t>(blocks & 0xFF), 0, 0, 0,
        0, 0, 0};
}

std::vector<std::uint8_t> LogMemory::read(std::uint32_t offset, std::uint32_t length) const
{
    std::vector<std::uint8_t> out(length, kErased);
    if (offset < bytes_.size()) {
        const std::size_t n = std::min<std::size_t>(length, bytes_.size() - offset);
        std::copy_n(bytes_.begin() + offset, n, out.begin());
    }
    return out;
}

} // namespace th
