#pragma once

#include "dash/gauge_face.h"

#include <array>
#include <cstdint>

namespace th {

inline constexpr int kXyShades = 64;

// Sequential runs dark blue to yellow for any channel; Diverging runs blue (below the middle)
// through grey to red (above it), for an error whose sign matters.
enum class XyColourScale { Sequential, Diverging };

[[nodiscard]] std::array<Rgb, kXyShades> XyPalette(XyColourScale scale);

// The shade of value on lo ... hi (0 at lo, kXyShades - 1 at hi), held to the ends; NaN and an
// empty range take the middle.
[[nodiscard]] int XyShade(float value, float lo, float hi);

} // namespace th
