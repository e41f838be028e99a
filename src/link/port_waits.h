#pragma once

#include "link/serial_port.h"

namespace th {

// Looks every 10 ms, at most `looks` times, until the port has sent everything queued; the
// window keeps handling its events meanwhile. True when nothing is left unsent.
[[nodiscard]] bool WaitForSend(SerialPort& port, int looks);

// A plain wait that keeps the window responsive.
void PumpedWait(SerialPort& port, int ms);

} // namespace th
