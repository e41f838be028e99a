/*
 * Turns a gauge pointer value into a warning threshold, rounding red lines up to hundreds and
 * knock levels down to halves.
 */
#include "dash/warning_levels.h"

#include "dash/gauge_table.h"

#include <algorithm>
#include <cmath>

namespace th {

float RedLineFromPointer(double value)
{
    const GaugeDef& rpm = GaugeDefOf(1);
    const double held = std::clamp(value, double(rpm.min), double(rpm.max));
    return static_cast<float>(std::ceil(held / 100.0) * 100.0);
}

float KnockLevelFromPointer(double value)
{
    // 3.7 gives 3.5.
    const double halves = std::floor(2.0 * value) / 2.0;
    return static_cast<float>(std::clamp(halves, 0.0, double(kKnockLevelMax)));
}

} // namespace th
