#pragma once

#include "link/link_state.h"

#include <cstdint>
#include <vector>

namespace th {

inline constexpr int kRingSlotSize = kReceiveBufferSize;

// Wraps any slot number into 0..399, so a stray index can never reach outside the block.
[[nodiscard]] constexpr int RingSlot(int slot)
{
    const int s = slot % kRingSlots;
    return s < 0 ? s + kRingSlots : s;
}

// The newest live frames, one whole prepared frame per slot, in one block sized once. Which
// slot is the newest and how many are filled is the link's (RingIndex, RingFill).
class FrameRing {
public:
    FrameRing();
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    // Copies min(n, 255) bytes of the frame into the slot; the rest of the slot keeps its bytes.
    void Put(int slot, const std::uint8_t* frame, int n);

    [[nodiscard]] const std::uint8_t* Slot(int slot) const
    {
        return bytes_.data() + static_cast<std::size_t>(RingSlot(slot)) * kRingSlotSize;
    }
    [[nodiscard]] std::uint8_t* Slot(int slot)
    {
        return bytes_.data() + static_cast<std::size_t>(RingSlot(slot)) * kRingSlotSize;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace th
