#pragma once

#include "base/calibration_state.h"
#include "base/shell.h"
#include "link/serial_port.h"
#include "settings/settings.h"

#include <cstdint>
#include <span>

namespace th {

inline constexpr int kCalReadSuccess = kCalReadSize; // 4131

// Reads the logger's calibration image and parameter block into destination (image in bytes
// 0..4095, parameters in 4096..4130). Opens the port when it is closed. Returns 4131, or 0
// when the port cannot be opened (no-logger signal), the firmware carries no calibration
// (version 4.5 or lower: error box), or any part of the reply is missing or short.
[[nodiscard]] int ReadCalibration(SerialPort& port, Shell& shell, CommSettings& comm,
    float loggerVersion, std::span<std::uint8_t, kCalReadSize> destination);

// Takes a successful read as the tune window's calibration. The caller refreshes the window.
void AdoptCalibration(std::span<const std::uint8_t, kCalReadSize> read, CalibrationState& state);

} // namespace th
