#pragma once

#include <cstdint>
#include <span>

namespace th {

// What came of a queued command or block write.
enum class ExchangeOutcome {
    Acknowledged, // the whole reply came (for a block write: its acknowledgement byte)
    // Never sent: replaced by a later command, the queue was full, the link stopped before its
    // turn, or block writes were marked for sending outside polling.
    Refused,
    NoReply, // sent, but the reply did not come within its wait
};

// Whoever queues an exchange and wants its reply registers a target with the link once; each
// exchange then names the target and an offset of the asker's own choosing (a position in the
// asker's copy, a row), and both the reply and the outcome come back with it.
class ReplyTarget {
public:
    virtual ~ReplyTarget() = default;
    // The whole reply came; the bytes live until the next exchange is served.
    virtual void replyArrived(int offset, std::span<const std::uint8_t> reply) = 0;
    virtual void exchangeEnded(int offset, ExchangeOutcome outcome) = 0;
};

// Where a reply goes: a registered target's number (0: nowhere) and the asker's offset.
struct ReplyRoute {
    int target = 0;
    int offset = 0;

    [[nodiscard]] bool routed() const { return target != 0; }
    friend bool operator==(const ReplyRoute&, const ReplyRoute&) = default;
};

} // namespace th
