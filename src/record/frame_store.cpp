/*
 * Holds up to 100000 fixed 128-byte records in one zeroed block. Recording appends to it, and a
 * ring's frames can seed it oldest first.
 */
#include "record/frame_store.h"

#include "record/frame_ring.h"

#include <algorithm>

namespace th {
namespace {

std::size_t Offset(std::uint32_t i)
{
    // An index of 100000 or more reads record 99999.
    return static_cast<std::size_t>(std::min(i, kStoreRecords - 1)) * kRecordSize;
}

} // namespace

FrameStore::FrameStore()
    : bytes_(static_cast<std::size_t>(kStoreRecords) * kRecordSize, 0)
{
}

void FrameStore::SetRecordCount(std::uint32_t count)
{
    recordCount_ = std::min(count, kStoreRecords);
}

std::span<std::uint8_t, kRecordSize> FrameStore::Record(std::uint32_t i)
{
    return std::span<std::uint8_t, kRecordSize>(bytes_.data() + Offset(i), kRecordSize);
}

std::span<const std::uint8_t, kRecordSize> FrameStore::Record(std::uint32_t i) const
{
    return std::span<const std::uint8_t, kRecordSize>(bytes_.data() + Offset(i), kRecordSize);
}

void FrameStore::CopyRingToStore(const FrameRing& ring, int ringIndex, int ringFill)
{
    const int fill = std::min(ringFill, kRingSlots);
    // Returns before the count is touched, so a caller that zeroed it keeps an empty log.
    if (fill < kFewestRingFrames)
        return;
    // A full ring has wrapped: its oldest frame sits just after the newest.
    const int first = fill == kRingSlots ? ringIndex + 1 : 0;
    for (int i = 0; i < fill; ++i) {
        const std::uint8_t* slot = ring.Slot(first + i);
        std::copy_n(slot, kRecordSize, Record(static_cast<std::uint32_t>(i)).data());
    }
    recordCount_ = static_cast<std::uint32_t>(fill);
}

bool FrameStore::Append(const std::uint8_t* frame, int n)
{
    // A full store copies nothing but still answers true, so the recording ends.
    if (recordCount_ >= kStoreRecords)
        return true;
    const auto count = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(kRecordSize)));
    std::copy_n(frame, count, Record(recordCount_).data());
    ++recordCount_;
    return recordCount_ >= kStoreFullCount;
}

} // namespace th
