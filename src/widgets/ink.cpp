/*
 * Picks the ink for a background by contrast: each colour's channels are linearised and weighted
 * into a luminance, and the two luminances give a ratio.
 */
#include "widgets/ink.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {

const QColor kDarkInk(24, 26, 29);
const QColor kLightInk(245, 245, 245);

double Channel(double c)
{
    // Turns a 0 to 1 sRGB channel into linear light, with a straight line at the dark end.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    return 0.2126 * Channel(colour.redF()) + 0.7152 * Channel(colour.greenF())
        + 0.0722 * Channel(colour.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The added 0.05 keeps the ratio finite on black: white against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor InkOn(const QColor& background)
{
    // On a tie the dark ink wins.
    return ContrastRatio(kDarkInk, background) >= ContrastRatio(kLightInk, background) ? kDarkInk
                                                                                       : kLightInk;
}

} // namespace th
