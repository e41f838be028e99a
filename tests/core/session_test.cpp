// The whole core as the console runs it: session, link, decoder and data page on the
// in-process simulated logger with virtual time.
#include "core_on_sim.h"
#include "fake_port.h"

#include "app/console_core.h"
#include "frame/data_page.h"
#include "quiet_view.h"
#include "record/session_view.h"
#include "sim/sim_serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace th {
namespace {

// Counts showFrame calls and keeps the last trouble-code view and mode shown; every other view
// call goes to QuietSessionView.
class CountingView final : public linktest::QuietSessionView {
public:
    void showFrame() override { ++frames; }
    void showTroubleCodes(const TroubleCodeView& view) override { codes = view; }
    void showModeButtons(OperatingMode shown) override { mode = shown; }
    int frames = 0;
    TroubleCodeView codes;
    OperatingMode mode = OperatingMode::Idle;
};

using SessionTest = linktest::CoreOnSim<CountingView>;

TEST_F(SessionTest, MonitorDecodesFramesUntilReview)
{
    core.session.MonitorCommand();
    // MonitorCommand returns before the port is found, so up to five ticks let the search reach
    // Monitoring.
    for (int i = 0; i < 5 && core.session.mode() != OperatingMode::Monitoring; ++i)
        tick(1); // the port search's probe
    ASSERT_EQ(core.session.mode(), OperatingMode::Monitoring);
    tick(60);
    // Sixty ticks must decode more than 40 frames.
    EXPECT_GT(view.frames, 40);
    EXPECT_EQ(shell.panels[2], "    Monitoring    ");
    EXPECT_EQ(shell.title, "Tallyhawk Console   TK-Max/R7 Serial Number: 40000");
    EXPECT_EQ(view.codes.rows[0], "      No Trouble Codes");
    EXPECT_TRUE(core.calibration.calLoaded);
    const float rpm = core.decoder.Decoded().live.engineSpeed;
    EXPECT_GT(rpm, 500.0f);
    EXPECT_LT(rpm, 7000.0f);
    EXPECT_FALSE(core.dataPage.Field(DataField::Rpm).Text().empty());

    core.session.ReviewCommand();
    tick(1);
    EXPECT_EQ(view.mode, OperatingMode::Review);
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded);
    // Review closes the port, and the status reads Recorded.
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(shell.panels[1], "     --      ");
}

TEST_F(SessionTest, MonitorWithoutALoggerSoundsTheNoLoggerSignal)
{
    port.setOpenFails(true);
    core.session.MonitorCommand();
    // With the open failing, the session goes straight to Review and sounds the expected two-tone
    // signal.
    EXPECT_EQ(core.session.mode(), OperatingMode::Review);
    const std::vector<std::pair<int, int>> signal{{1000, 100}, {400, 100}};
    EXPECT_EQ(shell.tones, signal);
}

// F8 a moment after Esc: the settle and the probe are ticks, not a wait that handles events;
// an Esc during the search leaves everything as it was.
TEST_F(SessionTest, MonitorSearchesForThePortOverTheTicksWithoutPumping)
{
    core.session.MonitorCommand();
    tick(40);
    core.session.ReviewCommand();
    // From here on, any event pumped fails the test, and the pump count is checked at the end.
    pump.onPump = [] { ADD_FAILURE() << "events handled inside an exchange"; };
    // Runs the Esc case first, then the case where the search completes, each from Review.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc during the search" : "found");
        const std::uint32_t asked = clock.nowMs();
        core.session.MonitorCommand();
        EXPECT_EQ(clock.nowMs(), asked) << "the command returns at once";
        EXPECT_EQ(core.session.mode(), OperatingMode::Review) << "not before the port is found";
        tick(1);
        if (escape) {
            core.session.ReviewCommand();
            tick(10);
            EXPECT_EQ(core.session.mode(), OperatingMode::Review);
            EXPECT_FALSE(port.isOpen());
            EXPECT_FALSE(core.link.jobRunning());
            continue;
        }
        for (int i = 0; i < 5 && core.session.mode() != OperatingMode::Monitoring; ++i)
            tick(1);
        EXPECT_EQ(core.session.mode(), OperatingMode::Monitoring);
        const int frames = view.frames;
        tick(40);
        EXPECT_GT(view.frames, frames + 20);
    }
    EXPECT_EQ(shell.beeps, 0);
    EXPECT_TRUE(shell.tones.empty());
    EXPECT_EQ(pump.pumps, 0);
}

// The frame on display is the session's: the last frame received while monitoring, a stored
// record loaded over its first bytes in review. The link's receive buffer is left to the link.
TEST_F(SessionTest, TheFrameOnDisplayIsTheSessionsOwn)
{
    startMonitoring();
    tick(20);
    core.session.RecordCommand();
    tick(10);
    core.session.ReviewCommand();
    const auto& received = core.link.state().receiveBuffer;
    // Copied before review so the buffer can be compared afterwards.
    const std::vector<std::uint8_t> last(received.begin(), received.end());
    const std::uint8_t* shown = core.session.frameOnDisplay();
    EXPECT_TRUE(std::equal(shown + 1, shown + 180, last.begin() + 1)) << "the last frame";
    // Loading record 2 overwrites only the first record.size() bytes of the displayed frame; the
    // bytes after them keep the last received frame.
    core.session.LoadReviewFrame(2);
    const auto record = core.store.Record(2);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), shown));
    EXPECT_TRUE(std::equal(shown + record.size(), shown + 180, last.begin() + record.size()))
        << "the rest of the last frame stays";
    EXPECT_TRUE(std::equal(received.begin(), received.end(), last.begin()))
        << "review leaves the link's buffer alone";
}

TEST_F(SessionTest, AConnectionStartTakesTheStoredSettingsAgain)
{
    {
        std::ofstream ini(iniPath);
        ini << "[Triggers]\nTPS=2.5\n";
    }
    // Differs from the file's value, so the check below shows the file was read again at
    // connection start.
    core.settings.triggers.tps = 4.0f; // typed, never written
    startMonitoring();
    tick(1);
    EXPECT_FLOAT_EQ(core.settings.triggers.tps, 2.5f);
    tick(30); // identify, the calibration read, the first frame request
    ASSERT_TRUE(port.logger().lastFrameRequest().has_value());
    // The frame request carries 125 for the 2.5 read from the file.
    EXPECT_EQ(port.logger().lastFrameRequest()->tpsTrigger, 125);
}

} // namespace
} // namespace th

namespace th {
namespace {

TEST_F(SessionTest, ThrottleTriggerRecordsThePullAndEndsAfterTheSetSeconds)
{
    {
        std::ofstream ini(iniPath);
        ini << "[Triggers]\nTPS=4.0\nTPS_TrigEnabled=1\nMinRecordingSec=3\n";
    }
    core.session.MonitorCommand();
    // At 55 ms a tick, 727 ticks bring virtual time to about 40 s, before the throttle pull.
    const int kTicksTo40s = 40000 / 55;
    tick(kTicksTo40s);
    ASSERT_EQ(core.session.mode(), OperatingMode::Monitoring) << "no trigger before the pull";
    int recordingTicks = 0;
    // At most 200 more ticks, counting those spent in Recording until the post-trigger timer
    // returns the session to Review.
    for (int i = 0; i < 200 && core.session.mode() != OperatingMode::Review; ++i) {
        tick(1);
        recordingTicks += core.session.mode() == OperatingMode::Recording ? 1 : 0;
    }
    // 6000 / 55 gives 109 ticks, about six seconds of recording.
    EXPECT_GT(recordingTicks, 6000 / 55) << "the whole pull was recorded";
    ASSERT_EQ(core.session.mode(), OperatingMode::Review) << "ended by the post-trigger timer";
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded);
    EXPECT_EQ(core.store.RecordCount(), static_cast<std::uint32_t>(400 + recordingTicks - 1))
        << "the ring's 400 frames open the recording, then one record a tick";
    EXPECT_EQ(
        shell.panels[2], "Recorded:    " + std::to_string(core.store.RecordCount()) + " Frames");
    tick(100);
    // A hundred further ticks leave the session in Review with the log unchanged.
    EXPECT_EQ(core.session.mode(), OperatingMode::Review) << "a recorded log is never overwritten";
}

TEST_F(SessionTest, LinkLossWhileRecordingKeepsEveryRecordedFrame)
{
    SimOptions options;
    // The simulator stops answering after 120 frames; the run helper polls and advances 55 ms a
    // tick without the fixture's tick.
    options.silentAfterFrames = 120;
    SimSerialPort silent(options, clock, pump);
    linktest::QuietSessionView quiet;
    ConsoleCore lossy({silent, clock, shell, sound, quiet}, iniPath);
    lossy.session.ReadSettings(true);
    lossy.session.ReviewCommand();
    lossy.session.MonitorCommand();
    const auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            lossy.link.PollLogger();
            clock.advance(55);
        }
    };
    run(60);
    lossy.session.RecordCommand();
    ASSERT_EQ(lossy.session.mode(), OperatingMode::Recording);
    // Frames received before recording starts, all expected as ring history in the log.
    const int framesAtRecord = lossy.link.state().framesReceived;
    run(300);
    EXPECT_EQ(lossy.session.mode(), OperatingMode::Review) << "the lost link ended it";
    EXPECT_EQ(lossy.session.statusState(), StatusState::Recorded);
    const int recorded = lossy.link.state().framesReceived - framesAtRecord;
    EXPECT_GT(recorded, 0);
    // Holds only if no frame received before or during recording was dropped from the store.
    EXPECT_EQ(lossy.store.RecordCount(), static_cast<std::uint32_t>(framesAtRecord + recorded))
        << "ring history plus every frame recorded";
}

} // namespace
} // namespace th
