#include "logfile/export_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace th {

namespace {

constexpr double kFixedLimit = 1e15;

// Decimals kept: two below 1000, then five significant digits (1 for thousands, 0 for ten
// thousands, -1 rounds to tens, ...).
int DecimalsFor(double magnitude)
{
    int decimals = 2;
    for (double bound = 1000.0; magnitude >= bound && decimals > -10; bound *= 10.0)
        --decimals;
    return decimals;
}

// Rounds magnitude to the given decimals, half away from zero, and returns it in hundredths.
std::uint64_t RoundedHundredths(double magnitude, int decimals)
{
    if (decimals >= 0) {
        // A float times 100 is exact in a double, so the halfway test below is exact too.
        const double scaled = magnitude * (decimals == 2 ? 100.0 : (decimals == 1 ? 10.0 : 1.0));
        const double whole = std::floor(scaled);
        const auto units = static_cast<std::uint64_t>(whole) + (scaled - whole >= 0.5 ? 1 : 0);
        return units * (decimals == 2 ? 1 : (decimals == 1 ? 10 : 100));
    }
    // Tens and above: the fraction cannot move a halfway decision, because half a unit is a
    // whole number here.
    const auto integer = static_cast<std::uint64_t>(magnitude);
    std::uint64_t unit = 1;
    for (int i = 0; i < -decimals; ++i)
        unit *= 10;
    std::uint64_t units = integer / unit;
    if ((integer % unit) * 2 >= unit)
        ++units;
    return units * unit * 100;
}

} // namespace

std::size_t FormatExportNumber(float value, char* out)
{
    const double v = value;
    if (!std::isfinite(v) || std::fabs(v) >= kFixedLimit)
        return static_cast<std::size_t>(
            std::to_chars(out, out + kExportNumberMax, value).ptr - out);
    const double magnitude = std::fabs(v);
    const std::uint64_t hundredths = RoundedHundredths(magnitude, DecimalsFor(magnitude));
    char* p = out;
    if (v < 0.0 && hundredths != 0)
        *p++ = '-';
    p = std::to_chars(p, out + kExportNumberMax, hundredths / 100).ptr;
    *p++ = '.';
    const auto cents = static_cast<unsigned>(hundredths % 100);
    *p++ = static_cast<char>('0' + cents / 10);
    *p++ = static_cast<char>('0' + cents % 10);
    return static_cast<std::size_t>(p - out);
}

} // namespace th
