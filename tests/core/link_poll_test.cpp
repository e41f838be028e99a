/*
 * Drives Link::PollLogger tick by tick against a scripted logger behind a fake port, and checks
 * what goes out and what is handed off. It covers which frame lengths complete, how silence and
 * junk end in Review, and how queued commands and block writes slip in between frames and report
 * to their routes. It also checks the order of a tick's duties and the frame-rate limits. LinkRig
 * bundles the port, clock, shell, hooks and logger. Connect ticks until the first frame arrives,
 * and ExpectExactFrames compares every hand-off with the logger's numbered frames.
 */
#include "link/link.h"
#include "settings/frame_rate.h"

#include "fake_port.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace th {
namespace {

using linktest::Bytes;
using linktest::LinkRig;
using linktest::ScriptedLogger;
using linktest::ToBytes;

// Ticks until the link has handed off its first frame.
void Connect(LinkRig& rig)
{
    // The calibration read of a 4.6 logger spans ticks: its 500 ms lead alone takes ten.
    for (int i = 0; i < 40 && rig.hooks.frames.empty(); ++i)
        rig.tick();
    // An ASSERT here only leaves Connect, not the calling test, so callers keep running after a
    // failed connect.
    ASSERT_FALSE(rig.hooks.frames.empty());
}

// Every handed-off frame is the logger's next frame, whole and in place.
void ExpectExactFrames(const LinkRig& rig)
{
    const int size = rig.logger.frameSize();
    for (std::size_t k = 0; k < rig.hooks.frames.size(); ++k) {
        Bytes expected = ScriptedLogger::Frame(size, static_cast<int>(k));
        // A handed-off frame carries 0 in its first byte, so the scripted copy is cleared there
        // before comparing.
        expected[0] = 0;
        ASSERT_EQ(rig.hooks.frames[k], expected) << "frame " << k;
    }
}

TEST(LinkPoll, FrameLengthsThatComplete)
{
    struct Case {
        std::uint8_t type;
        int surplus;
        bool completes;
    };
    // 'G' frames complete with up to three surplus bytes after them and fail at four. 'P' frames
    // tolerate none, and the unknown type 'X' never completes. A failing case yields only
    // gauge-only ticks.
    const Case cases[] = {
        {'G', 0, true},
        {'G', 1, true},
        {'G', 2, true},
        {'G', 3, true},
        {'G', 4, false},
        {'P', 0, true},
        {'P', 1, false},
        {'X', 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.type)) + "+" + std::to_string(c.surplus));
        LinkRig rig({3, 0, c.type});
        rig.logger.surplusBytes = c.surplus;
        rig.tick(12);
        if (c.completes) {
            // With no gauge-only tick allowed, every tick after connecting must hand off a whole
            // frame.
            EXPECT_GE(rig.hooks.frames.size(), 7u);
            EXPECT_EQ(rig.hooks.gaugeOnly, 0);
            ExpectExactFrames(rig);
        } else {
            EXPECT_TRUE(rig.hooks.frames.empty());
            EXPECT_GT(rig.hooks.gaugeOnly, 0);
        }
    }
}

TEST(LinkPoll, ShortTicksReRequestWithTheBlockAndSilenceEndsInReview)
{
    LinkRig rig({1, 9, 'P'});
    Connect(rig);
    // From here on the logger stays silent, so each later tick finds no frame.
    rig.logger.sendsFrames = false;
    rig.tick(); // the frame already asked for
    const std::size_t from = rig.port.sent.size();
    rig.tick(2);
    EXPECT_EQ(rig.port.sent.size(), from) << "two short ticks: nothing sent";
    rig.tick();
    // The third empty tick re-requests, and it sends the 35-byte block even though this 1.9
    // logger's usual requests are the single 'K' byte. The short-read count also goes back to 0.
    ASSERT_EQ(rig.port.sent.size(), from + 1);
    EXPECT_EQ(rig.port.sent.back().size(), 35u) << "old firmware too gets the block";
    EXPECT_EQ(rig.link.state().shortReads, 0);

    // ticks starts at 3 to count the silent ticks already run, so the final count is the total
    // since frames stopped.
    int ticks = 3;
    while (rig.hooks.reviews == 0 && ticks < 200) {
        rig.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 101) << "the 101st tick without a frame loses the link";
    const LinkState& s = rig.link.state();
    // Losing the link resets everything: back to Start, disconnected, missed ticks cleared, port
    // closed, the rate panel blanked, and a last repaint value of 0.
    EXPECT_EQ(s.commState, CommState::Start);
    EXPECT_FALSE(s.connected);
    EXPECT_EQ(s.linkIndicator, LinkIndicator::NotConnected);
    EXPECT_EQ(s.missedTicks, 0);
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(rig.shell.panels[1], "     --      ");
    EXPECT_EQ(rig.shell.repaints.back(), 0);
    rig.tick(5);
    EXPECT_EQ(rig.hooks.reviews, 1) << "in Review the link stays still";
}

TEST(LinkPoll, OldFirmwareGetsOneByteRequests)
{
    LinkRig rig({1, 9, 'P'});
    Connect(rig);
    const std::size_t from = rig.port.sent.size();
    rig.tick(5);
    const auto sent = rig.sentSince(from);
    // Five ticks give five requests, each the lone 'K' byte, because a 1.9 logger gets one-byte
    // frame requests while polling normally.
    ASSERT_EQ(sent.size(), 5u);
    for (const Bytes& b : sent)
        EXPECT_EQ(b, Bytes{'K'});
    ExpectExactFrames(rig);
}

TEST(LinkPoll, QueuedCommandGoesOutBetweenFramesWithSettle)
{
    LinkRig rig;
    Connect(rig);
    CommandBuffer& buffer = rig.link.commandBuffer();
    // The caller's reply buffer is gone before the reply comes: the link must not write into it.
    const auto send = [&rig, &buffer](std::uint32_t address, std::uint32_t value) {
        std::array<std::uint8_t, 1> echo{0};
        return rig.link.SendCommand(
            buffer.data(), BuildCommand(buffer, 6, address, value), echo, 1);
    };
    // While polling, SendCommand only queues and returns -1, and the second call replaces the
    // first. The equal sent and received counts show that nothing is in flight before the tick.
    ASSERT_EQ(send(3, 0x41), -1);
    ASSERT_EQ(send(4, 0x42), -1);
    EXPECT_EQ(rig.port.sent.size(), rig.logger.received.size());
    const std::size_t from = rig.port.sent.size();
    const std::size_t frames = rig.hooks.frames.size();

    rig.tick(); // frame, then the command, then the next request
    const auto sent = rig.sentSince(from);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Bytes(buffer.bytes.begin(), buffer.bytes.begin() + 32)) << "only the second";
    EXPECT_EQ(sent[1].size(), 35u);
    EXPECT_EQ(rig.hooks.deliveries, 1);
    EXPECT_EQ(rig.hooks.lastReply, Bytes{0x42}) << "handed over by the link";
    EXPECT_FALSE(rig.link.commandWaiting());
    // After a command, the link spends one Settle tick reading nothing before it awaits frames
    // again.
    EXPECT_EQ(rig.link.state().commState, CommState::Settle);
    EXPECT_EQ(rig.hooks.frames.size(), frames + 1);

    rig.tick();
    EXPECT_EQ(rig.hooks.frames.size(), frames + 1) << "the settle tick reads nothing";
    EXPECT_EQ(rig.link.state().commState, CommState::AwaitFrame);
    rig.tick();
    EXPECT_EQ(rig.hooks.frames.size(), frames + 2);
    ExpectExactFrames(rig);
}

TEST(LinkPoll, QueuedReplyThatNeverComesLeavesTheDestination)
{
    LinkRig rig;
    Connect(rig);
    std::array<std::uint8_t, 35> destination;
    destination.fill(0x11);
    CommandBuffer& buffer = rig.link.commandBuffer();
    // The logger ignores this parameter read, so the reply never comes. The destination must keep
    // its 0x11 fill, and frames must go on.
    rig.logger.answersParams = false;
    (void)rig.link.SendCommand(buffer.data(), BuildCommand(buffer, 7, 0, 35), destination, 35);
    rig.tick(4);
    EXPECT_EQ(destination[0], 0x11);
    EXPECT_EQ(rig.hooks.deliveries, 0);
    ExpectExactFrames(rig);
}

TEST(LinkPoll, BlockWritesGoNewestFirstOnePerFrame)
{
    LinkRig rig;
    Connect(rig);
    // Each write's last data byte is its row, so the logger image shows where each write landed.
    // Rows are queued in rising order so the newest-first sending shows.
    for (std::uint16_t row : {0, 17, 34}) {
        std::array<std::uint8_t, 25> packet{};
        const std::uint8_t data[3] = {1, 2, static_cast<std::uint8_t>(row)};
        const int n = BuildWritePacket(packet, 10, row, data, 3);
        ASSERT_TRUE(
            rig.link.queueBlockWrite(std::span(packet.data(), static_cast<std::size_t>(n))));
    }
    rig.link.sendBlockWrites();
    const std::size_t from = rig.port.sent.size();
    rig.tick(6); // three rounds of frame + write, settle
    std::vector<int> addresses;
    for (const Bytes& b : rig.sentSince(from)) {
        // Only packets that start with kPacketLead are writes. Byte 3 carries the row here.
        if (b[0] == kPacketLead)
            addresses.push_back(b[3]);
    }
    EXPECT_EQ(addresses, (std::vector<int>{34, 17, 0}));
    EXPECT_TRUE(rig.link.blockWritesWaiting()) << "the mark clears at the next frame";
    rig.tick();
    EXPECT_FALSE(rig.link.blockWritesWaiting());
    // Row 34's data starts at image offset 34, so its third byte, 34, sits at offset 36.
    EXPECT_EQ(rig.logger.image[34 + 2], 34);
    ExpectExactFrames(rig);

    // A new batch takes its length from its first write: 5 bytes are accepted, so the full 6-byte
    // array is refused.
    std::array<std::uint8_t, 6> other{};
    ASSERT_TRUE(rig.link.queueBlockWrite(std::span<const std::uint8_t>(other.data(), 5)));
    EXPECT_FALSE(rig.link.queueBlockWrite(other)) << "one common length per batch";
}

// Records each routed reply and outcome with its offset, in arrival order, so tests can compare
// whole sequences.
struct RouteLog final : ReplyTarget {
    void replyArrived(int offset, std::span<const std::uint8_t> reply) override
    {
        replies.emplace_back(offset, ToBytes(reply));
    }
    void exchangeEnded(int offset, ExchangeOutcome outcome) override
    {
        outcomes.emplace_back(offset, outcome);
    }
    std::vector<std::pair<int, Bytes>> replies;
    std::vector<std::pair<int, ExchangeOutcome>> outcomes;
};

TEST(LinkPoll, QueuedExchangesReportToTheirRoutes)
{
    using enum ExchangeOutcome;
    LinkRig rig;
    Connect(rig);
    RouteLog log;
    // A route pairs this registered target with an offset chosen per exchange; the offsets here
    // only label which exchange reported.
    const int target = rig.link.RegisterReplyTarget(log);
    CommandBuffer& buffer = rig.link.commandBuffer();
    const auto queue = [&](std::uint8_t type, std::uint32_t address, std::uint32_t value, int reply,
                           int offset) {
        return rig.link.SendRouted(
            buffer.data(), BuildCommand(buffer, type, address, value), reply, {target, offset});
    };
    // The second queued command replaces the first, so offset 3 is reported Refused. Only offset 4
    // gets its reply and Acknowledged, after that.
    EXPECT_EQ(queue(6, 3, 0x41, 1, 3), -1);
    EXPECT_EQ(queue(6, 4, 0x42, 1, 4), -1);
    rig.tick(2);
    using Replies = std::vector<std::pair<int, Bytes>>;
    using Outcomes = std::vector<std::pair<int, ExchangeOutcome>>;
    EXPECT_EQ(log.replies, (Replies{{4, {0x42}}})) << "the reply reaches its route";
    EXPECT_EQ(log.outcomes, (Outcomes{{3, Refused}, {4, Acknowledged}}));

    log = {};
    rig.logger.answersParams = false;
    queue(7, 0, 35, 35, 7);
    rig.tick(3);
    EXPECT_TRUE(log.replies.empty());
    EXPECT_EQ(log.outcomes, (Outcomes{{7, NoReply}})) << "an unanswered command leaves a trace";

    log = {};
    for (std::uint16_t row : {0, 17}) {
        std::array<std::uint8_t, 25> packet{};
        const std::uint8_t data[3] = {1, 2, 3};
        const int n = BuildWritePacket(packet, 10, row, data, 3);
        ASSERT_TRUE(rig.link.queueBlockWrite(
            std::span(packet.data(), static_cast<std::size_t>(n)), {target, 100 + row}));
    }
    std::array<std::uint8_t, 7> odd{};
    // A write of the wrong length is refused at once, which is why offset 999 comes first among
    // the outcomes.
    EXPECT_FALSE(rig.link.queueBlockWrite(odd, {target, 999})) << "not the batch's length";
    rig.link.sendBlockWrites();
    rig.tick(5);
    // Writes go newest first, so row 17 (offset 117) reports before row 0 (offset 100), each
    // acknowledged with a 0x01 byte.
    EXPECT_EQ(log.replies, (Replies{{117, {0x01}}, {100, {0x01}}}));
    EXPECT_EQ(log.outcomes, (Outcomes{{999, Refused}, {117, Acknowledged}, {100, Acknowledged}}));
    ExpectExactFrames(rig);

    log = {};
    // In Review, with a device to find, the routed command runs as its own job over later ticks
    // instead of waiting for a frame.
    rig.hooks.onReview();
    rig.port.devices = {{3, "Tallyhawk", "", ""}};
    rig.logger.answersParams = true;
    EXPECT_EQ(queue(7, 0, 35, 35, 8), -1) << "outside polling: a job of its own";
    EXPECT_TRUE(log.outcomes.empty()) << "its outcome comes from the ticks";
    rig.tick(5);
    ASSERT_EQ(log.replies.size(), 1u);
    EXPECT_EQ(log.replies[0].second, ToBytes(rig.logger.params));
    EXPECT_EQ(log.outcomes, (Outcomes{{8, Acknowledged}}));
}

// Review closes the port under a command that still waits for a frame: it never goes out, and
// its asker hears so.
TEST(LinkPoll, ACommandLeftWaitingAtReviewIsReportedRefused)
{
    LinkRig rig;
    Connect(rig);
    RouteLog log;
    const int target = rig.link.RegisterReplyTarget(log);
    CommandBuffer& buffer = rig.link.commandBuffer();
    const std::size_t written = rig.port.sent.size();
    EXPECT_EQ(
        rig.link.SendRouted(buffer.data(), BuildCommand(buffer, 6, 3, 0x41), 1, {target, 5}), -1);
    // Review comes before any tick, so the queued command is dropped and reported Refused without
    // a byte written.
    rig.hooks.onReview();
    using Outcomes = std::vector<std::pair<int, ExchangeOutcome>>;
    EXPECT_EQ(log.outcomes, (Outcomes{{5, ExchangeOutcome::Refused}}));
    EXPECT_FALSE(rig.link.commandWaiting());
    EXPECT_EQ(rig.port.sent.size(), written) << "nothing was sent";
}

TEST(LinkPoll, ClearCodesWithoutReplyLeavesIntactAndKeepsFramesAligned)
{
    struct Timing {
        std::uint32_t txDelayMs;
        std::uint32_t replyLatencyMs;
    };
    // A slow transmitter (a purge would drop the command) and a slow answer (its byte would
    // land ahead of the next frame).
    for (const Timing& t : {Timing{0, 1}, Timing{5, 1}, Timing{0, 4}, Timing{3, 3}}) {
        SCOPED_TRACE(std::to_string(t.txDelayMs) + "/" + std::to_string(t.replyLatencyMs));
        LinkRig rig;
        rig.port.txDelayMs = t.txDelayMs;
        rig.port.replyLatencyMs = t.replyLatencyMs;
        Connect(rig);
        CommandBuffer& buffer = rig.link.commandBuffer();
        // A reply length of 0 means nothing is awaited. Whatever the line timing, the packet must
        // reach the logger exactly once and no tick may lose its frame.
        const int n = BuildCommand(buffer, 0, 496, 1);
        const Bytes packet(buffer.bytes.begin(), buffer.bytes.begin() + n);
        (void)rig.link.SendCommand(buffer.data(), n, {}, 0);
        rig.tick(10);
        EXPECT_EQ(std::count(rig.logger.received.begin(), rig.logger.received.end(), packet), 1);
        EXPECT_GE(rig.hooks.frames.size(), 8u);
        EXPECT_EQ(rig.hooks.gaugeOnly, 0);
        ExpectExactFrames(rig);
    }
}

TEST(LinkPoll, TickRunsItsDutiesInOrder)
{
    LinkRig rig;
    // Review mode with a trigger set. After two warm-up ticks and a 1000 ms advance, the third
    // tick must run exactly this list, in this order.
    rig.hooks.currentMode = OperatingMode::Review;
    rig.hooks.triggered = true;
    rig.tick(2);
    rig.hooks.calls.clear();
    rig.clock.advance(1000);
    rig.tick();
    const std::vector<std::string> reviewTick = {"autoRecordHold", "messageWindow", "triggerTest",
        "postTriggerSecond", "postTriggerLabel", "thirdTick", "autoRecordStart", "statusTexts",
        "buttonStates", "enablePortBox"};
    EXPECT_EQ(rig.hooks.calls, reviewTick);
    EXPECT_TRUE(rig.port.sent.empty()) << "no link work outside monitoring and recording";

    rig.hooks.currentMode = OperatingMode::Monitoring;
    Connect(rig);
    rig.hooks.calls.clear();
    rig.tick();
    const std::vector<std::string> frameTick
        = {"autoRecordHold", "messageWindow", "triggerTest", "postTriggerLabel", "handOffFrame",
            "chartPacing", "autoRecordStart", "statusTexts", "buttonStates", "enablePortBox"};
    // postTriggerSecond and thirdTick are removed before comparing. This checks only the order of
    // the other duties, with the frame hand-off and chart pacing in the middle.
    auto calls = rig.hooks.calls;
    std::erase(calls, "thirdTick");
    std::erase(calls, "postTriggerSecond");
    EXPECT_EQ(calls, frameTick);
}

TEST(LinkPoll, HandOffBookkeeping)
{
    LinkRig rig;
    int tallyAtHandOff = -1;
    // The hook reads frameTally during the hand-off. The first receive byte must already be 0 when
    // the frame is handed on.
    rig.hooks.onHandOff = [&] {
        tallyAtHandOff = rig.link.state().frameTally;
        EXPECT_EQ(rig.link.state().receiveBuffer[0], 0);
    };
    Connect(rig);
    EXPECT_EQ(rig.link.state().frameTally, tallyAtHandOff + 1) << "counted after the hand-off";
    EXPECT_EQ(rig.link.state().linkIndicator, LinkIndicator::Connected);
    EXPECT_EQ(rig.shell.repaints, std::vector<int>{1});

    // Repaints follow status changes: entering Recording adds a 2.
    rig.hooks.status = StatusState::Recording;
    rig.tick();
    EXPECT_EQ(rig.shell.repaints, (std::vector<int>{1, 2}));
    rig.tick();
    EXPECT_EQ(rig.shell.repaints.size(), 2u) << "compared once, at the end of the tick";

    // The store fills up inside the hand-off: its Review must stay in force.
    rig.hooks.onHandOff = [&] {
        rig.hooks.status = StatusState::Recorded;
        rig.hooks.onReview();
    };
    // A Review begun inside the hand-off must win over the tick's later steps, leaving the link
    // disconnected at Start.
    rig.tick(3);
    EXPECT_EQ(rig.link.state().linkIndicator, LinkIndicator::NotConnected);
    EXPECT_FALSE(rig.link.state().connected);
    EXPECT_EQ(rig.link.state().commState, CommState::Start);
}

TEST(LinkPoll, FramesPerSecondAndPanelTexts)
{
    LinkRig rig;
    // With automatic port search off, the port box ends up enabled. After 60 ticks the measured
    // rate is 18 or 19, shown in panel 1 with a trailing space.
    rig.settings.comm.autoPort = false;
    rig.tick(60);
    EXPECT_TRUE(rig.hooks.portBoxEnabled);
    const int fps = rig.link.state().framesPerSecond;
    EXPECT_TRUE(fps == 18 || fps == 19) << fps;
    EXPECT_EQ(rig.shell.panels[1], std::to_string(fps) + " Frames/Sec ");

    rig.hooks.currentMode = OperatingMode::Review;
    // ResetForReview blanks the rate panel and closes the port. Later Review ticks keep the panel
    // blank and repaint with 0.
    rig.link.ResetForReview();
    EXPECT_EQ(rig.shell.panels[1], "     --      ");
    EXPECT_FALSE(rig.port.isOpen());
    rig.tick(3);
    EXPECT_EQ(rig.shell.panels[1], "     --      ") << "no rate shown outside polling";
    EXPECT_EQ(rig.shell.repaints.back(), 0);
}

TEST(LinkPoll, FrameRequestCarriesSettingsAndOptionBits)
{
    LinkRig rig;
    rig.settings.triggers.tps = 2.99f;
    rig.settings.glancer.displayWB = true;
    Connect(rig);
    rig.tick();
    const Bytes& request = rig.port.sent.back();
    ASSERT_EQ(request.size(), 35u);
    // Only two bytes of the 35-byte request are checked: the ones these settings and option bits
    // must change.
    EXPECT_EQ(request[10], 149);
    EXPECT_EQ(request[9], 0xA2);
}

// The tick's waits for a reply (the connect's block and serial number, a queued command's reply,
// a block write's acknowledgement) hold the window's events: no tick, key or edit can come in
// the middle of an exchange.
TEST(LinkPoll, NoEventIsHandledInsideTheTick)
{
    LinkRig rig({4, 6, 'G'});
    // With every reply delayed, each exchange inside the tick has to wait. The pump hook would
    // re-enter PollLogger if any such wait pumped events.
    rig.port.replyLatencyMs = 3; // every reply is waited for
    int nested = 0;
    rig.pump.onPump = [&] {
        ++nested;
        rig.link.PollLogger();
    };
    Connect(rig);
    CommandBuffer& buffer = rig.link.commandBuffer();
    std::array<std::uint8_t, 1> echo{};
    (void)rig.link.SendCommand(buffer.data(), BuildCommand(buffer, 6, 3, 0x41), echo, 1);
    rig.tick(3);
    EXPECT_EQ(rig.hooks.deliveries, 1) << "the queued command was served";
    // Zero pumps and no nesting show the tick's waits never hand control back to the event loop.
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(rig.pump.pumps, 0);
    ExpectExactFrames(rig);
}

TEST(LinkPoll, JunkAndVanishingPortEndInReview)
{
    LinkRig rig;
    Connect(rig);
    rig.port.inject(Bytes(7, 0xA5)); // stray bytes on top of the next frame
    rig.tick(6);
    const std::size_t afterJunk = rig.hooks.frames.size();
    EXPECT_GE(afterJunk, 3u) << "the re-request's purge recovers";
    const Bytes last = rig.hooks.frames.back();
    EXPECT_EQ(last.size(), 180u);

    // After unplugging, the link must reach Review once within 150 ticks, with no further frames
    // handed off.
    rig.port.unplug();
    for (int i = 0; i < 150 && rig.hooks.reviews == 0; ++i)
        rig.tick();
    EXPECT_EQ(rig.hooks.reviews, 1);
    EXPECT_EQ(rig.hooks.frames.size(), afterJunk);
    EXPECT_EQ(rig.hooks.currentMode, OperatingMode::Review);
}

TEST(LinkPoll, FrameRateLimits)
{
    struct Case {
        double rate;
        int periodMs;
    };
    // Periods stay between 55 and 200 ms. Rates of 18 and above give 55, 10 gives 100, and 5, 2,
    // negative and NaN rates give 200.
    for (const Case& c : {Case{30, 55}, Case{18, 55}, Case{17.9, 58}, Case{10, 100}, Case{5, 200},
             Case{2, 200}, Case{-3, 200}, Case{std::numeric_limits<double>::quiet_NaN(), 200}})
        EXPECT_EQ(SetFrameRate(c.rate), c.periodMs) << c.rate;
}

} // namespace
} // namespace th
