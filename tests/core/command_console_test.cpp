// The commands of the main window over the whole core, on the in-process simulated logger.
#include "core_on_sim.h"
#include "fake_port.h"
#include "quiet_view.h"

#include "app/console_core.h"
#include "command/console_view.h"
#include "command/key_table.h"
#include "sim/sim_serial_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace th {
namespace {

class PageView final : public ConsoleView {
public:
    int currentPage() const override { return page; }
    void showPage(int shown) override { page = shown; }
    void stopTimers() override { ++timerStops; }
    void quit() override { ++quits; }
    void saveLog() override { windows.push_back("save"); }
    void loadLog() override { windows.push_back("load"); }
    void saveSnapshot() override { windows.push_back("snapshot"); }
    void quickSaveSettings() override { windows.push_back("quick-save settings"); }
    std::vector<std::string> windows;
    int page = 0;
    int timerStops = 0;
    int quits = 0;
};

class CommandTest : public linktest::CoreOnSim<linktest::QuietSessionView> {
protected:
    CommandTest() { core.commands.attach(pages); }

    KeyOutcome press(Key key, int page = 1)
    {
        pages.page = page;
        KeyContext context;
        context.page = page;
        return core.commands.KeyDown({key}, context);
    }
    PageView pages;
};

// F8 and the fast timer while a direct command runs: the command is a job stepped by the ticks,
// so F8 finds the port held and steps aside, and no event is handled inside the exchange.
TEST_F(CommandTest, MonitorDuringADirectCommandStepsAside)
{
    CommandBuffer& buffer = core.link.commandBuffer();
    EXPECT_EQ(core.link.SendCommand(buffer.data(), BuildCommand(buffer, 2, 606, 2), {}, 3), -1);
    EXPECT_TRUE(core.link.jobRunning());
    EXPECT_TRUE(press(Key::F8).handled);
    EXPECT_EQ(core.session.mode(), OperatingMode::Review) << "Monitor stepped aside";
    for (int i = 0; i < 20 && core.link.jobRunning(); ++i)
        tick(1);
    EXPECT_FALSE(core.link.jobRunning());
    EXPECT_EQ(core.link.state().commState, CommState::Start) << "no nested connect began";
    EXPECT_EQ(port.logger().counters().identifyRequests, 1) << "only the port search's probe";
    EXPECT_EQ(pump.pumps, 0) << "nothing re-entered the core mid-exchange";

    press(Key::F8);
    EXPECT_EQ(core.session.mode(), OperatingMode::Monitoring) << "afterwards F8 acts";
}

// Clear Codes pressed while a direct command runs goes out after it, in turn; pressed while a
// longer job holds the port it is refused, and the user hears it.
TEST_F(CommandTest, ClearCodesWaitsItsTurnOrBeepsWhileAJobRuns)
{
    CommandBuffer& buffer = core.link.commandBuffer();
    EXPECT_EQ(core.link.SendCommand(buffer.data(), BuildCommand(buffer, 2, 606, 2), {}, 3), -1);
    core.commands.ClearCodes();
    EXPECT_EQ(shell.beeps, 0) << "queued behind the command";
    for (int i = 0; i < 40 && core.link.jobRunning(); ++i)
        tick(1);
    EXPECT_EQ(port.logger().counters().commands[0], 1) << "Clear Codes went out";

    PortOpenJob held; // stands for a download or an upload
    struct Quiet final : JobObserver {
        void jobProgress(int, int) override { }
        void jobFinished(JobResult) override { }
    } observer;
    ASSERT_EQ(core.link.StartJob(held, observer), PortResult::Open);
    core.commands.ClearCodes();
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_EQ(pump.pumps, 0);
}

// Esc and F8 pressed at once at every tick of the connect. The connect's waits for its replies
// hold the window's events, so the keys come between two ticks, never inside a wait, and no
// reply of a port search can pass for the serial.
TEST_F(CommandTest, EscThenF8DuringTheConnectKeepTheLoggersSerial)
{
    const std::uint16_t serial = SimOptions{}.serialNumber;
    pump.onPump = [] { ADD_FAILURE() << "events handled inside the tick"; };
    const auto monitorAgain = [this] {
        press(Key::Escape);
        press(Key::F8);
        for (int i = 0; i < 5 && core.session.mode() != OperatingMode::Monitoring; ++i)
            tick(1); // the port search: the settle after the Esc, the probe
        ASSERT_EQ(core.session.mode(), OperatingMode::Monitoring);
    };
    for (int at = 0; at < 6; ++at) {
        SCOPED_TRACE(at);
        monitorAgain();
        tick(at);
        monitorAgain();
        tick(4);
        const LinkState& link = core.link.state();
        EXPECT_TRUE(link.loggerSerial == 0 || link.loggerSerial == serial) << link.loggerSerial;
        EXPECT_EQ(link.titleText.find("1030"), std::string::npos) << link.titleText;
    }
    EXPECT_EQ(core.link.state().loggerSerial, serial);
    EXPECT_EQ(pump.pumps, 0);
}

TEST_F(CommandTest, SpaceTwiceWithinTheHoldRecordsOnce)
{
    press(Key::F8);
    tick(30);
    ASSERT_EQ(core.session.mode(), OperatingMode::Monitoring);
    press(Key::Space);
    EXPECT_EQ(core.session.mode(), OperatingMode::Recording);
    tick(5);
    EXPECT_TRUE(press(Key::Space).handled);
    EXPECT_EQ(core.session.mode(), OperatingMode::Recording) << "held: the second press is lost";
    tick(10);
    press(Key::Space);
    EXPECT_EQ(core.session.mode(), OperatingMode::Review) << "after the hold Space ends it";
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded);
}

TEST_F(CommandTest, F8WhileRecordingLeavesMonitoringWithTheLogRecorded)
{
    press(Key::F8);
    tick(30);
    core.commands.Execute({CommandId::Record});
    ASSERT_EQ(core.session.mode(), OperatingMode::Recording);
    core.commands.Execute({CommandId::Monitor});
    EXPECT_EQ(core.session.mode(), OperatingMode::Monitoring);
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded);
}

TEST_F(CommandTest, DisplayPageCycle)
{
    const struct {
        int from;
        int to;
    } steps[] = {{4, 0}, {0, 1}, {1, 2}, {2, 0}, {5, 0}, {1, 2}, {3, 2}};
    for (const auto& step : steps) {
        press(Key::F4, step.from);
        EXPECT_EQ(pages.page, step.to) << "from page " << step.from;
    }
}

TEST(CtrlB, TakesTheMapReadingOnlyInItsWindow)
{
    using enum OperatingMode;
    const struct {
        OperatingMode mode;
        float rpm;
        float map;
        std::optional<float> barometer;
    } cases[] = {
        {Monitoring, 0.0f, 98.6f, 98.6f},
        {Monitoring, 0.0f, 70.0f, std::nullopt},
        {Monitoring, 0.0f, 70.1f, 70.1f},
        {Monitoring, 0.0f, 110.0f, std::nullopt},
        {Monitoring, 0.0f, 109.9f, 109.9f},
        {Monitoring, 1.0f, 98.6f, std::nullopt},
        {Recording, 0.0f, 98.6f, std::nullopt},
        {Review, 0.0f, 98.6f, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BarometerFromMap(c.mode, c.rpm, c.map), c.barometer)
            << static_cast<int>(c.mode) << " " << c.rpm << " " << c.map;
}

TEST_F(CommandTest, CtrlBWithTheEngineRunningChangesNothing)
{
    press(Key::F8);
    tick(30);
    const float before = core.settings.barometer;
    KeyContext context;
    core.commands.KeyDown({Key::B, false, true, false}, context);
    // The simulated engine runs, so the reading is refused.
    EXPECT_EQ(core.settings.barometer, before);
}

TEST_F(CommandTest, ExitWritesTheSettingsClosesThePortAndQuits)
{
    press(Key::F8);
    tick(30);
    ASSERT_TRUE(port.isOpen());
    pages.page = 1;
    press(Key::F12, 1); // chart 4: channel 3 becomes 4, kept for the next start
    pages.page = 2;
    core.commands.KeyDown({Key::X, false, false, true}, {});
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(pages.quits, 1);
    EXPECT_EQ(pages.timerStops, 1);
    std::ifstream ini(iniPath);
    const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Page=2"), std::string::npos);
    EXPECT_NE(text.find("Graph4Channel=4"), std::string::npos);
}

// Channel 22 (the air/fuel correction) is offered only with Spoolcraft or MAF range 3: from
// the settings file a chart set to it goes back to channel 0, which is what is written back,
// and F12 steps from 21 to 0; with Spoolcraft the chart keeps 22 and F12 reaches it. One core per
// case: the settings are written once, at the one shutdown.
struct CorrectionCase {
    const char* debug;
    int chart3;
    int chart4AfterF12;
};

class CorrectionChannelTest : public CommandTest,
                              public ::testing::WithParamInterface<CorrectionCase> { };

TEST_P(CorrectionChannelTest, OnlyWhereAvailable)
{
    const CorrectionCase& c = GetParam();
    {
        std::ofstream ini(iniPath, std::ios::trunc);
        ini << c.debug << "[Graphs]\nGraph3Channel=22\nGraph4Channel=21\n";
    }
    core.session.ReadSettings(true);
    EXPECT_EQ(core.charts.Channels().Channel(2), c.chart3);
    press(Key::F12, 1);
    EXPECT_EQ(core.charts.Channels().Channel(3), c.chart4AfterF12);
    ASSERT_TRUE(core.commands.Shutdown());
    std::ifstream ini(iniPath);
    const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Graph3Channel=" + std::to_string(c.chart3) + "\n"), std::string::npos)
        << text;
}

INSTANTIATE_TEST_SUITE_P(Spoolcraft, CorrectionChannelTest,
    ::testing::Values(CorrectionCase{"", 0, 0}, CorrectionCase{"[Debug]\nSpoolcraft=1\n", 22, 22}));

} // namespace
} // namespace th

namespace th {
namespace {

TEST_F(CommandTest, LogFileKeysOpenTheirWindowsOnTheirPages)
{
    press(Key::S, 3);
    press(Key::L, 3);
    press(Key::Q, 3);
    press(Key::S, 1);
    EXPECT_FALSE(press(Key::S, 0).handled) << "S on the Gauge page is an ordinary key";
    const std::vector<std::string> opened{"save", "load", "quick-save settings", "snapshot"};
    EXPECT_EQ(pages.windows, opened);
}

} // namespace
} // namespace th
