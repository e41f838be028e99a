#pragma once

namespace th {

// Engineering conversions round every step to a 32-bit float. Constants take part at their
// full double value (a multiplier written with many digits is used exactly), so each step is
// formed in double and rounded to float once. For two float operands this equals plain
// float arithmetic, because a double holds any float sum, difference or product exactly
// enough for a single correct rounding.
[[nodiscard]] inline float MulF(float a, double b)
{
    return static_cast<float>(static_cast<double>(a) * b);
}

[[nodiscard]] inline float DivF(float a, double b)
{
    return static_cast<float>(static_cast<double>(a) / b);
}

[[nodiscard]] inline float AddF(float a, double b)
{
    return static_cast<float>(static_cast<double>(a) + b);
}

[[nodiscard]] inline float SubF(float a, double b)
{
    return static_cast<float>(static_cast<double>(a) - b);
}

[[nodiscard]] inline float ClampF(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

} // namespace th
