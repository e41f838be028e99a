#pragma once

#include "link/serial_port.h"

namespace th {

// Looks every 10 ms, at most `looks` times, until the port has sent everything queued; the
// window keeps handling its events meanwhile. True when nothing is left unsent; false also when
// the port's generation changed meanwhile.
[[nodiscard]] bool WaitForSend(SerialPort& port, int looks);

} // namespace th
