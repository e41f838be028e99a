#pragma once

#include "link/block_write_queue.h"
#include "tune/tune_link.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace th::tunetest {

using Bytes = std::vector<std::uint8_t>;

// A link that records every packet. A single write is answered with the written value (type 0
// and 6 carry it in byte 4), as the logger does for parameters.
class FakeTuneLink final : public TuneLink {
public:
    [[nodiscard]] bool portOpen() const override { return open; }
    [[nodiscard]] bool commandPending() const override { return pendingCommand; }
    [[nodiscard]] bool blockWritesWaiting() const override
    {
        return !queue.empty() || queue.pending();
    }
    [[nodiscard]] bool queueBlockWrite(std::span<const std::uint8_t> packet) override
    {
        return queue.add(packet);
    }
    void sendBlockWrites() override { queue.markPending(); }
    [[nodiscard]] TuneWriteResult send(
        std::span<const std::uint8_t> packet, TuneWrite write) override
    {
        sent.emplace_back(packet.begin(), packet.end());
        writes.push_back(write);
        return {outcome, reply.value_or(packet.size() > 4 ? packet[4] : 0)};
    }

    void sendRead(std::span<const std::uint8_t> packet, int replyLength, ReadAnswer answer) override
    {
        reads.push_back({Bytes(packet.begin(), packet.end()), replyLength, std::move(answer)});
    }

    // The queued block writes as the polling loop sends them, newest first.
    [[nodiscard]] std::vector<Bytes> drainQueue()
    {
        std::vector<Bytes> packets;
        ReplyRoute route;
        for (auto p = queue.takeNewest(route); !p.empty(); p = queue.takeNewest(route))
            packets.emplace_back(p.begin(), p.end());
        queue.clearPending();
        return packets;
    }

    bool open = true;
    bool pendingCommand = false;
    WriteOutcome outcome = WriteOutcome::Acknowledged;
    std::optional<std::uint8_t> reply;
    BlockWriteQueue queue;
    std::vector<Bytes> sent;
    std::vector<TuneWrite> writes;
    struct Read {
        Bytes packet;
        int replyLength = 0;
        ReadAnswer answer;
    };
    std::vector<Read> reads;
};

} // namespace th::tunetest
