/*
 * Turns the logger's signed version bytes into a number, and formats that number for display.
 */
#include "link/link_state.h"

#include <cstdio>
#include <cstdlib>

namespace th {

std::string FormatVersionText(float version)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1e", static_cast<double>(version));
    // Printed first with two significant digits: 12.34 gives "1.2e+01", which reads back as 12 and
    // shows as "12.0".
    const double rounded = std::strtod(text, nullptr);
    std::snprintf(text, sizeof text, "%.1f", rounded);
    return text;
}

float LoggerVersionFrom(std::uint8_t major, std::uint8_t minor)
{
    const auto signedMajor = static_cast<std::int8_t>(major);
    const auto signedMinor = static_cast<std::int8_t>(minor);
    return static_cast<float>(signedMajor + signedMinor * 0.1);
}

} // namespace th
