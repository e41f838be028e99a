// The calibration read: the job on the wire, and the checks made before it through the link.
#include "link/cal_read_job.h"
#include "link/cal_transfer.h"
#include "link/calibration_read.h"
#include "link/link.h"
#include "link/run_job.h"

#include "fake_port.h"

#include <gtest/gtest.h>

#include <optional>

namespace th {
namespace {

// The step the job is run with; the timing bounds below allow two steps of slack.
constexpr std::uint32_t kStepMs = 10;

// Couples a FakePort on a virtual clock to a scripted logger, so the logger answers each write
// through respond.
struct CalRig {
    VirtualClock clock;
    NullEventPump pump;
    linktest::FakePort port{clock, pump};
    linktest::RecordingShell shell;
    linktest::ScriptedLogger logger;
    // Receives the image at its start and the parameter block from offset 4096.
    std::array<std::uint8_t, kCalReadSize> destination{};

    CalRig()
    {
        // Port 5 is set and opened here, so read() starts straight on the wire with no port
        // search.
        port.devices = {{5, "Tallyhawk", "", ""}};
        port.responder
            = [this](int, std::span<const std::uint8_t> in) { return logger.respond(in); };
        port.setPortNumber(5);
        (void)port.open();
    }
    JobResult read()
    {
        // A fresh job is made for each call and writes into destination. RunJob steps it in
        // kStepMs steps and returns how it ended.
        CalibrationReadJob job(destination);
        return RunJob(job, port, kStepMs);
    }
};

TEST(CalRead, ReadsImageAndParameterBlock)
{
    CalRig rig;
    ASSERT_EQ(rig.read(), JobResult::Done);
    EXPECT_TRUE(
        std::equal(rig.logger.image.begin(), rig.logger.image.end(), rig.destination.begin()));
    EXPECT_TRUE(std::equal(
        rig.logger.params.begin(), rig.logger.params.end(), rig.destination.begin() + 4096));
    // The image request comes first, with 11 as its second byte, then the parameter request with
    // 7.
    ASSERT_EQ(rig.logger.received.size(), 2u);
    EXPECT_EQ(rig.logger.received[0][1], 11);
    EXPECT_EQ(rig.logger.received[1][1], 7);
    EXPECT_GE(rig.clock.nowMs(), 600u) << "500 ms lead-in and 100 ms before the end";
    // After the job ends, no reply byte is left unread on the port.
    EXPECT_EQ(rig.port.bytesWaiting(), 0);
}

TEST(CalRead, MissingOrShortRepliesFail)
{
    {
        SCOPED_TRACE("half an image is no calibration");
        CalRig rig;
        // The logger sends only 2000 bytes of the image, so the job must wait out the image's
        // timeout and then stop.
        rig.logger.imageBytesSent = 2000;
        EXPECT_EQ(rig.read(), JobResult::Failed);
        EXPECT_EQ(rig.logger.received.size(), 1u) << "the parameter block is not asked for";
        // The image's own wait: 5 s and its time on the wire after the 500 ms lead.
        EXPECT_LE(rig.clock.nowMs(), 500u + 5000u + 357u + 2 * kStepMs);
    }
    {
        SCOPED_TRACE("no parameter block");
        CalRig rig;
        rig.logger.answersParams = false;
        EXPECT_EQ(rig.read(), JobResult::Failed);
    }
    {
        SCOPED_TRACE("silent logger");
        CalRig rig;
        // With no responder nothing ever answers. Failures show no message, so the caller chooses
        // what to report.
        rig.port.responder = nullptr;
        EXPECT_EQ(rig.read(), JobResult::Failed);
        EXPECT_TRUE(rig.shell.messages.empty()) << "callers decide what to say";
    }
}

// The checks before the read, through the link: no port, old firmware, a closed port. The port,
// closed a moment ago, is searched for over the ticks first; the checks follow once it is open.
TEST(CalRead, OldFirmwareOrNoPort)
{
    // identify is the logger's identification reply; its first two bytes are the version also
    // passed to takeVersion.
    struct Case {
        const char* name;
        std::array<std::uint8_t, 3> identify;
        bool portOpens;
        JobResult result;
        bool messageShown;
        bool noLoggerTones;
    };
    const Case cases[] = {
        {"logger 4.6, port closed", {4, 6, 'G'}, true, JobResult::Done, false, false},
        {"logger 4.5", {4, 5, 'G'}, true, JobResult::Failed, true, false},
        {"no port", {4, 6, 'G'}, false, JobResult::Failed, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linktest::LinkRig rig(c.identify);
        rig.hooks.currentMode = OperatingMode::Review;
        rig.settings.comm.autoPort = false;
        rig.settings.comm.port = 2; // the rig's logger is on port 3
        rig.link.takeVersion(c.identify[0], c.identify[1]);
        // The port is closed first, so start must wait for the settle and find the port before any
        // check or read.
        rig.link.closePort();
        if (!c.portOpens)
            rig.port.unopenable = {3};
        LoggerCalibrationRead read(rig.link, rig.shell);
        std::array<std::uint8_t, kCalReadSize> into{};
        std::optional<JobResult> result;
        // start only begins the read: the callback fires later from rig.tick, and a second start
        // while one runs is refused.
        ASSERT_TRUE(read.start(into, [&result](JobResult ended) { result = ended; }));
        EXPECT_FALSE(result.has_value()) << "the settle after the close comes first";
        EXPECT_FALSE(read.start(into, [](JobResult) {})) << "one read at a time";
        // The 100-tick limit ends the loop even if the callback never comes.
        for (int i = 0; i < 100 && !result; ++i)
            rig.tick();
        EXPECT_EQ(result, std::optional<JobResult>(c.result));
        EXPECT_EQ(rig.shell.messages.size(), c.messageShown ? 1u : 0u);
        const std::pair<std::string, std::string> mismatch{
            "Version  mismatch.  Please reflash the Tallyhawk", "Error"};
        if (c.messageShown && !rig.shell.messages.empty()) {
            EXPECT_EQ(rig.shell.messages[0], mismatch);
        }
        using Tones = std::vector<std::pair<int, int>>;
        const Tones tones = c.noLoggerTones ? Tones{{1000, 100}, {400, 100}} : Tones{};
        EXPECT_EQ(rig.shell.tones, tones);
        if (c.result == JobResult::Done) {
            EXPECT_TRUE(std::equal(rig.logger.image.begin(), rig.logger.image.end(), into.begin()));
        }
    }
}

TEST(CalRead, AdoptFillsTheTuneCopies)
{
    std::array<std::uint8_t, kCalReadSize> read{};
    // Because 4096 is not a multiple of 251, a copy taken from the wrong offset or the wrong half
    // of the read would not match.
    for (std::size_t i = 0; i < read.size(); ++i)
        read[i] = static_cast<std::uint8_t>(i % 251);
    CalibrationState state;
    state.calBlock.fill(0xEE);
    // The first 4096 bytes go to the start of calBlock and the rest to paramBlock. calBlock from
    // byte 4096 on keeps its 0xEE.
    AdoptCalibration(read, state);
    EXPECT_TRUE(state.calLoaded);
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 4096, state.calBlock.begin()));
    EXPECT_TRUE(std::equal(read.begin() + 4096, read.end(), state.paramBlock.begin()));
    EXPECT_EQ(state.calBlock[4096], 0xEE) << "the rest of the block is left alone";
}

} // namespace
} // namespace th
