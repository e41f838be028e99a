#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace th {

// Allocation-free number texts for read-outs. Each writes at most out.size() characters (no
// terminating zero) and returns how many it wrote.

// Fixed decimals (0..9), rounded half away from zero on the float's shortest decimal form, so
// a value held as 7.45 shows as 7.5 with one decimal. "-0.0" is written "0.0".
std::size_t FormatFixed(float value, int decimals, std::span<char> out);
std::size_t FormatInteger(std::int64_t value, std::span<char> out);
// Upper-case hexadecimal, at least two digits, no prefix.
std::size_t FormatHex(std::uint32_t value, std::span<char> out);
// At least three digits, padded with leading zeros.
std::size_t FormatZeroPadded3(std::uint32_t value, std::span<char> out);

} // namespace th
