#include "link/serial_port.h"

#include "link/wire_time.h"

#include <algorithm>

namespace th {
namespace {

// The longest a wait sleeps between two looks, so the window keeps handling its events.
constexpr std::uint32_t kLookSliceMs = 10;

} // namespace

int SerialPort::read(std::uint8_t* buffer, int n)
{
    if (n <= 0 || !isOpen())
        return 0;
    // Short and bounded, and called from the tick and the jobs' steps: it holds the events.
    (void)waitForBytes(n, kReadTimeoutMs, WhileWaiting::HoldEvents);
    return readAvailable(buffer, n);
}

bool SerialPort::waitForBytes(int n, int limitMs, WhileWaiting events)
{
    if (!isOpen())
        return false;
    const std::uint32_t start = clock_.nowMs();
    const std::uint32_t generation = generation_;
    for (;;) {
        const int waiting = bytesWaiting();
        if (waiting >= n)
            return true;
        const std::uint32_t passed = clock_.nowMs() - start;
        if (passed >= static_cast<std::uint32_t>(limitMs))
            return false;
        if (events == WhileWaiting::HandleEvents)
            pump_.pump();
        // Sleep until the missing bytes can have arrived, not a millisecond at a time.
        const std::uint32_t missing = WireTimeMs(static_cast<std::uint32_t>(n - waiting));
        clock_.sleepMs(std::clamp<std::uint32_t>(
            missing, 1, std::min(kLookSliceMs, static_cast<std::uint32_t>(limitMs) - passed)));
        if (!isOpen() || generation_ != generation)
            return false;
    }
}

} // namespace th
