// Runs the polling loop over a port whose bytes the input decides: the logger's true replies
// (frames, identify, connect block, serial, command replies, acknowledgements) arrive in pieces
// of the input's sizes, are cut short, or have junk before and after them, while the input
// ticks the virtual clock, asks for commands and block writes, and closes and reopens the port.
// Every exchange asked for hears at most one outcome, a whole reply only before it, and the
// commands all hear theirs once the link stops.
#include "link/protocol.h"
#include "tests/core/fake_port.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace {

using namespace th;
using namespace th::linktest;

class Script {
public:
    Script(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }
    [[nodiscard]] bool more() const { return at_ < size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Exchange {
    int replyLength = 0;
    bool command = false;
    bool replied = false;
    bool ended = false;
};

struct Routes final : ReplyTarget {
    void replyArrived(int offset, std::span<const std::uint8_t> reply) override
    {
        auto found = asked.find(offset);
        if (found == asked.end() || found->second.ended || found->second.replied
            || static_cast<int>(reply.size()) != found->second.replyLength)
            __builtin_trap();
        found->second.replied = true;
    }
    void exchangeEnded(int offset, ExchangeOutcome outcome) override
    {
        auto found = asked.find(offset);
        if (found == asked.end() || found->second.ended
            || (outcome == ExchangeOutcome::Acknowledged) != found->second.replied)
            __builtin_trap();
        found->second.ended = true;
    }
    std::map<int, Exchange> asked;
};

// The core tests' rig, with the logger's replies held back for the input to deliver.
struct Rig : LinkRig {
    Routes routes;
    int target = link.RegisterReplyTarget(routes);
    std::deque<std::uint8_t> owed; // the logger's replies not yet on the wire
    std::size_t pumpChunk = 4096; // what arrives per tick and per look of a wait
    int nextOffset = 0;

    explicit Rig(std::uint8_t frameType)
        : LinkRig({4, 6, frameType})
    {
        port.responder = [this](int, std::span<const std::uint8_t> in) {
            const Bytes reply = logger.respond(in);
            owed.insert(owed.end(), reply.begin(), reply.end());
            return Bytes{};
        };
        pump.onPump = [this] { deliver(pumpChunk); };
        port.devices = {{3, "Tallyhawk", "", ""}};
    }

    void deliver(std::size_t n)
    {
        n = std::min(n, owed.size());
        port.inject(Bytes(owed.begin(), owed.begin() + static_cast<std::ptrdiff_t>(n)));
        owed.erase(owed.begin(), owed.begin() + static_cast<std::ptrdiff_t>(n));
    }

    void command(Script& script)
    {
        // The types the console sends, with their reply lengths, and one the logger ignores.
        static constexpr std::array<std::pair<std::uint8_t, int>, 6> kinds{
            {{0, 1}, {2, 3}, {6, 1}, {7, 35}, {9, 64}, {4, 8}}};
        const auto [type, reply] = kinds[script.next() % kinds.size()];
        CommandBuffer& buffer = link.commandBuffer();
        const int n = BuildCommand(buffer, type, script.next() % 64, script.next());
        const int offset = ++nextOffset;
        routes.asked[offset] = {reply, true};
        (void)link.SendRouted(buffer.data(), n, reply, {target, offset});
    }

    void blockWrite(Script& script)
    {
        std::array<std::uint8_t, BlockWriteQueue::kSlotSize> packet{};
        std::array<std::uint8_t, BlockWriteQueue::kSlotSize - 5> data{};
        const std::size_t length = script.next() % data.size() + 1;
        for (std::size_t i = 0; i < length; ++i)
            data[i] = script.next();
        const int n = BuildWritePacket(
            packet, 10, script.next() % 4096, data.data(), static_cast<int>(length));
        const int offset = ++nextOffset;
        routes.asked[offset] = {1, false};
        const bool queued = link.queueBlockWrite(
            std::span(packet.data(), static_cast<std::size_t>(n)), {target, offset});
        if (!queued && !routes.asked[offset].ended) // a refusal is told at once
            __builtin_trap();
        if (script.next() % 2 == 0)
            link.sendBlockWrites();
    }

    void step(Script& script)
    {
        switch (script.next() % 10) {
        case 0:
        case 1:
            clock.advance(script.next() % 120);
            deliver(pumpChunk); // what came since the last tick
            link.PollLogger();
            break;
        case 2:
            deliver(std::size_t{script.next()} + 1);
            break;
        case 3: { // junk
            Bytes junk(script.next() % 32);
            for (std::uint8_t& b : junk)
                b = script.next();
            port.inject(junk);
            break;
        }
        case 4: // a reply cut short
            owed.erase(owed.begin(),
                owed.begin()
                    + static_cast<std::ptrdiff_t>(
                        std::min<std::size_t>(owed.size(), std::size_t{script.next()} + 1)));
            break;
        case 5:
            command(script);
            break;
        case 6:
            blockWrite(script);
            break;
        case 7:
            pumpChunk = std::size_t{script.next()} * 4;
            break;
        case 8: // Review, then Monitor again
            hooks.currentMode = OperatingMode::Review;
            link.ResetForReview();
            if (script.next() % 2 == 0) {
                hooks.currentMode = OperatingMode::Monitoring;
                link.OpenPortThen([](PortResult) {});
            }
            break;
        default: // the logger's behaviour
            logger.sendsFrames = script.next() % 8 != 0;
            logger.surplusBytes = script.next() % 4;
            logger.answersIdentify = script.next() % 8 != 0;
            logger.identify[1] = script.next() % 8; // versions 4.0 to 4.7
            logger.connectExtraBytes = script.next() % 3;
            break;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Script script(data, size);
    Rig rig(script.next() % 2 == 0 ? kFrameTypeG : kFrameTypeP);
    while (script.more())
        rig.step(script);
    for (const Bytes& frame : rig.hooks.frames) {
        if (frame.empty() || frame.size() > kReceiveBufferSize)
            __builtin_trap();
    }
    rig.hooks.currentMode = OperatingMode::Review;
    rig.link.ResetForReview();
    for (const auto& [offset, exchange] : rig.routes.asked) {
        if (exchange.command && !exchange.ended)
            __builtin_trap();
    }
    return 0;
}
