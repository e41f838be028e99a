#pragma once

#include "tune/cal_scaling.h"

#include <optional>
#include <string>

namespace th {

// A value with a fixed number of decimals ("100.00").
[[nodiscard]] std::string FixedText(double value, int decimals);
// General number format: the shortest text that reads back as the value, without fixed
// decimals ("127", "12.5").
[[nodiscard]] std::string GeneralText(double value);
// With the given decimals, or in general format when there are none.
[[nodiscard]] std::string PrecisionText(double value, std::optional<int> decimals);

// Reads a whole cell text as a number (surrounding spaces allowed); nothing when it is not one.
[[nodiscard]] std::optional<double> ParseCellNumber(const std::string& text);

} // namespace th
