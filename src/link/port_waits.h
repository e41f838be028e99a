#pragma once

#include "link/serial_port.h"

namespace th {

// Looks every 10 ms, at most `looks` times, until the port has sent everything queued; the
// window keeps handling its events meanwhile. True when nothing is left unsent; false also when
// the port's generation changed meanwhile.
[[nodiscard]] bool WaitForSend(SerialPort& port, int looks);

// A plain wait that keeps the window handling its events in short slices for its whole length.
// False when the port's generation changed meanwhile: the wait then ends at once.
[[nodiscard]] bool PumpedWait(SerialPort& port, int ms);

} // namespace th
