#pragma once

#include <cstdint>
#include <optional>

namespace th {

// The shown value of a stored calibration byte under a scaling code. Codes 3, 6, negative codes
// and codes above 15 show the byte itself, as code 0 does.
[[nodiscard]] double DecodeCalByte(std::uint8_t byte, int code);

// The stored byte of an entered value: each product and sum in double precision, truncated
// toward zero, then cut to its low 8 bits. A value that is not a number stores 0.
[[nodiscard]] std::uint8_t EncodeCalValue(double value, int code);

// The display precision a parameter input takes when a value of the code is loaded into it:
// a number of decimals, or none for free format. Codes 8 and 9 keep the item's own decimals.
[[nodiscard]] std::optional<int> ParamDisplayDecimals(int code, int itemDecimals);

} // namespace th
