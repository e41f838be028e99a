#pragma once

#include "link/link.h"
#include "link/reply_route.h"
#include "tune/tune_link.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace th {

class TuneWrites;

// The tune editor's writes over the link's routed exchanges: single writes as routed commands
// (at once when the port is free, between frames while polling), map rows through the link's
// block-write queue. Every outcome comes back through the route and is told to the writes.
class LinkTuneLink final : public TuneLink, private ReplyTarget {
public:
    explicit LinkTuneLink(Link& link);
    LinkTuneLink(const LinkTuneLink&) = delete;
    LinkTuneLink& operator=(const LinkTuneLink&) = delete;

    // Where the outcomes of writes that were left for the polling loop go; answered (optional)
    // is told of each after the writes have taken it, so a window can show it.
    void answerTo(TuneWrites& writes, std::function<void(TuneWrite)> answered = {})
    {
        writes_ = &writes;
        answered_ = std::move(answered);
    }

    [[nodiscard]] bool portOpen() const override { return link_.portOpen(); }
    [[nodiscard]] bool commandPending() const override { return link_.commandWaiting(); }
    [[nodiscard]] bool blockWritesWaiting() const override { return link_.blockWritesWaiting(); }
    [[nodiscard]] bool queueBlockWrite(std::span<const std::uint8_t> packet) override;
    void sendBlockWrites() override { link_.sendBlockWrites(); }
    [[nodiscard]] TuneWriteResult send(
        std::span<const std::uint8_t> packet, TuneWrite write) override;

private:
    // More than the pending slot and a full queue can hold at once, so a route's number names
    // its write until its outcome has come.
    static constexpr int kRoutesHeld = 64;

    void replyArrived(int offset, std::span<const std::uint8_t> reply) override;
    void exchangeEnded(int offset, ExchangeOutcome outcome) override;
    [[nodiscard]] ReplyRoute routeFor(TuneWrite write);

    Link& link_;
    int target_ = 0;
    TuneWrites* writes_ = nullptr;
    std::function<void(TuneWrite)> answered_;
    std::array<TuneWrite, kRoutesHeld> routed_{};
    int nextRoute_ = 0;
    std::uint8_t reply_ = 0;
    // The route of a write being sent now: its outcome is the send's own result.
    std::optional<int> sending_;
    std::optional<TuneWriteResult> sentResult_;
};

} // namespace th
