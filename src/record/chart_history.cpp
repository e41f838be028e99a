/*
 * Keeps one float per ring slot for each chart, so live redraws read ready values instead of
 * converting frames. Store writes every chart's value at the newest slot each frame. Rebuild
 * refills one chart from the ring when its channel changes. Ordered unrolls the circular layout
 * into oldest-first order for drawing.
 */
#include "record/chart_history.h"

#include "frame/channel_catalogue.h"
#include "record/frame_ring.h"

#include <algorithm>

namespace th {
namespace {

// Out-of-range chart numbers clamp to the nearest chart: -1 gives 0 and 7 gives 3.
std::size_t ChartIndex(int c)
{
    return static_cast<std::size_t>(std::clamp(c, 0, kChartCount - 1));
}

} // namespace

void ChartHistory::Store(int ringIndex, const std::array<float, kChartCount>& current)
{
    const auto slot = static_cast<std::size_t>(RingSlot(ringIndex));
    for (std::size_t c = 0; c < values_.size(); ++c)
        values_[c][slot] = current[c];
}

void ChartHistory::Rebuild(int c, int channel, const FrameRing& ring, int ringFill,
    const ChannelCatalogue& catalogue, const Converter& converter)
{
    Values& values = values_[ChartIndex(c)];
    const int fill = std::clamp(ringFill, 0, kRingSlots);
    for (int s = 0; s < fill; ++s)
        values[static_cast<std::size_t>(s)]
            = ChannelValue(catalogue, converter, channel, ring.Slot(s));
}

int ChartHistory::Ordered(int c, int ringIndex, int ringFill, Values& out) const
{
    const Values& values = values_[ChartIndex(c)];
    const int fill = std::clamp(ringFill, 0, kRingSlots);
    if (fill < kRingSlots) {
        std::copy_n(values.begin(), fill, out.begin());
        return fill;
    }
    // Full: the oldest value sits just after the newest; two runs put it first.
    const auto oldest = static_cast<std::ptrdiff_t>(RingSlot(ringIndex + 1));
    const auto tail = std::copy(values.begin() + oldest, values.end(), out.begin());
    std::copy(values.begin(), values.begin() + oldest, tail);
    return fill;
}

float ChartHistory::At(int c, int slot) const
{
    return values_[ChartIndex(c)][static_cast<std::size_t>(RingSlot(slot))];
}

} // namespace th
