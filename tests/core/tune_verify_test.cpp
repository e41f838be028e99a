// Changes to the calibration on their way into the simulated logger: queued, sent, acknowledged,
// then read back between frames; what the logger refuses or stores differently ends "not
// confirmed" with why, and reading back costs no more than one frame in ten.
#include "core_on_sim.h"
#include "tune_fakes.h"

#include "tune/grid_ops.h"
#include "tune/tune_parts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace th {
namespace {

// Counts the frames the session shows, then calls shown if it is set, so a test can measure frame
// rates and let other parts act on each frame.
class FrameView final : public linktest::QuietSessionView {
public:
    void showFrame() override
    {
        ++frames;
        if (shown)
            shown();
    }
    // Read as a difference before and after a stretch of ticks: tickUntilSettled and the rate test
    // count frames that way.
    int frames = 0;
    std::function<void()> shown;
};

class TuneVerifyTest : public linktest::CoreOnSim<FrameView> {
protected:
    // The tune link answers into parts.writes, and every shown frame is passed on to gridWrites,
    // so queued grid work only moves forward when frames are drawn.
    TuneVerifyTest()
    {
        parts.tuneLink.answerTo(parts.writes);
        view.shown = [this] { parts.gridWrites.frameShown(); };
    }

    // Edits are only made after this, because it requires the calibration block to be loaded
    // first; tick(40) gives the loading time to finish.
    void monitor()
    {
        core.session.MonitorCommand();
        tick(40);
        ASSERT_TRUE(core.calibration.calLoaded);
    }
    [[nodiscard]] CalImage image() const
    {
        return CalImage(core.calibration.calBlock.data(), kCalImageSize);
    }
    // Fills every cell of the given map with value and discards the outcome. The rate test uses it
    // to queue whole maps at once.
    void fill(int map, double value)
    {
        const CalGrid grid = CalGrid::map(map);
        (void)parts.gridWrites.apply(FillSelection(grid, image(), grid.whole(), value));
    }
    // Ticks until nothing waits any more; the frames shown meanwhile.
    int tickUntilSettled()
    {
        // Frames are counted from here so the return value covers only this wait.
        const int before = view.frames;
        // The 20000-tick cap means a change that never settles ends the loop instead of hanging;
        // the assertions after it then fail.
        for (int i = 0; i < 20000 && ledger().waitingCount() > 0; ++i)
            tick(1);
        return view.frames - before;
    }
    // Compares the simulated logger's whole image with the core's block. The range is taken from
    // the sim's side, so calBlock must be at least that long.
    [[nodiscard]] bool simHoldsTheImage()
    {
        const auto& sim = port.logger().calibrationImage();
        return std::equal(sim.begin(), sim.end(), core.calibration.calBlock.begin());
    }
    [[nodiscard]] ChangeLedger& ledger() { return parts.writes.ledger(); }

    linktest::QuietShell quiet;
    TuneParts parts{core.link, core.calibration, quiet};
};

TEST_F(TuneVerifyTest, AnEditGoesQueuedSentAcknowledgedVerified)
{
    monitor();
    const CalGrid afr = CalGrid::map(2);
    // Two rows: the top one (stored last) waits its turn behind the other.
    (void)parts.gridWrites.apply(FillSelection(afr, image(), {0, 0, 1, 16}, 13.3));
    // Row 0, column 5 lies in the first of the two filled rows.
    const int watched = afr.address(0, 5);
    std::vector<ChangeState> seen{ledger().imageMark(watched).state};
    std::vector<std::string> lines{ledger().statusLine()};
    // Keeps only the changes of state and status line, so seen lists each stage once in order. The
    // loop is capped at 200 ticks.
    for (int i = 0; i < 200 && ledger().waitingCount() > 0; ++i) {
        tick(1);
        if (ledger().imageMark(watched).state != seen.back())
            seen.push_back(ledger().imageMark(watched).state);
        if (ledger().statusLine() != lines.back())
            lines.push_back(ledger().statusLine());
    }
    EXPECT_EQ(seen,
        (std::vector<ChangeState>{ChangeState::Queued, ChangeState::Sent, ChangeState::Acknowledged,
            ChangeState::Verified}));
    // The selection {0, 0, 1, 16} is 2 rows by 17 columns, which gives 34 changes queued.
    EXPECT_EQ(lines.front(), "34 changes waiting");
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(ChangeMarkText(ledger().imageMark(watched)), "Verified: read back equal");
    EXPECT_TRUE(simHoldsTheImage());

    // A parameter: its reply, then its read-back.
    ASSERT_TRUE(parts.writes.writeParam(3, 77) == WriteOutcome::Queued);
    // A parameter is already Sent as writeParam returns Queued, with no tick between.
    EXPECT_EQ(ledger().paramMark(3).state, ChangeState::Sent);
    tickUntilSettled();
    EXPECT_EQ(ledger().paramMark(3).state, ChangeState::Verified);
}

// name becomes the test's suffix; strike plants a fault at the watched address; why and text are
// the expected end.
struct FaultCase {
    const char* name;
    std::function<void(SimOptions&, int address)> strike;
    ChangeWhy why;
    const char* text;
};

class TuneVerifyFaultTest : public TuneVerifyTest,
                            public ::testing::WithParamInterface<FaultCase> { };

TEST_P(TuneVerifyFaultTest, AByteTheLoggerRefusesOrAltersIsNotConfirmed)
{
    monitor();
    const CalGrid ve = CalGrid::map(0);
    // The watched cell is the middle of the three edited cells (4, 5) to (4, 7).
    const int address = ve.address(4, 6);
    GetParam().strike(port.logger().faults(), address);
    const GridEdit edit = FillSelection(ve, image(), {4, 5, 4, 7}, 61.0);
    ASSERT_EQ(edit.changes.size(), 3u);
    (void)parts.gridWrites.apply(edit);
    tickUntilSettled();
    const ChangeMark& mark = ledger().imageMark(address);
    EXPECT_EQ(mark.state, ChangeState::NotConfirmed);
    EXPECT_EQ(mark.why, GetParam().why);
    // Only a prefix is checked. The "sent" text goes on with values that the case does not fix.
    EXPECT_EQ(ChangeMarkText(mark).rfind(GetParam().text, 0), 0u) << ChangeMarkText(mark);
    EXPECT_TRUE(parts.writes.imageByteUnconfirmed(address));
    // The write refused covers the whole row run; an altered byte leaves its neighbours verified.
    const int failed = GetParam().why == ChangeWhy::ReadBackDiffers ? 1 : 3;
    EXPECT_EQ(ledger().notConfirmedCount(), failed);
    EXPECT_EQ(ledger().imageMark(ve.address(4, 5)).state,
        failed == 1 ? ChangeState::Verified : ChangeState::NotConfirmed);

    // Typed again once the logger behaves, the change lands and the mark goes.
    port.logger().faults() = SimOptions{};
    ASSERT_EQ(parts.writes.writeImageByte(address, 99), WriteOutcome::Queued);
    // The core's block is set to 99 as well, so the local image agrees with the byte that was
    // written.
    core.calibration.calBlock[std::size_t(address)] = 99;
    tickUntilSettled();
    EXPECT_EQ(ledger().imageMark(address).state, ChangeState::Verified);
    EXPECT_FALSE(parts.writes.imageByteUnconfirmed(address));
}

// Refused leaves the write unanswered; StoredDifferently makes the read-back differ.
INSTANTIATE_TEST_SUITE_P(Faults, TuneVerifyFaultTest,
    ::testing::Values(
        FaultCase{"Refused", [](SimOptions& o, int a) { o.refuseImageWriteAt = a; },
            ChangeWhy::Unanswered, "Not confirmed: the logger did not answer the write"},
        FaultCase{"StoredDifferently", [](SimOptions& o, int a) { o.alterImageWriteAt = a; },
            ChangeWhy::ReadBackDiffers, "Not confirmed: sent "}),
    [](const auto& info) { return std::string(info.param.name); });

// The ways a change ends unconfirmed that the simulated logger does not show.
TEST(ChangeLedger, AWriteNeverSentOrAReadBackNeverAnsweredIsNotConfirmed)
{
    // These parts are built without the simulator. FakeTuneLink lets the test choose each write
    // outcome and answer each read by hand.
    CalibrationState calibration;
    tunetest::FakeTuneLink link;
    TuneWrites writes{link, calibration};
    ChangeVerifier verifier{writes.ledger(), link};
    ChangeLedger& ledger = writes.ledger();

    // With Refused, the write is never sent, and it is marked not confirmed at once.
    link.outcome = WriteOutcome::Refused;
    (void)writes.writeImageByte(10, 5);
    EXPECT_EQ(ChangeMarkText(ledger.imageMark(10)), "Not confirmed: the write was never sent");

    link.outcome = WriteOutcome::Acknowledged;
    (void)writes.writeImageByte(20, 6);
    (void)writes.writeImageByte(22, 7);
    // The refused byte 10 counts as not confirmed; 20 and 22 wait for their read-back.
    EXPECT_EQ(ledger.statusLine(), "2 changes waiting, 1 not confirmed");
    // Each turn issues one read. Answering every try Unanswered uses up kReadBackTries, and both
    // bytes end not confirmed.
    for (int attempt = 1; attempt <= ChangeLedger::kReadBackTries; ++attempt) {
        ASSERT_TRUE(verifier.useTurn());
        ASSERT_EQ(link.reads.size(), std::size_t(attempt));
        // One read for both: bytes 20..22, type 9.
        EXPECT_EQ(link.reads.back().packet[1], 9);
        EXPECT_EQ(link.reads.back().replyLength, 3);
        link.reads.back().answer(ReadOutcome::Unanswered, {});
    }
    EXPECT_EQ(ledger.imageMark(20).why, ChangeWhy::ReadBackUnanswered);
    EXPECT_EQ(ledger.imageMark(22).state, ChangeState::NotConfirmed);
    // Three: byte 10 plus bytes 20 and 22.
    EXPECT_EQ(ledger.statusLine().rfind("3 changes not confirmed", 0), 0u);

    // A read replaced by a write before its turn is asked again, nothing judged.
    (void)writes.writeParam(4, 9);
    ASSERT_TRUE(verifier.useTurn());
    // NotSent keeps the parameter Acknowledged, and the next turn reads the whole parameter block
    // again.
    link.reads.back().answer(ReadOutcome::NotSent, {});
    EXPECT_EQ(ledger.paramMark(4).state, ChangeState::Acknowledged);
    ASSERT_TRUE(verifier.useTurn());
    EXPECT_EQ(link.reads.back().replyLength, kParamBlockSize);
    std::array<std::uint8_t, kParamBlockSize> params{};
    params[4] = 9;
    link.reads.back().answer(ReadOutcome::Answered, params);
    EXPECT_EQ(ledger.paramMark(4).state, ChangeState::Verified);
    // With every mark judged, useTurn returns false.
    EXPECT_FALSE(verifier.useTurn()) << "nothing left to read back";
}

TEST_F(TuneVerifyTest, ReadingBackCostsAtMostOneFrameInTen)
{
    monitor();
    constexpr int kIdleTicks = 400;
    const int idleBefore = view.frames;
    tick(kIdleTicks);
    // Taking each tick as 0.055 s, 400 ticks make 22 s, so this is idle frames per second.
    const double idleRate = (view.frames - idleBefore) / (kIdleTicks * 0.055);

    // Three whole maps (867 bytes) written, then read back in the spare turns.
    for (int map = 0; map < 3; ++map)
        fill(map, map == 1 ? 20.0 : 14.0);
    // Waiting for the row writes to go out first means the timed span below covers reading back
    // alone.
    for (int i = 0; i < 20000 && parts.gridWrites.rowWritesWaiting() > 0; ++i)
        tick(1);
    const std::uint32_t startMs = clock.nowMs();
    // Command 9 is the read. The count from here measures the read-backs made.
    const int reads = port.logger().counters().commands[9];
    const int frames = tickUntilSettled();
    const double seconds = (clock.nowMs() - startMs) / 1000.0;
    const double verifyRate = frames / seconds;
    EXPECT_GE(port.logger().counters().commands[9] - reads, 14);
    EXPECT_TRUE(simHoldsTheImage());
    EXPECT_EQ(ledger().notConfirmedCount(), 0);
    std::printf("idle %.2f frames/s, reading back %.2f frames/s over %.1f s (%d reads)\n", idleRate,
        verifyRate, seconds, port.logger().counters().commands[9] - reads);
    // Reading back may lose at most a tenth of the idle frame rate.
    EXPECT_GE(verifyRate, idleRate * 0.9);
}

} // namespace
} // namespace th
