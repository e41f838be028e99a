/*
 * Holds one command in a fixed slot, where length 0 marks it empty. store overwrites the slot and
 * reports the route it replaced, and take copies the command out and empties the slot.
 */
#include "link/pending_command.h"

#include <algorithm>
#include <cstring>

namespace th {

ReplyRoute PendingCommand::store(
    const std::uint8_t* packet, int length, int replyLength, bool keepReply, ReplyRoute route)
{
    // Read before anything is overwritten; an empty slot yields a default route, which tells the
    // caller nothing was replaced.
    const ReplyRoute replaced = empty() ? ReplyRoute{} : item_.route;
    if (packet == nullptr || length <= 0 || length > kCommandBufferSize) {
        item_.length = 0;
        return replaced;
    }
    std::memcpy(item_.packet.data(), packet, static_cast<std::size_t>(length));
    item_.length = length;
    item_.replyLength = std::clamp(replyLength, 0, kMaxReplyLength);
    item_.keepReply = keepReply;
    item_.route = route;
    return replaced;
}

bool PendingCommand::take(Item& item)
{
    if (empty())
        return false;
    std::memcpy(item.packet.data(), item_.packet.data(), static_cast<std::size_t>(item_.length));
    item.length = item_.length;
    item.replyLength = item_.replyLength;
    item.keepReply = item_.keepReply;
    item.route = item_.route;
    item_.length = 0;
    return true;
}

} // namespace th
