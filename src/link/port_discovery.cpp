#include "link/port_discovery.h"

#include "link/port_search.h"
#include "link/protocol.h"

#include <algorithm>
#include <string>

namespace th {
namespace {

// The longest a wait sleeps between two looks, so the window keeps handling its events.
constexpr std::uint32_t kLookSliceMs = 10;

} // namespace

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

int OpenLoggerPort(SerialPort& port, CommSettings& comm)
{
    PortSearch search;
    search.start(port, port.clock().nowMs());
    const std::uint32_t generation = port.generation();
    for (;;) {
        if (search.step(port, comm, port.clock().nowMs()) != PortSearch::Outcome::Searching)
            return search.result();
        port.eventPump().pump();
        if (port.generation() != generation)
            return 0; // a Review meanwhile
        const std::uint32_t settle = port.settleLeftMs(PortSearch::kCloseSettleMs);
        port.clock().sleepMs(settle > 0 ? std::min(settle, kLookSliceMs) : 1);
    }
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
    port.reloadDevices();
    return false;
}

} // namespace th
