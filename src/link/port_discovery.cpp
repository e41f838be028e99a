/*
 * Matches serial devices against the logger's description or the FTDI maker. It also maps between
 * port numbers and stable device paths, so a chosen port can be found again under a new number.
 */
#include "link/port_discovery.h"

#include "link/protocol.h"

#include <algorithm>
#include <string>

namespace th {
bool HasLoggerDevice(const SerialPort& port)
{
    for (const SerialDevice& device : port.deviceList())
        if (device.description == kLoggerDescription)
            return true;
    return false;
}

bool IsLoggerCandidate(const SerialDevice& device)
{
    // "USB Serial Port" from "FTDI" is covered by the manufacturer test.
    return device.description == kLoggerDescription || device.manufacturer == kFtdiManufacturer;
}

std::string StablePathOf(const std::vector<SerialDevice>& devices, int portNumber)
{
    for (const SerialDevice& device : devices)
        if (device.portNumber == portNumber)
            return device.stablePath;
    return {};
}

bool FindPortByStablePath(const std::vector<SerialDevice>& devices, CommSettings& comm)
{
    if (comm.portStablePath.empty())
        return false;
    for (const SerialDevice& device : devices) {
        if (device.stablePath == comm.portStablePath) {
            // Settings hold the port zero-based while devices number from 1, so device port 3 is
            // stored as comm.port 2.
            comm.port = device.portNumber - 1;
            return true;
        }
    }
    return false;
}

bool StartupDeviceCheck(SerialPort& port, const CommSettings& comm)
{
    if (!comm.autoPort)
        return false;
    if (HasLoggerDevice(port))
        return true;
    // The list is reloaded so a device that has just appeared can be seen later; this check still
    // returns false.
    port.reloadDevices();
    return false;
}

} // namespace th
