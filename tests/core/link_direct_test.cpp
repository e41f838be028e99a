// Work outside polling that once waited inside the window's loop (Clear Codes and other direct
// commands, the flasher's port search, the settle after a close) runs as jobs stepped by the
// ticks: nothing pumps events mid-exchange, so nothing can re-enter the link there.
#include "codes/clear_codes.h"
#include "link/flasher_launch.h"
#include "link/link.h"

#include "fake_port.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace th::linktest {
namespace {

// Records each reply's bytes and each exchange's end together with its offset tag, in call order,
// so tests can check both content and order.
struct Outcomes final : ReplyTarget {
    void replyArrived(int, std::span<const std::uint8_t> reply) override
    {
        replies.emplace_back(reply.begin(), reply.end());
    }
    void exchangeEnded(int offset, ExchangeOutcome outcome) override
    {
        ended.emplace_back(offset, outcome);
    }
    std::vector<Bytes> replies;
    std::vector<std::pair<int, ExchangeOutcome>> ended;
};

// A rig in Review mode with one matching device on port 3, automatic port selection and the port
// closed, so every routed command must first search for the port and open it. Any event pump call
// fails the test.
struct DirectRig : LinkRig {
    Outcomes outcomes;
    // Declared after outcomes so that outcomes already exists when it is registered; the id
    // returned routes every send to it.
    int target = link.RegisterReplyTarget(outcomes);

    DirectRig()
    {
        hooks.currentMode = OperatingMode::Review;
        port.devices = {{3, "Tallyhawk", "FTDI", "/dev/ttyUSB2"}};
        settings.comm.autoPort = true;
        port.close();
        // Any event handled inside an exchange would be a re-entry.
        pump.onPump = [] { ADD_FAILURE() << "events handled inside an exchange"; };
    }
    // Builds a packet of the given type, address and value and routes it to this rig's target with
    // the offset as its tag. The reply argument is the expected reply length. The tests expect -1
    // back, meaning the outcome arrives later through outcomes.
    int send(std::uint8_t type, std::uint32_t address, std::uint32_t value, int reply, int offset)
    {
        CommandBuffer packet;
        const int n = BuildCommand(packet, type, address, value);
        return link.SendRouted(packet.data(), n, reply, {target, offset});
    }
    // Ticks only while a job runs, capped at limit ticks, so a job that never ends stops the loop
    // instead of hanging the test.
    void tickUntilFree(int limit = 40)
    {
        for (int i = 0; i < limit && link.jobRunning(); ++i)
            tick();
    }
};

TEST(LinkDirect, ClearCodesAndCommandsRunAsJobsInTheOrderAskedWithoutPumping)
{
    DirectRig rig;
    const std::size_t before = rig.logger.received.size();
    EXPECT_EQ(rig.send(kClearCodesCommandType, kClearCodesAddress, kClearCodesValue, 0, 1), -1);
    EXPECT_EQ(rig.send(2, 606, 2, 3, 2), -1) << "asked while the first runs: it waits its turn";
    EXPECT_EQ(rig.send(6, 100, 7, 1, 3), -1);
    EXPECT_TRUE(rig.outcomes.ended.empty()) << "no outcome inside the call";
    rig.tickUntilFree();
    EXPECT_FALSE(rig.link.jobRunning());
    EXPECT_FALSE(rig.link.portBusy());
    using Ended = std::pair<int, ExchangeOutcome>;
    // All three end Acknowledged in the order they were asked. Only the commands expecting 3 and 1
    // reply bytes give replies; the one expecting 0 gives none.
    EXPECT_EQ(rig.outcomes.ended,
        (std::vector<Ended>{{1, ExchangeOutcome::Acknowledged}, {2, ExchangeOutcome::Acknowledged},
            {3, ExchangeOutcome::Acknowledged}}));
    EXPECT_EQ(rig.outcomes.replies, (std::vector<Bytes>{{0x9C, 0x40, 0x77}, {7}}));
    // One probe from the automatic port search, then each command exactly once, in order.
    const std::vector<Bytes> sent = rig.sentSince(before);
    ASSERT_EQ(sent.size(), 4u) << "the probe, then each command once";
    EXPECT_EQ(sent[1][1], kClearCodesCommandType);
    EXPECT_EQ(sent[2][1], 2);
    EXPECT_EQ(sent[3][1], 6);
    EXPECT_EQ(rig.pump.pumps, 0);
}

TEST(LinkDirect, AReviewEndsTheRunningCommandAndThoseWaiting)
{
    DirectRig rig;
    rig.logger.answersParams = false;
    // The parameter read never answers, so command 1 is still waiting on its reply when the Review
    // comes.
    EXPECT_EQ(rig.send(7, 0, 35, 35, 1), -1);
    EXPECT_EQ(rig.send(2, 606, 2, 3, 2), -1);
    rig.tick(3);
    rig.link.ResetForReview();
    using Ended = std::pair<int, ExchangeOutcome>;
    // ResetForReview ends the running exchange as NoReply and the queued one as Refused, within
    // the call itself.
    EXPECT_EQ(rig.outcomes.ended,
        (std::vector<Ended>{{1, ExchangeOutcome::NoReply}, {2, ExchangeOutcome::Refused}}));
    const std::size_t sent = rig.port.sent.size();
    rig.tick(20);
    EXPECT_EQ(rig.port.sent.size(), sent) << "nothing goes out after the Review";
    EXPECT_FALSE(rig.port.isOpen());
}

// A job started a moment after a Review closed the port waits out the settle across ticks:
// the port is opened only once 100 ms have passed, and no event is handled meanwhile.
TEST(LinkDirect, TheSettleAfterACloseIsTicksNotAWait)
{
    // After a close, the port may be opened again only once 100 ms have passed. At 0 and 40 ms the
    // send returns with the port still closed and later ticks open it; at 100 ms it opens within
    // the call.
    for (const std::uint32_t sinceClose : {0u, 40u, 100u}) {
        DirectRig rig;
        (void)rig.port.open();
        rig.link.closePort();
        rig.clock.advance(sinceClose);
        const std::uint32_t start = rig.clock.nowMs();
        EXPECT_EQ(rig.send(2, 606, 2, 3, 1), -1);
        EXPECT_EQ(rig.clock.nowMs(), start) << "the call returns at once";
        const bool openAtOnce = rig.port.isOpen();
        EXPECT_EQ(openAtOnce, sinceClose >= 100) << sinceClose;
        rig.tickUntilFree();
        ASSERT_EQ(rig.outcomes.ended.size(), 1u) << sinceClose;
        EXPECT_EQ(rig.outcomes.ended[0].second, ExchangeOutcome::Acknowledged);
        EXPECT_EQ(rig.pump.pumps, 0) << sinceClose;
    }
}

TEST(LinkDirect, TheFlashersPortSearchIsAJobWithoutPumping)
{
    struct Case {
        const char* name;
        bool answers;
        std::optional<FlasherLaunch> outcome;
    };
    // With the logger present the dialog appears once and is answered with no file, giving
    // Cancelled. With no logger the search gives NoLogger and no dialog.
    for (const Case c : {Case{"logger there", true, FlasherLaunch::Cancelled},
             Case{"no logger", false, FlasherLaunch::NoLogger}}) {
        DirectRig rig;
        rig.logger.answersIdentify = c.answers;
        struct NoLauncher final : ProcessLauncher {
            bool startDetached(const ProcessStart&) override { return false; }
        } launcher;
        int dialogs = 0;
        const FlasherLaunchSeams seams{rig.link, rig.shell, launcher, rig.calibration,
            [&dialogs](UpdateFileChosen chosen) {
                ++dialogs;
                chosen(std::nullopt);
            },
            [] {}, PortNaming::DevicePath};
        std::optional<FlasherLaunch> outcome;
        btnReruzedADClick(seams, [&outcome](FlasherLaunch result) { outcome = result; });
        EXPECT_FALSE(outcome.has_value()) << c.name << ": the search goes on in the ticks";
        rig.tickUntilFree(20);
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(dialogs, c.answers ? 1 : 0) << c.name;
        if (c.answers) {
            // After a found logger the port is closed again, leaving it free for the flasher.
            EXPECT_FALSE(rig.port.isOpen()) << c.name << ": left for the flasher";
        }
        EXPECT_FALSE(rig.link.portBusy()) << c.name;
        EXPECT_EQ(rig.pump.pumps, 0) << c.name;
    }
}

// Two wishes for the port while it is searched for: the second is refused at once and never
// takes the first one's place, which hears its own outcome once the search ends.
TEST(LinkDirect, ASecondWishDuringTheSearchIsBusyAndTheFirstHearsItsOwn)
{
    DirectRig rig;
    std::vector<std::pair<int, PortResult>> heard;
    rig.link.OpenPortThen([&heard](PortResult port) { heard.emplace_back(1, port); });
    rig.link.OpenPortThen([&heard](PortResult port) { heard.emplace_back(2, port); });
    using Heard = std::vector<std::pair<int, PortResult>>;
    // The second request is answered Busy at once, and the first still waits on the search.
    EXPECT_EQ(heard, (Heard{{2, PortResult::Busy}}));
    rig.tickUntilFree();
    EXPECT_EQ(heard, (Heard{{2, PortResult::Busy}, {1, PortResult::Open}}));
    EXPECT_TRUE(rig.port.isOpen());
    // Once the port is open, a new request hears Open within the call, before any tick.
    rig.link.OpenPortThen([&heard](PortResult port) { heard.emplace_back(3, port); });
    EXPECT_EQ(heard.back(), std::make_pair(3, PortResult::Open)) << "open already: at once";
    EXPECT_EQ(rig.pump.pumps, 0);
}

} // namespace
} // namespace th::linktest
