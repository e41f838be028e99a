#include "link/cal_transfer.h"

#include "link/port_discovery.h"
#include "link/port_waits.h"
#include "link/protocol.h"

#include <algorithm>

namespace th {
namespace {

constexpr std::uint8_t kImageReadType = 11;
constexpr std::uint8_t kParamReadType = 7;
constexpr int kSendLooks = 100;
constexpr int kImageLeadMs = 500;
constexpr int kImageWaitMs = 5000;
constexpr int kTrailerWaitMs = 2000;
constexpr int kParamWaitMs = 500;
constexpr int kCloseDelayMs = 100;
constexpr float kFirstCalibratedVersion = 4.5f; // versions above this carry a calibration

void SendCommandPacket(SerialPort& port, std::uint8_t type, std::uint32_t length)
{
    CommandBuffer buffer;
    const int n = BuildCommand(buffer, type, 0, length);
    port.write(buffer.data(), n);
}

// The image comes in one piece followed by one extra byte. An image that has not fully
// arrived within the wait is a failed read, never a calibration with a stale tail.
bool ReadImage(SerialPort& port, std::uint8_t* image)
{
    const std::uint32_t generation = port.generation();
    port.purgeBoth();
    SendCommandPacket(port, kImageReadType, kCalImageSize);
    (void)WaitForSend(port, kSendLooks);
    if (port.generation() != generation || !PumpedWait(port, kImageLeadMs))
        return false;
    if (!port.waitForBytes(kCalImageSize, kImageWaitMs))
        return false;
    if (port.read(image, kCalImageSize) != kCalImageSize)
        return false;
    if (!port.waitForBytes(1, kTrailerWaitMs))
        return false;
    std::uint8_t trailer = 0;
    return port.read(&trailer, 1) == 1;
}

bool ReadParams(SerialPort& port, std::uint8_t* params)
{
    port.purgeBoth();
    SendCommandPacket(port, kParamReadType, kParamBlockSize);
    if (!port.waitForBytes(kParamBlockSize, kParamWaitMs))
        return false;
    return port.read(params, kParamBlockSize) == kParamBlockSize;
}

} // namespace

int ReadCalibration(SerialPort& port, Shell& shell, CommSettings& comm, float loggerVersion,
    std::span<std::uint8_t, kCalReadSize> destination)
{
    if (!port.isOpen() && OpenLoggerPort(port, comm) == 0) {
        NoLoggerSignal(shell);
        return 0;
    }
    if (!(loggerVersion > kFirstCalibratedVersion)) {
        shell.messageBox("Version  mismatch.  Please reflash the Tallyhawk", "Error");
        return 0;
    }
    if (!ReadImage(port, destination.data()))
        return 0;
    if (!ReadParams(port, destination.data() + kCalImageSize))
        return 0;
    if (!PumpedWait(port, kCloseDelayMs))
        return 0;
    port.purgeBoth();
    return kCalReadSuccess;
}

void AdoptCalibration(std::span<const std::uint8_t, kCalReadSize> read, CalibrationState& state)
{
    state.calLoaded = true;
    std::copy_n(read.begin(), kCalImageSize, state.calBlock.begin());
    std::copy_n(read.begin() + kCalImageSize, kParamBlockSize, state.paramBlock.begin());
}

} // namespace th
