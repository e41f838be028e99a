#pragma once

#include <QColor>

namespace th {

// The contrast of two colours as the web's accessibility guidelines measure it: 1 (none) to 21
// (black on white).
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);

// The ink that reads on a background: a near-black or a near-white, whichever stands out more.
// Ticks, numbers and texts drawn on a coloured face take it, under a light theme or a dark one.
[[nodiscard]] QColor InkOn(const QColor& background);

} // namespace th
