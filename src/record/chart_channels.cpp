/*
 * Tracks which channel each chart shows as user input changes it. It also tracks the channel each
 * chart was last set up for, and reports the difference once.
 */
#include "record/chart_channels.h"

#include <algorithm>

namespace th {
namespace {

bool InCatalogue(int n)
{
    return n >= 0 && n < kCatalogueSize;
}

} // namespace

std::size_t ChartChannels::Index(int c)
{
    // Chart indexes out of range are clamped, e.g. -1 to chart 0 and 9 to the last chart.
    return static_cast<std::size_t>(std::clamp(c, 0, kChartCount - 1));
}

void ChartChannels::SetChannels(const std::array<int, kChartCount>& channels)
{
    for (std::size_t c = 0; c < channel_.size(); ++c)
        channel_[c] = channels[c] >= 0 && channels[c] < count_ ? channels[c] : 0;
}

bool ChartChannels::TakeChange(int c)
{
    const std::size_t i = Index(c);
    if (channel_[i] == applied_[i])
        return false;
    // applied_ starts all zero, so with the default channels 0-3 the first calls report a change
    // for charts 1-3 but not for chart 0.
    applied_[i] = channel_[i];
    return true;
}

void ChartChannels::ApplyAvailability(bool correctionAvailable)
{
    count_ = correctionAvailable ? kCatalogueSize : kChannelsWithoutCorrection;
    for (int& n : channel_) {
        if (n >= count_)
            n = 0;
    }
}

void ChartChannels::Step(int c, bool previous)
{
    int& n = channel_[Index(c)];
    // Adding count_ before % keeps the operand non-negative, so stepping back from channel 0 gives
    // count_ - 1.
    n = previous ? (n - 1 + count_) % count_ : (n + 1) % count_;
}

void ChartChannels::MenuClick(int tag)
{
    // Tags outside the catalogue are ignored; the chart changed is the one last passed to Choose.
    if (InCatalogue(tag))
        channel_[chosen_] = tag;
}

} // namespace th
