#include "link/port_discovery.h"

#include "link/port_waits.h"
#include "link/protocol.h"

#include <string>

namespace th {
namespace {

constexpr int kCloseSettleMs = 100;
constexpr int kProbeWaitMs = 500;

bool HasLoggerDevice(const SerialPort& port)
{
    for (const SerialDevice& device : port.deviceList()) {
        if (device.description == kLoggerDescription)
            return true;
    }
    return false;
}

// The probe: identify request, then exactly three bytes within the wait.
bool AnswersIdentify(SerialPort& port)
{
    port.purgeBoth();
    port.setBaudRate(kBaudRate);
    port.write(kIdentifyRequest.data(), static_cast<int>(kIdentifyRequest.size()));
    (void)port.waitForBytes(kIdentifyReplySize, kProbeWaitMs);
    return port.bytesWaiting() == kIdentifyReplySize;
}

int OpenManual(SerialPort& port, CommSettings& comm)
{
    const int number = comm.port + 1;
    port.setPortNumber(number);
    return port.open() ? number : 0;
}

// Returns the answering port number, 0 when none answered, -1 when a candidate would not open.
int ProbeCandidates(SerialPort& port)
{
    // The list can be reloaded by a device-change event handled during a probe: index it afresh.
    for (std::size_t i = 0; i < port.deviceList().size(); ++i) {
        const SerialDevice& device = port.deviceList()[i];
        if (!IsLoggerCandidate(device))
            continue;
        const int number = device.portNumber;
        if (port.isOpen())
            port.close();
        port.setPortNumber(number);
        if (!port.open())
            return -1;
        if (AnswersIdentify(port))
            return number;
    }
    return 0;
}

int OpenAutomatic(SerialPort& port, CommSettings& comm)
{
    if (!HasLoggerDevice(port))
        port.reloadDevices();
    const int number = ProbeCandidates(port);
    if (number < 0)
        return 0;
    if (number == 0) {
        port.reloadDevices();
        return 0;
    }
    comm.port = number - 1;
    comm.portStablePath = StablePathOf(port.deviceList(), number);
    return number + 1;
}

} // namespace

bool IsLoggerCandidate(const SerialDevice& device)
{
    // "USB Serial Port" from "FTDI" is covered by the manufacturer test.
    return device.description == kLoggerDescription || device.manufacturer == kFtdiManufacturer;
}

int OpenLoggerPort(SerialPort& port, CommSettings& comm)
{
    // A device closed just now (here, or by a Review a moment ago) gets a moment before it is
    // opened again, so the tail of the logger's last reply is not taken for an answer; the window
    // goes on meanwhile. One not closed lately needs none.
    if (port.isOpen()) {
        port.close();
        port.noteClosed();
    }
    if (const std::uint32_t left = port.settleLeftMs(kCloseSettleMs); left > 0)
        if (!PumpedWait(port, static_cast<int>(left)))
            return 0; // a Review meanwhile
    return comm.autoPort ? OpenAutomatic(port, comm) : OpenManual(port, comm);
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
