#pragma once

#include "link/protocol.h"
#include "link/reply_route.h"

#include <array>
#include <cstdint>

namespace th {

// One command waiting to be sent between two frames. A later command replaces an earlier
// one that the polling loop has not yet taken. The slot keeps no pointer to its caller: the
// reply arrives ticks later, so the link hands it over through the delivery hook.
class PendingCommand {
public:
    static constexpr int kMaxReplyLength = 255;

    struct Item {
        std::array<std::uint8_t, kCommandBufferSize> packet{};
        int length = 0;
        int replyLength = 0;
        bool keepReply = false; // false: the reply is read and dropped
        ReplyRoute route; // where the reply and the outcome go
    };

    // Copies the packet; a length outside 1..260 leaves the slot empty. The reply length is
    // held within 0..255. Returns the route of a command this one replaced before it was sent.
    ReplyRoute store(const std::uint8_t* packet, int length, int replyLength, bool keepReply,
        ReplyRoute route = {});
    // Moves the command out into item and empties the slot; false when it was empty.
    [[nodiscard]] bool take(Item& item);
    void clear() { item_.length = 0; }

    [[nodiscard]] bool empty() const { return item_.length == 0; }
    [[nodiscard]] const Item& peek() const { return item_; }

private:
    Item item_;
};

} // namespace th
