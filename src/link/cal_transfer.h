#pragma once

#include "base/calibration_state.h"

#include <cstdint>
#include <span>

namespace th {

// Takes a successful calibration read (image, then parameter block; see CalibrationReadJob
// and LoggerCalibrationRead in src/link) as the tune window's calibration. The caller
// refreshes the window.
void AdoptCalibration(std::span<const std::uint8_t, kCalReadSize> read, CalibrationState& state);

} // namespace th
