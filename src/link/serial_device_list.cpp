#include "link/serial_device_list.h"

#include "link/port_discovery.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

namespace th {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxPortNumber = 256;

// The USB device above a tty's device folder, whose strings name the adapter; empty when the
// tty is not on USB.
fs::path UsbDeviceOf(const fs::path& ttyDevice)
{
    std::error_code error;
    for (fs::path dir = fs::canonical(ttyDevice, error); !error && dir.has_relative_path();
         dir = dir.parent_path()) {
        if (fs::exists(dir / "idVendor", error))
            return dir;
    }
    return {};
}

// A built-in serial port the system lists without a chip behind it (UART type 0).
bool IsEmptyUartSlot(const fs::path& ttyClass)
{
    return FirstLine(ttyClass / "type") == "0";
}

// The device each by-id name links to, with that name: it stays with an adapter whatever else
// is plugged in.
std::map<std::string, std::string> StableNames(const fs::path& byId)
{
    std::map<std::string, std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(byId, error), end; !error && it != end; it.increment(error))
        names.emplace(Canonical(it->path()), it->path().string());
    return names;
}

SerialDevice Describe(int number, const fs::path& device, const fs::path& ttyClass,
    const std::map<std::string, std::string>& stable)
{
    SerialDevice described{number, "", "", device.string()};
    if (const fs::path usb = UsbDeviceOf(ttyClass / "device"); !usb.empty()) {
        described.description = FirstLine(usb / "product");
        described.manufacturer = FirstLine(usb / "manufacturer");
    }
    if (const auto found = stable.find(Canonical(device)); found != stable.end())
        described.stablePath = found->second;
    return described;
}

} // namespace

std::string FirstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string Canonical(const std::filesystem::path& path)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? path.string() : resolved.string();
}

std::vector<SerialDevice> ListSerialDevices(const DeviceFolders& folders)
{
    std::vector<std::pair<std::string, fs::path>> ttys; // device name, its class folder
    std::error_code error;
    for (fs::directory_iterator it(folders.ttyClass, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code noDevice;
        if (!fs::exists(it->path() / "device", noDevice) || IsEmptyUartSlot(it->path()))
            continue;
        ttys.emplace_back(it->path().filename().string(), it->path());
    }
    std::sort(ttys.begin(), ttys.end());
    const std::map<std::string, std::string> stable = StableNames(folders.byId);
    std::vector<SerialDevice> devices;
    for (const auto& [name, folder] : ttys) {
        const int number = static_cast<int>(devices.size()) + 1;
        if (number > kMaxPortNumber)
            break;
        devices.push_back(Describe(number, folders.dev / name, folder, stable));
    }
    return devices;
}

SerialDeviceList::SerialDeviceList(Source source)
    : source_(std::move(source))
{
    reload();
}

void SerialDeviceList::force(std::string path)
{
    forcedPath_ = std::move(path);
    reload();
}

void SerialDeviceList::reload()
{
    if (!forcedPath_.empty()) {
        // A pseudo-terminal or an unusual device is not in the system's list.
        devices_ = {{1, std::string(kLoggerDescription), "", forcedPath_}};
        return;
    }
    devices_ = source_ ? source_() : ListSerialDevices();
}

std::string SerialDeviceList::pathFor(int portNumber) const
{
    if (!forcedPath_.empty())
        return forcedPath_;
    for (const SerialDevice& device : devices_)
        if (device.portNumber == portNumber)
            return device.path;
    return {};
}

} // namespace th
