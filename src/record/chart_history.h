#pragma once

#include "link/link_state.h"
#include "record/chart_count.h"

#include <array>
#include <cstdint>

namespace th {

class ChannelCatalogue;
class Converter;
class FrameRing;

// Per chart, the channel value of each ring slot: entry s belongs to ring slot s. Filled one
// value per chart per frame, so a live redraw never converts a frame.
class ChartHistory {
public:
    using Values = std::array<float, kRingSlots>;

    // Puts each chart's current value at the newest slot.
    void Store(int ringIndex, const std::array<float, kChartCount>& current);

    // Converts the filled ring slots 0 .. ringFill - 1 again for chart c's new channel.
    void Rebuild(int c, int channel, const FrameRing& ring, int ringFill,
        const ChannelCatalogue& catalogue, const Converter& converter);

    // Copies chart c's values oldest first into out and returns their number: slot x while
    // the ring is not full, slot (ringIndex + 1 + x) mod 400 once it is.
    [[nodiscard]] int Ordered(int c, int ringIndex, int ringFill, Values& out) const;

    [[nodiscard]] float At(int c, int slot) const;

private:
    std::array<Values, kChartCount> values_{};
};

} // namespace th
