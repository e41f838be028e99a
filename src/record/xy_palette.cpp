/*
 * Builds the X-Y view's 64-entry colour tables and maps a value to an index in them. XyPalette
 * samples a run of colour stops evenly, blending between neighbouring stops, and XyShade turns a
 * value on a range into the index of the entry to use.
 */
#include "record/xy_palette.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace th {
namespace {

constexpr std::array<Rgb, 5> kSequentialStops{
    {{40, 30, 120}, {40, 90, 180}, {30, 160, 150}, {120, 200, 70}, {250, 230, 40}}};
// Rich (blue) below, on target (grey) in the middle, lean (red) above.
constexpr std::array<Rgb, 3> kDivergingStops{{{50, 110, 255}, {200, 200, 200}, {255, 50, 40}}};

// Blends one channel linearly from a (t = 0) to b (t = 1), rounding to the nearest step; the
// channels are promoted to int, so b - a may be negative.
std::uint8_t MixChannel(std::uint8_t a, std::uint8_t b, double t)
{
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

// t runs 0 ... 1 over the whole stop list; with five stops and t = 1, at is 4, k is held to 3 and
// f is 1, giving exactly the last stop.
Rgb AlongStops(std::span<const Rgb> stops, double t)
{
    const double at = t * static_cast<double>(stops.size() - 1);
    // Holding k to size - 2 keeps stops[k + 1] inside the list when t reaches 1.
    const auto k = std::min(static_cast<std::size_t>(at), stops.size() - 2);
    const double f = at - static_cast<double>(k);
    const Rgb& a = stops[k];
    const Rgb& b = stops[k + 1];
    return {MixChannel(a.red, b.red, f), MixChannel(a.green, b.green, f),
        MixChannel(a.blue, b.blue, f)};
}

} // namespace

std::array<Rgb, kXyShades> XyPalette(XyColourScale scale)
{
    std::array<Rgb, kXyShades> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const double t = static_cast<double>(i) / (kXyShades - 1);
        palette[i] = scale == XyColourScale::Diverging ? AlongStops(kDivergingStops, t)
                                                       : AlongStops(kSequentialStops, t);
    }
    return palette;
}

int XyShade(float value, float lo, float hi)
{
    constexpr int kMiddle = kXyShades / 2;
    // The negated comparison also catches a NaN bound or an inverted range.
    if (std::isnan(value) || !(hi > lo))
        return kMiddle;
    const double t = (static_cast<double>(value) - lo) / (static_cast<double>(hi) - lo);
    // With lo 0 and hi 10, a value of 5 gives t 0.5, then 31.5, rounded to shade 32.
    return static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (kXyShades - 1)));
}

} // namespace th
