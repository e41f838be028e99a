// Tune edits while monitoring the simulated logger: they reach the logger between frames, their
// outcomes come back through the link's routes, and no frame is lost to them.
#include "core_on_sim.h"

#include "tune/cal_scaling.h"
#include "tune/link_tune_link.h"
#include "tune/tune_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace th {
namespace {

class CountingView final : public linktest::QuietSessionView {
public:
    void showFrame() override { ++frames; }
    int frames = 0;
};

class TuneLiveTest : public linktest::CoreOnSim<CountingView> {
protected:
    TuneLiveTest()
    {
        tuneLink.answerTo(writes, [this](TuneWrite write) { answers.push_back(write); });
    }

    // Monitoring with the calibration read at connect, the first frames shown.
    void monitor()
    {
        startMonitoring();
        tick(40);
        ASSERT_TRUE(core.calibration.calLoaded);
        ASSERT_GT(view.frames, 20);
    }
    [[nodiscard]] std::uint8_t simByte(int address)
    {
        return port.logger().calibrationImage()[static_cast<std::size_t>(address)];
    }

    LinkTuneLink tuneLink{core.link};
    TuneWrites writes{tuneLink, core.calibration};
    TuneEditor editor{core.calibration, writes, shell};
    std::vector<TuneWrite> answers;
};

TEST_F(TuneLiveTest, CellEditAndBlockAdjustReachTheLoggerBetweenFrames)
{
    monitor();
    ASSERT_FALSE(editor.selectPage(TunePage::VE));
    const int framesBefore = view.frames;
    const std::uint8_t stored = EncodeCalValue(50.0, 8);
    ASSERT_NE(simByte(0), stored);

    // Display row 17, column 1 is row-axis entry 0, column-axis entry 0: byte 0.
    ASSERT_TRUE(editor.mapTextChanged(17, 1, "50"));
    editor.mapKey(MapKey::Enter);
    EXPECT_EQ(core.calibration.calBlock[0], stored) << "the window shows the edit at once";
    EXPECT_NE(simByte(0), stored) << "while polling it waits for the next frame";
    EXPECT_EQ(writes.unconfirmedCount(), 0) << "waiting is not unconfirmed";
    // Each served write gives the logger the next tick to answer the frame request sent after
    // it: one tick without a frame.
    tick(2);
    EXPECT_EQ(simByte(0), stored);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (TuneWrite{TuneWrite::Target::ImageBytes, 0, 1}));

    // Display rows 1..2 are entries 16 and 15; columns 2..4 are entries 1..3.
    std::array<std::uint8_t, 6> before{};
    for (int k = 0; k < 6; ++k)
        before[static_cast<std::size_t>(k)]
            = core.calibration.calBlock[static_cast<std::size_t>(17 * (16 - k / 3) + 1 + k % 3)];
    ASSERT_TRUE(editor.blockAdjust({1, 2, 2, 4}, true));
    EXPECT_FALSE(editor.blockAdjust({1, 2, 2, 4}, true)) << "the first adjust is still queued";
    tick(2);
    EXPECT_EQ(simByte(17 * 15 + 1), std::min(255, before[3] + 1)) << "the newest row first";
    EXPECT_EQ(simByte(17 * 16 + 1), before[0]);
    tick(3); // the second row, its settling tick, and the frame that finds the queue empty
    for (int k = 0; k < 6; ++k) {
        const int address = 17 * (16 - k / 3) + 1 + k % 3;
        const auto raised
            = static_cast<std::uint8_t>(std::min(255, before[static_cast<std::size_t>(k)] + 1));
        EXPECT_EQ(simByte(address), raised) << address;
        EXPECT_EQ(core.calibration.calBlock[static_cast<std::size_t>(address)], raised);
    }
    EXPECT_EQ(answers.size(), 3u) << "each row's acknowledgement came back";
    EXPECT_EQ(writes.unconfirmedCount(), 0);
    EXPECT_EQ(port.logger().counters().commands[10], 3) << "one cell, two rows";
    EXPECT_TRUE(editor.blockAdjust({1, 2, 1, 2}, true)) << "the queue was sent";
    tick(2);

    // Every tick brought its frame but the one settling tick after each of the four writes,
    // and a second after the edits the link counts the set rate again (1000 / 55 ms).
    tick(40);
    EXPECT_EQ(view.frames - framesBefore, 2 + 5 + 2 + 40 - 4);
    EXPECT_GE(core.link.state().framesPerSecond, 18);
    EXPECT_EQ(port.logger().counters().badCommands, 0);
}

TEST_F(TuneLiveTest, ParameterReplyLandsInTheBlockOnTheNextFrame)
{
    monitor();
    const int k = 6; // "Fan Temp (Degrees F)", limits 100..220
    const ParamCommit commit = editor.commitParam(k, 300.0);
    ASSERT_EQ(commit.write, WriteOutcome::Queued);
    EXPECT_EQ(commit.shownText, "220") << "the input keeps the limited value meanwhile";
    EXPECT_NE(core.calibration.paramBlock[k], 220);
    tick(1);
    EXPECT_EQ(port.logger().parameterBlock()[k], 220);
    EXPECT_EQ(core.calibration.paramBlock[k], 220) << "the logger's reply";
    EXPECT_FALSE(writes.paramUnconfirmed(k));
}

TEST_F(TuneLiveTest, WriteTheLoggerNeverAnswersIsShownUnconfirmed)
{
    monitor();
    ASSERT_FALSE(editor.selectPage(TunePage::TargetAfr));
    // A second edit before the frame replaces the first in the link's slot: the first never
    // reaches the logger and must not pass for done.
    ASSERT_TRUE(editor.mapTextChanged(17, 1, "13.5"));
    editor.mapKey(MapKey::Enter);
    ASSERT_TRUE(editor.mapTextChanged(17, 2, "13.2"));
    editor.mapKey(MapKey::Enter);
    EXPECT_TRUE(writes.imageByteUnconfirmed(578));
    EXPECT_FALSE(writes.imageByteUnconfirmed(579));
    tick(1);
    EXPECT_EQ(simByte(579), 132);
    EXPECT_NE(simByte(578), 135);
    EXPECT_EQ(core.calibration.calBlock[578], 135) << "the change is kept";
    EXPECT_EQ(writes.unconfirmedCount(), 1);
    EXPECT_FALSE(writes.unconfirmedLine().empty());
}

// Block writes the link can no longer send while this polling lasts are reported, never kept
// for a later Monitor: that Monitor's connect reads the calibration afresh, and rows sent after
// it would change the logger behind the window's back.
TEST_F(TuneLiveTest, BlockWritesLeftWhenPollingStopsAreShownUnconfirmedAndNeverSent)
{
    monitor();
    ASSERT_FALSE(editor.selectPage(TunePage::VE));
    // Display rows 1..3 are entries 16, 15 and 14; columns 2..4 are entries 1..3.
    const auto address = [](int row, int k) { return 17 * (17 - row) + k; };
    std::array<std::uint8_t, 4> logged{};
    for (int row = 1; row <= 3; ++row)
        logged[static_cast<std::size_t>(row)] = simByte(address(row, 1));
    ASSERT_TRUE(editor.blockAdjust({1, 2, 3, 4}, true));
    tick(2); // the newest row (display row 3) goes out and is acknowledged
    ASSERT_EQ(answers.size(), 1u);
    core.session.ReviewCommand();
    EXPECT_FALSE(core.link.blockWritesWaiting());
    EXPECT_EQ(answers.size(), 3u) << "each row left in the queue hears it was not sent";
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(writes.imageByteUnconfirmed(address(3, k)));
        EXPECT_TRUE(writes.imageByteUnconfirmed(address(2, k)));
        EXPECT_TRUE(writes.imageByteUnconfirmed(address(1, k)));
    }
    EXPECT_EQ(writes.unconfirmedCount(), 6);
    EXPECT_EQ(core.calibration.calBlock[static_cast<std::size_t>(address(1, 1))],
        std::min(255, logged[1] + 1))
        << "the change stays in the window";

    // The Tune button leaves the port open in Review; an adjust there has no polling to send it.
    ASSERT_EQ(linktest::OpenPortByTicks(core.link, [this] { tick(1); }), PortResult::Open);
    answers.clear();
    ASSERT_TRUE(editor.blockAdjust({5, 2, 5, 2}, true));
    EXPECT_EQ(answers.size(), 1u) << "reported at once";
    EXPECT_TRUE(writes.imageByteUnconfirmed(address(5, 1)));
    EXPECT_FALSE(core.link.blockWritesWaiting());

    core.session.MonitorCommand();
    tick(40);
    EXPECT_EQ(port.logger().counters().commands[10], 1) << "nothing stale after the Monitor";
    EXPECT_EQ(simByte(address(1, 1)), logged[1]);
    EXPECT_EQ(simByte(address(2, 1)), logged[2]);
    EXPECT_EQ(simByte(address(3, 1)), std::min(255, logged[3] + 1));
    EXPECT_TRUE(editor.blockAdjust({1, 2, 1, 2}, true)) << "the queue is free for the next";
}

// Two edits in quick succession, in Review with the port open: the second is made while the
// first's exchange runs. Each is a one-step job of its own, in turn: both reach the logger, each
// gets its own outcome, no byte the logger holds is marked unconfirmed, and no event is handled
// inside either exchange.
TEST_F(TuneLiveTest, TwoEditsWithinOneExchangeEachGetTheirOwnOutcome)
{
    monitor();
    core.session.ReviewCommand();
    ASSERT_EQ(linktest::OpenPortByTicks(core.link, [this] { tick(1); }), PortResult::Open);
    const int pumps = pump.pumps;
    EXPECT_EQ(writes.writeImageByte(100, 7), WriteOutcome::Queued);
    EXPECT_EQ(writes.writeImageByte(101, 9), WriteOutcome::Queued);
    for (int i = 0; i < 40 && core.link.jobRunning(); ++i)
        tick(1);
    EXPECT_EQ(simByte(100), 7);
    EXPECT_EQ(simByte(101), 9);
    EXPECT_FALSE(writes.imageByteUnconfirmed(100));
    EXPECT_FALSE(writes.imageByteUnconfirmed(101));
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(pump.pumps, pumps);
}

} // namespace
} // namespace th
