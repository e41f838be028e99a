#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace th {

// The text forms of settings values. Readers take the text after the equals sign; numbers may
// be surrounded by blanks. Any text that is not exactly one number gives nullopt, so the caller
// falls back to the key's default.

// Optional sign, then decimal digits or "0x" and hexadecimal digits; must fit an int.
[[nodiscard]] std::optional<int> ParseIniInteger(std::string_view text);

// A plain decimal number with optional fraction and exponent, rounded to the nearest float.
// Infinities, NaN, hexadecimal floats and numbers that round beyond the largest float are
// refused; numbers too small for the smallest float round to zero.
[[nodiscard]] std::optional<float> ParseIniFloat(std::string_view text);

// The double of the float with up to 15 significant digits: 101.3f gives "101.300003051758".
// Independent of the process locale, so a decimal comma never reaches the file.
[[nodiscard]] std::string FormatIniFloat(float value);

[[nodiscard]] std::string FormatIniInteger(long long value);

[[nodiscard]] std::string_view TrimIniBlanks(std::string_view text);

} // namespace th
