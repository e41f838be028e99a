/*
 * Polls every ten milliseconds until nothing is left unsent, pumping window events unless told not
 * to, and stops early when the generation changes.
 */
#include "link/port_waits.h"

namespace th {
namespace {

constexpr int kSendLookMs = 10;

} // namespace

bool WaitForSend(SerialPort& port, int looks, WhileWaiting events)
{
    const std::uint32_t generation = port.generation();
    for (int i = 0; i < looks; ++i) {
        if (port.bytesNotYetSent() == 0)
            return true;
        if (events == WhileWaiting::HandleEvents)
            port.eventPump().pump();
        // Checked after pumping, because handled events may change the generation.
        if (port.generation() != generation)
            return false;
        port.clock().sleepMs(kSendLookMs);
    }
    return port.bytesNotYetSent() == 0;
}

} // namespace th
