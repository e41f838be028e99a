#pragma once

#include "link/reply_route.h"

#include <array>
#include <cstdint>
#include <span>

namespace th {

// Block-write packets prepared by the tune editor (one per map row), sent by the polling loop
// one per frame, newest first. All packets of one batch share one length.
class BlockWriteQueue {
public:
    static constexpr int kSlots = 17;
    static constexpr int kSlotSize = 25;

    // Tune editor side. Adds a copy of the packet; refused (false) when the queue is full,
    // the packet does not fit a slot, or its length differs from the packets already held.
    [[nodiscard]] bool add(std::span<const std::uint8_t> packet, ReplyRoute route = {});
    void markPending() { pending_ = true; }

    // Polling loop side. The newest packet, removed from the queue; empty when none is held.
    // route receives where its acknowledgement goes.
    [[nodiscard]] std::span<const std::uint8_t> takeNewest(ReplyRoute& route);
    void clearPending() { pending_ = false; }

    void clear();
    [[nodiscard]] bool pending() const { return pending_; }
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] int length() const { return length_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }

private:
    std::array<std::array<std::uint8_t, kSlotSize>, kSlots> slots_{};
    std::array<ReplyRoute, kSlots> routes_{};
    int count_ = 0;
    int length_ = 0;
    bool pending_ = false;
};

} // namespace th
