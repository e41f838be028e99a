// The logger's device kept by its stable path: plugging in or out another adapter moves the
// logger to another number, and the console still finds and opens it.
#include "fake_port.h"
#include "quiet_view.h"

#include "app/console_core.h"
#include "link/port_discovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace th {
namespace {

using linktest::Bytes;
using linktest::FakePort;
using linktest::ScriptedLogger;

// The stable path the rig gives the logger's adapter at whatever number it is plugged in; the
// console is expected to find the logger by this string, not by the number.
const std::string kLoggerId = "/dev/serial/by-id/usb-FTDI_FT232R_Tallyhawk_A9K3-if00-port0";
const std::string kOtherId = "/dev/serial/by-id/usb-Prolific_PL2303-if00-port0";

// Binary mode keeps the "\r\n" line ends, which the tests search for as written.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The port's responder passes a request to the scripted logger only when it is addressed to
// loggerNumber, so opening any other number gets no reply.
struct StablePortRig {
    std::filesystem::path ini = std::filesystem::temp_directory_path()
        / ("stable_port_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
            + ".INI");
    VirtualClock clock;
    NullEventPump pump;
    FakePort port{clock, pump};
    ScriptedLogger logger;
    int loggerNumber = 0;
    linktest::RecordingShell shell;
    linktest::QuietSessionView view;
    linktest::QuietSound sound;

    explicit StablePortRig(const std::string& settings)
    {
        std::ofstream(ini, std::ios::binary) << settings;
        // The lambda captures this, which is why the rig can be neither copied nor assigned: a
        // copy would still answer through the original's logger and number.
        port.responder = [this](int number, std::span<const std::uint8_t> in) {
            return number == loggerNumber ? logger.respond(in) : Bytes{};
        };
    }
    ~StablePortRig() { std::filesystem::remove(ini); }
    StablePortRig(const StablePortRig&) = delete;
    StablePortRig& operator=(const StablePortRig&) = delete;

    // Both adapters, the logger's with the number given.
    void plugIn(int number)
    {
        loggerNumber = number;
        // The other adapter takes whichever of 1 and 2 the logger does not, so plugIn(2) puts it
        // at 1.
        const int other = number == 1 ? 2 : 1;
        // Device names count from zero, so number 2 is "/dev/ttyUSB1".
        port.devices = {{number, "USB Serial Port", "FTDI",
                            "/dev/ttyUSB" + std::to_string(number - 1), kLoggerId},
            {other, "USB-Serial Controller", "Prolific", "/dev/ttyUSB" + std::to_string(other - 1),
                kOtherId}};
        // Sorting keeps the list in port-number order whichever number the logger took.
        std::sort(port.devices.begin(), port.devices.end(),
            [](const SerialDevice& a, const SerialDevice& b) {
                return a.portNumber < b.portNumber;
            });
    }
};

TEST(StablePort, TheLoggerIsOpenedAfterItsNumberMoved)
{
    // Written while the logger was the first adapter (Port=0); since then the other one took
    // the first number.
    StablePortRig rig("[Comm]\r\nAutoPort=0\r\nPort=0\r\nPortStablePath=" + kLoggerId + "\r\n");
    rig.plugIn(2);
    ConsoleCore core({rig.port, rig.clock, rig.shell, rig.sound, rig.view}, rig.ini);
    core.session.ReadSettings(true);
    core.session.ReviewCommand();
    // comm.port counts from zero and the box from one: the stable path moved Port=0 to 1, which
    // the box shows as 2.
    EXPECT_EQ(core.settings.comm.port, 1);
    EXPECT_EQ(core.settingsCommands.PortNumber(), 2) << "the box shows the number it has now";

    core.session.MonitorCommand();
    // Up to 40 polls 55 ms apart on the virtual clock, stopping as soon as the link reports
    // connected.
    for (int i = 0; i < 40 && !core.link.state().connected; ++i) {
        core.link.PollLogger();
        rig.clock.advance(55);
    }
    EXPECT_TRUE(core.link.state().connected) << "the logger answered";
    // Only number 2 was opened; the number the file held, now the other adapter's, was never
    // tried.
    EXPECT_EQ(rig.port.openedPorts, (std::vector<int>{2}));
    EXPECT_EQ(core.link.state().loggerSerial, rig.logger.serial);

    core.session.ReviewCommand();
    ASSERT_TRUE(core.settingsFile.Write(core.settings));
    const std::string text = ReadAll(rig.ini);
    EXPECT_NE(text.find("Port=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PortStablePath=" + kLoggerId + "\r\n"), std::string::npos) << text;
}

TEST(StablePort, TheBoxAndTheSearchKeepTheChosenDevice)
{
    StablePortRig rig("[Comm]\r\nAutoPort=0\r\nPort=0\r\n");
    rig.plugIn(1);
    ConsoleCore core({rig.port, rig.clock, rig.shell, rig.sound, rig.view}, rig.ini);
    core.session.ReadSettings(true);
    CommSettings& comm = core.settings.comm;
    EXPECT_EQ(comm.port, 0) << "nothing kept: the number stands";
    EXPECT_EQ(comm.portStablePath, "");

    // With plugIn(1) the other adapter is number 2, so choosing 2 keeps its stable path.
    EXPECT_EQ(core.settingsCommands.PortBoxChanged(2), 2);
    EXPECT_EQ(comm.portStablePath, kOtherId) << "the user chose the other adapter";
    // No device is numbered 3, so the kept path is emptied; choosing 3 again gives the same
    // result.
    EXPECT_EQ(core.settingsCommands.PortBoxChanged(3), 3);
    EXPECT_EQ(comm.portStablePath, "") << "no device there";
    EXPECT_EQ(core.settingsCommands.PortBoxChanged(3), 3);

    // The automatic search keeps the device that answered.
    rig.plugIn(2);
    comm.autoPort = true;
    core.link.closePort();
    // OpenPortByTicks drives the open, running the lambda between steps so the logger can answer
    // on the virtual clock.
    EXPECT_EQ(linktest::OpenPortByTicks(core.link,
                  [&] {
                      core.link.PollLogger();
                      rig.clock.advance(55);
                  }),
        PortResult::Open);
    // The search found the logger at number 2 and keeps it as comm.port 1 with its stable path.
    EXPECT_EQ(comm.port, 1);
    EXPECT_EQ(comm.portStablePath, kLoggerId);

    // A kept device that is not plugged in leaves the number as it is.
    comm.port = 0;
    // Only the other adapter is left, at number 1, so the kept logger path matches nothing.
    rig.port.devices = {{1, "USB-Serial Controller", "Prolific", "/dev/ttyUSB0", kOtherId}};
    EXPECT_FALSE(FindPortByStablePath(rig.port.devices, comm));
    EXPECT_EQ(comm.port, 0);
}

TEST(StablePort, ASettingsFileWithoutTheKeyKeepsItsShape)
{
    StablePortRig rig("[Comm]\r\nAutoPort=0\r\nPort=0\r\n");
    ConsoleCore core({rig.port, rig.clock, rig.shell, rig.sound, rig.view}, rig.ini);
    core.session.ReadSettings(true);
    ASSERT_TRUE(core.settingsFile.Write(core.settings));
    EXPECT_EQ(ReadAll(rig.ini).find("PortStablePath"), std::string::npos);

    // Once kept, a device without a stable path empties the key rather than leave it stale.
    core.settings.comm.portStablePath = kLoggerId;
    ASSERT_TRUE(core.settingsFile.Write(core.settings));
    core.settings.comm.portStablePath.clear();
    ASSERT_TRUE(core.settingsFile.Write(core.settings));
    // Clearing the path after it was written once leaves the key in the file with an empty value.
    EXPECT_NE(ReadAll(rig.ini).find("PortStablePath=\r\n"), std::string::npos);
}

} // namespace
} // namespace th
