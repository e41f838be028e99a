#include "tune/cal_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace th {

// The C library's formatting follows the process locale, which the desktop layer sets from
// the user's environment; the calibration texts always use a decimal point.
std::string FixedText(double value, int decimals)
{
    std::array<char, 400> text{};
    const auto end = std::to_chars(
        text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    return std::string(text.data(), end.ptr);
}

std::string GeneralText(double value)
{
    std::array<char, 64> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), end.ptr);
}

std::string PrecisionText(double value, std::optional<int> decimals)
{
    return decimals ? FixedText(value, *decimals) : GeneralText(value);
}

std::optional<double> ParseCellNumber(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    std::string_view digits(text);
    digits = digits.substr(first, text.find_last_not_of(' ') - first + 1);
    // from_chars takes no leading plus.
    if (digits.starts_with('+') && digits.size() > 1 && digits[1] != '-')
        digits.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(
        digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace th
