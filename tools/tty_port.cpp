/*
 * Builds the COM-port TtyPort with a one-entry device list and serves reads from bytes that
 * bytesWaiting has already drained into held_.
 */
#include "tty_port.h"

#include <algorithm>
#include <cstring>

namespace th::log_tool {

TtyPort::TtyPort(std::string device, Clock& clock, EventPump& pump)
    : SerialPort(clock, pump)
    , device_(std::move(device))
{
    devices_.push_back({1, "Tallyhawk", "", device_});
}

TtyPort::~TtyPort()
{
    close();
}

int TtyPort::readAvailable(std::uint8_t* buffer, int n)
{
    // Anything not taken stays in held_ for the next call.
    const int take = std::min(n, bytesWaiting());
    if (take <= 0)
        return 0;
    std::memcpy(buffer, held_.data(), static_cast<std::size_t>(take));
    held_.erase(held_.begin(), held_.begin() + take);
    return take;
}

} // namespace th::log_tool
