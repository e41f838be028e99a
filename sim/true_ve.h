#pragma once

#include "sim/default_calibration.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace th {

// The volumetric efficiency the simulated engine really has, in percent, one value per cell
// of the calibration's VE map (row-axis entry j x 17 + column-axis entry i), on the axes of
// whatever calibration the logger holds.
struct TrueVe {
    std::array<double, 289> cells{};
};

// The built-in engine: the default calibration's VE, but 12 % more in the band of rows 4 to 7
// (80 to 125 kPa on the default axes), all across the speed range.
inline constexpr int kTrueVeBandFirstRow = 4;
inline constexpr int kTrueVeBandLastRow = 7;
inline constexpr double kTrueVeBandFactor = 1.12;
[[nodiscard]] TrueVe builtInTrueVe();

// The VE map of a calibration file (8192 bytes, as the tune window saves them) as the true VE;
// none, with the reason in error, when the file cannot be read whole.
[[nodiscard]] std::optional<TrueVe> readTrueVe(
    const std::filesystem::path& path, std::string& error);

} // namespace th
