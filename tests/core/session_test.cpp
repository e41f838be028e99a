// The whole core as the console runs it: session, link, decoder and data page on the
// in-process simulated logger with virtual time.
#include "fake_port.h"

#include "frame/data_page.h"
#include "record/console_core.h"
#include "quiet_view.h"
#include "record/session_view.h"
#include "sim/sim_serial_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace th {
namespace {

class CountingView final : public linktest::QuietSessionView {
public:
    void showFrame() override { ++frames; }
    void showTroubleCodes(const TroubleCodeView& view) override { codes = view; }
    void showModeButtons(OperatingMode shown) override { mode = shown; }
    int frames = 0;
    TroubleCodeView codes;
    OperatingMode mode = OperatingMode::Idle;
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest()
        : iniPath(std::filesystem::temp_directory_path()
            / ("session_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".INI"))
        , port(SimOptions{}, clock, pump)
        , core(port, clock, shell, view, iniPath)
    {
        core.session.ReadSettings(true);
        core.session.ReviewCommand();
    }
    ~SessionTest() override { std::filesystem::remove(iniPath); }

    void tick(int count)
    {
        for (int i = 0; i < count; ++i) {
            core.link.PollLogger();
            clock.advance(55);
        }
    }

    std::filesystem::path iniPath;
    VirtualClock clock;
    NullEventPump pump;
    linktest::RecordingShell shell;
    CountingView view;
    SimSerialPort port;
    ConsoleCore core;
};

TEST_F(SessionTest, MonitorDecodesFramesUntilReview)
{
    core.session.MonitorCommand();
    ASSERT_EQ(core.session.mode(), OperatingMode::Monitoring);
    tick(60);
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
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(shell.panels[1], "     --      ");
}

TEST_F(SessionTest, MonitorWithoutALoggerSoundsTheNoLoggerSignal)
{
    port.setOpenFails(true);
    core.session.MonitorCommand();
    EXPECT_EQ(core.session.mode(), OperatingMode::Review);
    const std::vector<std::pair<int, int>> signal{{1000, 100}, {400, 100}};
    EXPECT_EQ(shell.tones, signal);
}

TEST_F(SessionTest, AConnectionStartTakesTheStoredSettingsAgain)
{
    {
        std::ofstream ini(iniPath);
        ini << "[Triggers]\nTPS=2.5\n";
    }
    core.settings.triggers.tps = 4.0f; // typed, never written
    core.session.MonitorCommand();
    tick(1);
    EXPECT_FLOAT_EQ(core.settings.triggers.tps, 2.5f);
    tick(10);
    ASSERT_TRUE(port.logger().lastFrameRequest().has_value());
    EXPECT_EQ(port.logger().lastFrameRequest()->tpsTrigger, 125);
}

} // namespace
} // namespace th
