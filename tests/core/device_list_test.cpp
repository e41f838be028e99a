// One device list for the console and tallyhawk-log: over the same system folders, a port
// number names the same device in the port box, the search, the port check and "ports".
#ifndef _WIN32

#include "link/posix_serial_port.h"
#include "ports_command.h"
#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << '\n';
}

// A tty class folder, device nodes and by-id names as a Linux machine shows them: a built-in
// port, an empty UART slot, a virtual console, an FTDI adapter and the logger's own adapter.
class FakeSystemTree {
public:
    FakeSystemTree()
        : root_(fs::temp_directory_path() / ("th_devices_" + std::to_string(::getpid())))
    {
        fs::remove_all(root_);
        tty("ttyS0", root_ / "sys/devices/platform/serial8250/tty/ttyS0", "4");
        tty("ttyS1", root_ / "sys/devices/platform/serial8250/tty/ttyS1", "0");
        fs::create_directories(root_ / "sys/class/tty/tty0"); // no device behind it
        usb("ttyUSB0", "1-1", "FT232R USB UART", "FTDI");
        usb("ttyACM0", "1-2", "Tallyhawk", "TKC");
        fs::create_directories(folders().byId);
        fs::create_symlink("../../ttyUSB0", folders().byId / "usb-FTDI_FT232R_A9K3-if00-port0");
    }
    ~FakeSystemTree()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    FakeSystemTree(const FakeSystemTree&) = delete;
    FakeSystemTree& operator=(const FakeSystemTree&) = delete;

    [[nodiscard]] DeviceFolders folders() const
    {
        return {root_ / "sys/class/tty", root_ / "dev", root_ / "dev/serial/by-id"};
    }
    [[nodiscard]] fs::path file(const char* name) const { return root_ / name; }

private:
    void tty(const std::string& name, const fs::path& device, const std::string& type)
    {
        fs::create_directories(device);
        const fs::path entry = root_ / "sys/class/tty" / name;
        fs::create_directories(entry);
        fs::create_symlink(device, entry / "device");
        WriteText(entry / "type", type);
        WriteText(root_ / "dev" / name, "");
    }
    void usb(const std::string& name, const std::string& bus, const std::string& product,
        const std::string& maker)
    {
        const fs::path usbDevice = root_ / "sys/devices/usb1" / bus;
        WriteText(usbDevice / "idVendor", "0403");
        WriteText(usbDevice / "product", product);
        WriteText(usbDevice / "manufacturer", maker);
        tty(name, usbDevice / (bus + ":1.0") / name, "");
    }

    fs::path root_;
};

// "Port N  PATH" of every device that tallyhawk-log ports lists.
std::vector<std::pair<int, std::string>> ListedPorts(const std::string& report)
{
    std::vector<std::pair<int, std::string>> ports;
    const std::regex line(R"(^Port (\d+)  (\S+)$)");
    std::istringstream in(report);
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        if (std::regex_match(text, match, line))
            ports.emplace_back(std::stoi(match[1]), match[2]);
    }
    return ports;
}

TEST(DeviceList, TheConsoleAndTheToolNumberTheSameDevicesAlike)
{
    const FakeSystemTree tree;
    const DeviceFolders folders = tree.folders();
    VirtualClock clock;
    NullEventPump pump;
    PosixSerialPort console(clock, pump, [folders] { return ListSerialDevices(folders); });

    const fs::path ini = tree.file("console.INI");
    WriteText(ini, "[Comm]\nAutoPort=0\nPort=2");
    const std::string settings = ini.string();
    const std::vector<std::string_view> args{"--settings", settings};
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(log_tool::PortsCommand(args, out, err, folders), 0) << err.str();

    std::vector<std::pair<int, std::string>> consoleList;
    for (const SerialDevice& device : console.deviceList())
        consoleList.emplace_back(device.portNumber, device.path);
    const std::string dev = folders.dev.string();
    const std::vector<std::pair<int, std::string>> expected{
        {1, dev + "/ttyACM0"}, {2, dev + "/ttyS0"}, {3, dev + "/ttyUSB0"}};
    EXPECT_EQ(consoleList, expected);
    EXPECT_EQ(ListedPorts(out.str()), expected) << out.str();

    const std::vector<SerialDevice>& devices = console.deviceList();
    EXPECT_EQ(devices[0].description, "Tallyhawk");
    EXPECT_EQ(devices[2].manufacturer, "FTDI");
    EXPECT_EQ(devices[2].stablePath, (folders.byId / "usb-FTDI_FT232R_A9K3-if00-port0").string());
    EXPECT_TRUE(devices[1].description.empty() && devices[1].stablePath.empty());
    // The selection as the console's own file has it, not the defaults.
    EXPECT_NE(out.str().find("Automatic port selection: off. The console uses port 3."),
        std::string::npos)
        << out.str();
    EXPECT_NE(
        out.str().find("the console uses it (the port number chosen by hand)"), std::string::npos);
}

} // namespace
} // namespace th

#endif
