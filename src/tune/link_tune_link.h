#pragma once

#include "link/link.h"
#include "link/reply_route.h"
#include "tune/tune_link.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // Told of every edit the link took to send to the logger (a single write, or the rows of
    // one block operation together), with what it changes, e.g. "VE, 3 rows": the log marks it.
    void onEditSent(std::function<void(std::string_view what)> sent)
    {
        editSent_ = std::move(sent);
    }

    [[nodiscard]] bool portOpen() const override { return link_.portOpen(); }
    [[nodiscard]] bool commandPending() const override { return link_.commandWaiting(); }
    [[nodiscard]] bool blockWritesWaiting() const override { return link_.blockWritesWaiting(); }
    [[nodiscard]] bool queueBlockWrite(std::span<const std::uint8_t> packet) override;
    void sendBlockWrites() override;
    [[nodiscard]] TuneWriteResult send(
        std::span<const std::uint8_t> packet, TuneWrite write) override;
    void sendRead(
        std::span<const std::uint8_t> packet, int replyLength, ReadAnswer answer) override;

private:
    // More than the pending slot and a full queue can hold at once, so a route's number names
    // its write until its outcome has come.
    static constexpr int kRoutesHeld = 64;

    void replyArrived(int offset, std::span<const std::uint8_t> reply) override;
    void exchangeEnded(int offset, ExchangeOutcome outcome) override;
    [[nodiscard]] ReplyRoute routeFor(TuneWrite write);
    void answerRead(const ReadAnswer& answer, ExchangeOutcome outcome);

    Link& link_;
    int target_ = 0;
    TuneWrites* writes_ = nullptr;
    std::function<void(TuneWrite)> answered_;
    // Per route, so a write made while another waits for its reply (events are handled during
    // that wait) never takes the other's outcome: the write, its reply byte, whether its send
    // is still in the call (its outcome is then the call's own result) and that outcome.
    struct Routed {
        TuneWrite write;
        std::uint8_t reply = 0;
        bool sending = false;
        std::optional<TuneWriteResult> sent;
        ReadAnswer read; // set for a read: its answer goes here, not to the writes
    };
    std::array<Routed, kRoutesHeld> routed_{};
    int nextRoute_ = 0;
    std::vector<std::uint8_t> readReply_;
    std::function<void(std::string_view)> editSent_;
    // The rows queued since the last sendBlockWrites, and the first one's write.
    int rowsQueued_ = 0;
    TuneWrite firstRow_;
};

// What a write changes, as a marker names it: the map ("VE"), "image 0x01F2", "parameter 7"
// or "memory 0x0123".
[[nodiscard]] std::string TuneEditText(const TuneWrite& write);

} // namespace th
