#include "link/port_waits.h"

#include <algorithm>

namespace th {
namespace {

constexpr int kSendLookMs = 10;
constexpr int kPumpSliceMs = 10;

} // namespace

bool WaitForSend(SerialPort& port, int looks)
{
    const std::uint32_t generation = port.generation();
    for (int i = 0; i < looks; ++i) {
        if (port.bytesNotYetSent() == 0)
            return true;
        port.eventPump().pump();
        if (port.generation() != generation)
            return false;
        port.clock().sleepMs(kSendLookMs);
    }
    return port.bytesNotYetSent() == 0;
}

bool PumpedWait(SerialPort& port, int ms)
{
    const std::uint32_t generation = port.generation();
    const std::uint32_t start = port.clock().nowMs();
    for (;;) {
        port.eventPump().pump();
        if (port.generation() != generation)
            return false;
        const std::uint32_t passed = port.clock().nowMs() - start;
        if (passed >= static_cast<std::uint32_t>(ms))
            return true;
        port.clock().sleepMs(std::min<std::uint32_t>(kPumpSliceMs, ms - passed));
    }
}

} // namespace th
