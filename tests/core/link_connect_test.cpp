/*
 * Tests that Link, driven only by rig.tick() against the simulated logger in LinkRig, connects
 * according to the identify reply's version and frame type. The reply decides whether a connect
 * block (commands of type 13 and 2) and a calibration read (types 11 and 7) come before frame
 * polling, and what size each 'K' frame request has. The tests check the resulting LinkState, the
 * packets the logger received, and the frames handed to the hooks. The remaining tests cover
 * version text, serial parsing with trailing bytes, the 51-tick identify timeout, identify replies
 * of the wrong length, a failed calibration read, and a Review that arrives mid-read.
 */
#include "link/link.h"

#include "fake_port.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace th {
namespace {

using linktest::Bytes;
using linktest::LinkRig;
using linktest::ScriptedLogger;

// Counts only packets that are exactly 32 bytes long, start with kPacketLead and carry the given
// type in byte 1. Frame requests and the two-byte identify are never counted. For example, one
// 32-byte packet of type 11 gives 1 for type 11 and 0 for type 7.
int CommandsOfType(const std::vector<Bytes>& received, int type)
{
    return static_cast<int>(std::count_if(received.begin(), received.end(),
        [type](const Bytes& b) { return b.size() == 32 && b[0] == kPacketLead && b[1] == type; }));
}

// Gathers, in arrival order, the length of every received message whose first byte is 'K'. The
// test then checks that all frame requests share one size.
std::vector<std::size_t> FrameRequestSizes(const std::vector<Bytes>& received)
{
    std::vector<std::size_t> sizes;
    for (const Bytes& b : received) {
        if (b[0] == 'K')
            sizes.push_back(b.size());
    }
    return sizes;
}

// Builds the frame the link should hand on for index k: the logger's frame for k with byte 0 set
// to 0, because delivered frames are compared with byte 0 cleared.
Bytes Expected(int size, int k)
{
    Bytes f = ScriptedLogger::Frame(size, k);
    f[0] = 0;
    return f;
}

TEST(LinkConnect, SequenceFollowsTheFirmwareVersion)
{
    // The identify bytes are major, minor and frame type. The rows say: 1.9 polls with 1-byte
    // requests and nothing else; 3.0 switches to 35-byte requests; 4.5 adds a connect block; 4.6
    // also adds the calibration read.
    struct Case {
        std::array<std::uint8_t, 3> identify;
        const char* versionText;
        bool connectBlock;
        bool calibration;
        std::size_t requestSize;
    };
    const Case cases[] = {
        {{1, 9, 'P'}, "1.9", false, false, 1},
        {{3, 0, 'G'}, "3.0", false, false, 35},
        {{4, 5, 'G'}, "4.5", true, false, 35},
        {{4, 6, 'P'}, "4.6", true, true, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versionText);
        LinkRig rig(c.identify);
        rig.tick(40); // the calibration read spans ticks

        const LinkState& s = rig.link.state();
        EXPECT_EQ(s.versionText, c.versionText);
        EXPECT_EQ(s.frameType, c.identify[2]);
        EXPECT_TRUE(s.connected);
        EXPECT_EQ(s.linkIndicator, LinkIndicator::Connected);
        // Every version logs the same single trace line, and the hooks are asked for exactly one
        // reread.
        EXPECT_EQ(rig.shell.traces, std::vector<std::string>{"Serial Comm mode 0"});
        EXPECT_EQ(rig.hooks.rereads, 1);

        const auto& got = rig.logger.received;
        EXPECT_EQ(CommandsOfType(got, 13), c.connectBlock ? 1 : 0);
        EXPECT_EQ(CommandsOfType(got, 2), c.connectBlock ? 1 : 0);
        EXPECT_EQ(CommandsOfType(got, 11), c.calibration ? 1 : 0);
        EXPECT_EQ(CommandsOfType(got, 7), c.calibration ? 1 : 0);
        // With a connect block, the serial and the longer title come from it, and its byte 34 and
        // trailing extra byte are kept. Without one, the serial stays 0 and the title is bare.
        if (c.connectBlock) {
            EXPECT_EQ(s.loggerSerial, 40000);
            EXPECT_EQ(s.titleText, "Tallyhawk Console   TK-Max/R7 Serial Number: 40000");
            EXPECT_EQ(s.connectBlock.bytes[34], 0x13);
            EXPECT_TRUE(s.connectBlock.extraByteCame);
        } else {
            EXPECT_EQ(s.loggerSerial, 0);
            EXPECT_EQ(s.titleText, "Tallyhawk Console");
        }
        if (c.calibration) {
            EXPECT_EQ(rig.hooks.adoptions, 1);
            // A count of 0 frames at adoption means the calibration was taken over before the
            // first frame reached the hooks.
            EXPECT_EQ(rig.hooks.framesAtAdoption, 0) << "adopted before any frame";
            EXPECT_TRUE(rig.calibration.calLoaded);
            // The calibration image and parameter block stored in CalibrationState must match the
            // logger's byte for byte.
            EXPECT_TRUE(std::equal(rig.logger.image.begin(), rig.logger.image.end(),
                rig.calibration.calBlock.begin()));
            EXPECT_EQ(rig.calibration.paramBlock, rig.logger.params);
        } else {
            EXPECT_EQ(rig.hooks.adoptions, 0);
        }
        const auto sizes = FrameRequestSizes(got);
        ASSERT_FALSE(sizes.empty());
        EXPECT_TRUE(std::all_of(
            sizes.begin(), sizes.end(), [&](std::size_t n) { return n == c.requestSize; }));
        const int frameSize = rig.logger.frameSize();
        // Frame k delivered must equal logger frame k with byte 0 cleared, so no frame may be
        // skipped, repeated or shifted. The ring then holds every frame, with its index on the
        // last one (fill minus 1).
        ASSERT_GE(rig.hooks.frames.size(), 5u);
        for (std::size_t k = 0; k < rig.hooks.frames.size(); ++k)
            EXPECT_EQ(rig.hooks.frames[k], Expected(frameSize, static_cast<int>(k))) << k;
        EXPECT_EQ(s.ringFill, static_cast<int>(rig.hooks.frames.size()));
        EXPECT_EQ(s.ringIndex, s.ringFill - 1);
    }
}

TEST(LinkConnect, IdentifyAndSerialDetails)
{
    // Major -1 with minor 5 must give a version of -0.5.
    LinkRig rig({0xFF, 0x05, 'G'}); // major -1 as a signed byte
    rig.tick(3);
    EXPECT_FLOAT_EQ(rig.link.state().loggerVersion, -0.5f);
    EXPECT_EQ(rig.link.state().versionText, "-0.5");
    // A default state shows thirteen spaces as its version text.
    EXPECT_EQ(LinkState{}.versionText, "             ");
    // The version text keeps two significant digits, so major 12 and minor 3 show as "12.0".
    EXPECT_EQ(FormatVersionText(LoggerVersionFrom(12, 3)), "12.0") << "two significant digits";

    // Zero, one or two bytes after the connect block: extraByteCame is set for any trailing byte,
    // and the serial 513 is read the same each time.
    for (int extra : {0, 1, 2}) {
        LinkRig rig({4, 5, 'G'});
        rig.logger.connectExtraBytes = extra;
        rig.logger.serial = 513;
        rig.tick(3);
        EXPECT_EQ(rig.link.state().connectBlock.extraByteCame, extra > 0);
        EXPECT_EQ(rig.link.state().loggerSerial, 513) << extra << ": leftovers never shift it";
    }
}

// Tick 1 sends identify; ticks 2 to 51 are misses that keep AwaitIdentity. The 51st miss moves to
// Decide, clears the count, blanks panel 1 first and marks the link not connected; then Start,
// then identify again.
TEST(LinkConnect, NoIdentifyAnswerStartsOverAfter51Ticks)
{
    LinkRig rig;
    rig.logger.answersIdentify = false;
    rig.tick(); // Start
    EXPECT_EQ(rig.link.state().commState, CommState::AwaitIdentity);
    rig.tick(50);
    EXPECT_EQ(rig.link.state().commState, CommState::AwaitIdentity);
    EXPECT_EQ(rig.link.state().missedTicks, 50);
    rig.shell.panelHistory.clear();
    rig.tick(); // the 51st miss
    EXPECT_EQ(rig.link.state().commState, CommState::Decide);
    EXPECT_EQ(rig.link.state().missedTicks, 0);
    ASSERT_FALSE(rig.shell.panelHistory.empty());
    EXPECT_EQ(rig.shell.panelHistory.front(), std::make_pair(1, std::string("     --      ")));
    EXPECT_EQ(rig.shell.panels[1], "0 Frames/Sec ") << "the tick's frame-rate text comes last";
    EXPECT_EQ(rig.link.state().linkIndicator, LinkIndicator::NotConnected);
    rig.tick();
    EXPECT_EQ(rig.link.state().commState, CommState::Start);
    EXPECT_EQ(CommandsOfType(rig.logger.received, 0), 0);
    // Decide and Start send nothing, so only the first identify has arrived so far.
    EXPECT_EQ(rig.logger.received.size(), 1u);
    rig.tick();
    EXPECT_EQ(rig.logger.received.size(), 2u) << "identify sent again";
    EXPECT_EQ(rig.logger.received.back(), (Bytes{'V', 'V'}));
    EXPECT_EQ(rig.hooks.reviews, 0) << "nothing reported";
}

TEST(LinkConnect, WrongIdentifyLengthsCountAsNoReply)
{
    // Replies of 1, 2, 4 and 40 bytes: only an exactly 3-byte identify reply is accepted. Each of
    // these counts as one missed tick by tick 2, after Start sent identify on tick 1.
    for (const Bytes& junk : {Bytes{4}, Bytes{4, 6}, Bytes{4, 6, 'G', 0}, Bytes(40, 0xFF)}) {
        LinkRig rig;
        rig.port.responder = [&junk](int, std::span<const std::uint8_t>) { return junk; };
        rig.tick(2);
        EXPECT_EQ(rig.link.state().commState, CommState::AwaitIdentity) << junk.size();
        EXPECT_EQ(rig.link.state().missedTicks, 1);
        EXPECT_FALSE(rig.link.state().connected);
    }
}

// The parameter block never answers, so the calibration read gives up within its own shorter wait.
// It returns to AwaitIdentity with the miss count cleared and nothing adopted, and after 51 more
// ticks the connect attempt begins again with a fresh identify.
TEST(LinkConnect, FailedCalibrationReadKeepsAwaitingIdentity)
{
    LinkRig rig({4, 6, 'G'});
    rig.logger.answersParams = false;
    rig.tick(2);
    EXPECT_TRUE(rig.link.calibrationReading());
    int ticks = 0;
    for (; ticks < 60 && rig.link.calibrationReading(); ++ticks)
        rig.tick();
    EXPECT_FALSE(rig.link.calibrationReading());
    EXPECT_LE(ticks, 25) << "the parameter block's own wait, not the image's";
    EXPECT_EQ(rig.link.state().commState, CommState::AwaitIdentity);
    EXPECT_EQ(rig.link.state().missedTicks, 0);
    EXPECT_FALSE(rig.link.state().connected);
    EXPECT_EQ(rig.hooks.adoptions, 0);
    EXPECT_FALSE(rig.calibration.calLoaded);
    rig.tick(51);
    EXPECT_EQ(rig.link.state().commState, CommState::Decide) << "then the attempt starts over";
    rig.tick(2);
    EXPECT_EQ(rig.logger.received.back(), (Bytes{'V', 'V'}));
}

TEST(LinkConnect, ReviewDuringTheCalibrationReadLeavesTheLinkReset)
{
    LinkRig rig({4, 6, 'G'});
    // Esc while the calibration image is on its way.
    for (int i = 0; i < 20 && CommandsOfType(rig.logger.received, 11) == 0; ++i)
        rig.tick();
    // The loop stops at the first tick on which a type-11 request has reached the logger, so the
    // Review lands while the image is still being read.
    ASSERT_TRUE(rig.link.calibrationReading());
    rig.hooks.onReview();
    rig.tick(30);
    const LinkState& s = rig.link.state();
    EXPECT_EQ(s.commState, CommState::Start);
    EXPECT_FALSE(s.connected);
    EXPECT_EQ(s.linkIndicator, LinkIndicator::NotConnected);
    // After the Review the port is closed and has been opened only once in all.
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(rig.port.openedPorts.size(), 1u) << "the calibration read must not reopen the port";
    EXPECT_EQ(rig.hooks.adoptions, 0);

    // The next Monitor starts afresh and reads the calibration whole.
    rig.settings.comm.autoPort = false;
    rig.settings.comm.port = 2; // the rig's logger is on port 3
    // OpenPortByTicks ticks until the open finishes and reports the result; the manual index 2
    // reaches the logger's port.
    ASSERT_EQ(linktest::OpenPortByTicks(rig.link, [&rig] { rig.tick(); }), PortResult::Open);
    rig.hooks.currentMode = OperatingMode::Monitoring;
    rig.tick(40);
    EXPECT_EQ(rig.hooks.adoptions, 1);
    EXPECT_EQ(rig.hooks.framesAtAdoption, 0);
}

} // namespace
} // namespace th
