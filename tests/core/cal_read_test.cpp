#include "link/cal_transfer.h"

#include "fake_port.h"

#include <gtest/gtest.h>

namespace th {
namespace {

using linktest::Bytes;

struct CalRig {
    VirtualClock clock;
    NullEventPump pump;
    linktest::FakePort port{clock, pump};
    linktest::RecordingShell shell;
    CommSettings comm;
    linktest::ScriptedLogger logger;
    std::array<std::uint8_t, kCalReadSize> destination{};

    CalRig()
    {
        port.devices = {{5, "Tallyhawk", "", ""}};
        port.responder
            = [this](int, std::span<const std::uint8_t> in) { return logger.respond(in); };
        port.setPortNumber(5);
        (void)port.open();
    }
    int read(float version = 4.6f)
    {
        return ReadCalibration(port, shell, comm, version, destination);
    }
};

TEST(CalRead, ReadsImageAndParameterBlock)
{
    CalRig rig;
    ASSERT_EQ(rig.read(), 4131);
    EXPECT_TRUE(
        std::equal(rig.logger.image.begin(), rig.logger.image.end(), rig.destination.begin()));
    EXPECT_TRUE(std::equal(
        rig.logger.params.begin(), rig.logger.params.end(), rig.destination.begin() + 4096));
    ASSERT_EQ(rig.logger.received.size(), 2u);
    EXPECT_EQ(rig.logger.received[0][1], 11);
    EXPECT_EQ(rig.logger.received[1][1], 7);
    EXPECT_GE(rig.clock.nowMs(), 600u) << "500 ms lead-in and 100 ms before the end";
    EXPECT_EQ(rig.port.bytesWaiting(), 0);
    EXPECT_TRUE(rig.shell.messages.empty());
}

TEST(CalRead, MissingOrShortRepliesFail)
{
    {
        SCOPED_TRACE("half an image is no calibration");
        CalRig rig;
        rig.logger.imageBytesSent = 2000;
        EXPECT_EQ(rig.read(), 0);
        EXPECT_EQ(rig.logger.received.size(), 1u) << "the parameter block is not asked for";
    }
    {
        SCOPED_TRACE("no parameter block");
        CalRig rig;
        rig.logger.answersParams = false;
        EXPECT_EQ(rig.read(), 0);
    }
    {
        SCOPED_TRACE("silent logger");
        CalRig rig;
        rig.port.responder = nullptr;
        EXPECT_EQ(rig.read(), 0);
        EXPECT_TRUE(rig.shell.messages.empty()) << "callers decide what to say";
    }
}

TEST(CalRead, OldFirmwareOrNoPort)
{
    CalRig old;
    EXPECT_EQ(old.read(4.5f), 0);
    ASSERT_EQ(old.shell.messages.size(), 1u);
    EXPECT_EQ(old.shell.messages[0].first, "Version  mismatch.  Please reflash the Tallyhawk");
    EXPECT_EQ(old.shell.messages[0].second, "Error");
    EXPECT_TRUE(old.port.sent.empty());

    CalRig none;
    none.port.close();
    none.port.unopenable = {5};
    EXPECT_EQ(none.read(), 0);
    EXPECT_EQ(none.shell.tones, (std::vector<std::pair<int, int>>{{1000, 100}, {400, 100}}));
    EXPECT_TRUE(none.shell.messages.empty());

    CalRig closed;
    closed.port.close();
    EXPECT_EQ(closed.read(), 4131) << "a closed port is opened first";
}

TEST(CalRead, AdoptFillsTheTuneCopies)
{
    std::array<std::uint8_t, kCalReadSize> read{};
    for (std::size_t i = 0; i < read.size(); ++i)
        read[i] = static_cast<std::uint8_t>(i % 251);
    CalibrationState state;
    state.calBlock.fill(0xEE);
    AdoptCalibration(read, state);
    EXPECT_TRUE(state.calLoaded);
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 4096, state.calBlock.begin()));
    EXPECT_TRUE(std::equal(read.begin() + 4096, read.end(), state.paramBlock.begin()));
    EXPECT_EQ(state.calBlock[4096], 0xEE) << "the rest of the block is left alone";
}

} // namespace
} // namespace th
