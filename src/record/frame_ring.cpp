/*
 * Keeps the newest frames in one zeroed block; Put clamps the length and writes into a wrapped
 * slot.
 */
#include "record/frame_ring.h"

#include <algorithm>

namespace th {

FrameRing::FrameRing()
    : bytes_(static_cast<std::size_t>(kRingSlots) * kRingSlotSize, 0)
{
}

void FrameRing::Put(int slot, const std::uint8_t* frame, int n)
{
    const int count = std::clamp(n, 0, kRingSlotSize);
    std::copy_n(frame, count, Slot(slot));
}

} // namespace th
