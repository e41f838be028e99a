/*
 * Keeps the numbered list of serial devices and tells listeners when /dev changes. reload()
 * rebuilds the list from Qt's ports, numbering them by COM number or sorted place. It attaches to
 * each device the by-id name whose link resolves to it. A forced path replaces the whole list. The
 * watcher only emits changed; the list is rebuilt only when someone calls reload().
 */
#include "platform/serial_device_list.h"

#include <QFileSystemWatcher>
#include <QSerialPortInfo>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

namespace th {

namespace {

constexpr int kMaxPortNumber = 256;

int windowsPortNumber(const QString& name)
{
    if (!name.startsWith(QStringLiteral("COM")))
        return 0;
    bool ok = false;
    const int number = name.mid(3).toInt(&ok);
    return ok ? number : 0;
}

// The device each name in the folder links to, with that name: the by-id names stay with an
// adapter whatever else is plugged in. Empty on Windows, where the COM number does that.
std::map<std::string, std::string> StableNames()
{
    std::map<std::string, std::string> names;
#ifndef _WIN32
    namespace fs = std::filesystem;
    std::error_code error;
    // A missing by-id folder sets error, which ends the loop with an empty map.
    for (fs::directory_iterator it("/dev/serial/by-id", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code unresolved;
        // A link whose target cannot be resolved is left out.
        const fs::path target = fs::canonical(it->path(), unresolved);
        if (!unresolved)
            names.emplace(target.string(), it->path().string());
    }
#endif
    return names;
}

std::string StableNameOf(const std::map<std::string, std::string>& names, const QString& location)
{
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(location.toStdString(), error);
    // Both sides are resolved, so /dev/ttyUSB0 matches a by-id link pointing at ../../ttyUSB0. No
    // match, or a location that cannot be resolved, gives an empty name.
    const auto found = error ? names.end() : names.find(device.string());
    return found == names.end() ? std::string() : found->second;
}

} // namespace

SerialDeviceList::SerialDeviceList(QObject* parent)
    : QObject(parent)
{
    reload();
    watcher_ = new QFileSystemWatcher(this);
    watcher_->addPath(QStringLiteral("/dev"));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &SerialDeviceList::changed);
}

void SerialDeviceList::force(const QString& path)
{
    forcedPath_ = path;
    reload();
}

void SerialDeviceList::reload()
{
    devices_.clear();
    if (!forcedPath_.isEmpty()) {
        // A pseudo-terminal or an unusual device is not in the system's list.
        devices_.push_back({1, "Tallyhawk", "", forcedPath_.toStdString()});
        return;
    }
    auto infos = QSerialPortInfo::availablePorts();
    std::sort(infos.begin(), infos.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return a.systemLocation() < b.systemLocation();
    });
    const std::map<std::string, std::string> stable = StableNames();
    int next = 1;
    for (const QSerialPortInfo& info : infos) {
        int number = windowsPortNumber(info.portName());
        if (number == 0)
            number = next++;
        // A COM number above 256 leaves the device out of the list.
        if (number > kMaxPortNumber)
            continue;
        devices_.push_back(
            {number, info.description().toStdString(), info.manufacturer().toStdString(),
                info.systemLocation().toStdString(), StableNameOf(stable, info.systemLocation())});
    }
}

QString SerialDeviceList::deviceName(int portNumber) const
{
    for (const SerialDevice& device : devices_)
        if (device.portNumber == portNumber)
            return QString::fromStdString(device.path);
    return {};
}

QString SerialDeviceList::pathFor(int portNumber) const
{
    // With a forced path every port number opens it, even a number not in the list.
    return forcedPath_.isEmpty() ? deviceName(portNumber) : forcedPath_;
}

} // namespace th
