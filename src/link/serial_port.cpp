#include "link/serial_port.h"

namespace th {

int SerialPort::read(std::uint8_t* buffer, int n)
{
    if (n <= 0 || !isOpen())
        return 0;
    (void)waitForBytes(n, kReadTimeoutMs);
    return readAvailable(buffer, n);
}

bool SerialPort::waitForBytes(int n, int limitMs)
{
    if (!isOpen())
        return false;
    const std::uint32_t start = clock_.nowMs();
    for (;;) {
        if (bytesWaiting() >= n)
            return true;
        if (clock_.nowMs() - start >= static_cast<std::uint32_t>(limitMs))
            return false;
        pump_.pump();
        clock_.sleepMs(1);
        if (!isOpen())
            return false;
    }
}

} // namespace th
