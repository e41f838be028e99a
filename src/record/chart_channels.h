#pragma once

#include "frame/channel_catalogue.h"
#include "record/chart_count.h"

#include <array>

namespace th {

// Without the air/fuel correction channel (the last one) the charts offer one fewer.
inline constexpr int kChannelsWithoutCorrection = kCatalogueSize - 1;

// Which catalogue channel each chart shows, which one it was last set up for, and how many
// channels the charts offer.
class ChartChannels {
public:
    // From the settings at start; an id the charts do not offer becomes channel 0.
    void SetChannels(const std::array<int, kChartCount>& channels);

    [[nodiscard]] int Channel(int c) const { return channel_[Index(c)]; }
    [[nodiscard]] int Applied(int c) const { return applied_[Index(c)]; }
    [[nodiscard]] const std::array<int, kChartCount>& Channels() const { return channel_; }
    [[nodiscard]] int Count() const { return count_; }
    [[nodiscard]] int ChosenChart() const { return chosen_; }

    // True when chart c's channel changed since it was last applied; applies it.
    [[nodiscard]] bool TakeChange(int c);

    // The gauge set-up's part: without the correction channel a chart showing it goes back
    // to channel 0.
    void ApplyAvailability(bool correctionAvailable);

    // F9-F12: the next (or previous) channel, wrapping around Count().
    void Step(int c, bool previous);

    // The channel menu: opened on chart c, then an item's tag chosen.
    void Choose(int c) { chosen_ = Index(c); }
    void MenuClick(int tag);

private:
    [[nodiscard]] static std::size_t Index(int c);

    std::array<int, kChartCount> channel_{0, 1, 2, 3};
    std::array<int, kChartCount> applied_{};
    int count_ = kCatalogueSize;
    std::size_t chosen_ = 0;
};

} // namespace th
