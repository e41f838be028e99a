#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace th {

class FrameRing;

inline constexpr std::uint32_t kStoreRecords = 100000;
inline constexpr std::size_t kRecordSize = 128;
// A recording ends here, two records short of the store's end.
inline constexpr std::uint32_t kStoreFullCount = 99998;
// A ring of fewer frames is no history worth keeping: it is never copied into the store.
inline constexpr int kFewestRingFrames = 4;

// The frame records of the recording, loaded log or downloaded log, oldest first, in one
// block of 12,800,000 bytes allocated once.
class FrameStore {
public:
    FrameStore();
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;

    [[nodiscard]] std::uint32_t RecordCount() const { return recordCount_; }
    // For the log loader and the download; limited to the store's size.
    void SetRecordCount(std::uint32_t count);

    // Record i; an index past the store's end reads the last record.
    [[nodiscard]] std::span<std::uint8_t, kRecordSize> Record(std::uint32_t i);
    [[nodiscard]] std::span<const std::uint8_t, kRecordSize> Record(std::uint32_t i) const;

    // The whole store, all 100000 records, for the log file code.
    [[nodiscard]] std::span<std::uint8_t> Bytes() { return bytes_; }
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return bytes_; }

    // The ring's frames, oldest first, become the store's first records. With 3 frames or
    // fewer in the ring the store and its count stay as they are.
    void CopyRingToStore(const FrameRing& ring, int ringIndex, int ringFill);

    // Copies the first min(n, 128) frame bytes into record RecordCount and counts it (a short
    // frame leaves the record's last bytes as they were). True when the count has reached
    // 99998: the recording must end now. A full store takes nothing more.
    [[nodiscard]] bool Append(const std::uint8_t* frame, int n);

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t recordCount_ = 0;
};

} // namespace th
