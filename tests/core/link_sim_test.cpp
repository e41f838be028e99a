// The link against the simulated logger on a paced line: whole connections, end to end.
#include "link/link.h"
#include "sim/sim_serial_port.h"

#include "fake_port.h"

#include <gtest/gtest.h>

namespace th {
namespace {

// Runs a real Link over SimSerialPort, which paces bytes by the virtual clock. onReview does what
// the Review command does: it switches the mode and resets the link.
struct SimRig {
    VirtualClock clock;
    linktest::FakePump pump;
    SimSerialPort port;
    linktest::RecordingShell shell;
    Settings settings;
    linktest::RecordingHooks hooks;
    CalibrationState calibration;
    Link link{port, clock, shell, settings, hooks, calibration};

    explicit SimRig(const SimOptions& options)
        : port(options, clock, pump)
    {
        hooks.onReview = [this] {
            hooks.currentMode = OperatingMode::Review;
            link.ResetForReview();
        };
    }
    void tick(int n)
    {
        for (int i = 0; i < n; ++i) {
            link.PollLogger();
            // Each tick advances the clock 55 ms after polling, the shortest period SetFrameRate
            // allows.
            clock.advance(55);
        }
    }
    // The port opened as the Monitor command opens it, then monitoring.
    PortResult open()
    {
        // Opening runs in Review mode, as outside polling; only once the port is open does the rig
        // switch to Monitoring.
        hooks.currentMode = OperatingMode::Review;
        const PortResult port = linktest::OpenPortByTicks(link, [this] { tick(1); });
        hooks.currentMode = OperatingMode::Monitoring;
        return port;
    }
    const SimCounters& counters() { return port.logger().counters(); }
    // Every handed-off frame carries the logger's running counter in byte 4.
    void expectConsecutiveFrames()
    {
        for (std::size_t k = 1; k < hooks.frames.size(); ++k)
            ASSERT_EQ(static_cast<std::uint8_t>(hooks.frames[k][4] - hooks.frames[k - 1][4]), 1)
                << "frame " << k;
    }
};

// Builds options for one firmware version and frame type, leaving everything else at the
// SimOptions defaults.
SimOptions Version(std::uint8_t major, std::uint8_t minor, std::uint8_t frameType)
{
    SimOptions options;
    options.versionMajor = major;
    options.versionMinor = minor;
    options.frameType = frameType;
    return options;
}

TEST(LinkSim, ConnectsToEveryFirmwareGeneration)
{
    struct Case {
        SimOptions options;
        bool connectBlock;
        bool calibration;
    };
    // 1.9 gets no connect block and no calibration, and uses short frame requests. 3.0 uses
    // request blocks only. 4.5 adds the connect block (commands 13 and 2) and a serial read. 4.6
    // also reads calibration (commands 11 and 7).
    const Case cases[] = {
        {Version(1, 9, 'P'), false, false},
        {Version(3, 0, 'G'), false, false},
        {Version(4, 5, 'G'), true, false},
        {Version(4, 6, 'P'), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.options.versionMajor) + "." + std::to_string(c.options.versionMinor));
        SimRig rig(c.options);
        ASSERT_EQ(rig.open(), PortResult::Open);
        rig.tick(60); // a 4.6 logger's calibration read spans about 20 ticks
        const SimCounters& n = rig.counters();
        EXPECT_EQ(n.identifyRequests, 2) << "the port search's probe and the connection's";
        EXPECT_EQ(n.commands[13], c.connectBlock ? 1 : 0);
        EXPECT_EQ(n.commands[2], c.connectBlock ? 1 : 0);
        EXPECT_EQ(n.commands[11], c.calibration ? 1 : 0);
        EXPECT_EQ(n.commands[7], c.calibration ? 1 : 0);
        const bool oldFirmware = c.options.versionMajor < 2;
        EXPECT_EQ(n.shortFrameRequests > 0, oldFirmware);
        EXPECT_EQ(n.frameRequestBlocks > 0, !oldFirmware);
        EXPECT_EQ(n.badFrameRequests + n.badCommands, 0);
        EXPECT_GE(rig.hooks.frames.size(), 30u);
        // 'P' frames are 123 bytes long and 'G' frames 180.
        EXPECT_EQ(rig.hooks.frames.front().size(), c.options.frameType == 'P' ? 123u : 180u);
        rig.expectConsecutiveFrames();
        if (c.connectBlock) {
            EXPECT_EQ(rig.link.state().loggerSerial, c.options.serialNumber);
        }
        if (c.calibration) {
            const CalibrationImage& image = rig.port.logger().calibrationImage();
            EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.calibration.calBlock.begin()));
            EXPECT_EQ(rig.calibration.paramBlock, rig.port.logger().parameterBlock());
            // A framesAtAdoption of 0 means the calibration was adopted before any frame was
            // handed off.
            EXPECT_EQ(rig.hooks.framesAtAdoption, 0);
        }
    }
}

TEST(LinkSim, ClearingCodesWhileMonitoringKeepsFramesWhole)
{
    SimRig rig(Version(4, 5, 'G'));
    ASSERT_EQ(rig.open(), PortResult::Open);
    rig.tick(8);
    ASSERT_FALSE(rig.hooks.frames.empty());
    const int shortTicks = rig.hooks.gaugeOnly;
    CommandBuffer& buffer = rig.link.commandBuffer();
    (void)rig.link.SendCommand(buffer.data(), BuildCommand(buffer, 0, 496, 1), {}, 0);
    rig.tick(20);
    EXPECT_TRUE(rig.counters().troubleCodesCleared);
    EXPECT_EQ(rig.counters().badCommands, 0);
    EXPECT_EQ(rig.hooks.gaugeOnly, shortTicks) << "no tick went without its frame";
    rig.expectConsecutiveFrames();
}

TEST(LinkSim, SilentLoggerEndsInReview)
{
    SimOptions options = Version(4, 5, 'G');
    // The logger stops answering after ten frames, so exactly those ten are handed off before the
    // link gives up and closes the port.
    options.silentAfterFrames = 10;
    SimRig rig(options);
    ASSERT_EQ(rig.open(), PortResult::Open);
    rig.tick(130);
    EXPECT_EQ(rig.hooks.reviews, 1);
    EXPECT_EQ(rig.hooks.frames.size(), 10u);
    EXPECT_FALSE(rig.port.isOpen());
}

// Three stray bytes ahead of a frame look like the three surplus bytes a frame may carry at
// its end: the frame's time tells them apart, so no shifted frame is handed on, and trailing
// surplus still leaves the frame where it is.
TEST(LinkSim, StrayBytesAheadOfAFrameDoNotShiftIt)
{
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "junk ahead" : "surplus after");
        SimOptions options = Version(4, 6, 'G');
        options.junkEveryNthReply = ahead ? 10 : 0;
        options.surplusBytes = ahead ? 0 : 3;
        SimRig rig(options);
        // Advancing 120000 ms first means frame times start well above zero.
        rig.clock.advance(120000); // a logger that has run a while, as in a car
        ASSERT_EQ(rig.open(), PortResult::Open);
        rig.tick(300);
        ASSERT_GT(rig.hooks.frames.size(), 200u);
        for (std::size_t k = 1; k < rig.hooks.frames.size(); ++k) {
            const auto& frame = rig.hooks.frames[k];
            // Bytes 5 to 8 hold the frame time, most significant first. The logger's frame at that
            // time must match from byte 5 to the end, so any shift would show.
            const std::uint32_t time = (std::uint32_t{frame[5]} << 24)
                | (std::uint32_t{frame[6]} << 16) | (std::uint32_t{frame[7]} << 8) | frame[8];
            const std::vector<std::uint8_t> served = rig.port.logger().frameAt(time);
            ASSERT_TRUE(std::equal(frame.begin() + 5, frame.end(), served.begin() + 5))
                << "frame " << k;
        }
    }
}

} // namespace
} // namespace th
