#pragma once

#include "link/serial_port.h"

namespace th {

// Looks every 10 ms, at most `looks` times, until the port has sent everything queued; the
// window keeps handling its events meanwhile unless told to hold them. True when nothing is left
// unsent; false also when the port's generation changed meanwhile.
[[nodiscard]] bool WaitForSend(
    SerialPort& port, int looks, WhileWaiting events = WhileWaiting::HandleEvents);

} // namespace th
