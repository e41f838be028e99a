#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace th {

// The logger's own log memory: 256-byte blocks, one frame record each. A block starts with
// 'K' and carries in byte 4 a sequence number that counts up by one within a log.
class LogMemory {
public:
    static constexpr std::size_t kBlockSize = 256;
    static constexpr std::size_t kRecordSize = 128;
    static constexpr std::size_t kCapacityBlocks = 8192;
    static constexpr std::uint8_t kErased = 0xFF;

    // Appends a frame record (its first 128 bytes are kept) as the next block; returns false
    // when the memory is full.
    bool append(const std::vector<std::uint8_t>& frame, bool startsLog);
    void erase();

    [[nodiscard]] std::size_t blockCount() const { return bytes_.size() / kBlockSize; }
    [[nodiscard]] int logCount() const;
    // Logs, 0, blocks (high byte first), then zeros.
    [[nodiscard]] std::array<std::uint8_t, 10> directory() const;
    // Memory past the stored blocks reads as erased.
    [[nodiscard]] std::vector<std::uint8_t> read(std::uint32_t offset, std::uint32_t length) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::uint8_t nextSequence_ = 17;
};

} // namespace th
