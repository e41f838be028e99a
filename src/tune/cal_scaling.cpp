/*
 * Converts between calibration bytes and shown values for each scaling code. Decoding is a single
 * formula per code. Encoding multiplies by a factor, truncates toward zero and keeps the low 8
 * bits; some codes first clamp the entry or send negative entries to 0.
 */
#include "tune/cal_scaling.h"

#include <cmath>

namespace th {
namespace {

// Truncation toward zero, then the low 8 bits, defined for any finite value.
std::uint8_t StoredByte(double value)
{
    if (!std::isfinite(value))
        return 0;
    // fmod keeps the sign, so -1.5 truncates to -1 and masks to 255, while 300.7 becomes 44.
    const double truncated = std::trunc(std::fmod(value, 256.0));
    return static_cast<std::uint8_t>(static_cast<int>(truncated) & 0xFF);
}

std::uint8_t AtMost255(double value)
{
    return value > 255.0 ? std::uint8_t{255} : StoredByte(value);
}

// The codes whose encoding gives 0 for a negative entry.
std::uint8_t NonNegative(double value, double multiplier)
{
    return value < 0.0 ? std::uint8_t{0} : StoredByte(value * multiplier);
}

} // namespace

double DecodeCalByte(std::uint8_t byte, int code)
{
    const double b = byte;
    switch (code) {
    case 1:
        return b * 100.0 / 255.0;
    case 2:
        // Bytes of 128 and above are negative in two's complement: byte 200 shows -(56) * 12.5 =
        // -700.
        return byte < 128 ? b * 12.5 : -(256.0 - b) * 12.5;
    case 4:
        return b * 0.1;
    case 5:
        return b * 0.030517578125;
    case 7:
        return b * 0.78125;
    case 8:
        return b * 0.5;
    case 9:
        return b / 3.0 + 15.0;
    case 10:
        return (b - 128.0) * 0.78125;
    case 11:
        return b * 25.0;
    case 12:
        return b * 0.0196078431372549;
    case 13:
        return b * 0.02;
    case 14:
        return (b - 128.0) * 0.3528581510232886;
    case 15:
        return b / 3.0;
    default:
        return b;
    }
}

std::uint8_t EncodeCalValue(double v, int code)
{
    if (std::isnan(v))
        return 0;
    switch (code) {
    case 1:
        return v < 0.0 ? std::uint8_t{0} : AtMost255(std::trunc(v * 2.555));
    case 2:
        // Negative entries get 256 added back: -700 * 0.08 + 256 = 200, the byte that decodes to
        // -700.
        return StoredByte(v >= 0.0 ? v * 0.08 : v * 0.08 + 256.0);
    case 4:
        // Lean Cruise AFR 14.7 gives 14.7 * 10.01 = 147.147, which is stored as 147 and shown as
        // 14.7.
        return NonNegative(v, 10.01);
    case 5:
        return NonNegative(v, 32.85);
    case 7:
        return NonNegative(v, 1.28);
    case 8:
        return NonNegative(std::fmin(v, 127.0), 2.001);
    case 9:
        // Entries are capped at 60, so (60 - 15) * 3.03 = 136.35 stores 136.
        return v < 15.0 ? std::uint8_t{0} : StoredByte((std::fmin(v, 60.0) - 15.0) * 3.03);
    case 10:
        return AtMost255(std::trunc(v * 1.28 + 128.0));
    case 11:
        return NonNegative(v, 0.04);
    case 12:
        return NonNegative(v, 51.0);
    case 13:
        return NonNegative(v, 50.01);
    case 14:
        return AtMost255(std::trunc((v + 0.05) * 2.84 + 128.0));
    case 15:
        return AtMost255(std::trunc(v * 3.03));
    default:
        return StoredByte(v);
    }
}

std::optional<int> ParamDisplayDecimals(int code, int itemDecimals)
{
    switch (code) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
    case 10:
    case 14:
    case 15:
        return 1;
    case 8:
    case 9:
        return itemDecimals;
    case 12:
    case 13:
        return 2;
    default:
        // Any other code, including 0 and 11, gives free format.
        return std::nullopt;
    }
}

} // namespace th
