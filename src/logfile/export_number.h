#pragma once

#include <cstddef>

namespace th {

// Room for any text FormatExportNumber writes.
inline constexpr std::size_t kExportNumberMax = 64;

// Writes value rounded once to five significant digits or to two decimals, whichever keeps
// fewer digits (halves away from zero, on the value's exact binary form), in fixed-point with
// two decimals: 12.3456 -> "12.35", 1234.567 -> "1234.60", -0.5 -> "-0.50". The separator is
// always '.', whatever the locale. A value that rounds to zero has no sign. Values of 10^15 or
// more, infinities and NaN are written in the shortest general form. Returns the length.
std::size_t FormatExportNumber(float value, char* out);

} // namespace th
