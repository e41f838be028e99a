#pragma once

#include "link/serial_port.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace th {

// Where the system describes its serial devices; a test points these at a tree of its own.
struct DeviceFolders {
    std::filesystem::path ttyClass = "/sys/class/tty";
    std::filesystem::path dev = "/dev";
    std::filesystem::path byId = "/dev/serial/by-id";
};

// The serial devices with hardware behind them (from the tty class folder), numbered 1...256 by
// device name, with their by-id names as stable paths. Description and manufacturer are the
// USB device's own strings; empty for a device not on USB. Empty where the system has no such
// folder (Windows).
[[nodiscard]] std::vector<SerialDevice> ListSerialDevices(const DeviceFolders& folders = {});

// A system file's first line (empty when it cannot be read), and a path with its links resolved
// (the path itself when it cannot be): how the device folders are read.
[[nodiscard]] std::string FirstLine(const std::filesystem::path& file);
[[nodiscard]] std::string Canonical(const std::filesystem::path& path);

// The device list that the port search, the port box, the port check and tallyhawk-log ports
// all read, so a port number names the same device everywhere.
class SerialDeviceList {
public:
    using Source = std::function<std::vector<SerialDevice>()>;

    // Without a source, the system's own list.
    explicit SerialDeviceList(Source source = {});

    // Uses this device whatever the port number or search says; it is the only device listed.
    void force(std::string path);
    void reload();

    [[nodiscard]] const std::vector<SerialDevice>& devices() const { return devices_; }
    // The device to open for a port number: the forced one when there is one; empty when none.
    [[nodiscard]] std::string pathFor(int portNumber) const;

private:
    Source source_;
    std::string forcedPath_;
    std::vector<SerialDevice> devices_;
};

} // namespace th
