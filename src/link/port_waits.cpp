#include "link/port_waits.h"

namespace th {

bool WaitForSend(SerialPort& port, int looks)
{
    for (int i = 0; i < looks; ++i) {
        if (port.bytesNotYetSent() == 0)
            return true;
        port.eventPump().pump();
        port.clock().sleepMs(10);
    }
    return port.bytesNotYetSent() == 0;
}

void PumpedWait(SerialPort& port, int ms)
{
    port.eventPump().pump();
    port.clock().sleepMs(static_cast<std::uint32_t>(ms));
}

} // namespace th
