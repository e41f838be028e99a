#pragma once

#include "frame/channel_catalogue.h"

#include <array>
#include <string_view>

namespace th {

struct ChannelMenuItem {
    int tag = 0; // the channel id
    std::string_view caption;
    bool visible = true;
};

using ChannelMenu = std::array<ChannelMenuItem, kCatalogueSize>;

// The chart channel menu as built; the correction item is hidden unless available.
[[nodiscard]] ChannelMenu BuiltChannelMenu(bool correctionAvailable);

// The menu as it opens: items 0-2 take the short names of catalogue entries 0-2, which the
// analog set-up rewrites. The captions point into the catalogue.
[[nodiscard]] ChannelMenu OpenedChannelMenu(
    const ChannelCatalogue& catalogue, bool correctionAvailable);

} // namespace th
