#pragma once

#include <array>
#include <cstdint>

namespace th {

using CalibrationImage = std::array<std::uint8_t, 4096>;
using ParameterBlock = std::array<std::uint8_t, 35>;

// A calibration for a turbocharged engine with believable maps, axes, tables and parameters,
// so the tune window has something worth looking at.
[[nodiscard]] CalibrationImage defaultCalibrationImage();
[[nodiscard]] ParameterBlock defaultParameterBlock();

} // namespace th
