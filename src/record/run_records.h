#pragma once

#include "record/frame_store.h"

#include <cstdint>
#include <optional>
#include <span>

namespace th {

// A run's records as one span of whole 128-byte records: the store's first RecordCount
// records, or a second log held beside them. Times are the frames' own millisecond counts.
class RunRecords {
public:
    RunRecords() = default;
    // Only the whole records of bytes are taken, at most count of them.
    RunRecords(std::span<const std::uint8_t> bytes, std::uint32_t count);

    [[nodiscard]] std::uint32_t Count() const { return count_; }
    [[nodiscard]] bool Empty() const { return count_ == 0; }
    // Record i, for i below Count().
    [[nodiscard]] const std::uint8_t* Record(std::uint32_t i) const;
    [[nodiscard]] double Milliseconds(std::uint32_t i) const;
    // Seconds since the run's first record.
    [[nodiscard]] double SecondsFromStart(std::uint32_t i) const;
    // The record nearest in time to ms (the earlier one of two as near); none before the first
    // record or after the last. Assumes the logger's clock only moves forward within a run.
    [[nodiscard]] std::optional<std::uint32_t> NearestAt(double ms) const;

private:
    std::span<const std::uint8_t> bytes_;
    std::uint32_t count_ = 0;
};

} // namespace th
