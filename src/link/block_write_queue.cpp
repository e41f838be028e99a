#include "link/block_write_queue.h"

#include <algorithm>

namespace th {

// The batch length is set by the first packet after the queue empties; later packets of another
// length are refused.
bool BlockWriteQueue::add(std::span<const std::uint8_t> packet, ReplyRoute route)
{
    const auto n = static_cast<int>(packet.size());
    if (count_ >= kSlots || n < 1 || n > kSlotSize || (count_ > 0 && n != length_))
        return false;
    std::copy(packet.begin(), packet.end(), slots_[static_cast<std::size_t>(count_)].begin());
    routes_[static_cast<std::size_t>(count_)] = route;
    length_ = n;
    ++count_;
    return true;
}

std::span<const std::uint8_t> BlockWriteQueue::takeNewest(ReplyRoute& route)
{
    if (count_ == 0)
        return {};
    --count_;
    route = routes_[static_cast<std::size_t>(count_)];
    // The span points into the slot just freed, so it holds only until the next add writes there.
    return {slots_[static_cast<std::size_t>(count_)].data(), static_cast<std::size_t>(length_)};
}

void BlockWriteQueue::clear()
{
    count_ = 0;
    length_ = 0;
    pending_ = false;
}

} // namespace th
